#include <QTemporaryDir>
#include <QTest>

#include "logic/stats/run_tracker.h"
#include "recorder_fixture.h"
#include "ui/image_control.h"
#include "windows/board/board_window.h"
#include "windows/layout.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/statistics_window.h"
#include "windows/panels/toolbar_window.h"

using namespace rr;
using rr::test::RecorderFixture;

// A recorder started, used and started again on the same settings file and
// journal: what the player left is back, and what cannot be is at home.
class TestRememberedSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void viewsPeriodAndPlacesComeBack();
    void aPlaceOnNoScreenGoesHome();
    void levelsReachTheAlerts();
    void theLastRunComesBackWhenAsked();
    void theDefaultsLeaveAnEmptyBoard();

private:
    Recorder& start(RecorderFixture& fixture, bool journal = false)
    {
        return fixture.start([this, journal](RecorderEnvironment& env) {
            env.rememberSettings = true;
            env.settingsFile = m_dir->filePath(QStringLiteral("settings.ini"));
            env.journal = journal;
            env.journalFolder = m_dir->filePath(QStringLiteral("journal"));
        });
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRememberedSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRememberedSettings::viewsPeriodAndPlacesComeBack()
{
    const QPoint boardAt(300, 10);
    const QPoint padAt(20, 600);
    {
        RecorderFixture first;
        Recorder& r = start(first);
        r.model().toggleView(view::Colour);
        r.model().toggleView(view::Omission);
        StatisticsWindow& stats = r.Stats();
        stats.show();
        const QPoint plate = StatisticsWindow::periodRect(3).center(); // 全场
        QTest::mouseClick(&stats, Qt::LeftButton, {}, plate);
        QCOMPARE(stats.period(), Period::WholeRun);
        r.Bl().move(boardAt);
        r.Sr().move(padAt);
        r.Stats().move(QPoint(5, 5));
    } // the recorder goes as at a quit by a signal
    RecorderFixture second;
    Recorder& r = start(second);
    QCOMPARE(r.model().viewFlags()[view::Colour], 1);
    QCOMPARE(r.model().viewFlags()[view::Omission], 1);
    QCOMPARE(r.model().viewFlags()[view::Icon], 0);
    QCOMPARE(r.model().viewFlags()[view::Standard], 0);
    QCOMPARE(r.Bl().pos(), boardAt);
    QCOMPARE(r.Sr().pos(), padAt);
    // The toolbar is not kept: it hangs at the board's right edge.
    QCOMPARE(r.window(WindowId::Anfm0)->pos(), QPoint(boardAt.x(), 0) + layout::kToolbarFromBoard);
    QCOMPARE(r.Stats().period(), Period::WholeRun);
    QCOMPARE(r.Stats().pos(), QPoint(5, 5));
    // Only what was moved away from home is kept: the rest follows the screen.
    QCOMPARE(r.settings().places.keys(), (QStringList{"Bl", "Sr", "Stats"}));

    // The standard button turns the others off, and that is kept too.
    r.model().toggleView(view::Standard);
    r.Sr().move(QPoint(r.state().BoardLeft, 0) + layout::kPadFromLeft); // dragged back home
    test::press(r.Anfm0().buttons().An(layout::Close)); // a quit from the toolbar
    test::flushUnloads();
    second.recorder.reset();
    RecorderFixture third;
    Recorder& again = start(third);
    QCOMPARE(again.model().viewFlags()[view::Standard], 1);
    QCOMPARE(again.model().viewFlags()[view::Colour], 0);
    QCOMPARE(again.model().viewFlags()[view::Omission], 0);
    QVERIFY(!again.settings().places.contains(QStringLiteral("Sr")));
    QCOMPARE(again.Bl().pos(), boardAt);
}

void TestRememberedSettings::aPlaceOnNoScreenGoesHome()
{
    {
        RecorderFixture first;
        Recorder& r = start(first);
        // As on a second screen, to the right of this 1024-pixel one.
        r.Bl().move(QPoint(1500, 0));
        r.Sr().move(QPoint(30, 700));
    }
    RecorderFixture second;
    Recorder& r = start(second);
    const QPoint home = QPoint(r.state().BoardLeft, 0) + layout::kBoardFromLeft;
    QCOMPARE(r.Bl().pos(), home);
    QCOMPARE(r.window(WindowId::Anfm0)->pos(), QPoint(home.x(), 0) + layout::kToolbarFromBoard);
    QCOMPARE(r.Sr().pos(), QPoint(30, 700)); // the one that still fits keeps its place
}

void TestRememberedSettings::levelsReachTheAlerts()
{
    {
        RecorderFixture first;
        Recorder& r = start(first);
        Settings s = r.settings();
        s.alerts = AlertLevels{0.1, 0.01}; // 1 in 10, 1 in 100
        r.changeSettings(s);
        QCOMPARE(r.runTracker().alertLevels(), s.alerts);
    }
    RecorderFixture second;
    Recorder& r = start(second);
    QCOMPARE(r.runTracker().alertLevels(), (AlertLevels{0.1, 0.01}));
    // Birds and beasts: 1 in 10 after 4 misses at 23/48 a spin, where the default needs 5.
    for (int i = 0; i < 4; ++i)
        r.RecordResult(kind::Shark);
    QCOMPARE(r.runTracker().alerts().columns[9], MissAlert::Unusual);
    QCOMPARE(alertThreshold(9, MissAlert::Unusual), 5);
}

void TestRememberedSettings::theLastRunComesBackWhenAsked()
{
    {
        RecorderFixture first;
        Recorder& r = start(first, true);
        for (const ResultKind k : {kind::Lion, kind::Peacock, kind::Shark})
            r.RecordResult(k);
        Settings s = r.settings();
        s.start = StartMode::RestoreLastRun;
        r.changeSettings(s);
    }
    RecorderFixture second;
    Recorder& r = start(second, true);
    QVERIFY(QTest::qWaitFor([&r] { return r.road().RecordCount == 3; }, 10000));
    QCOMPARE(r.road().ResultLog[1], kind::Lion);
    QCOMPARE(r.road().ResultLog[3], kind::Shark);
}

void TestRememberedSettings::theDefaultsLeaveAnEmptyBoard()
{
    {
        RecorderFixture first;
        Recorder& r = start(first, true);
        r.RecordResult(kind::Lion);
        r.RecordResult(kind::Panda);
    }
    RecorderFixture second;
    Recorder& r = start(second, true);
    for (int flag = view::Standard; flag <= view::Omission; ++flag)
        QCOMPARE(r.model().viewFlags()[flag], 0);
    QCOMPARE(r.Bl().pos(), QPoint(r.state().BoardLeft, 0) + layout::kBoardFromLeft);
    QCOMPARE(r.Stats().period(), Period::Rows46);
    QCOMPARE(r.runTracker().alertLevels(), AlertLevels{});
    QVERIFY(!r.settings().sound);
    // An empty board, as every start before: the last run stays in the journal.
    QTest::qWait(300); // to see that nothing comes
    QCOMPARE(r.road().RecordCount, 0);
}

QTEST_MAIN(TestRememberedSettings)
#include "test_remembered_settings.moc"

/*
 * Drives the settings window through a full recorder from RecorderFixture, with settings kept in
 * an INI file in a per-test temporary folder, the journal off and alert sounds recorded into a
 * list instead of played. Tests open the window from the statistics and help windows, press each
 * plate and check that the choice is stored, used by the recorder and shown again at the next
 * start, type a table name, send every window home, and count alert sounds. Persistence is checked
 * by ending the first recorder and starting a second against the same file. init gives each test
 * function a fresh folder and an empty sound list.
 */
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "logic/stats/run_tracker.h"
#include "recorder_fixture.h"
#include "windows/board/board_window.h"
#include "windows/layout.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/help_window.h"
#include "windows/panels/settings_window.h"
#include "windows/panels/statistics_window.h"

using namespace rr;
using rr::test::press;
using rr::test::RecorderFixture;

// The settings window driven through a recorder that keeps its settings in a
// file of the test's: each press is a choice kept at once.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensFromTheStatisticsAndTheHelp();
    void platesChooseAndAreKept_data();
    void platesChooseAndAreKept();
    void theTableNameIsKept();
    void everyWindowGoesBackHome();
    void soundOnlyWhenAskedAndOncePerLevel();

private:
    // The callback sets up the environment before the recorder is built; it captures this, so the
    // settings file and the sound list are the current test's.
    Recorder& start(RecorderFixture& fixture)
    {
        return fixture.start([this](RecorderEnvironment& env) {
            env.rememberSettings = true;
            env.settingsFile = settingsFile();
            env.journal = false;
            // Each alert level is appended in the order it sounds, so the tests can check both how
            // many sounds there were and which levels.
            env.alertSound = [this](MissAlert level) { m_sounds << level; };
        });
    }
    QString settingsFile() const { return m_dir->filePath(QStringLiteral("settings.ini")); }
    static void pressAt(QWidget* w, QPoint pos) { QTest::mouseClick(w, Qt::LeftButton, {}, pos); }
    // Held by pointer so init can replace the folder, and the settings file in it, for each test
    // function.
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<MissAlert> m_sounds;
};

void TestSettingsWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sounds.clear();
}

void TestSettingsWindow::opensFromTheStatisticsAndTheHelp()
{
    RecorderFixture fixture;
    Recorder& r = start(fixture);
    StatisticsWindow& stats = r.Stats();
    stats.show();
    // The statistics plate toggles the window: the first press loads and shows it, the second
    // hides it.
    pressAt(&stats, layout::kStatisticsSettingsPlate.center());
    QVERIFY(r.isLoaded(WindowId::Prefs));
    QVERIFY(r.Prefs().isVisible());
    QCOMPARE(r.Prefs().objectName(), QStringLiteral("Prefs"));
    pressAt(&stats, layout::kStatisticsSettingsPlate.center()); // a second press closes it
    QVERIFY(r.Prefs().isHidden());
    pressAt(&r.Prefs(), layout::kSettingsClose.center());

    HelpWindow& help = r.ZHlp();
    help.show();
    // The help window's settings button is found as the child under the centre of its layout
    // rectangle.
    QWidget* button = help.childAt(layout::kHelpSettings.center());
    QVERIFY(button);
    press(button);
    QVERIFY(r.Prefs().isVisible());
    QVERIFY(help.isVisible()); // the page stays, as for its links
    // fixture.opened lists the pages the recorder asked to open; it stays empty here.
    QVERIFY(fixture.opened.isEmpty()); // and opens no page
    pressAt(&r.Prefs(), layout::kSettingsClose.center());
    QVERIFY(r.Prefs().isHidden());
}

void TestSettingsWindow::platesChooseAndAreKept_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("plate");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    // Each row gives the row enum, the plate pressed, the INI key and the value expected there;
    // plate 1 of the unusual row stores 0.02, a 1-in-50 chance.
    QTest::newRow("unusual 1 in 50") << int(SettingsWindow::Unusual) << 1 << "alerts/unusual" << QVariant(0.02);
    QTest::newRow("unusual 1 in 100") << int(SettingsWindow::Unusual) << 2 << "alerts/unusual" << QVariant(0.01);
    QTest::newRow("rare 1 in 100,000") << int(SettingsWindow::Rare) << 2 << "alerts/rare" << QVariant(0.00001);
    QTest::newRow("sound on") << int(SettingsWindow::Sound) << 1 << "alerts/sound" << QVariant(true);
    QTest::newRow("restore the last run")
        << int(SettingsWindow::Start) << 1 << "start/restoreLastRun" << QVariant(true);
    QTest::newRow("CSV with a byte-order mark")
        << int(SettingsWindow::Bom) << 1 << "csv/byteOrderMark" << QVariant(true);
}

void TestSettingsWindow::platesChooseAndAreKept()
{
    QFETCH(int, row);
    QFETCH(int, plate);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    RecorderFixture fixture;
    Recorder& r = start(fixture);
    SettingsWindow& prefs = r.Prefs();
    prefs.show();
    const auto which = static_cast<SettingsWindow::Row>(row);
    // Every row starts at plate 0, so pressing plate 1 or 2 is a change from the default.
    QCOMPARE(prefs.chosen(which), 0); // the defaults are the first plates
    pressAt(&prefs, SettingsWindow::plateRect(which, plate).center());
    QCOMPARE(prefs.chosen(which), plate);
    const QSettings file(settingsFile(), QSettings::IniFormat);
    // Compared as strings, so a number read back from INI text matches the QVariant double.
    QCOMPARE(file.value(key).toString(), stored.toString());
    // What the recorder now works with.
    QCOMPARE(r.runTracker().alertLevels(), r.settings().alerts);
    QVERIFY(r.settings() == prefs.settings());
    // A second start shows the same choice.
    fixture.recorder.reset();
    RecorderFixture again;
    Recorder& second = start(again);
    QCOMPARE(second.Prefs().chosen(which), plate);
}

void TestSettingsWindow::theTableNameIsKept()
{
    {
        RecorderFixture fixture;
        Recorder& r = start(fixture);
        SettingsWindow& prefs = r.Prefs();
        prefs.show();
        QLineEdit* name = prefs.nameField();
        QVERIFY(name);
        // The line edit sits inside the name rectangle, 2 pixels in on each side.
        QCOMPARE(name->geometry(), layout::kSettingsName.adjusted(2, 2, -2, -2));
        name->setFocus();
        // Digits are the name's, not spins (Qt Test types ASCII only).
        name->insert(QStringLiteral(" 二楼 "));
        QTest::keyClicks(name, QStringLiteral("3 "));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(r.settings().table, QStringLiteral("二楼 3"));
        // Digits typed in the field record no spin: the road stays empty.
        QCOMPARE(r.road().RecordCount, 0);
    }
    RecorderFixture fixture;
    Recorder& r = start(fixture);
    QCOMPARE(r.settings().table, QStringLiteral("二楼 3"));
    QCOMPARE(r.Prefs().nameField()->text(), QStringLiteral("二楼 3"));
}

void TestSettingsWindow::everyWindowGoesBackHome()
{
    {
        RecorderFixture fixture;
        Recorder& r = start(fixture);
        // These moves are kept at the next start, as the position check after it shows.
        r.Bl().move(QPoint(100, 5));
        r.Sr().move(QPoint(10, 300));
        r.Stats().move(QPoint(3, 3));
    }
    RecorderFixture fixture;
    Recorder& r = start(fixture);
    QCOMPARE(r.Bl().pos(), QPoint(100, 5)); // kept from the last start
    r.Stats().show();
    SettingsWindow& prefs = r.Prefs();
    prefs.show();
    // Moving the window to (0, 0) makes its return home a visible change.
    prefs.move(QPoint(0, 0));
    pressAt(&prefs, layout::kSettingsHome.center());
    // Every home position is derived from the board's left edge in the recorder state.
    const int left = r.state().BoardLeft;
    QCOMPARE(r.Bl().pos(), QPoint(left, 0) + layout::kBoardFromLeft);
    QCOMPARE(
        r.window(WindowId::Anfm0)->pos(), QPoint(left + layout::kBoardFromLeft.x(), 0) + layout::kToolbarFromBoard);
    QCOMPARE(r.Sr().pos(), QPoint(left, 0) + layout::kPadFromLeft);
    QCOMPARE(r.Stats().pos(), StatisticsWindow::homePosition(left));
    // The window's home x is clamped at 0 when the left edge plus its offset is negative.
    QCOMPARE(prefs.pos(), QPoint(std::max(0, left + layout::kSettingsFromLeft.x()), layout::kSettingsFromLeft.y()));
    // Sending windows home also empties the saved places, so the next start uses home positions
    // too.
    QVERIFY(r.settings().places.isEmpty());
    // And stays home at the next start.
    fixture.recorder.reset();
    RecorderFixture again;
    Recorder& second = start(again);
    QCOMPARE(second.Bl().pos(), QPoint(left, 0) + layout::kBoardFromLeft);
}

void TestSettingsWindow::soundOnlyWhenAskedAndOncePerLevel()
{
    RecorderFixture fixture;
    Recorder& r = start(fixture);
    // Off by default: lions take the birds past both levels unheard.
    for (int i = 0; i < 11; ++i)
        r.RecordResult(kind::Lion);
    QCOMPARE(r.runTracker().alerts().columns[kind::Birds], MissAlert::Rare);
    QVERIFY(m_sounds.isEmpty());
    r.RecordResult(kind::Swallow);
    SettingsWindow& prefs = r.Prefs();
    prefs.show();
    pressAt(&prefs, SettingsWindow::plateRect(SettingsWindow::Sound, 1).center());
    QVERIFY(r.settings().sound);
    // Every column but the swallow, the lion and the beasts missed 12 before.
    QList<int> soundedAt;
    // Each of eleven lions is numbered from 1; a number is kept when that spin added at least one
    // sound.
    for (int i = 1; i <= 11; ++i) {
        const auto before = m_sounds.size();
        r.RecordResult(kind::Lion);
        if (m_sounds.size() > before)
            soundedAt << i;
    }
    // The peacock at 15; the birds at 5 with the monkey and the panda at 17, one
    // sound for the spin; the pigeon at 20; the birds rare at 11.
    QCOMPARE(soundedAt, (QList<int>{3, 5, 8, 11}));
    QCOMPARE(m_sounds, (QList<MissAlert>{MissAlert::Unusual, MissAlert::Unusual, MissAlert::Unusual, MissAlert::Rare}));
    // Plate 0 turns sound off; a swallow and eleven more lions then add nothing, and the count
    // stays at 4.
    pressAt(&prefs, SettingsWindow::plateRect(SettingsWindow::Sound, 0).center());
    r.RecordResult(kind::Swallow);
    for (int i = 0; i < 11; ++i)
        r.RecordResult(kind::Lion);
    QCOMPARE(m_sounds.size(), 4);
}

QTEST_MAIN(TestSettingsWindow)
#include "test_settings_window.moc"

#include <QtTest>

#include "logic/journal/journal.h"
#include "logic/model/recorder_model.h"
#include "logic/road/result_kind.h"
#include "windows/panels/across_runs_window.h"
#include "windows/panels/history_window.h"

using namespace rr;

namespace {

// A clock the test sets; each reading is a second after the last.
QDateTime g_now;
struct SetClock
{
    QDateTime operator()() const
    {
        const QDateTime now = g_now;
        g_now = g_now.addSecs(1);
        return now;
    }
};

} // namespace

// The look across runs over a real journal: a table whose 48 spins are the
// slots themselves, one whose 60 are all sharks; the pickers, the verdicts,
// the misses and the chart, pressed as the player does.
class TestAcrossWindow : public QObject
{
    Q_OBJECT

private slots:
    void picksTablesAndDays()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        journal::Journal journal(dir.path(), SetClock{});
        journal.setTable(QStringLiteral("东厅"));
        g_now = QDateTime(QDate(2026, 12, 1), QTime(20, 0), Qt::OffsetFromUTC, 8 * 3600);
        for (int n = 0; n < 48; ++n) // every slot once, stepping 7 slots at a time round the wheel
            journal.recordSpin(kindForSlot(n * 7 % 48 + 1), SpinSource::Pad);
        journal.endRun();
        journal.setTable(QStringLiteral("西厅"));
        g_now = QDateTime(QDate(2026, 12, 3), QTime(20, 0), Qt::OffsetFromUTC, 8 * 3600);
        for (int i = 0; i < 60; ++i)
            journal.recordSpin(kind::Shark, SpinSource::Pad);
        journal.flush();

        AcrossRunsWindow window(journal);
        window.Form_Load(QPoint(0, 0));
        QCOMPARE(window.size(), AcrossRunsWindow::kSize);
        window.setToday(QDate(2026, 12, 3));
        QSignalSpy shown(&window, &AcrossRunsWindow::countsShown);
        window.show();
        QTRY_VERIFY(window.answered());
        QTRY_COMPARE(window.tables().size(), 3u);
        QCOMPARE(window.fieldText(AcrossRunsWindow::Table), QStringLiteral("全部机台"));
        QCOMPARE(window.summaryText(), QStringLiteral("2 场 · 共 108 局"));
        QCOMPARE(window.cellText(kind::Shark, 1), QStringLiteral("62"));
        QCOMPARE(window.cellText(kind::Shark, 2), QStringLiteral("4.5")); // 108 * 2 / 48
        QVERIFY(window.fit().p() < 0.001);
        // The chart: 12-01 to 12-03, the day between without spins.
        QCOMPARE(window.bars().size(), 3u);
        QCOMPARE(window.bars()[0].birds, window.counts().hits[kind::Birds - 1]);
        QCOMPARE(window.bars()[0].birds + window.bars()[0].shark + window.bars()[0].beasts, 48);
        QCOMPARE(window.bars()[1].shark + window.bars()[1].birds + window.bars()[1].beasts, 0);
        QCOMPARE(window.bars()[2].shark, 60);

        const auto press
            = [&window](const QRect& rect) { QTest::mousePress(&window, Qt::LeftButton, {}, rect.center()); };
        const auto waitForCounts
            = [&window] { return QTest::qWaitFor([&window] { return window.answered(); }, 10000); };

        // The slots' own counts: in line with the game's odds, nothing unusual.
        press(AcrossRunsWindow::stepButton(AcrossRunsWindow::Table, true));
        QCOMPARE(window.fieldText(AcrossRunsWindow::Table), QStringLiteral("东厅"));
        QVERIFY(waitForCounts());
        QCOMPARE(window.summaryText(), QStringLiteral("1 场 · 共 48 局"));
        QCOMPARE(fitVerdict(window.fit()), QStringLiteral("这台机器的结果与游戏赔率相符"));
        QCOMPARE(window.cellText(kind::Swallow, 1), QStringLiteral("5"));
        QCOMPARE(window.cellText(kind::Swallow, 2), QStringLiteral("5.0"));
        QCOMPARE(window.cellText(kind::Swallow, 3), QStringLiteral("+0.0"));
        QVERIFY2(window.missText().startsWith(QStringLiteral("最长遗漏都不算少见")), qPrintable(window.missText()));

        // Sixty sharks: not the game's odds. Among eleven columns a swallow missed
        // 60 times is 11 * (43/48)^60 = 1.5% likely, a peacock (9 slots) far less.
        press(AcrossRunsWindow::stepButton(AcrossRunsWindow::Table, true));
        QCOMPARE(window.fieldText(AcrossRunsWindow::Table), QStringLiteral("西厅"));
        QVERIFY(waitForCounts());
        QCOMPARE(fitVerdict(window.fit()), QStringLiteral("这台机器的结果不太可能出自游戏赔率，p < 0.001"));
        QCOMPARE(window.cellText(kind::Swallow, 4), QStringLiteral("60"));
        QCOMPARE(window.cellText(kind::Swallow, 5), QStringLiteral("1.5%"));
        QCOMPARE(window.cellText(kind::Peacock, 5), QStringLiteral("< 0.1%"));
        QCOMPARE(window.cellText(kind::Shark, 5), QStringLiteral("100%"));
        QVERIFY2(window.missText().contains(QStringLiteral("少见：十一栏里有一栏遗漏这么长的几率只有")),
            qPrintable(window.missText()));

        // Round to every table again, a step back to 西厅 and forth.
        press(AcrossRunsWindow::stepButton(AcrossRunsWindow::Table, true));
        QCOMPARE(window.fieldText(AcrossRunsWindow::Table), QStringLiteral("全部机台"));
        press(AcrossRunsWindow::stepButton(AcrossRunsWindow::Table, false));
        QCOMPARE(window.fieldText(AcrossRunsWindow::Table), QStringLiteral("西厅"));
        press(AcrossRunsWindow::stepButton(AcrossRunsWindow::Table, true));

        // The days: the last 7 to "today" hold both runs; from 12-02 only the sharks;
        // the end stepped before the start takes the start along.
        press(AcrossRunsWindow::rangeButton(1));
        QCOMPARE(window.fieldText(AcrossRunsWindow::From), QStringLiteral("2026-11-27"));
        QCOMPARE(window.fieldText(AcrossRunsWindow::To), QStringLiteral("2026-12-03"));
        QVERIFY(waitForCounts());
        QCOMPARE(window.counts().spins, 108);
        for (int i = 0; i < 5; ++i)
            press(AcrossRunsWindow::stepButton(AcrossRunsWindow::From, true));
        QCOMPARE(window.fieldText(AcrossRunsWindow::From), QStringLiteral("2026-12-02"));
        QVERIFY(waitForCounts());
        QCOMPARE(window.counts().spins, 60);
        press(AcrossRunsWindow::stepButton(AcrossRunsWindow::To, false));
        press(AcrossRunsWindow::stepButton(AcrossRunsWindow::To, false));
        QCOMPARE(window.fieldText(AcrossRunsWindow::To), QStringLiteral("2026-12-01"));
        QCOMPARE(window.fieldText(AcrossRunsWindow::From), QStringLiteral("2026-12-01"));
        QVERIFY(waitForCounts());
        QCOMPARE(window.counts().spins, 48);
        press(AcrossRunsWindow::stepButton(AcrossRunsWindow::To, false));
        QVERIFY(waitForCounts());
        QCOMPARE(window.counts().spins, 0);
        QCOMPARE(fitVerdict(window.fit()), QStringLiteral("局数太少，无法判断"));
        QVERIFY(window.bars().empty());
        // 全部: both ends open again.
        press(AcrossRunsWindow::rangeButton(0));
        QCOMPARE(window.fieldText(AcrossRunsWindow::From), QStringLiteral("不限"));
        QVERIFY(waitForCounts());
        QCOMPARE(window.counts().spins, 108);
        // Every question was answered once it was the newest: no answer is left waiting.
        QVERIFY(shown.count() >= 5);

        press(AcrossRunsWindow::closeButton());
        QVERIFY(window.isHidden());
    }

    // The history window's 多局统计 plate asks for this window.
    void openedFromTheHistory()
    {
        QTemporaryDir dir;
        journal::Journal journal(dir.path());
        const RecorderModel model;
        HistoryWindow history(model, journal);
        history.Form_Load(QPoint(0, 0));
        history.show();
        QSignalSpy asked(&history, &HistoryWindow::acrossRequested);
        QTest::mousePress(&history, Qt::LeftButton, {}, HistoryWindow::acrossButton().center());
        QCOMPARE(asked.count(), 1);
    }
};

QTEST_MAIN(TestAcrossWindow)
#include "test_across_window.moc"

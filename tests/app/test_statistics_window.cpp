// The statistics window: its figures, plates, chart and drag on a bare model
// and the run tracker; what its plates and a press elsewhere reach, and the
// alert strip, through the program.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "app/recorder.h"
#include "logic/stats/run_tracker.h"
#include "ui/image_control.h"
#include "ui/platform.h"
#include "windows/board/board_window.h"
#include "windows/panels/alert_strip_window.h"
#include "windows/panels/badge_window.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/history_window.h"
#include "windows/panels/statistics_window.h"
#include "windows/panels/toolbar_window.h"
#include "windows/watch/watcher_window.h"

#include "bare_window.h"
#include "recorder_fixture.h"

using namespace rr;

namespace {

// The window alone on a model and the run tracker, opened as the footer opens it.
struct Bare : test::BareWindow<StatisticsWindow>
{
    void record(ResultKind k, int times, SpinSource source = SpinSource::Pad)
    {
        for (int i = 0; i < times; ++i)
            model.recordSpin(k, source);
    }
    StatisticsWindow& openStatistics() { return shown(); }
};

// A fresh program on a 1024-wide screen.
struct Program
{
    test::RecorderFixture fixture;
    Recorder& recorder{fixture.start()};
    Program()
    {
        QVERIFY(fixture.started);
        QVERIFY(recorder.startupFinished()); // the alert strip comes with it
    }

    void record(ResultKind k, int times, SpinSource source = SpinSource::Pad)
    {
        for (int i = 0; i < times; ++i)
            recorder.RecordResult(k, source);
    }
    StatisticsWindow& openStatistics()
    {
        if (!recorder.statisticsWindow() || recorder.statisticsWindow()->isHidden())
            emit recorder.Bl().footerPressed(Qt::LeftButton); // as a press on the footer
        return *recorder.statisticsWindow();
    }
};

// A pointer move with no button held, as the window system sends it.
void moveOver(QWidget& window, const QPoint& pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, window.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
}

} // namespace

class TestStatisticsWindow : public QObject
{
    Q_OBJECT

private slots:
    // The window alone.
    void missesCoverTheWholeRunWithOddsAndAlerts();
    void periodPlatesChooseTheUpperTable_data();
    void periodPlatesChooseTheUpperTable();
    void simulatedSpinsCanBeLeftOut();
    void chartScrollsAndKeepsTheWindowOpen();
    void oddsFitTheirCells();
    void figureColumnsMeetThePicturesGrid();
    void dragMovesTheWindowAndItClosesByItsPlate();

    // In the program.
    void stripShowsAlertsBesideTheBoard();
    void f1AndTheFooterLeadToTheWindow();
    void platesReachTheProgram();
    void aPressOnAnotherWindowClosesIt();
};

void TestStatisticsWindow::missesCoverTheWholeRunWithOddsAndAlerts()
{
    Bare p;
    p.record(kind::Rabbit, 1);
    p.record(kind::Lion, 76);
    StatisticsWindow& stats = p.openStatistics();
    // Rabbit: 76 over the run, the board's 46 in the upper table.
    QCOMPARE(stats.cellText(1, kind::Rabbit, 3), QStringLiteral("76"));
    QCOMPARE(stats.cellText(0, kind::Rabbit, 3), QStringLiteral("46"));
    QCOMPARE(stats.cellText(1, kind::Rabbit, StatisticsWindow::kOddsStat), QStringLiteral("1 in 25"));
    QCOMPARE(stats.cellAlert(1, kind::Rabbit), MissAlert::Unusual);
    QCOMPARE(stats.cellAlert(0, kind::Rabbit), MissAlert::None);
    // The birds, never hit in 77 spins: rare; the lions just hit: nothing.
    QCOMPARE(stats.cellText(1, kind::Birds, 3), QStringLiteral("77"));
    QCOMPARE(stats.cellAlert(1, kind::Birds), MissAlert::Rare);
    QCOMPARE(stats.cellText(1, kind::Lion, StatisticsWindow::kOddsStat), QStringLiteral("-"));
    QCOMPARE(stats.cellAlert(1, kind::Lion), MissAlert::None);
    // The whole picture paints with figures in it (not only the background).
    const QImage shown = stats.grab().toImage();
    QCOMPARE(shown.size(), StatisticsWindow::kSize);
    QVERIFY(shown != stats.background().toImage().convertToFormat(shown.format()));
}

void TestStatisticsWindow::periodPlatesChooseTheUpperTable_data()
{
    QTest::addColumn<int>("plate");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("rabbitMiss");
    QTest::addRow("30") << 0 << "本局 · 最近 30 局 · 共 30 局"
                        << "30";
    QTest::addRow("46") << 1 << "本局 · 路单 46 行 · 共 46 局"
                        << "46";
    QTest::addRow("100") << 2 << "本局 · 最近 100 局 · 共 100 局"
                         << "99";
    QTest::addRow("whole run") << 3 << "本局 · 全场 · 共 120 局"
                               << "99";
}

void TestStatisticsWindow::periodPlatesChooseTheUpperTable()
{
    QFETCH(int, plate);
    QFETCH(QString, title);
    QFETCH(QString, rabbitMiss);
    Bare p;
    p.record(kind::Monkey, 20);
    p.record(kind::Rabbit, 1);
    p.record(kind::Monkey, 99);
    StatisticsWindow& stats = p.openStatistics();
    QCOMPARE(stats.period(), Period::Rows46);
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::periodRect(plate).center());
    QVERIFY(stats.isVisible()); // a plate is no close
    QCOMPARE(stats.period(), kPeriods[static_cast<std::size_t>(plate)]);
    QCOMPARE(stats.scopeTitle(0), title);
    QCOMPARE(stats.cellText(0, kind::Rabbit, 3), rabbitMiss);
    QCOMPARE(stats.scopeTitle(1), QStringLiteral("全场 · 共 120 局"));
}

void TestStatisticsWindow::simulatedSpinsCanBeLeftOut()
{
    Bare p;
    p.record(kind::Lion, 6);
    p.record(kind::Peacock, 2, SpinSource::Simulator);
    StatisticsWindow& stats = p.openStatistics();
    // The plate asks; the tracker answers, as the program connects them.
    QSignalSpy asked(&stats, &StatisticsWindow::withSimulatedRequested);
    connect(&stats, &StatisticsWindow::withSimulatedRequested, &p.run, &RunTracker::setWithSimulated);
    QCOMPARE(stats.cellText(1, kind::Birds, 3), QStringLiteral("0"));
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::simulatedToggleRect().center());
    QVERIFY(stats.isVisible());
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked[0][0].toBool(), false);
    QVERIFY(!p.run.withSimulated());
    QCOMPARE(stats.scopeTitle(1), QStringLiteral("全场 · 共 6 局 · 不计模拟局"));
    QCOMPARE(stats.cellText(1, kind::Birds, 3), QStringLiteral("6"));
    QCOMPARE(stats.cellAlert(1, kind::Birds), MissAlert::Unusual);
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::simulatedToggleRect().center());
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked[1][0].toBool(), true);
    QCOMPARE(stats.scopeTitle(1), QStringLiteral("全场 · 共 8 局"));
}

void TestStatisticsWindow::stripShowsAlertsBesideTheBoard()
{
    Program p;
    AlertStripWindow* strip = p.recorder.alertStrip();
    QVERIFY(strip);
    QVERIFY(strip->isHidden());
    p.record(kind::Lion, 4);
    QVERIFY(strip->isHidden());
    p.record(kind::Lion, 1); // birds missed 5: unusual
    QVERIFY(strip->isVisible());
    QVERIFY(!p.recorder.statisticsWindow() || p.recorder.statisticsWindow()->isHidden()); // nothing opened
    QVERIFY(!strip->isActiveWindow());
    // Right of it the board: the strip sits beside it, not over it.
    QVERIFY(strip->geometry().right() < p.recorder.Bl().geometry().left());
    emit p.recorder.Anfm0().hideRequested(); // 最小
    QVERIFY(strip->isHidden());
    emit p.recorder.Max().restoreRequested(); // a press on the badge
    QVERIFY(strip->isVisible());
    p.record(kind::Swallow, 1);
    QVERIFY(strip->isHidden());
    p.record(kind::Monkey, 6);
    QVERIFY(strip->isVisible());
    QTest::mousePress(strip, Qt::LeftButton, {}, AlertStripWindow::slotRect(kind::Birds).center());
    QVERIFY(p.recorder.statisticsWindow() && p.recorder.statisticsWindow()->isVisible());
}

void TestStatisticsWindow::chartScrollsAndKeepsTheWindowOpen()
{
    Bare p;
    // 100 columns: bird, beast, bird, ... with a shark after the first.
    p.record(kind::Swallow, 1);
    p.record(kind::Shark, 1);
    for (int i = 1; i < 100; ++i)
        p.record(i % 2 ? kind::Panda : kind::Pigeon, 1);
    StatisticsWindow& stats = p.openStatistics();
    QCOMPARE(stats.chartTitle(), QStringLiteral("禽兽路 · 第 62-100 列 / 共 100 列"));
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::chartBackRect().center());
    QCOMPARE(stats.chartScroll(), 19);
    QCOMPARE(stats.chartTitle(), QStringLiteral("禽兽路 · 第 43-81 列 / 共 100 列"));
    stats.scrollChart(1000);
    QCOMPARE(stats.chartTitle(), QStringLiteral("禽兽路 · 第 1-39 列 / 共 100 列"));
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::chartForwardRect().center());
    QCOMPARE(stats.chartScroll(), 61 - 19);
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::chartRect().center());
    QVERIFY(stats.isVisible());
    stats.setNotice(QStringLiteral("已保存"));
    QCOMPARE(stats.noticeText(), QStringLiteral("已保存"));
    QTest::mouseClick(&stats, Qt::LeftButton, {}, QPoint(200, 300)); // a click on the tables closes nothing
    QVERIFY(stats.isVisible());
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::closeRect().center());
    QVERIFY(stats.isHidden());
}

// A drag from the bare window moves it (off the pad on a short screen); a click
// there leaves it open; its close plate closes it.
void TestStatisticsWindow::dragMovesTheWindowAndItClosesByItsPlate()
{
    Bare p;
    StatisticsWindow& stats = p.openStatistics();
    const QPoint home = stats.pos();
    const QPoint grip(200, 300); // the tables
    const QPoint way(-150, 60);
    const QPoint start = stats.mapToGlobal(grip);
    // Global places as the pointer goes; local ones from wherever the window is by then.
    auto send = [&](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, global - stats.pos(), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&stats, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    QVERIFY(stats.isVisible()); // the press alone closes nothing
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, start + way * step / 4, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + way, Qt::NoButton);
    QVERIFY(stats.isVisible());
    QCOMPARE(stats.pos(), home + way);
    QTest::mouseClick(&stats, Qt::RightButton, {}, grip);
    QCoreApplication::processEvents();
    QVERIFY(stats.isVisible());
    QTest::mousePress(&stats, Qt::RightButton, {}, StatisticsWindow::closeRect().center());
    QVERIFY(stats.isHidden());
}

// A press on another window of the program closes it, and that press still
// does its own work; the footer's press, which toggles it, closes it once.
void TestStatisticsWindow::aPressOnAnotherWindowClosesIt()
{
    Program p;
    StatisticsWindow& stats = p.openStatistics();
    QVERIFY(stats.isVisible());
    Hotspot* peacock = p.recorder.Sr().buttons().An(kind::Peacock);
    QTest::mousePress(peacock, Qt::LeftButton, {}, peacock->rect().center());
    QCOMPARE(p.recorder.road().ResultLog[1], kind::Peacock);
    QTRY_VERIFY(stats.isHidden());
    // The footer's press, which toggles it, closes it once and does not open it again.
    p.openStatistics();
    BoardWindow& board = p.recorder.Bl();
    QTest::mousePress(&board, Qt::LeftButton, {}, BoardWindow::footerRect(5).center());
    QVERIFY(stats.isHidden());
    QCoreApplication::processEvents();
    QVERIFY(stats.isHidden());
}

// The window is where the history and the watcher are found, besides their
// keys; its 计入模拟局 plate reaches the run tracker.
void TestStatisticsWindow::platesReachTheProgram()
{
    Program p;
    StatisticsWindow& stats = p.openStatistics();
    QVERIFY(p.recorder.runTracker().withSimulated());
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::simulatedToggleRect().center());
    QVERIFY(!p.recorder.runTracker().withSimulated());
    QVERIFY(!p.recorder.historyWindow());
    QVERIFY(!p.recorder.watcherWindow());
    QTest::mousePress(&stats, Qt::LeftButton, {}, StatisticsWindow::historyPlateRect().center());
    QVERIFY(p.recorder.historyWindow() && p.recorder.historyWindow()->isVisible());
    QTest::mousePress(&stats, Qt::RightButton, {}, StatisticsWindow::watcherPlateRect().center());
    QVERIFY(p.recorder.watcherWindow() && p.recorder.watcherWindow()->isVisible());
    QVERIFY(stats.isVisible()); // the plates are controls: the window stays open
}

void TestStatisticsWindow::f1AndTheFooterLeadToTheWindow()
{
    Program p;
    BoardWindow& board = p.recorder.Bl();
    QTest::keyClick(&board, Qt::Key_F1);
    QVERIFY(p.recorder.statisticsWindow() && p.recorder.statisticsWindow()->isVisible());
    QTest::keyClick(&board, Qt::Key_F1);
    QVERIFY(p.recorder.statisticsWindow()->isHidden());
    QCOMPARE(p.recorder.road().RecordCount, 0); // F1 enters nothing
    // Over the footer: a pointing hand and the tooltip; elsewhere neither.
    moveOver(board, BoardWindow::footerRect(3).center());
    QCOMPARE(board.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(board.toolTip(), QStringLiteral("统计"));
    moveOver(board, BoardWindow::footerRect(3).center() - QPoint(0, 40));
    QCOMPARE(board.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(board.toolTip().isEmpty());
}

// Thirty beasts in a row once showed the birds' odds cut ("in 316,000,00");
// a longer run showed "1.1e+13". Every text the odds can take fits the cell.
void TestStatisticsWindow::oddsFitTheirCells()
{
    Bare p;
    p.record(kind::Lion, 30);
    StatisticsWindow& stats = p.openStatistics();
    QCOMPARE(stats.cellText(1, kind::Birds, StatisticsWindow::kOddsStat), QStringLiteral("1 in 3.2 亿"));
    p.record(kind::Lion, 400);
    QCOMPARE(stats.cellText(1, kind::Birds, StatisticsWindow::kOddsStat), QStringLiteral("1 in 10^122"));

    platform::ensureFont();
    const QFontMetrics metrics(stats.figureFont());
    QVERIFY2(QFontInfo(stats.figureFont()).family() == QLatin1String("Noto Sans CJK SC"),
        qPrintable(QFontInfo(stats.figureFont()).family()));
    const int room = StatisticsWindow::figureRect(1, kind::Birds, StatisticsWindow::kOddsStat).width();
    QString widest;
    // Every shape of text: each step of a thousandth of a power of ten, up to
    // beyond the smallest double.
    for (int k = 0; k <= 400000; ++k) {
        const QString text = oddsText(k / 1000.0);
        QVERIFY2(!text.contains(QLatin1Char('e')), qPrintable(text)); // no "1.1e+13"
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    }
    QVERIFY2(metrics.horizontalAdvance(widest) <= room,
        qPrintable(QStringLiteral("\"%1\" is %2 px, the cell %3")
                       .arg(widest)
                       .arg(metrics.horizontalAdvance(widest))
                       .arg(room)));
    qInfo("widest odds: \"%s\", %d of %d px", qPrintable(widest), metrics.horizontalAdvance(widest), room);
    // The cells as painted: every column of both tables.
    for (int scope = 0; scope < 2; ++scope) {
        for (int column = 1; column <= kColumns; ++column) {
            const QString text = stats.cellText(scope, column, StatisticsWindow::kOddsStat);
            QVERIFY2(metrics.horizontalAdvance(text) <= room, qPrintable(text));
        }
    }
}

// The grid is drawn into the picture, the figures by the window: both from the
// same column widths, so every figure cell sits between two grid lines.
void TestStatisticsWindow::figureColumnsMeetThePicturesGrid()
{
    const QImage picture = platform::asset(QStringLiteral("stats/background.gif"), 1.0).toImage();
    QCOMPARE(picture.size(), StatisticsWindow::kSize);
    const QRgb grid = qRgb(215, 214, 213);
    for (int scope = 0; scope < 2; ++scope) {
        for (int column : {kind::Rabbit, kind::Shark}) { // a white row and a tinted one
            for (int stat = 0; stat < StatisticsWindow::kStats; ++stat) {
                const QRect cell = StatisticsWindow::figureRect(scope, column, stat);
                const int y = cell.center().y();
                const QString where = QStringLiteral("scope %1, column %2, figure %3").arg(scope).arg(column).arg(stat);
                QVERIFY2(picture.pixel(cell.left() - 1, y) == grid, qPrintable(where));
                QVERIFY2(picture.pixel(cell.right() + 1, y) == grid, qPrintable(where));
                QVERIFY2(picture.pixel(cell.center().x(), y) != grid, qPrintable(where));
            }
        }
    }
}

QTEST_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"

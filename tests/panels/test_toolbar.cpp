// The toolbar: placement, tooltips, lit plates, the view toggles and their
// redraw, clear, hide and close; and the board's cells refreshing the plates.
// The plates the toolbar lights by itself are tested on a bare model.
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "bare_window.h"
#include "recorder_fixture.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "windows/board/board_window.h"
#include "windows/layout.h"
#include "windows/panels/badge_window.h"
#include "windows/panels/clear_confirm_window.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/help_window.h"
#include "windows/panels/statistics_window.h"
#include "windows/panels/toolbar_window.h"
#include "windows/sim/simulator_window.h"

using namespace rr;
using rr::test::press;

// Declared as a metatype so QList<int> can serve as a test data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Plates 1 to 10 are checked in order, so the result is ascending, as the expected lists are
// written.
QList<int> litPlates(const HoverButtons& buttons)
{
    QList<int> lit;
    for (int i = 1; i <= 10; ++i) {
        if (buttons.plateVisible(i))
            lit.append(i);
    }
    return lit;
}

QList<int> viewFlags(const Recorder& rec)
{
    const auto& f = rec.state().ViewFlags;
    // Only view flags 1 to 4 are returned, in that order.
    return {f[1], f[2], f[3], f[4]};
}

QImage cellImage(BoardWindow& board, int row, int column)
{
    // Converting the grab to RGB32 makes pixel checks and image equality independent of the grab's
    // format; the copy is the cell's rectangle alone.
    return board.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(BoardWindow::cellRect(row, column));
}

bool allPixels(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off on both sides, so only the colour is compared.
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

bool isShownAndLoaded(const Recorder& rec, WindowId id)
{
    // The load check comes first, so window() is only asked for a loaded window.
    return rec.isLoaded(id) && rec.window(id)->isVisible();
}

} // namespace

class ToolbarTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fx = std::make_unique<test::RecorderFixture>(); }
    void cleanup()
    {
        m_fx.reset();
        // Pending window unloads are flushed after the fixture goes, before the next test function
        // starts.
        test::flushUnloads();
    }

    void placementAndTooltips_data();
    void placementAndTooltips();
    void placementReadFromTheBoardAtLoad();
    void highlights_data();
    void highlights();
    void viewButtonsToggleAndRedraw_data();
    void viewButtonsToggleAndRedraw();
    void viewChangeKeepsTheCount_data();
    void viewChangeKeepsTheCount();
    void clearOpensOnlyWithALoggedSpin_data();
    void clearOpensOnlyWithALoggedSpin();
    void clearTwiceKeepsOneWindow();
    void hideShowsTheBadgeAtTheBoard_data();
    void hideShowsTheBadgeAtTheBoard();
    void closeUnloadsEveryWindow();
    void boardCellsLeaveOnlyStatePlates();

private:
    std::unique_ptr<test::RecorderFixture> m_fx;
};

void ToolbarTest::placementAndTooltips_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("tooltip");
    const auto row = [](const char* name, int i, const QString& tooltip) {
        // Each row holds the button index, its top from kToolbarButtonTop and its tooltip; the
        // four view toggles have no tooltip.
        QTest::newRow(name) << i << layout::kToolbarButtonTop[static_cast<std::size_t>(i)] << tooltip;
    };
    row("1 close", layout::Close, QStringLiteral("关闭记路器"));
    row("2 hide", layout::Hide, QStringLiteral("隐藏记路器"));
    row("3 help", layout::Help, QStringLiteral("查看帮助"));
    row("4 simulate", layout::Simulate, QStringLiteral("模拟开始"));
    row("5 clear", layout::Clear, QStringLiteral("清除记录"));
    row("6 standard", layout::Standard, QString());
    row("7 colour", layout::Colour, QString());
    row("8 icon", layout::Icon, QString());
    row("9 omission", layout::Omission, QString());
    row("10 random pick", layout::Pick, QStringLiteral("机选一局"));
}

void ToolbarTest::placementAndTooltips()
{
    QFETCH(int, index);
    QFETCH(int, top);
    QFETCH(QString, tooltip);
    Recorder& rec = m_fx->start();
    ToolbarWindow& toolbar = rec.Anfm0();
    // The board's home is x = 724 plus the board offset; the toolbar sits a further fixed offset
    // from it.
    const QPoint board = QPoint(1024 - 300, 0) + layout::kBoardFromLeft;
    QCOMPARE(toolbar.geometry(), QRect(board + layout::kToolbarFromBoard, QSize(37, 633)));
    QVERIFY(toolbar.isVisible());
    QVERIFY(toolbar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    HoverButtons& buttons = toolbar.buttons();
    // The normal and the alternate button of a plate share one 32 by 22 rectangle at the plate's
    // top.
    QCOMPARE(buttons.An(index)->geometry(), QRect(0, top, 32, 22));
    QCOMPARE(buttons.AnB(index)->geometry(), QRect(0, top, 32, 22));

    QCOMPARE(buttons.An(index)->toolTip(), QString()); // given when the pointer comes
    test::hover(buttons.An(index));
    QCOMPARE(buttons.An(index)->toolTip(), tooltip);
    // The simulate tooltip does not change with the simulator's state.
    rec.model().setViewFlag(view::Simulating, 1);
    test::hover(buttons.An(index));
    QCOMPARE(buttons.An(index)->toolTip(), tooltip);
}

void ToolbarTest::placementReadFromTheBoardAtLoad()
{
    Recorder& rec = m_fx->start();
    // The toolbar stays where it loaded when the board is dragged later.
    rec.Bl().move(500, 30);
    // After the board is dragged to (500, 30) the toolbar remains at (984, 60), the place computed
    // when it loaded.
    QCOMPARE(rec.Anfm0().pos(), QPoint(984, 60));
}

void ToolbarTest::highlights_data()
{
    QTest::addColumn<QList<int>>("flagsOn");
    // Hovered 0 puts the pointer on the toolbar's own surface at (16, 100), over no plate.
    QTest::addColumn<int>("hovered"); // 0: the bare surface
    QTest::addColumn<QList<int>>("lit");
    QTest::newRow("action lights on hover") << QList<int>{} << 1 << QList<int>{1};
    QTest::newRow("each action plate") << QList<int>{} << 10 << QList<int>{10};
    QTest::newRow("toggle that is off lights nothing") << QList<int>{} << 7 << QList<int>{};
    QTest::newRow("simulate off lights nothing") << QList<int>{} << 4 << QList<int>{};
    QTest::newRow("toggle that is on shows its state") << QList<int>{2} << 7 << QList<int>{7};
    // From these rows, view flag f from 1 to 4 lights plate f + 5 and flag 5 lights plate 4; here
    // flags 3 and 5 give plates 8 and 4, and the hover adds 5.
    QTest::newRow("action beside states") << QList<int>{3, 5} << 5 << QList<int>{4, 5, 8};
    QTest::newRow("bare surface leaves the states") << QList<int>{1, 4} << 0 << QList<int>{6, 9};
    QTest::newRow("every state") << QList<int>{1, 2, 3, 4, 5} << 3 << QList<int>{3, 4, 6, 7, 8, 9};
}

void ToolbarTest::highlights()
{
    QFETCH(QList<int>, flagsOn);
    QFETCH(int, hovered);
    QFETCH(QList<int>, lit);
    test::BareWindow<ToolbarWindow> bare;
    ToolbarWindow& toolbar = bare.shown();
    for (int flag : flagsOn)
        bare.model.setViewFlag(static_cast<std::size_t>(flag), 1);

    // The hide plate is hovered first so the later hover must replace its light; plate 2 is in no
    // expected list.
    test::hover(toolbar.buttons().An(layout::Hide)); // a stale hover light to be replaced
    if (hovered == 0)
        test::hover(&toolbar, QPoint(16, 100)); // the title plate
    else
        test::hover(toolbar.buttons().An(hovered));
    QCOMPARE(litPlates(toolbar.buttons()), lit);
}

void ToolbarTest::viewButtonsToggleAndRedraw_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<int>>("flags"); // ViewFlags(1..4)
    QTest::newRow("colour") << QList<int>{7} << Qt::LeftButton << QList<int>{0, 1, 0, 0};
    QTest::newRow("icon, right button") << QList<int>{8} << Qt::RightButton << QList<int>{0, 0, 1, 0};
    QTest::newRow("omission, middle button") << QList<int>{9} << Qt::MiddleButton << QList<int>{0, 0, 0, 1};
    QTest::newRow("colour then icon: both on") << QList<int>{7, 8} << Qt::LeftButton << QList<int>{0, 1, 1, 0};
    QTest::newRow("all three modes") << QList<int>{7, 8, 9} << Qt::RightButton << QList<int>{0, 1, 1, 1};
    // Plates 6 to 9 toggle flags 1 to 4; the standard plate turns the three modes off and toggles
    // its own flag, so 7, 8, 6 leaves only standard on.
    QTest::newRow("standard turns the modes off") << QList<int>{7, 8, 6} << Qt::LeftButton << QList<int>{1, 0, 0, 0};
    QTest::newRow("standard twice") << QList<int>{6, 6} << Qt::LeftButton << QList<int>{0, 0, 0, 0};
    QTest::newRow("modes on, standard twice") << QList<int>{7, 9, 6, 6} << Qt::RightButton << QList<int>{0, 0, 0, 0};
    QTest::newRow("standard stays lit under a mode") << QList<int>{6, 7} << Qt::LeftButton << QList<int>{1, 1, 0, 0};
    QTest::newRow("colour twice") << QList<int>{7, 7} << Qt::MiddleButton << QList<int>{0, 0, 0, 0};
}

void ToolbarTest::viewButtonsToggleAndRedraw()
{
    QFETCH(QList<int>, presses);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<int>, flags);
    Recorder& rec = m_fx->start();
    // Four spins fill log rows 1 to 4, leaving GridRow at 5, the next free row.
    for (int k : {2, 5, 10, 2})
        rec.RecordResult(k);
    // The simulating flag is set so the test can show that view presses leave it at 1.
    rec.model().setViewFlag(view::Simulating, 1); // not a view: left alone

    for (int i : presses)
        press(rec.Anfm0().buttons().An(i), button);

    QCOMPARE(viewFlags(rec), flags);
    QCOMPARE(rec.state().ViewFlags[view::Simulating], 1);
    QCOMPARE(rec.road().RecordCount, 4);
    QCOMPARE(rec.road().GridRow, 5);
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(rec.road().ResultLog[r], (QList<int>{2, 5, 10, 2}[r - 1]));

    // The board is drawn in the modes now set. Row 1 is a pigeon (kind 2).
    BoardWindow& board = rec.Bl();
    const bool colour = flags[1] == 1, icon = flags[2] == 1, omission = flags[3] == 1;
    // Row 1, column 1 holds no mark: pink when colour is on, white otherwise, and not one flat
    // colour in omission mode, where it shows a miss count.
    const QImage unmarked = cellImage(board, 1, 1); // no mark; miss count 1 in omission mode
    QCOMPARE(allPixels(unmarked, colour ? 0xFF8080 : 0xFFFFFF), !omission);
    QVERIFY(allPixels(unmarked, 0xFF8080) || allPixels(unmarked, 0xFFFFFF) || omission);
    // The expected marked cell is built the same way the board draws it: the row tint, then the
    // board's picture 0 in icon mode or picture 2 otherwise.
    QImage mark(BoardWindow::kCellSize, QImage::Format_RGB32);
    mark.fill(colour ? QColor(0xFF, 0x80, 0x80) : QColor(Qt::white));
    {
        QPainter painter(&mark);
        painter.drawPixmap(0, 0, board.Pc(icon ? 0 : 2));
    }
    QCOMPARE(cellImage(board, 1, 2), mark);
    // Row 3 holds the kind-10 spin.
    const QImage shark = cellImage(board, 3, 1); // a shark row is never tinted
    QCOMPARE(allPixels(shark, 0xFFFFFF), !omission);

    // The plates mirror the flags at the next tick.
    rec.Sr().TimSan_Timer();
    QList<int> expectedLit{4};
    for (int f = 1; f <= 4; ++f) {
        if (flags[f - 1] == 1)
            expectedLit.append(f + 5);
    }
    std::sort(expectedLit.begin(), expectedLit.end());
    QCOMPARE(litPlates(rec.Anfm0().buttons()), expectedLit);
}

void ToolbarTest::viewChangeKeepsTheCount_data()
{
    QTest::addColumn<int>("spins");
    QTest::addColumn<int>("count");
    QTest::newRow("empty board") << 0 << 0;
    QTest::newRow("one spin") << 1 << 1;
    // After 50 spins the expected count is 46; GridRow is always the count plus one.
    QTest::newRow("scrolled board") << 50 << 46;
}

void ToolbarTest::viewChangeKeepsTheCount()
{
    QFETCH(int, spins);
    QFETCH(int, count);
    Recorder& rec = m_fx->start();
    for (int i = 0; i < spins; ++i)
        rec.RecordResult(i % 8 + 1);
    // The road is copied before the press, so the replay can be compared field by field.
    const Road before = rec.road();

    press(rec.Anfm0().buttons().An(layout::Colour));
    QCOMPARE(rec.state().ViewFlags[view::Colour], 1);
    QCOMPARE(rec.road().RecordCount, count);
    QCOMPARE(rec.road().GridRow, count + 1);
    // Only the view changed: the replay gives back the same road.
    QCOMPARE(rec.road().HitGrid, before.HitGrid);
    QCOMPARE(rec.road().HitTotals, before.HitTotals);
    QCOMPARE(rec.road().ResultLog, before.ResultLog);
}

void ToolbarTest::clearOpensOnlyWithALoggedSpin_data()
{
    QTest::addColumn<QList<int>>("spins");
    QTest::addColumn<int>("undos");
    QTest::addColumn<bool>("opens");
    QTest::newRow("nothing recorded") << QList<int>{} << 0 << false;
    QTest::newRow("one spin") << QList<int>{4} << 0 << true;
    QTest::newRow("a shark") << QList<int>{10} << 0 << true;
    // Undo is the entry pad's plate 9; once anything has been recorded, Clear opens even after
    // undo has emptied the board, or after more undos than spins.
    QTest::newRow("undo emptied the board") << QList<int>{4} << 1 << true;
    QTest::newRow("undo below zero") << QList<int>{4, 5} << 3 << true;
}

void ToolbarTest::clearOpensOnlyWithALoggedSpin()
{
    QFETCH(QList<int>, spins);
    QFETCH(int, undos);
    QFETCH(bool, opens);
    Recorder& rec = m_fx->start();
    for (int k : spins)
        rec.RecordResult(k);
    for (int i = 0; i < undos; ++i)
        press(rec.Sr().buttons().An(9));

    // Pressed with the right button, which these rows show also opens the confirmation.
    press(rec.Anfm0().buttons().An(layout::Clear), Qt::RightButton);
    QCOMPARE(isShownAndLoaded(rec, WindowId::Qc), opens);
}

void ToolbarTest::clearTwiceKeepsOneWindow()
{
    Recorder& rec = m_fx->start();
    rec.RecordResult(3);
    press(rec.Anfm0().buttons().An(layout::Clear));
    QWidget* first = rec.window(WindowId::Qc);
    press(rec.Anfm0().buttons().An(layout::Clear));
    // A second press reuses the same confirmation window, and exactly one top-level window of that
    // type exists.
    QCOMPARE(rec.window(WindowId::Qc), first);
    int confirmations = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        confirmations += qobject_cast<ClearConfirmWindow*>(w) != nullptr ? 1 : 0;
    QCOMPARE(confirmations, 1);
}

void ToolbarTest::hideShowsTheBadgeAtTheBoard_data()
{
    QTest::addColumn<QPoint>("boardAt");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("home place") << QPoint(742, 0) << Qt::LeftButton;
    QTest::newRow("board dragged") << QPoint(420, 95) << Qt::RightButton;
}

void ToolbarTest::hideShowsTheBadgeAtTheBoard()
{
    QFETCH(QPoint, boardAt);
    QFETCH(Qt::MouseButton, button);
    Recorder& rec = m_fx->start();
    rec.RecordResult(6);
    // The board is moved first, so the badge must open at the board's current place and not at its
    // home.
    rec.Bl().move(boardAt);
    press(rec.Anfm0().buttons().An(layout::Help)); // help open
    QVERIFY(rec.ZHlp().isVisible());
    rec.model().setViewFlag(view::Simulating, 1);
    rec.model().setViewFlag(view::Colour, 1);

    press(rec.Anfm0().buttons().An(layout::Hide), button);

    QVERIFY(!rec.Bl().isVisible());
    QVERIFY(!rec.Sr().isVisible());
    QVERIFY(!rec.Anfm0().isVisible());
    QVERIFY(!rec.ZHlp().isVisible());
    // The zMn window passes if it was never loaded or is hidden.
    QVERIFY(!rec.isLoaded(WindowId::zMn) || !rec.window(WindowId::zMn)->isVisible());
    // Hiding clears the simulating flag but keeps the view flags such as colour.
    QCOMPARE(rec.state().ViewFlags[view::Simulating], 0);
    QCOMPARE(rec.state().ViewFlags[view::Colour], 1);
    QVERIFY(isShownAndLoaded(rec, WindowId::Max));
    // The badge is 32 by 32 with its top-left corner at the board's position.
    QCOMPARE(rec.window(WindowId::Max)->geometry(), QRect(boardAt, QSize(32, 32)));
    QCOMPARE(rec.road().RecordCount, 1); // hiding keeps the road
}

void ToolbarTest::closeUnloadsEveryWindow()
{
    Recorder& rec = m_fx->start();
    rec.RecordResult(1);
    press(rec.Anfm0().buttons().An(layout::Help)); // help loaded too
    press(rec.Anfm0().buttons().An(layout::Clear)); // and the confirmation shown
    // The companions go by the same path: the statistics, the strip, the watcher, the history
    // and the look across runs.
    rec.Stats().show();
    rec.toggleWatcher();
    rec.toggleHistory();
    rec.toggleAcross();
    QVERIFY(rec.isLoaded(WindowId::Alerts) && rec.isLoaded(WindowId::Watch));
    // The history and the look across runs load only when the recorder has a journal.
    QCOMPARE(rec.isLoaded(WindowId::History), rec.journal() != nullptr);
    QCOMPARE(rec.isLoaded(WindowId::Across), rec.journal() != nullptr);
    // The spy counts lastWindowUnloaded; closing must emit it exactly once.
    QSignalSpy ended(&rec, &Recorder::lastWindowUnloaded);

    press(rec.Anfm0().buttons().An(layout::Close), Qt::MiddleButton);

    QCOMPARE(ended.count(), 1);
    // Every window id up to kWindowCount must be unloaded; a failure prints the id.
    for (int i = 0; i < kWindowCount; ++i)
        QVERIFY2(!rec.isLoaded(static_cast<WindowId>(i)), qPrintable(QString::number(i)));
    // Once pending unloads are flushed, no PictureWindow remains among the top-level widgets.
    test::flushUnloads();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(qobject_cast<PictureWindow*>(w) == nullptr, qPrintable(w->objectName()));
}

void ToolbarTest::boardCellsLeaveOnlyStatePlates()
{
    Recorder& rec = m_fx->start();
    HoverButtons& buttons = rec.Anfm0().buttons();
    // The icon and simulating states light plates 8 and 4, which every check below keeps.
    rec.model().setViewFlag(view::Icon, 1);
    rec.model().setViewFlag(view::Simulating, 1);

    // Off the toolbar elsewhere on the board (its rim), the hover light stays.
    test::hover(buttons.An(3));
    QCOMPARE(litPlates(buttons), (QList<int>{3, 4, 8}));
    // (2, 300) is on the board's rim, outside every grid cell, so the hover light on plate 3
    // stays.
    test::hover(&rec.Bl(), QPoint(2, 300));
    QCOMPARE(litPlates(buttons), (QList<int>{3, 4, 8}));

    // Over any grid cell only the states remain.
    test::hover(&rec.Bl(), BoardWindow::cellRect(10, 3).center());
    QCOMPARE(litPlates(buttons), (QList<int>{4, 8}));

    test::hover(buttons.An(10));
    // Even a cell's top-left corner counts as over the grid: the hover light on plate 10 goes, and
    // the state plates stay.
    test::hover(&rec.Bl(), BoardWindow::cellRect(46, 11).topLeft());
    QCOMPARE(litPlates(buttons), (QList<int>{4, 8}));
}

QTEST_MAIN(ToolbarTest)
#include "test_toolbar.moc"

// The entry pad: presses record, undo replays, hover lights one plate, the
// one-second tick blinks the marker and keeps the toolbar plates in step. What
// the pad does alone is tested on a bare model; what a press does to the
// board, the hide and the toolbar's plates, through the program.
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "bare_window.h"
#include "recorder_fixture.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "ui/platform.h"
#include "windows/board/board_window.h"
#include "windows/layout.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/toolbar_window.h"

using namespace rr;
using rr::test::press;

namespace {

// A board cell holding the picture of a kind and nothing else; -1: an empty cell.
QImage expectedCell(const BoardWindow& board, int picture)
{
    QImage image(BoardWindow::kCellSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (picture >= 0)
        painter.drawPixmap(0, 0, board.Pc(picture));
    return image;
}

QImage shownCell(BoardWindow& board, int row, int column)
{
    return board.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(BoardWindow::cellRect(row, column));
}

ResultKind spin(int i)
{
    return i % 9 == 8 ? kind::Shark : i % 9 + 1;
}

// The pad alone, loaded and shown as the start shows it; it counts what it asks for.
struct BarePad : test::BareWindow<EntryPadWindow>
{
    EntryPadWindow& pad{shown()};
    QSignalSpy entered{&pad, &EntryPadWindow::spinEntered};
    QSignalSpy undos{&pad, &EntryPadWindow::undoRequested};

    int requests() const { return static_cast<int>(entered.count() + undos.count()); }
};

} // namespace

class EntryPadTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fx = std::make_unique<test::RecorderFixture>(); }
    void cleanup() { m_fx.reset(); }

    void layout_data();
    void layout();
    void pressRecords_data();
    void pressRecords();
    void quickSecondPressActsAgain_data();
    void quickSecondPressActsAgain();
    void undoReplaysOneRowFewer();
    void undoOnEmptyBoard();
    void undoAfterScrollShowsTheEarlierSpins();
    void hoverLightsOnlyItsPlate_data();
    void hoverLightsOnlyItsPlate();
    void bareSurfaceDarkensAndDrags_data();
    void bareSurfaceDarkensAndDrags();
    void tickBlinksTheMarker();
    void markerPixelsFollowTheBlink();
    void litMarkerTakesTheMouse_data();
    void litMarkerTakesTheMouse();
    void tickShowsToolbarStates_data();
    void tickShowsToolbarStates();

private:
    std::unique_ptr<test::RecorderFixture> m_fx;
};

void EntryPadTest::layout_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("hotspot");
    QTest::addColumn<QRect>("plate");
    for (int i = 1; i <= 8; ++i) {
        const QRect animal(
            QPoint(layout::kPadAnimalX[static_cast<std::size_t>(i)], layout::kPadAnimalY), layout::kPadAnimalSize);
        QTest::addRow("animal %d", i) << i << animal << animal;
    }
    QTest::newRow("undo plate larger") << int(layout::PadUndo) << layout::kPadUndo << layout::kPadUndoPlate;
    QTest::newRow("shark") << int(layout::PadShark) << layout::kPadShark << layout::kPadShark;
}

void EntryPadTest::layout()
{
    QFETCH(int, index);
    QFETCH(QRect, hotspot);
    QFETCH(QRect, plate);
    BarePad bare;
    EntryPadWindow& pad = bare.pad;
    QCOMPARE(pad.geometry(), QRect(QPoint(1024 - 300, 0) + layout::kPadFromLeft, QSize(374, 67)));
    QCOMPARE(pad.buttons().An(index)->geometry(), hotspot);
    QCOMPARE(pad.buttons().AnB(index)->geometry(), plate);
    QVERIFY(!pad.buttons().plateVisible(index));
    QVERIFY(pad.ImSanVisible());
    QVERIFY(pad.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void EntryPadTest::pressRecords_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("currentResult");
    const std::pair<Qt::MouseButton, const char*> buttons[]
        = {{Qt::LeftButton, "left"}, {Qt::RightButton, "right"}, {Qt::MiddleButton, "middle"}};
    for (const auto& [button, name] : buttons) {
        for (int i = 1; i <= 8; ++i)
            QTest::addRow("animal %d, %s", i, name) << i << button << i << i;
        // The shark goes straight to the record; CurrentResult keeps its value.
        QTest::addRow("shark, %s", name) << 10 << button << int(kind::Shark) << 0;
    }
}

void EntryPadTest::pressRecords()
{
    QFETCH(int, index);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, kind);
    QFETCH(int, currentResult);
    Recorder& rec = m_fx->start();

    press(rec.Sr().buttons().An(index), button);

    QCOMPARE(rec.road().RecordCount, 1);
    QCOMPARE(rec.road().ResultLog[1], kind);
    QCOMPARE(rec.road().GridRow, 2);
    QCOMPARE(rec.state().CurrentResult, currentResult);
    // The board shows the new row at once: the kind's picture in its column.
    QCOMPARE(shownCell(rec.Bl(), 1, kind), expectedCell(rec.Bl(), kind));
    QCOMPARE(shownCell(rec.Bl(), 2, kind), expectedCell(rec.Bl(), -1));
}

void EntryPadTest::quickSecondPressActsAgain_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedCount");
    QTest::newRow("animal") << 3 << 4;
    QTest::newRow("shark") << 10 << 4;
    QTest::newRow("undo") << 9 << 0;
}

void EntryPadTest::quickSecondPressActsAgain()
{
    QFETCH(int, index);
    QFETCH(int, expectedCount);
    Recorder& rec = m_fx->start();
    for (int k : {5, 6})
        rec.RecordResult(k);
    QWidget* hotspot = rec.Sr().buttons().An(index);

    press(hotspot, Qt::RightButton);
    test::secondQuickPress(hotspot, Qt::RightButton);

    QCOMPARE(rec.road().RecordCount, expectedCount);
    if (index != 9) {
        QCOMPARE(rec.road().ResultLog[3], index);
        QCOMPARE(rec.road().ResultLog[4], index);
    }
}

void EntryPadTest::undoReplaysOneRowFewer()
{
    Recorder& rec = m_fx->start();
    for (int k : {2, 5, 10})
        rec.RecordResult(k);
    Road before = rec.road();

    press(rec.Sr().buttons().An(9), Qt::MiddleButton);

    QCOMPARE(rec.road().RecordCount, 2);
    QCOMPARE(rec.road().GridRow, 3);
    QCOMPARE(rec.road().ResultLog[1], 2);
    QCOMPARE(rec.road().ResultLog[2], 5);
    QCOMPARE(rec.road().ResultLog[3], int(kind::Shark)); // above the count: left as it was
    QCOMPARE(rec.road().HitGrid[3], (std::array<std::int32_t, 19>{}));
    QCOMPARE(rec.road().HitTotals[kind::Shark], 0);
    QCOMPARE(rec.road().HitGrid[2], before.HitGrid[2]);
    QCOMPARE(shownCell(rec.Bl(), 3, kind::Shark), expectedCell(rec.Bl(), -1)); // row 3 empty again

    // The next spin fills the row just freed.
    press(rec.Sr().buttons().An(7));
    QCOMPARE(rec.road().RecordCount, 3);
    QCOMPARE(rec.road().ResultLog[3], 7);
    QCOMPARE(rec.road().HitGrid[3][7], 7);
}

void EntryPadTest::undoOnEmptyBoard()
{
    Recorder& rec = m_fx->start();
    rec.RecordResult(4);
    QWidget* undo = rec.Sr().buttons().An(9);

    press(undo);
    QCOMPARE(rec.road().RecordCount, 0);
    QCOMPARE(rec.road().GridRow, 1);
    QCOMPARE(rec.road().HitGrid[1][4], 0);

    // A further undo changes nothing that can be seen; the count goes below 0.
    const QImage emptyBoard = rec.Bl().grab().toImage();
    press(undo);
    QCOMPARE(rec.road().RecordCount, -1);
    QCOMPARE(rec.road().GridRow, 1);
    QCOMPARE(rec.Bl().grab().toImage(), emptyBoard);

    // The next record sets the count again from the row it fills.
    press(rec.Sr().buttons().An(8));
    QCOMPARE(rec.road().RecordCount, 1);
    QCOMPARE(rec.road().ResultLog[1], 8);
    QCOMPARE(rec.road().GridRow, 2);
}

void EntryPadTest::undoAfterScrollShowsTheEarlierSpins()
{
    Recorder& rec = m_fx->start();
    constexpr int kSpins = 50;
    for (int i = 0; i < kSpins; ++i)
        rec.RecordResult(spin(i));
    QCOMPARE(rec.road().RecordCount, 46);
    QCOMPARE(rec.road().ResultLog[1], spin(kSpins - 46));

    press(rec.Sr().buttons().An(9));

    // The 45 spins before the removed one, oldest at the top; older ones never return.
    QCOMPARE(rec.road().RecordCount, 45);
    QCOMPARE(rec.road().GridRow, 46);
    for (int r = 1; r <= 45; ++r)
        QCOMPARE(rec.road().ResultLog[r], spin(kSpins - 46 + r - 1));
    for (int c = 1; c <= 11; ++c)
        QCOMPARE(rec.road().HitGrid[46][c], 0);

    for (int i = 0; i < 45; ++i)
        press(rec.Sr().buttons().An(9));
    QCOMPARE(rec.road().RecordCount, 0);
    for (int c = 1; c <= 11; ++c)
        QCOMPARE(rec.road().HitGrid[1][c], 0);
}

void EntryPadTest::hoverLightsOnlyItsPlate_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    for (int i = 1; i <= 10; ++i)
        QTest::addRow("%d to %d", i % 10 + 1, i) << i % 10 + 1 << i;
}

void EntryPadTest::hoverLightsOnlyItsPlate()
{
    QFETCH(int, from);
    QFETCH(int, to);
    BarePad bare;
    HoverButtons& buttons = bare.pad.buttons();

    test::hover(buttons.An(from));
    QVERIFY(buttons.plateVisible(from));
    test::hover(buttons.An(to));

    for (int i = 1; i <= 10; ++i)
        QCOMPARE(buttons.plateVisible(i), i == to);
    // Each button names its key and its global key once the pointer has been on it.
    const QStringList tips{QString(), QStringLiteral("燕子 · 键 1 · 全局 Ctrl+Alt+1"),
        QStringLiteral("鸽子 · 键 2 · 全局 Ctrl+Alt+2"), QStringLiteral("孔雀 · 键 3 · 全局 Ctrl+Alt+3"),
        QStringLiteral("老鹰 · 键 4 · 全局 Ctrl+Alt+4"), QStringLiteral("狮子 · 键 5 · 全局 Ctrl+Alt+5"),
        QStringLiteral("猴子 · 键 6 · 全局 Ctrl+Alt+6"), QStringLiteral("熊猫 · 键 7 · 全局 Ctrl+Alt+7"),
        QStringLiteral("兔子 · 键 8 · 全局 Ctrl+Alt+8"),
        QStringLiteral("悔一步 · 键 Backspace（Ctrl+Z 先撤回改正） · 全局 Ctrl+Alt+Z"),
        QStringLiteral("鲨鱼 · 键 0 · 全局 Ctrl+Alt+0")};
    QCOMPARE(buttons.An(to)->toolTip(), tips[to]);
    QCOMPARE(buttons.An(from)->toolTip(), tips[from]);
    // A lit plate never takes the press: the hotspot stays on top.
    const QPoint centre = buttons.An(to)->geometry().center();
    QCOMPARE(bare.pad.childAt(centre), buttons.An(to));
    QCOMPARE(bare.requests(), 0); // hovering enters nothing
}

void EntryPadTest::bareSurfaceDarkensAndDrags_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void EntryPadTest::bareSurfaceDarkensAndDrags()
{
    QFETCH(Qt::MouseButton, button);
    BarePad barePad;
    EntryPadWindow& pad = barePad.pad;
    const QPoint bare(30, 20); // the left end plate, 移动
    QCOMPARE(pad.childAt(bare), nullptr);

    test::hover(pad.buttons().An(9));
    QVERIFY(pad.buttons().plateVisible(9));
    test::hover(&pad, bare);
    for (int i = 1; i <= 10; ++i)
        QVERIFY(!pad.buttons().plateVisible(i));

    // A press on the bare surface moves the window and records nothing.
    const QPoint start = pad.pos();
    QTest::mousePress(&pad, button, {}, bare);
    QTest::mouseMove(&pad, bare + QPoint(40, -15));
    // The release comes where the pointer is: over the same point of the moved pad.
    QTest::mouseRelease(&pad, button, {}, bare);
    QCOMPARE(pad.pos(), start + QPoint(40, -15));
    QCOMPARE(barePad.requests(), 0);
}

void EntryPadTest::tickBlinksTheMarker()
{
    Recorder& rec = m_fx->start();
    EntryPadWindow& pad = rec.Sr();
    QVERIFY(test::child<QTimer>(pad, "TimSan").isActive());
    QCOMPARE(test::child<QTimer>(pad, "TimSan").interval(), 1000);

    pad.TimSan_Timer();
    QVERIFY(!pad.ImSanVisible());
    pad.TimSan_Timer();
    QVERIFY(pad.ImSanVisible());

    // Hidden with the recorder, the pad keeps its timer and its blink.
    press(rec.Anfm0().buttons().An(2));
    QVERIFY(!pad.isVisible());
    QVERIFY(test::child<QTimer>(pad, "TimSan").isActive());
    pad.TimSan_Timer();
    QVERIFY(!pad.ImSanVisible());
    pad.TimSan_Timer();
    QVERIFY(pad.ImSanVisible());
}

void EntryPadTest::markerPixelsFollowTheBlink()
{
    BarePad bare;
    EntryPadWindow& pad = bare.pad;
    const QRect marker = layout::kPadMarker;
    const QImage ground = PictureWindow::logicalPixels(platform::asset(QStringLiteral("pad/background.gif")));
    QImage lit = ground.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&lit);
        painter.setClipRect(marker);
        painter.drawPixmap(marker.topLeft(), platform::asset(QStringLiteral("pad/marker.gif")));
    }
    QVERIFY(lit.copy(marker) != ground.convertToFormat(QImage::Format_RGB32).copy(marker)); // a blink shows
    const QRegion shape = pad.mask();
    // The marker lies inside the pad's shape: its blink never changes the shape.
    QVERIFY((QRegion(marker) - shape).isEmpty());

    for (int tick = 0; tick < 4; ++tick) {
        const bool on = pad.ImSanVisible();
        QCOMPARE(on, tick % 2 == 0);
        const QImage expected = on ? lit : ground.convertToFormat(QImage::Format_RGB32);
        // The whole pad, as a full repaint draws it.
        const QImage whole = pad.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(whole.copy(marker), expected.copy(marker));
        // The marker's rectangle alone, as the blink repaints it: every pixel
        // there is painted, and nothing beside it.
        QImage part(pad.size(), QImage::Format_RGB32);
        part.fill(Qt::green);
        pad.render(&part, marker.topLeft(), QRegion(marker), QWidget::DrawWindowBackground);
        QCOMPARE(part.copy(marker), expected.copy(marker));
        QCOMPARE(part.pixel(marker.left() - 1, marker.top()), QColor(Qt::green).rgb());
        QCOMPARE(part.pixel(marker.right() + 1, marker.bottom()), QColor(Qt::green).rgb());
        pad.TimSan_Timer();
        QCOMPARE(pad.mask(), shape);
    }
}

void EntryPadTest::litMarkerTakesTheMouse_data()
{
    QTest::addColumn<bool>("lit");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("lit, left") << true << Qt::LeftButton;
    QTest::newRow("lit, right") << true << Qt::RightButton;
    QTest::newRow("dark, left") << false << Qt::LeftButton;
    QTest::newRow("dark, right") << false << Qt::RightButton;
}

// Lit, the marker takes the mouse over its rectangle as a control does: a
// press there does not pick the pad up, a move there leaves a lit plate lit.
// Dark, it is bare surface.
void EntryPadTest::litMarkerTakesTheMouse()
{
    QFETCH(bool, lit);
    QFETCH(Qt::MouseButton, button);
    BarePad bare;
    EntryPadWindow& pad = bare.pad;
    test::child<QTimer>(pad, "TimSan").stop(); // the test blinks it
    if (!lit)
        pad.TimSan_Timer();
    QCOMPARE(pad.ImSanVisible(), lit);
    QWindow* handle = pad.windowHandle();
    const QPoint onMarker = layout::kPadMarker.center();

    test::hover(pad.buttons().An(4));
    QVERIFY(pad.buttons().plateVisible(4));
    QTest::mouseMove(handle, onMarker);
    QCOMPARE(pad.buttons().plateVisible(4), lit);

    const QPoint start = pad.pos();
    QTest::mousePress(handle, button, {}, onMarker);
    QCOMPARE(pad.dragArmed(), !lit);
    QTest::mouseMove(handle, onMarker + QPoint(40, 15));
    QTest::mouseRelease(handle, button, {}, onMarker);
    QCOMPARE(pad.pos(), lit ? start : start + QPoint(40, 15));
    QCOMPARE(bare.requests(), 0);

    // After the release the lit marker lets the bare surface have the mouse again.
    QTest::mouseMove(handle, QPoint(30, 20));
    QTest::mouseMove(handle, QPoint(31, 20));
    QVERIFY(!pad.buttons().plateVisible(4));
}

void EntryPadTest::tickShowsToolbarStates_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("plate");
    QTest::newRow("standard") << 1 << 6;
    QTest::newRow("colour") << 2 << 7;
    QTest::newRow("icon") << 3 << 8;
    QTest::newRow("omission") << 4 << 9;
    QTest::newRow("simulator") << 5 << 4;
}

void EntryPadTest::tickShowsToolbarStates()
{
    QFETCH(int, flag);
    QFETCH(int, plate);
    Recorder& rec = m_fx->start();
    HoverButtons& plates = rec.Anfm0().buttons();
    for (int i = 1; i <= 10; ++i)
        QVERIFY(!plates.plateVisible(i)); // nothing lit at load

    // A flag changed without the toolbar: the plate follows at the next tick.
    rec.model().setViewFlag(static_cast<std::size_t>(flag), 1);
    QVERIFY(!plates.plateVisible(plate));
    rec.Sr().TimSan_Timer();
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(plates.plateVisible(i), i == plate);

    rec.model().setViewFlag(static_cast<std::size_t>(flag), 0);
    rec.Sr().TimSan_Timer();
    QVERIFY(!plates.plateVisible(plate));
}

QTEST_MAIN(EntryPadTest)
#include "test_entry_pad.moc"

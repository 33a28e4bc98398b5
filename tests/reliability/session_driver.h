/*
 * Simulates a user session step by step on a running Recorder and checks the program against an
 * independent model after each step. StepChooser reads a SessionReference to weight the next Step.
 * SessionDriver::apply first checks possible(), then sends real mouse input or calls a timer
 * handler, and then updates its SessionReference the same way. mismatch() compares the random-draw
 * count, the flags, the road grids, the painted cell and footer views and the window states, in
 * that order. Session builds the recorder around a CountingRandom so that the reference's twin
 * generator stays in step with it.
 */
#pragma once

// Drives a started Recorder through its windows' own handlers, one user step
// at a time, and keeps a reference of everything the step should change: the
// road (RoadReference), the windows that are open, the simulator's and the
// pick's counters, the toolbar plates and every random draw. After a step,
// mismatch() names the first thing the program shows differently.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QString>
#include <QTest>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "app/recorder.h"
#include "logic/road/cell_view.h"
#include "logic/road/random_source.h"
#include "recorder_fixture.h"
#include "road_reference.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "windows/board/board_window.h"
#include "windows/panels/badge_window.h"
#include "windows/panels/clear_confirm_window.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/toolbar_window.h"
#include "windows/sim/random_pick_window.h"
#include "windows/sim/simulator_window.h"

namespace rr::reliability {

using test::ExpectedCell;
using test::ExpectedFooter;
using test::kBoardColumns;
using test::kBoardRows;
using test::referenceWeightedKind;
using test::RoadReference;

// The recorder's random source: the seeded generator, with every draw counted.
class CountingRandom final : public RandomSource
{
public:
    // Both this source and SessionReference::twin start from the same seed, so the program and the
    // reference get the same values as long as they make the same number of draws.
    explicit CountingRandom(std::uint64_t seed) : m_inner(seed) { }
    double uniform() override
    {
        // The count goes up before the value is returned, so every call to uniform() counts,
        // including flicker draws that are never recorded.
        ++m_draws;
        return m_inner.uniform();
    }
    std::int64_t draws() const { return m_draws; }

private:
    SeededRandom m_inner;
    std::int64_t m_draws{0};
};

// describe() uses the enumerator's value as an index into its names table, so the order here must
// match that table entry for entry.
enum class Action : std::uint8_t {
    PadPress, // pad button index (1-8 animals, 9 undo, 10 shark)
    PadDoublePress, // the same button twice quickly: press, then a double-click press
    ViewButton, // toolbar 6-9
    ClearAsk, // toolbar 5
    ClearYes,
    ClearNo,
    Hide, // toolbar 2
    Restore, // press on the badge
    SimToggle, // toolbar 4
    SimTick, // one TimSan tick of the simulator
    SimExit, // click on the simulator's exit button
    PickOpen, // toolbar 10
    PickTick, // one TimZP tick of the pick
    PadTick, // one TimSan tick of the pad
    HoverToolbar, // the pointer moves over toolbar button index
    HoverCell, // the pointer moves over board cell index (0-505)
};

// The meaning of index depends on the action: a pad or toolbar button number, a board cell, or
// unused (0). button is reduced modulo 3 wherever it is read.
struct Step
{
    Action action{Action::PadTick};
    std::int16_t index{0};
    std::uint8_t button{0}; // 0 left, 1 right, 2 middle
};

inline Qt::MouseButton mouseButton(int b)
{
    // Any value is wrapped modulo 3, so for example 4 gives the right button. A negative value
    // would not be wrapped into range.
    static constexpr std::array<Qt::MouseButton, 3> buttons{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    return buttons[static_cast<std::size_t>(b % 3)];
}

inline QString describe(const Step& s)
{
    static constexpr std::array<const char*, 16> names{"pad", "pad twice", "view", "clear?", "clear yes", "clear no",
        "hide", "restore", "sim start/stop", "sim tick", "sim exit", "pick", "pick tick", "pad tick", "hover toolbar",
        "hover cell"};
    static constexpr std::array<const char*, 3> buttonNames{"L", "R", "M"};
    QString text = QString::fromLatin1(names[static_cast<std::size_t>(s.action)]);
    switch (s.action) {
    case Action::PadPress:
    case Action::PadDoublePress:
    case Action::ViewButton:
        // A pad, double or view step prints its index and mouse button, for example "pad 10R".
        text += QStringLiteral(" %1%2").arg(s.index).arg(QLatin1String(buttonNames[s.button % 3]));
        break;
    case Action::HoverToolbar:
        text += QStringLiteral(" %1").arg(s.index);
        break;
    case Action::HoverCell:
        // Turns the 0-based cell index into a 1-based (row, column). Index 0 prints as (1,1), and
        // index kBoardColumns starts row 2.
        text += QStringLiteral(" (%1,%2)").arg(s.index / kBoardColumns + 1).arg(s.index % kBoardColumns + 1);
        break;
    default:
        break;
    }
    return text;
}

inline QString describe(const std::vector<Step>& steps)
{
    // The steps are joined with "; ". This is the form in which a shrunk failing sequence is
    // reported.
    QStringList parts;
    for (const Step& s : steps)
        parts << describe(s);
    return parts.join(QStringLiteral("; "));
}

// Everything outside the road that a step changes, as the user would see it.
struct SessionReference
{
    explicit SessionReference(std::uint64_t seed) : twin(seed) { }

    // Every reference draw goes through here, so draws can be compared with
    // CountingRandom::draws() in mismatch().
    double draw()
    {
        ++draws;
        return twin.uniform();
    }

    RoadReference road;
    SeededRandom twin; // draws in the same order as the recorder's source
    std::int64_t draws{0};
    // Only pad presses 1-8 and the simulator change this value. A shark (10) or an undo leaves it
    // unchanged.
    int currentResult{0};
    bool hidden{false};
    bool clearOpen{false};
    bool pickOpen{false};
    int simStep{0};
    int pickTick{0};
    int pickLength{0};
    int pickFrame{0};
    // Index 0 is never used, so plate numbers can index the array directly.
    std::array<bool, 11> plates{}; // toolbar plates 1-10

    void showStatePlates()
    {
        // Plates 6-9 follow view flags 1-4, which are the view buttons toolbar 6-9 toggle. Plate 4
        // follows flag 5, which the simulator toggle sets.
        plates[6] = road.flag(1) == 1;
        plates[7] = road.flag(2) == 1;
        plates[8] = road.flag(3) == 1;
        plates[9] = road.flag(4) == 1;
        plates[4] = road.flag(5) == 1;
    }

    void simulatorTick()
    {
        // Trace of one cycle: the first tick after 0 only moves simStep to 1. The ticks from s=1
        // to s=10 each draw a flicker value in 1..8. The tick from s=10 also draws the weighted
        // outcome and records it. The ticks from s=11 to s=17 make no draw, and 17 wraps to 1.
        // That is 11 draws in every 17 ticks.
        const int s = simStep;
        if (s >= 1 && s <= 10)
            currentResult = static_cast<int>(draw() * 8.0) + 1; // a flicker tile, never recorded
        simStep = s + 1;
        if (simStep == 11) {
            currentResult = referenceWeightedKind(draw());
            road.record(currentResult);
        }
        if (simStep == 18)
            simStep = 1;
    }

    void openPick()
    {
        // A second open leaves the tick count and length alone and makes no draw.
        if (pickOpen)
            return; // an open pick carries on
        pickOpen = true;
        pickTick = 0;
        // A draw in [0,1) times 3 gives a length of 1, 2 or 3.
        pickLength = static_cast<int>(draw() * 3.0) + 1;
    }

    void pickStep()
    {
        // Reel frames on 0..last, the outcome on the next tick, closed from the close tick on.
        const int last = 3 + 2 * pickLength;
        // Worked values: length 1 gives last 5 and close 15; length 2 gives last 7 and close 18;
        // length 3 gives last 9 and close 20. The outcome is drawn at tick last+1, which is
        // 2*length+4, and the pick closes on the close tick itself, so length 1 runs ticks 0 to
        // 15.
        const int close = pickLength == 1 ? 15 : (pickLength == 2 ? 18 : 20);
        const int t = pickTick;
        if (t <= last)
            pickFrame = pickFrame % 6 + 1;
        if (t == last + 1)
            (void)referenceWeightedKind(draw()); // shown only, never recorded
        if (t >= close)
            pickOpen = false;
        pickTick = t + 1;
    }
};

// Holds references to the recorder and its counting source, so it must be destroyed before either
// of them. Session resets it first for this reason.
class SessionDriver
{
public:
    SessionDriver(Recorder& recorder, CountingRandom& random, std::uint64_t seed) :
        m_recorder(recorder), m_random(random), m_ref(seed)
    { }

    const SessionReference& reference() const { return m_ref; }

    // Whether the user could take the step now; a step that could not is skipped.
    bool possible(const Step& s) const
    {
        switch (s.action) {
        case Action::ClearYes:
        case Action::ClearNo:
            return m_ref.clearOpen;
        case Action::Restore:
            return m_ref.hidden;
        case Action::SimTick:
        case Action::SimExit:
            // Simulator ticks and the exit button are only offered while view flag 5, the
            // simulator being on, is set.
            return m_ref.road.flag(5) == 1;
        case Action::PickTick:
            return m_ref.pickOpen;
        case Action::PadTick:
            return true;
        default:
            return !m_ref.hidden; // the pad, the toolbar and the board are hidden
        }
    }

    // Takes the step on the real windows and in the reference. False: skipped.
    bool apply(const Step& s)
    {
        if (!possible(s))
            return false;
        const Qt::MouseButton button = mouseButton(s.button);
        switch (s.action) {
        case Action::PadPress:
            // The pad button at the step's index gets a full press and release with the chosen
            // mouse button. padAction then applies the same effect to the reference.
            press(m_recorder.Sr().buttons().An(s.index), button);
            padAction(s.index);
            break;
        case Action::PadDoublePress:
            // First an ordinary press, then a double-click press and a release on the same button.
            // The reference counts this as two presses.
            press(m_recorder.Sr().buttons().An(s.index), button);
            QTest::mouseDClick(m_recorder.Sr().buttons().An(s.index), button);
            QTest::mouseRelease(m_recorder.Sr().buttons().An(s.index), button);
            padAction(s.index);
            padAction(s.index);
            break;
        case Action::ViewButton:
            press(m_recorder.Anfm0().buttons().An(s.index), button);
            // Toolbar buttons 6-9 map to views 1-4, so for example button 7 toggles view 2.
            m_ref.road.toggleView(s.index - 5);
            break;
        case Action::ClearAsk:
            press(m_recorder.Anfm0().buttons().An(5), button);
            // The reference only expects the confirmation to open when row 1 of the log holds a
            // result. Otherwise ClearYes/ClearNo stay impossible.
            if (m_ref.road.log(1) > 0)
                m_ref.clearOpen = true;
            break;
        case Action::ClearYes:
        case Action::ClearNo:
            press(m_recorder.Qc().buttons().An(s.action == Action::ClearYes ? 0 : 1), button);
            if (s.action == Action::ClearYes)
                m_ref.road.clear();
            m_ref.clearOpen = false;
            break;
        case Action::Hide:
            press(m_recorder.Anfm0().buttons().An(2), button);
            m_ref.hidden = true;
            // Hiding also switches the simulator off in the reference, so flag 5 is cleared along
            // with the windows.
            m_ref.road.setFlag(5, 0);
            break;
        case Action::Restore:
            press(&m_recorder.Max(), button);
            m_ref.hidden = false;
            break;
        case Action::SimToggle:
            press(m_recorder.Anfm0().buttons().An(4), button);
            m_ref.road.setFlag(5, m_ref.road.flag(5) == 0 ? 1 : 0);
            break;
        case Action::SimTick:
            // Timer handlers are called directly, never through the event loop, so each call is
            // exactly one tick on both sides.
            m_recorder.zMn().TimSan_Timer();
            m_ref.simulatorTick();
            break;
        case Action::SimExit:
            // The exit control is always clicked with the left button, whatever button the step
            // carries.
            press(m_recorder.zMn().ImEnd(), Qt::LeftButton);
            m_ref.road.setFlag(5, 0);
            break;
        case Action::PickOpen:
            press(m_recorder.Anfm0().buttons().An(10), button);
            m_ref.openPick();
            break;
        case Action::PickTick:
            m_recorder.bl8().TimZP_Timer();
            m_ref.pickStep();
            break;
        case Action::PadTick:
            m_recorder.Sr().TimSan_Timer();
            m_ref.showStatePlates();
            break;
        case Action::HoverToolbar:
            move(m_recorder.Anfm0().buttons().An(s.index), {});
            // Hover plates are exclusive: all are cleared, the hovered one is lit, and then the
            // state plates overwrite 4 and 6-9. For example, hovering button 6 with view 1 off
            // leaves no plate lit.
            m_ref.plates = {};
            m_ref.plates[static_cast<std::size_t>(s.index)] = true;
            m_ref.showStatePlates();
            break;
        case Action::HoverCell:
            move(&m_recorder.Bl(),
                BoardWindow::cellRect(s.index / kBoardColumns + 1, s.index % kBoardColumns + 1).center());
            // A hover over the board lights no hover plate; only the state plates stay.
            m_ref.plates = {};
            m_ref.showStatePlates();
            break;
        }
        // What the event loop would deliver once the handler returns (never the
        // timers): the controls' posted updates, then the unloaded windows.
        // Left undelivered, the updates pile up by the thousand.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    // The first difference between the program and the reference; empty when none.
    QString mismatch() const
    {
        const SessionReference& ref = m_ref;
        const ModuleState& state = m_recorder.state();
        const Road& road = state.road;
        // The checks run in order of cause: a draw-count difference means later values will differ
        // too, so it is reported before any of its consequences.
        if (m_random.draws() != ref.draws)
            return QStringLiteral("random draws: %1, expected %2").arg(m_random.draws()).arg(ref.draws);
        for (int f = 1; f <= 5; ++f) {
            // ViewFlags is indexed from 1, matching flag numbers 1-5 in the reference.
            if (state.ViewFlags[static_cast<std::size_t>(f)] != ref.road.flag(f))
                return QStringLiteral("ViewFlags(%1) = %2").arg(f).arg(state.ViewFlags[static_cast<std::size_t>(f)]);
        }
        if (road.RecordCount != ref.road.recordCount())
            return QStringLiteral("RecordCount %1, expected %2").arg(road.RecordCount).arg(ref.road.recordCount());
        if (road.GridRow != ref.road.gridRow())
            return QStringLiteral("GridRow %1, expected %2").arg(road.GridRow).arg(ref.road.gridRow());
        for (int r = 1; r <= kBoardRows; ++r) {
            if (road.ResultLog[static_cast<std::size_t>(r)] != ref.road.log(r))
                return QStringLiteral("ResultLog(%1) = %2, expected %3")
                    .arg(r)
                    .arg(road.ResultLog[static_cast<std::size_t>(r)])
                    .arg(ref.road.log(r));
        }
        if (state.CurrentResult != ref.currentResult)
            return QStringLiteral("CurrentResult %1, expected %2").arg(state.CurrentResult).arg(ref.currentResult);
        // The road's internal rules are checked before the per-cell views, so a broken grid is
        // named instead of the first wrong-looking cell.
        if (QString invariant = invariantBroken(); !invariant.isEmpty())
            return invariant;
        for (int r = 1; r <= kBoardRows; ++r) {
            for (int c = 1; c <= kBoardColumns; ++c) {
                // The program's cell view is rebuilt from the live road and view flags through
                // cellView and compared field by field with the reference's expected cell.
                const CellView shown = cellView(road, state.ViewFlags, r, c);
                const ExpectedCell want = ref.road.cell(r, c);
                if (shown.picture != want.picture || shown.background != want.background
                    || shown.caption != want.caption || shown.textColour != want.textColour
                    || shown.fontSize != want.fontSize)
                    return QStringLiteral("cell (%1,%2) shows picture %3 bg %4 caption %5 colour %6 size %7, "
                                          "expected %8 %9 %10 %11 %12")
                        .arg(r)
                        .arg(c)
                        .arg(shown.picture)
                        .arg(shown.background, 6, 16, QLatin1Char('0'))
                        .arg(shown.caption)
                        .arg(shown.textColour, 6, 16, QLatin1Char('0'))
                        .arg(shown.fontSize)
                        .arg(want.picture)
                        .arg(want.background, 6, 16, QLatin1Char('0'))
                        .arg(want.caption)
                        .arg(want.textColour, 6, 16, QLatin1Char('0'))
                        .arg(want.fontSize);
            }
        }
        for (int c = 1; c <= kBoardColumns; ++c) {
            // Footer columns are compared on caption and text colour only.
            const FooterView shown = footerView(road, c);
            const ExpectedFooter want = ref.road.footer(c);
            if (shown.caption != want.caption || shown.textColour != want.textColour)
                return QStringLiteral("footer %1 shows %2 in %3, expected %4 in %5")
                    .arg(c)
                    .arg(shown.caption)
                    .arg(shown.textColour, 6, 16, QLatin1Char('0'))
                    .arg(want.caption)
                    .arg(want.textColour, 6, 16, QLatin1Char('0'));
        }
        return windowsMismatch();
    }

    /* Every row on the board painted with the pictures and backgrounds the reference
       expects; captions are text and left to mismatch(). */
    QString paintMismatch()
    {
        BoardWindow& board = m_recorder.Bl();
        // One grab of the whole board, converted to RGB32 so that each cell can be compared pixel
        // by pixel against an expected image in the same format.
        const QImage shot = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int r = 1; r <= kBoardRows; ++r) {
            for (int c = 1; c <= kBoardColumns; ++c) {
                const ExpectedCell want = m_ref.road.cell(r, c);
                // Cells with a caption are skipped, because their text rendering is checked
                // through mismatch() instead.
                if (want.caption != 0)
                    continue;
                // The expected image is the cell's background with the board's own picture drawn
                // at the top-left. A negative picture number means background only.
                QImage expected(BoardWindow::kCellSize, QImage::Format_RGB32);
                expected.fill(QColor::fromRgb(want.background));
                if (want.picture >= 0) {
                    QPainter painter(&expected);
                    painter.drawPixmap(0, 0, board.Pc(want.picture));
                }
                // Cell positions come from BoardWindow::cellRect, the same geometry HoverCell uses
                // for its pointer position.
                if (shot.copy(BoardWindow::cellRect(r, c)) != expected)
                    return QStringLiteral("painted cell (%1,%2) differs from picture %3 on %4")
                        .arg(r)
                        .arg(c)
                        .arg(want.picture)
                        .arg(want.background, 6, 16, QLatin1Char('0'));
            }
        }
        return {};
    }

private:
    static void press(QWidget* widget, Qt::MouseButton button)
    {
        // Press and release with no event loop in between, so timers cannot fire during the click.
        QTest::mousePress(widget, button);
        QTest::mouseRelease(widget, button);
    }

    // A pointer move delivered straight to the control, without running the
    // event loop (which would let the real timers tick behind the reference).
    static void move(QWidget* widget, QPoint pos)
    {
        // A default point (0,0) means the control's centre, which is what toolbar hovers pass.
        if (pos.isNull())
            pos = widget->rect().center();
        QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    void padAction(int index)
    {
        // Animals 1-8 become the current result and are recorded. 9 undoes. Any other index, in
        // practice the shark 10, is recorded without changing the current result.
        if (index >= 1 && index <= 8) {
            m_ref.currentResult = index;
            m_ref.road.record(index);
        } else if (index == 9) {
            m_ref.road.undo();
        } else {
            m_ref.road.record(10);
        }
    }

    // The road's own rules, read from the program's grids alone.
    QString invariantBroken() const
    {
        const Road& road = m_recorder.road();
        // A negative count is allowed as a transient state, and none of the row rules apply to it.
        if (road.RecordCount < 0)
            return {}; // undo on an empty board; the next record sets it again
        // The count follows the grid row but is capped at the board height. For example, GridRow 4
        // means 3 records, and any GridRow above kBoardRows+1 means kBoardRows.
        if (road.RecordCount != std::min(kBoardRows, road.GridRow - 1))
            return QStringLiteral("RecordCount %1 with GridRow %2").arg(road.RecordCount).arg(road.GridRow);
        for (int r = 1; r <= kBoardRows; ++r) {
            const auto& marks = road.HitGrid[static_cast<std::size_t>(r)];
            int kind = 0;
            int marked = 0;
            for (int c = 1; c <= kBoardColumns; ++c) {
                if (marks[static_cast<std::size_t>(c)] == 0)
                    continue;
                ++marked;
                // Column 9 never sets the kind, and the scan keeps the highest marked kind column,
                // so for example marks in columns 3 and 9 give kind 3.
                if (c <= 8 || c == 10)
                    kind = c;
            }
            // Each recorded row must have at least one mark, and its log entry must equal that
            // kind.
            if (r <= road.RecordCount) {
                if (marked == 0 || road.ResultLog[static_cast<std::size_t>(r)] != kind)
                    return QStringLiteral("row %1 holds kind %2, ResultLog %3")
                        .arg(r)
                        .arg(kind)
                        .arg(road.ResultLog[static_cast<std::size_t>(r)]);
            } else {
                // Rows past the count must be blank in all three grids.
                for (int c = 1; c <= kBoardColumns; ++c) {
                    const auto cc = static_cast<std::size_t>(c);
                    const auto rr = static_cast<std::size_t>(r);
                    if (road.HitGrid[rr][cc] != 0 || road.RowKindGrid[rr][cc] != 0 || road.MissGrid[rr][cc] != 0)
                        return QStringLiteral("row %1 below RecordCount %2 is not empty").arg(r).arg(road.RecordCount);
                }
            }
        }
        return {};
    }

    // A window that is not loaded (null) counts as not shown.
    static bool shown(const PictureWindow* w) { return w != nullptr && w->isVisible(); }

    QString windowsMismatch() const
    {
        const SessionReference& ref = m_ref;
        Recorder& rec = m_recorder;
        const bool up = !ref.hidden;
        // The three main windows must be visible exactly when the session is not hidden.
        if (shown(rec.window(WindowId::Bl)) != up || shown(rec.window(WindowId::Sr)) != up
            || shown(rec.window(WindowId::Anfm0)) != up)
            return up ? QStringLiteral("board, pad or toolbar hidden") : QStringLiteral("recorder not hidden");
        if (shown(rec.window(WindowId::Max)) != ref.hidden)
            return QStringLiteral("badge shown: %1").arg(shown(rec.window(WindowId::Max)));
        if (shown(rec.window(WindowId::Qc)) != ref.clearOpen)
            return QStringLiteral("clear confirmation shown: %1").arg(shown(rec.window(WindowId::Qc)));
        auto* sim = static_cast<SimulatorWindow*>(rec.window(WindowId::zMn));
        // The simulator counts as running only when it is visible and its timer is on. A timer
        // running on an invisible simulator is reported on its own.
        const bool running = sim != nullptr && sim->isVisible() && sim->timerEnabled();
        const bool ticking = sim != nullptr && sim->timerEnabled();
        if (running != (ref.road.flag(5) == 1) || (ticking && !running))
            return QStringLiteral("simulator running: %1, ticking: %2").arg(running).arg(ticking);
        if (rec.model().simCounters().SimStep != ref.simStep)
            return QStringLiteral("SimStep %1, expected %2").arg(rec.model().simCounters().SimStep).arg(ref.simStep);
        // The pick window must be loaded exactly while the reference has a pick open.
        if (rec.isLoaded(WindowId::bl8) != ref.pickOpen)
            return QStringLiteral("random pick open: %1").arg(rec.isLoaded(WindowId::bl8));
        const PickCounters& pick = rec.model().pickCounters();
        if (pick.PickTick != ref.pickTick || pick.PickLength != ref.pickLength || pick.PickFrame != ref.pickFrame)
            return QStringLiteral("pick counters %1 %2 %3, expected %4 %5 %6")
                .arg(pick.PickTick)
                .arg(pick.PickLength)
                .arg(pick.PickFrame)
                .arg(ref.pickTick)
                .arg(ref.pickLength)
                .arg(ref.pickFrame);
        auto* toolbar = static_cast<ToolbarWindow*>(rec.window(WindowId::Anfm0));
        // Plates 1-10 must match the reference's hover and state plates.
        for (int i = 1; i <= 10; ++i) {
            if (toolbar->buttons().plateVisible(i) != ref.plates[static_cast<std::size_t>(i)])
                return QStringLiteral("toolbar plate %1 lit: %2").arg(i).arg(toolbar->buttons().plateVisible(i));
        }
        return {};
    }

    Recorder& m_recorder;
    CountingRandom& m_random;
    SessionReference m_ref;
};

// A started recorder (the shared fixture) with a counting seeded source and its driver.
struct Session
{
    explicit Session(std::uint64_t seed) : random(seed)
    {
        // The start callback sets the counting source on the environment, so the recorder never
        // draws from any other generator.
        fixture.start([this](RecorderEnvironment& environment) { environment.random = &random; });
        recorder = fixture.recorder.get();
        driver = std::make_unique<SessionDriver>(*recorder, random, seed);
    }

    ~Session()
    {
        // The driver, which holds references, goes first, then the recorder. Pending unloads are
        // flushed while random is still alive.
        driver.reset();
        fixture.recorder.reset();
        test::flushUnloads();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Declared before fixture, so random is constructed before the recorder starts and destroyed
    // after it.
    CountingRandom random;
    test::RecorderFixture fixture;
    Recorder* recorder{nullptr};
    std::unique_ptr<SessionDriver> driver;
};

// Chooses the user's next step, leaning on what is open: a running simulator
// mostly ticks, an open pick ticks on, an open confirmation is soon answered.
class StepChooser
{
public:
    // The chooser has its own mt19937_64 seeded from the seed mixed with a fixed constant, so it
    // never draws from the recorder's source. The undo weight is 2 + (seed % 4) * 6, which gives
    // 8, 14, 20 and 2 for seeds 1 to 4.
    explicit StepChooser(std::uint64_t seed) : m_rng(seed ^ 0x5DEECE66Dull), m_undoWeight(2 + (seed % 4) * 6) { }

    Step next(const SessionReference& ref)
    {
        struct Option
        {
            Action action;
            int weight;
        };
        const bool up = !ref.hidden;
        const bool running = ref.road.flag(5) == 1;
        // Each weight is non-zero only where possible() would allow the step, so every chosen step
        // can be applied. The pad tick always has weight 3, so the total is never zero.
        const std::array<Option, 16> options{{
            {Action::PadPress, up ? 30 + m_undoWeight : 0},
            {Action::PadDoublePress, up ? 3 : 0},
            {Action::ViewButton, up ? 4 : 0},
            {Action::ClearAsk, up ? 1 : 0},
            {Action::ClearYes, ref.clearOpen ? 4 : 0},
            {Action::ClearNo, ref.clearOpen ? 6 : 0},
            {Action::Hide, up ? 1 : 0},
            {Action::Restore, ref.hidden ? 12 : 0},
            {Action::SimToggle, up ? 2 : 0},
            {Action::SimTick, running ? 120 : 0},
            {Action::SimExit, running ? 1 : 0},
            {Action::PickOpen, up ? 1 : 0},
            {Action::PickTick, ref.pickOpen ? 20 : 0},
            {Action::PadTick, 3},
            {Action::HoverToolbar, up ? 2 : 0},
            {Action::HoverCell, up ? 2 : 0},
        }};
        int total = 0;
        for (const Option& o : options)
            total += o.weight;
        // Weighted choice by subtraction. For example, when hidden with nothing else open the
        // total is 15: values 0-11 choose Restore (it comes before PadTick in the list) and 12-14
        // choose PadTick.
        int pick = uniform(total);
        Step step;
        for (const Option& o : options) {
            if (pick < o.weight) {
                step.action = o.action;
                break;
            }
            pick -= o.weight;
        }
        step.button = static_cast<std::uint8_t>(uniform(3));
        switch (step.action) {
        case Action::PadPress: {
            // 24 animal presses, 6 shark presses, then the undo weight of this seed.
            const int p = uniform(30 + m_undoWeight);
            // Of the 30+undo values, 0-23 give animals 1-8 three times each, 24-29 give the shark
            // (10), and the rest give undo (9). With undo weight 8 that is 8 undos out of 38.
            step.index = static_cast<std::int16_t>(p < 24 ? p % 8 + 1 : (p < 30 ? 10 : 9));
            break;
        }
        case Action::PadDoublePress:
            // Double presses cover all ten pad buttons, undo included.
            step.index = static_cast<std::int16_t>(uniform(10) + 1);
            break;
        case Action::ViewButton:
            step.index = static_cast<std::int16_t>(uniform(4) + 6);
            break;
        case Action::HoverToolbar:
            step.index = static_cast<std::int16_t>(uniform(10) + 1);
            break;
        case Action::HoverCell:
            step.index = static_cast<std::int16_t>(uniform(kBoardRows * kBoardColumns));
            break;
        default:
            break;
        }
        return step;
    }

private:
    // Maps the raw 64-bit output into 0..n-1 with a modulo. n must be positive.
    int uniform(int n) { return static_cast<int>(m_rng() % static_cast<std::uint64_t>(n)); }

    std::mt19937_64 m_rng;
    int m_undoWeight;
};

} // namespace rr::reliability

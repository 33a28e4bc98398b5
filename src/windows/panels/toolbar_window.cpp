/*
 * Turns the toolbar's ten hover plates into requests for the rest of the program; it reads the
 * model's view flags but never changes them. Every highlight refresh hides all plates, lights the
 * hovered one, then reapplies the state plates, so an active toggle stays lit wherever the pointer
 * goes.
 */
#include "windows/panels/toolbar_window.h"

#include <array>

#include "logic/model/recorder_model.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {

// Only the six action buttons get a tooltip; any other index, the four view buttons included, gets
// an empty string.
QString tooltipFor(int index)
{
    switch (index) {
    case layout::Close:
        return QStringLiteral("关闭记路器");
    case layout::Hide:
        return QStringLiteral("隐藏记路器");
    case layout::Help:
        return QStringLiteral("查看帮助");
    case layout::Simulate:
        return QStringLiteral("模拟开始");
    case layout::Clear:
        return QStringLiteral("清除记录");
    case layout::Pick:
        return QStringLiteral("机选一局");
    default:
        return {}; // the view buttons have none
    }
}

// (flag, plate) pairs in the order they are refreshed.
constexpr std::array<std::pair<int, int>, 5> kStatePlates{
    {{view::Standard, layout::Standard}, {view::Colour, layout::Colour}, {view::Icon, layout::Icon},
        {view::Omission, layout::Omission}, {view::Simulating, layout::Simulate}}};

} // namespace

ToolbarWindow::ToolbarWindow(const RecorderModel& model) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::None}), m_model(model)
{ }

int ToolbarWindow::buttonTop(int index)
{
    return layout::kToolbarButtonTop[static_cast<std::size_t>(index)];
}

void ToolbarWindow::Form_Load()
{
    // Placed by whoever loads it, beside the board.
    setBackground(platform::asset(QStringLiteral("toolbar/background.gif")));
    // Buttons are numbered 1 to 10 to match their hover pictures, so kToolbarButtonTop is read at
    // indexes up to 10.
    for (int i = 1; i <= 10; ++i) {
        m_buttons.add(i, QRect(QPoint(0, buttonTop(i)), layout::kToolbarButtonSize),
            QStringLiteral("toolbar/hover%1.gif").arg(i), tooltipFor(i));
    }
    m_buttons.hideAllPlates();
}

void ToolbarWindow::ShowToolbarStates()
{
    const auto& flags = m_model.viewFlags();
    // A flag counts as on only when it equals 1.
    for (const auto& [flag, plate] : kStatePlates)
        m_buttons.setPlateVisible(plate, flags[static_cast<std::size_t>(flag)] == 1);
}

void ToolbarWindow::RefreshToolbarHighlights(int hovered)
{
    m_buttons.hideAllPlates();
    if (hovered != 0)
        m_buttons.setPlateVisible(hovered, true);
    ShowToolbarStates();
}

void ToolbarWindow::An_MouseDown(int index, Qt::MouseButton)
{
    switch (index) {
    case layout::Close:
        emit quitRequested();
        break;
    case layout::Hide:
        emit hideRequested();
        break;
    case layout::Help:
        emit helpRequested();
        break;
    case layout::Simulate:
        emit simulatorToggled();
        break;
    case layout::Clear:
        emit clearRequested();
        break;
    case layout::Standard:
    case layout::Colour:
    case layout::Icon:
    case layout::Omission:
        // Relies on the four view plates and their flags lying in the same order, so the offset
        // from Standard picks the flag: Icon, two after Standard, toggles view::Standard + 2.
        emit viewToggled(index - layout::Standard + view::Standard);
        break;
    case layout::Pick:
        emit pickRequested();
        break;
    default:
        break;
    }
}

void ToolbarWindow::An_MouseMove(int index)
{
    RefreshToolbarHighlights(index);
    m_buttons.assignTooltip(index);
}

void ToolbarWindow::Form_MouseMove(QMouseEvent*)
{
    // The bare surface means no button is hovered, so only the state plates stay lit.
    RefreshToolbarHighlights(0);
}

} // namespace rr

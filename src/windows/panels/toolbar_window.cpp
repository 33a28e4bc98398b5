#include "windows/panels/toolbar_window.h"

#include <array>

#include "logic/model/recorder_model.h"
#include "ui/platform.h"

namespace rr {
namespace {

constexpr std::array<int, 11> kTops{0, 299, 327, 355, 393, 431, 459, 487, 515, 543, 581};

QString tooltipFor(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("关闭记路器");
    case 2:
        return QStringLiteral("隐藏记路器");
    case 3:
        return QStringLiteral("查看帮助");
    case 4:
        return QStringLiteral("模拟开始");
    case 5:
        return QStringLiteral("清除记录");
    case 10:
        return QStringLiteral("机选一局");
    default:
        return {}; // the view buttons have none
    }
}

// (flag, plate) pairs in the order they are refreshed.
constexpr std::array<std::pair<int, int>, 5> kStatePlates{{{1, 6}, {2, 7}, {3, 8}, {4, 9}, {5, 4}}};

} // namespace

ToolbarWindow::ToolbarWindow(const RecorderModel& model) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::None}), m_model(model)
{ }

int ToolbarWindow::buttonTop(int index)
{
    return kTops[static_cast<std::size_t>(index)];
}

void ToolbarWindow::Form_Load()
{
    // Placed by whoever loads it, beside the board.
    setBackground(platform::asset(QStringLiteral("toolbar/background.gif")));
    for (int i = 1; i <= 10; ++i) {
        m_buttons.add(i, QRect(0, buttonTop(i), 32, 22), platform::asset(QStringLiteral("toolbar/hover%1.gif").arg(i)),
            tooltipFor(i));
    }
    m_buttons.hideAllPlates();
}

void ToolbarWindow::ShowToolbarStates()
{
    const auto& flags = m_model.viewFlags();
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
    case 1:
        emit quitRequested();
        break;
    case 2:
        emit hideRequested();
        break;
    case 3:
        emit helpRequested();
        break;
    case 4:
        emit simulatorToggled();
        break;
    case 5:
        emit clearRequested();
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        emit viewToggled(index - 5);
        break;
    case 10:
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
    RefreshToolbarHighlights(0);
}

} // namespace rr

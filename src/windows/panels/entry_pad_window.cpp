#include "windows/panels/entry_pad_window.h"

#include <array>

#include "logic/model/recorder_model.h"
#include "logic/road/statistics.h"
#include "ui/image_control.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {

constexpr int kUndo = layout::PadUndo;
constexpr int kSharkButton = layout::PadShark;

// Each button names its key and its global key.
QString padTooltip(int index)
{
    if (index == kUndo)
        return QStringLiteral("悔一步 · 键 Backspace 或 Ctrl+Z · 全局 Ctrl+Alt+Z");
    const int digit = index == kSharkButton ? 0 : index;
    const QString name = kindName(index == kSharkButton ? kind::Shark : index);
    return QStringLiteral("%1 · 键 %2 · 全局 Ctrl+Alt+%2").arg(name).arg(digit);
}

} // namespace

EntryPadWindow::EntryPadWindow(const RecorderModel& model) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::PressOnSurface}), m_model(model)
{
    m_TimSan.setTimerType(Qt::PreciseTimer);
    connect(&m_TimSan, &QTimer::timeout, this, &EntryPadWindow::TimSan_Timer);
}

void EntryPadWindow::Form_Load()
{
    move(QPoint(m_model.state().BoardLeft, 0) + layout::kPadFromLeft);
    setBackground(platform::asset(QStringLiteral("pad/background.gif")));
    m_TimSan.setInterval(1000);
    for (int i = 1; i <= 8; ++i) {
        const QRect rect(
            QPoint(layout::kPadAnimalX[static_cast<std::size_t>(i)], layout::kPadAnimalY), layout::kPadAnimalSize);
        m_buttons.add(i, rect, QStringLiteral("pad/hover%1.gif").arg(i), padTooltip(i));
    }
    // The undo plate is larger than its hotspot.
    m_buttons.add(kUndo, layout::kPadUndo, layout::kPadUndoPlate, QStringLiteral("pad/hover9.gif"), padTooltip(kUndo));
    m_buttons.add(kSharkButton, layout::kPadShark, QStringLiteral("pad/hover10.gif"), padTooltip(kSharkButton));
    m_buttons.hideAllPlates();
    m_ImSan = addImage(layout::kPadMarker, platform::asset(QStringLiteral("pad/marker.gif")), true);
    m_TimSan.start();
}

void EntryPadWindow::An_MouseDown(int index, Qt::MouseButton)
{
    if (index >= 1 && index <= 8)
        emit spinEntered(index);
    else if (index == kUndo)
        emit undoRequested();
    else if (index == kSharkButton)
        emit spinEntered(kind::Shark);
}

void EntryPadWindow::An_MouseMove(int index)
{
    m_buttons.lightOnly(index);
    m_buttons.assignTooltip(index);
}

void EntryPadWindow::Form_MouseMove(QMouseEvent*)
{
    m_buttons.hideAllPlates();
}

void EntryPadWindow::TimSan_Timer()
{
    m_ImSan->setVisible(m_ImSan->isHidden());
    emit ticked();
}

} // namespace rr

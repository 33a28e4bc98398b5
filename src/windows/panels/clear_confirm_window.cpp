/*
 * Asks whether to clear, placed from the board's left edge. Yes emits clearConfirmed and then
 * unloadRequested; no emits only unloadRequested. Hovering a button lights only its plate and sets
 * its tooltip, and moving over bare surface darkens them all.
 */
#include "windows/panels/clear_confirm_window.h"

#include "logic/model/recorder_model.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {
constexpr int kYes = 0;
constexpr int kNo = 1;
} // namespace

ClearConfirmWindow::ClearConfirmWindow(const RecorderModel& model) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::None}), m_model(model)
{ }

void ClearConfirmWindow::Form_Load()
{
    // The board's left edge plus a scaled offset, on the top row of the screen.
    move(QPoint(m_model.state().BoardLeft, 0) + scaled(layout::kConfirmFromLeft));
    setBackground(platform::asset(QStringLiteral("confirm/background.gif")));
    m_buttons.add(kYes, layout::kConfirmYes, QStringLiteral("confirm/hover0.gif"), QStringLiteral("清除记录"));
    m_buttons.add(kNo, layout::kConfirmNo, QStringLiteral("confirm/hover1.gif"), QStringLiteral("不清除记录"));
    m_buttons.hideAllPlates();
}

void ClearConfirmWindow::An_MouseDown(int index, Qt::MouseButton)
{
    // Listeners hear clearConfirmed before unloadRequested; any other index, kNo included, only
    // closes.
    if (index == kYes)
        emit clearConfirmed();
    emit unloadRequested();
}

void ClearConfirmWindow::An_MouseMove(int index)
{
    m_buttons.lightOnly(index);
    m_buttons.assignTooltip(index);
}

void ClearConfirmWindow::Form_MouseMove(QMouseEvent*)
{
    m_buttons.hideAllPlates();
}

} // namespace rr

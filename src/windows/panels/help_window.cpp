/*
 * Builds the help page as a topmost, borderless-drag-free picture window with two hover-lit link
 * plates and one plain settings hotspot. Presses route by index: the settings hotspot emits
 * settingsRequested, any other button emits pageRequested with its index, and a press on the page
 * itself hides the window. Hovering a link lights only that plate, while the hotspot or the bare
 * page turns every plate dark.
 */
#include "windows/panels/help_window.h"

#include "logic/model/recorder_model.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {

HelpWindow::HelpWindow(const RecorderModel& model) :
    PictureWindow({.colourKey = false, .band = WindowBand::Topmost, .drag = DragTrigger::None}), m_model(model)
{ }

void HelpWindow::Form_Load()
{
    setBackColour(QColor(0x80, 0x80, 0x80));
    // Placed from the model's board left edge at the top of the screen, with the scaled help
    // offset added.
    move(QPoint(m_model.state().BoardLeft, 0) + scaled(layout::kHelpFromLeft));
    setBackground(platform::asset(QStringLiteral("help/background.gif")));
    m_buttons.add(1, layout::kHelpGuide, QStringLiteral("help/link1.gif"));
    m_buttons.add(2, layout::kHelpAbout, QStringLiteral("help/link2.gif"));
    m_buttons.hideAllPlates();
    // The settings button is drawn in the page; it has no hover picture.
    addHotspot(kSettingsButton, layout::kHelpSettings);
}

void HelpWindow::An_MouseDown(int index, Qt::MouseButton)
{
    if (index == kSettingsButton)
        emit settingsRequested();
    else
        emit pageRequested(index);
}

void HelpWindow::An_MouseMove(int index)
{
    if (index == kSettingsButton)
        m_buttons.hideAllPlates();
    else
        m_buttons.lightOnly(index);
}

void HelpWindow::Form_MouseMove(QMouseEvent*)
{
    m_buttons.hideAllPlates();
}

void HelpWindow::Form_MouseDown(QMouseEvent*)
{
    hide();
}

} // namespace rr

/*
 * Sets up the diagnostics panel window and, in Form_Load, its idle timer, size and grey
 * background.
 */
#include "diag/diagnostics_window.h"

#include "app/platform.h"
#include "app/recorder.h"

namespace rr {

DiagnosticsWindow::DiagnosticsWindow(Recorder& recorder)
    : PictureWindow({.colourKey = false, .band = WindowBand::Ordinary, .drag = DragTrigger::None, .role = WindowRole::Main}),
      m_recorder(recorder)
{
    setWindowIcon(QIcon(platform::asset(QStringLiteral("icons/diag.png"))));
}

void DiagnosticsWindow::Form_Load()
{
    // Stopped first, since setInterval on a running QTimer would restart it.
    m_TimZj.stop();
    m_TimZj.setInterval(10);
    setGeometry(0, 0, 1280, 800);
    setBackColour(QColor(0x40, 0x40, 0x40));
}

} // namespace rr

/*
 * Sets up the simulator's draggable, colour-keyed topmost window to the board's left. It starts or
 * stops its 100 ms timer on request.
 */
#include "sim/simulator_window.h"

#include "app/platform.h"
#include "app/recorder.h"

namespace rr {

SimulatorWindow::SimulatorWindow(Recorder& recorder)
    : PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::MoveWithButtonHeld}),
      m_recorder(recorder)
{
    m_TimSan.setTimerType(Qt::PreciseTimer);
}

void SimulatorWindow::Form_Load()
{
    MakeTopmost();
    ApplyColourKey();
    // Sits 190 pixels left of the board, and its 183-pixel width leaves a 7-pixel gap.
    setGeometry(m_recorder.state().BoardLeft - 190, 500, 183, 120);
    setBackground(platform::asset(QStringLiteral("sim/background.gif")));
    // Form_Load leaves the timer stopped; setTimerEnabled starts it.
    m_TimSan.stop();
    m_TimSan.setInterval(100);
}

void SimulatorWindow::setTimerEnabled(bool enabled)
{
    if (enabled)
        m_TimSan.start();
    else
        m_TimSan.stop();
}

} // namespace rr

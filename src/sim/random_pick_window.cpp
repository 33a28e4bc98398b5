/*
 * Places the random pick window beside the board, colour-keyed and topmost, with its reel timer
 * stopped at a 100 ms interval.
 */
#include "sim/random_pick_window.h"

#include "app/platform.h"
#include "app/recorder.h"

namespace rr {

RandomPickWindow::RandomPickWindow(Recorder& recorder)
    : PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::None}),
      m_recorder(recorder)
{
    m_TimZP.setTimerType(Qt::PreciseTimer);
}

void RandomPickWindow::Form_Load()
{
    MakeTopmost();
    // Sits 164 pixels left of the board, so its 144-pixel width leaves a 20-pixel gap.
    setGeometry(m_recorder.state().BoardLeft - 164, 350, 144, 98);
    ApplyColourKey();
    setBackground(platform::asset(QStringLiteral("pick/background.gif")));
    m_TimZP.stop();
    m_TimZP.setInterval(100);
}

} // namespace rr

/*
 * Runs the random pick's reel on a 100 ms timer. Form_Load places the window beside the board,
 * loads the animal tiles and reel frames, adds a hidden image control and starts the pick at once.
 * The counters and random source belong to the caller, so startPick and pickTick keep their state
 * outside the window. Each tick may show a reel frame, then a picked animal over it, and on close
 * it stops the timer and asks to be unloaded.
 */
#include "windows/sim/random_pick_window.h"

#include "logic/model/recorder_model.h"
#include "logic/sim/pick_step.h"
#include "ui/image_control.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {

RandomPickWindow::RandomPickWindow(const RecorderModel& model, PickCounters& counters, RandomSource& random) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::None}),
    m_model(model),
    m_counters(counters),
    m_random(random)
{
    m_TimZP.setTimerType(Qt::PreciseTimer);
    connect(&m_TimZP, &QTimer::timeout, this, &RandomPickWindow::TimZP_Timer);
}

void RandomPickWindow::Form_Load()
{
    move(QPoint(m_model.state().BoardLeft, 0) + scaled(layout::kPickFromLeft));
    setBackground(platform::asset(QStringLiteral("pick/background.gif")));
    m_TimZP.stop();
    m_TimZP.setInterval(100);

    for (ResultKind k = kind::Swallow; k <= kind::Rabbit; ++k)
        m_PcXs[k] = platform::asset(QStringLiteral("pick/tile%1.gif").arg(k));
    // No shark in the game's store; a picked shark shows a tile of its own.
    m_PcXs[kind::Shark] = platform::asset(QStringLiteral("pick/tile10.gif"));
    for (int i = 1; i <= kReelFrames; ++i)
        m_Pc_Z[i] = platform::asset(QStringLiteral("pick/reel%1.gif").arg(i));

    m_Imzp = addImage(layout::kPickReel, QPixmap(), false);
    JiXuanLoop();
}

QPixmap RandomPickWindow::PcXs(ResultKind k) const
{
    if (k < 0 || k >= static_cast<ResultKind>(m_PcXs.size()))
        return {};
    return m_PcXs[static_cast<std::size_t>(k)];
}

QPixmap RandomPickWindow::Pc_Z(int i) const
{
    if (i < 1 || i > kReelFrames)
        return {};
    return m_Pc_Z[static_cast<std::size_t>(i)];
}

void RandomPickWindow::JiXuanLoop()
{
    startPick(m_counters, m_random);
    // The image control stays hidden until the first tick that has a reel frame, so no picture
    // from an earlier pick shows when a pick restarts.
    m_Imzp->setVisible(false);
    m_TimZP.start();
}

void RandomPickWindow::TimZP_Timer()
{
    const PickTickResult tick = pickTick(m_counters, m_random);
    if (tick.frame != 0) {
        m_Imzp->setPicture(Pc_Z(tick.frame));
        m_Imzp->setVisible(true);
    }
    // Applied after the frame, so on a tick that has both, the picked animal is what remains
    // shown.
    if (tick.outcome != kind::None)
        m_Imzp->setPicture(PcXs(tick.outcome));
    if (tick.close) {
        m_TimZP.stop();
        emit unloadRequested(); // goes once this tick is done
    }
}

} // namespace rr

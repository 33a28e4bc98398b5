#include "windows/sim/simulator_window.h"

#include <QMouseEvent>

#include "logic/model/recorder_model.h"
#include "logic/sim/sim_step.h"
#include "ui/image_control.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {

SimulatorWindow::SimulatorWindow(const RecorderModel& model, SimCounters& counters, RandomSource& random) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::MoveWithButtonHeld}),
    m_model(model),
    m_counters(counters),
    m_random(random)
{
    m_TimSan.setObjectName(QStringLiteral("TimSan"));
    m_TimSan.setTimerType(Qt::PreciseTimer); // the 1.7 s pace is visible
    connect(&m_TimSan, &QTimer::timeout, this, &SimulatorWindow::TimSan_Timer);
    // Shown and ticking exactly while the model simulates: the toolbar's plate,
    // the exit button and the hide to the badge all only change that flag.
    connect(&m_model, &RecorderModel::viewChanged, this, [this] {
        if (m_model.simulating() == m_following)
            return; // another view flag
        m_following = m_model.simulating();
        setVisible(m_following);
        setTimerEnabled(m_following);
    });
}

void SimulatorWindow::Form_Load()
{
    move(QPoint(m_model.state().BoardLeft, 0) + scaled(layout::kSimulatorFromLeft));
    setBackground(platform::asset(QStringLiteral("sim/background.gif")));
    m_TimSan.stop();
    m_TimSan.setInterval(100);

    for (ResultKind k = kind::Swallow; k <= kind::Rabbit; ++k)
        m_Pc[k] = platform::asset(QStringLiteral("sim/tile%1.gif").arg(k));
    // The game's store has no shark; a drawn shark shows a tile of its own.
    m_Pc[kind::Shark] = platform::asset(QStringLiteral("sim/tile10.gif"));

    m_ImXs = addImage(layout::kSimulatorAnimal, Pc(kind::Swallow), false);
    m_Dang = addImage(layout::kSimulatorSign, platform::asset(QStringLiteral("sim/dang.gif")), false);
    m_ImEnd = addImage(layout::kSimulatorExit, platform::asset(QStringLiteral("sim/exit.gif")), true);
    m_ImEnd->installEventFilter(this);
}

QPixmap SimulatorWindow::Pc(ResultKind k) const
{
    if (k < 0 || k >= static_cast<ResultKind>(m_Pc.size()))
        return {};
    return m_Pc[static_cast<std::size_t>(k)];
}

void SimulatorWindow::TimSan_Timer()
{
    const SimTickResult tick = simulatorTick(m_counters, m_random);
    if (tick.flicker != kind::None) {
        emit kindShown(tick.flicker);
        m_ImXs->setPicture(Pc(tick.flicker));
    }
    if (tick.outcome != kind::None) {
        emit kindShown(tick.outcome);
        m_ImXs->setPicture(Pc(tick.outcome));
        m_ImXs->setVisible(true);
        emit spinDrawn(tick.outcome);
    }
    m_Dang->setVisible(tick.dangVisible);
}

void SimulatorWindow::ImEnd_Click()
{
    // Whoever unloads this window lets it go once the current event is done.
    emit stopRequested();
}

bool SimulatorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ImEnd)
        return PictureWindow::eventFilter(watched, event);
    // A click: pressed and released on the exit button with the left button.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_endPressed = true;
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const bool click = m_endPressed && m_ImEnd->rect().contains(mouse->position().toPoint());
        m_endPressed = false;
        if (click)
            ImEnd_Click();
        break;
    }
    default:
        break;
    }
    return false; // the control still takes the event, so the surface never sees it
}

void SimulatorWindow::setTimerEnabled(bool enabled)
{
    if (enabled)
        m_TimSan.start();
    else
        m_TimSan.stop();
}

} // namespace rr

#include "windows/panels/badge_window.h"

#include "app/recorder.h"
#include "ui/image_control.h"
#include "ui/platform.h"
#include "windows/board/board_window.h"

namespace rr {

BadgeWindow::BadgeWindow(Recorder& recorder) :
    PictureWindow({.colourKey = false, .band = WindowBand::Ordinary, .drag = DragTrigger::None}), m_recorder(recorder)
{
    connect(&m_TimDeng, &QTimer::timeout, this, &BadgeWindow::TimDeng_Timer);
}

void BadgeWindow::Form_Load()
{
    // The board is hidden now but keeps its place, wherever it was dragged.
    setGeometry(QRect(m_recorder.Bl().pos(), QSize(32, 32)));
    setBackground(platform::asset(QStringLiteral("badge/background.gif")));
    raise();
    m_TimDeng.setInterval(1000);
    m_TimDeng.start();
    m_Deng = addImage(QRect(1, 26, 30, 40), platform::asset(QStringLiteral("badge/lamp.gif")), true);
    // A press anywhere on the badge restores, the lamp included.
    m_Deng->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BadgeWindow::TimDeng_Timer()
{
    m_Deng->setVisible(m_Deng->isHidden());
}

void BadgeWindow::setTimerEnabled(bool enabled)
{
    if (enabled)
        m_TimDeng.start();
    else
        m_TimDeng.stop();
}

void BadgeWindow::Form_MouseDown(QMouseEvent*)
{
    m_recorder.restoreRecorder();
}

} // namespace rr

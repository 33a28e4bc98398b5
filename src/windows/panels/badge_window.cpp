#include "windows/panels/badge_window.h"

#include <QHideEvent>

#include "ui/image_control.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {

BadgeWindow::BadgeWindow() :
    PictureWindow({.colourKey = false, .band = WindowBand::Ordinary, .drag = DragTrigger::None})
{
    m_TimDeng.setObjectName(QStringLiteral("TimDeng"));
    connect(&m_TimDeng, &QTimer::timeout, this, &BadgeWindow::TimDeng_Timer);
}

void BadgeWindow::Form_Load()
{
    // Placed by whoever loads it, at the board's corner.
    setBackground(platform::asset(QStringLiteral("badge/background.gif")));
    raise();
    m_TimDeng.setInterval(1000);
    m_TimDeng.start();
    m_Deng = addImage(layout::kBadgeLamp, platform::asset(QStringLiteral("badge/lamp.gif")), true);
    // A press anywhere on the badge restores, the lamp included.
    m_Deng->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_Deng->setObjectName(QStringLiteral("Deng"));
}

void BadgeWindow::TimDeng_Timer()
{
    m_Deng->setVisible(m_Deng->isHidden());
}

void BadgeWindow::hideEvent(QHideEvent* event)
{
    // Put away by the restore, it blinks no more; a minimised badge blinks on.
    if (!event->spontaneous())
        m_TimDeng.stop();
    PictureWindow::hideEvent(event);
}

void BadgeWindow::Form_MouseDown(QMouseEvent*)
{
    emit restoreRequested();
}

} // namespace rr

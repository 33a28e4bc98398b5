/*
 * Waits for each given window's first paint through an event filter, taking the window off the
 * list when it paints. A fallback single-shot timer also calls finish, and the m_ready flag lets
 * only the first caller emit ready().
 */
#include "ui/first_frame.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace rr {

FirstFrame::FirstFrame(const QList<QWidget*>& windows, int fallbackMs, QObject* parent) : QObject(parent)
{
    for (QWidget* w : windows) {
        m_awaiting.append(w);
        w->installEventFilter(this);
    }
    // The timer has this object as its context, so it never fires after the FirstFrame is
    // destroyed.
    QTimer::singleShot(fallbackMs, this, &FirstFrame::finish);
}

FirstFrame::~FirstFrame()
{
    // Windows already deleted read as null through QPointer and are skipped.
    for (const QPointer<QWidget>& w : std::as_const(m_awaiting)) {
        if (w)
            w->removeEventFilter(this);
    }
}

bool FirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_awaiting.isEmpty()) {
        const auto at = std::find(m_awaiting.begin(), m_awaiting.end(), watched);
        if (at != m_awaiting.end()) {
            watched->removeEventFilter(this);
            m_awaiting.erase(at);
            if (m_awaiting.isEmpty()) // this paint is flushed when it returns
                QTimer::singleShot(0, this, &FirstFrame::finish);
        }
    }
    // The paint always goes on to the window; the filter only watches.
    return QObject::eventFilter(watched, event);
}

void FirstFrame::finish()
{
    if (m_ready)
        return;
    m_ready = true;
    for (const QPointer<QWidget>& w : std::as_const(m_awaiting)) {
        if (w)
            w->removeEventFilter(this);
    }
    // Any windows still unpainted at the fallback are dropped, so a late paint changes nothing.
    m_awaiting.clear();
    emit ready();
}

} // namespace rr

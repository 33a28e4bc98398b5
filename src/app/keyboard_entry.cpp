#include "app/keyboard_entry.h"

#include <QKeyEvent>

namespace rr {

bool KeyboardEntry::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        break;
    case QEvent::KeyRelease: {
        // Any key: Ctrl may go up before the Z of Ctrl+Z.
        const auto* key = static_cast<QKeyEvent*>(event);
        m_repeat.release(unsigned(key->key()), key->timestamp(), key->isAutoRepeat());
        return QObject::eventFilter(watched, event);
    }
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
        // A key let go meanwhile is let go elsewhere: its next press must count.
        m_repeat.clear();
        return QObject::eventFilter(watched, event);
    default:
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<Command> command = commandForKey(key->key(), key->modifiers());
    if (!command)
        return QObject::eventFilter(watched, event);
    if (m_repeat.press(unsigned(key->key()), key->timestamp(), key->isAutoRepeat()))
        emit commandPressed(*command);
    return true;
}

} // namespace rr

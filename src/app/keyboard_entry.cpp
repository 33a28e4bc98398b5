#include "app/keyboard_entry.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "logic/model/recorder_model.h"
#include "logic/road/statistics.h"
#include "windows/layout.h"

namespace rr {
namespace {

constexpr int kUndoButton = layout::PadUndo;
constexpr int kSharkButton = layout::PadShark;

// Shift and the keypad flag leave a digit a digit; Ctrl, Alt and Meta do not.
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

KeyboardEntry::KeyboardEntry(const RecorderModel& model, QObject* parent) : QObject(parent), m_model(model) { }

int KeyboardEntry::padButtonForKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers command = modifiers & kCommandModifiers;
    if (command == Qt::ControlModifier && key == Qt::Key_Z)
        return kUndoButton;
    if (command != Qt::NoModifier)
        return 0;
    if (key >= Qt::Key_1 && key <= Qt::Key_8)
        return key - Qt::Key_0;
    if (key == Qt::Key_0)
        return kSharkButton;
    if (key == Qt::Key_Backspace)
        return kUndoButton;
    return 0;
}

bool KeyboardEntry::isCopyKey(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_C && (modifiers & kCommandModifiers) == Qt::ControlModifier;
}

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
    // The journal's keys, before Ctrl+C: Ctrl+Shift+C is a copy key too.
    if ((key->modifiers() & kCommandModifiers) == Qt::ControlModifier) {
        const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
        if (key->key() == Qt::Key_R && !shift) {
            emit restoreKeyPressed();
            return true;
        }
        if (key->key() == Qt::Key_C && shift) {
            emit exportKeyPressed();
            return true;
        }
        if (key->key() == Qt::Key_H && !shift) {
            emit historyKeyPressed();
            return true;
        }
    }
    if (key->key() == Qt::Key_F1 && (key->modifiers() & kCommandModifiers) == Qt::NoModifier) {
        if (!key->isAutoRepeat())
            emit statisticsKeyPressed(); // as the board's footer does
        return true;
    }
    if (isCopyKey(key->key(), key->modifiers())) {
        const QString text = m_model.boardText();
        if (!text.isEmpty()) // an empty board leaves the clipboard alone
            QApplication::clipboard()->setText(text);
        return true;
    }
    if (key->key() == Qt::Key_F2 && (key->modifiers() & kCommandModifiers) == Qt::NoModifier) {
        if (!key->isAutoRepeat())
            emit watcherKeyPressed();
        return true;
    }
    // Ctrl+Z takes back the newest correction; with none left it is the undo.
    if (key->key() == Qt::Key_Z && (key->modifiers() & kCommandModifiers) == Qt::ControlModifier
        && m_model.canUndoCorrection()) {
        if (!key->isAutoRepeat())
            emit correctionUndoKeyPressed();
        return true;
    }
    const int button = padButtonForKey(key->key(), key->modifiers());
    if (button == 0)
        return QObject::eventFilter(watched, event);
    // A held key enters one spin, as a held mouse button does.
    if (m_repeat.press(unsigned(key->key()), key->timestamp(), key->isAutoRepeat()))
        emit padKeyPressed(button);
    return true;
}

} // namespace rr

/*
 * Finds the command for a key press or pad button by scanning kCommands, and formats a command's
 * keys as text.
 */
#include "ui/commands.h"

#include <QKeySequence>

namespace rr {
namespace {

constexpr Qt::KeyboardModifiers kMatched = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;

bool matches(const CommandRow& row, QKeyCombination key, int pressed, Qt::KeyboardModifiers modifiers)
{
    if (key.key() == Qt::Key_unknown || key.key() != pressed)
        return false;
    if (key.keyboardModifiers() == modifiers)
        return true;
    return row.anyShift && key.keyboardModifiers() == (modifiers & ~Qt::ShiftModifier);
}

} // namespace

std::optional<Command> commandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad flag, are dropped first. Example: Ctrl+Shift+Z still
    // matches the Ctrl+Z row marked anyShift, since Shift is removed before the second comparison.
    modifiers &= kMatched;
    for (const CommandRow& row : kCommands) {
        if (matches(row, row.key, key, modifiers))
            return row.id;
    }
    return std::nullopt;
}

std::optional<Command> commandOfPadButton(int button)
{
    for (const CommandRow& row : kCommands) {
        // Button 0 never matches, because padButtonOf returns 0 for every command without a
        // button.
        if (padButtonOf(row.id) == button && button != 0)
            return row.id;
    }
    return std::nullopt;
}

QString keyText(Command c)
{
    return QKeySequence(commandRow(c).key).toString(QKeySequence::PortableText);
}

QString globalKeyText(Command c)
{
    // The global character is shown as kCommands gives it, so a letter keeps that case.
    const char key = commandRow(c).global;
    return key == 0 ? QString() : QStringLiteral("Ctrl+Alt+") + QLatin1Char(key);
}

} // namespace rr

#include "ui/commands.h"

#include <QKeySequence>

namespace rr {
namespace {

constexpr Qt::KeyboardModifiers kMatched = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;

bool matches(const CommandSpec& spec, QKeyCombination key, int pressed, Qt::KeyboardModifiers modifiers)
{
    if (key.key() == Qt::Key_unknown || key.key() != pressed)
        return false;
    if (key.keyboardModifiers() == modifiers)
        return true;
    return spec.anyShift && key.keyboardModifiers() == (modifiers & ~Qt::ShiftModifier);
}

} // namespace

std::optional<Command> commandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    modifiers &= kMatched;
    for (const CommandSpec& spec : kCommands) {
        if (matches(spec, spec.key, key, modifiers) || matches(spec, spec.otherKey, key, modifiers))
            return spec.id;
    }
    return std::nullopt;
}

std::optional<Command> commandOfPadButton(int button)
{
    for (const CommandSpec& spec : kCommands) {
        if (padButtonOf(spec.id) == button && button != 0)
            return spec.id;
    }
    return std::nullopt;
}

QString keyText(Command c)
{
    const CommandSpec& spec = commandSpec(c);
    QString text = QKeySequence(spec.key).toString(QKeySequence::PortableText);
    if (spec.otherKey.key() != Qt::Key_unknown)
        text += QStringLiteral(" 或 ") + QKeySequence(spec.otherKey).toString(QKeySequence::PortableText);
    return text;
}

QString globalKeyText(Command c)
{
    const char key = commandSpec(c).global;
    return key == 0 ? QString() : QStringLiteral("Ctrl+Alt+") + QLatin1Char(key);
}

} // namespace rr

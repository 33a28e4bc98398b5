#pragma once

#include <QKeyCombination>
#include <QString>

#include <array>
#include <optional>

namespace rr {

// Everything a key asks of the recorder. A new command is a row in kCommands
// and a case in Recorder::runCommand (the compiler asks for the case).
enum class Command {
    // The pad's animals in pad order, then its shark and undo.
    Swallow,
    Pigeon,
    Peacock,
    Eagle,
    Lion,
    Monkey,
    Panda,
    Rabbit,
    Shark,
    Undo,
    // Ctrl+Z: the newest correction back, else the undo.
    TakeBack,
    CopyBoard,
    CopyRunAsCsv,
    RestoreRun,
    History,
    Statistics,
    Watcher,
    Count
};

struct CommandRow
{
    Command id;
    // What the player reads in a tooltip, UTF-8; empty where the command's
    // name comes from elsewhere (the animals' names).
    const char* text;
    // The key while one of the recorder's windows has the focus.
    QKeyCombination key;
    // Shift leaves it the same command (digits, Ctrl+Z).
    bool anyShift{false};
    // Ctrl+Alt+<global> from any program; 0 for none.
    char global{0};
};

inline constexpr Qt::KeyboardModifiers kCtrlShift{Qt::ControlModifier | Qt::ShiftModifier};

inline constexpr std::array<CommandRow, static_cast<std::size_t>(Command::Count)> kCommands{{
    {Command::Swallow, "", Qt::Key_1, true, '1'},
    {Command::Pigeon, "", Qt::Key_2, true, '2'},
    {Command::Peacock, "", Qt::Key_3, true, '3'},
    {Command::Eagle, "", Qt::Key_4, true, '4'},
    {Command::Lion, "", Qt::Key_5, true, '5'},
    {Command::Monkey, "", Qt::Key_6, true, '6'},
    {Command::Panda, "", Qt::Key_7, true, '7'},
    {Command::Rabbit, "", Qt::Key_8, true, '8'},
    {Command::Shark, "", Qt::Key_0, true, '0'},
    {Command::Undo, "悔一步", Qt::Key_Backspace, true, 'Z'},
    {Command::TakeBack, "先撤回改正", Qt::ControlModifier | Qt::Key_Z, true},
    {Command::CopyBoard, "", Qt::ControlModifier | Qt::Key_C},
    {Command::CopyRunAsCsv, "", kCtrlShift | Qt::Key_C},
    {Command::RestoreRun, "", Qt::ControlModifier | Qt::Key_R},
    {Command::History, "", Qt::ControlModifier | Qt::Key_H},
    {Command::Statistics, "", Qt::Key_F1, true},
    {Command::Watcher, "", Qt::Key_F2, true},
}};

namespace commands_detail {

constexpr bool sameKey(const CommandRow& a, QKeyCombination ka, const CommandRow& b, QKeyCombination kb)
{
    if (ka.key() == Qt::Key_unknown || kb.key() == Qt::Key_unknown || ka.key() != kb.key())
        return false;
    const auto shiftless = [](QKeyCombination k) { return k.keyboardModifiers() & ~Qt::ShiftModifier; };
    if (a.anyShift || b.anyShift)
        return shiftless(ka) == shiftless(kb);
    return ka.keyboardModifiers() == kb.keyboardModifiers();
}

constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (static_cast<std::size_t>(kCommands[i].id) != i)
            return false;
    }
    return true;
}

constexpr bool noSharedKeys()
{
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        for (std::size_t j = 0; j < kCommands.size(); ++j) {
            const CommandRow& a = kCommands[i];
            const CommandRow& b = kCommands[j];
            if (i != j && a.global != 0 && a.global == b.global)
                return false;
            if (i != j && sameKey(a, a.key, b, b.key))
                return false;
        }
    }
    return true;
}

} // namespace commands_detail

static_assert(commands_detail::rowsInOrder(), "kCommands lists the commands in their enum's order");
static_assert(commands_detail::noSharedKeys(), "two commands share a key");

constexpr const CommandRow& commandRow(Command c)
{
    return kCommands[static_cast<std::size_t>(c)];
}

/* The command a key press stands for (modifiers as the event has them; the
   keypad flag is ignored), or none. */
std::optional<Command> commandForKey(int key, Qt::KeyboardModifiers modifiers);

/* The pad button a command stands for (1-8 the animals, 9 undo, 10 shark), 0 for none. */
constexpr int padButtonOf(Command c)
{
    if (c >= Command::Swallow && c <= Command::Rabbit)
        return static_cast<int>(c) - static_cast<int>(Command::Swallow) + 1;
    if (c == Command::Undo)
        return 9;
    if (c == Command::Shark)
        return 10;
    return 0;
}
std::optional<Command> commandOfPadButton(int button);

/* "Ctrl+Shift+C": the command's key as the player types it. */
QString keyText(Command c);
/* "Ctrl+Alt+3", empty for a command without a global key. */
QString globalKeyText(Command c);

} // namespace rr

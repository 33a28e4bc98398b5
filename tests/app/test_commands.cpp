// The command table: which key press is which command, and the keys' names
// that tooltips show.
#include <QTest>

#include "ui/commands.h"

using namespace rr;

// Lets Qt::KeyboardModifiers be a data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void keyPresses_data();
    void keyPresses();
    void keyNames();
    void padButtons();
};

void TestCommands::keyPresses_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("command"); // -1: none

    // Default-constructed: the empty modifier set.
    const Qt::KeyboardModifiers none;
    const auto row = [](const char* name, int key, Qt::KeyboardModifiers modifiers, int command) {
        QTest::newRow(name) << key << modifiers << command;
    };
    row("1: swallow", Qt::Key_1, none, int(Command::Swallow));
    // Shift does not stop a digit from mapping to its command.
    row("Shift+8: a digit still", Qt::Key_8, Qt::ShiftModifier, int(Command::Rabbit));
    // The keypad modifier is ignored, so keypad digits act like the top row.
    row("keypad 3", Qt::Key_3, Qt::KeypadModifier, int(Command::Peacock));
    row("0: shark", Qt::Key_0, none, int(Command::Shark));
    row("9: nothing", Qt::Key_9, none, -1);
    row("Ctrl+1: not ours", Qt::Key_1, Qt::ControlModifier, -1);
    // Ctrl+Alt+digit belongs to the global keys, so commandForKey must not answer it.
    row("Ctrl+Alt+1: the global key, not a local one", Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, -1);
    row("Meta+2", Qt::Key_2, Qt::MetaModifier, -1);
    row("Backspace: undo", Qt::Key_Backspace, none, int(Command::Undo));
    // Shift is ignored for Backspace and for Ctrl+Z, but not for Ctrl+C, where it picks the CSV
    // copy.
    row("Shift+Backspace: undo", Qt::Key_Backspace, Qt::ShiftModifier, int(Command::Undo));
    row("Ctrl+Z: the correction back", Qt::Key_Z, Qt::ControlModifier, int(Command::TakeBack));
    row("Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, int(Command::TakeBack));
    row("Z alone", Qt::Key_Z, none, -1);
    row("Ctrl+C: the board", Qt::Key_C, Qt::ControlModifier, int(Command::CopyBoard));
    row("Ctrl+Shift+C: the run", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, int(Command::CopyRunAsCsv));
    row("Ctrl+Alt+C", Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, -1);
    row("Ctrl+R", Qt::Key_R, Qt::ControlModifier, int(Command::RestoreRun));
    // Unlike Ctrl+Z, Shift turns Ctrl+R into no command.
    row("Ctrl+Shift+R: not the restore", Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, -1);
    row("Ctrl+H", Qt::Key_H, Qt::ControlModifier, int(Command::History));
    row("F1", Qt::Key_F1, none, int(Command::Statistics));
    row("Shift+F1", Qt::Key_F1, Qt::ShiftModifier, int(Command::Statistics));
    // F1 takes Shift but not Ctrl.
    row("Ctrl+F1", Qt::Key_F1, Qt::ControlModifier, -1);
    row("F2", Qt::Key_F2, none, int(Command::Watcher));
    row("Escape", Qt::Key_Escape, none, -1);
}

void TestCommands::keyPresses()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, command);
    const std::optional<Command> found = commandForKey(key, modifiers);
    // An empty optional becomes -1 so each row compares as a plain int.
    QCOMPARE(found ? int(*found) : -1, command);
}

void TestCommands::keyNames()
{
    QCOMPARE(keyText(Command::Undo), QStringLiteral("Backspace"));
    QCOMPARE(keyText(Command::TakeBack), QStringLiteral("Ctrl+Z"));
    QCOMPARE(keyText(Command::Shark), QStringLiteral("0"));
    QCOMPARE(keyText(Command::CopyRunAsCsv), QStringLiteral("Ctrl+Shift+C"));
    QCOMPARE(keyText(Command::Statistics), QStringLiteral("F1"));
    // globalKeyText gives the Ctrl+Alt form; a command without a global key, such as History,
    // gives an empty string.
    QCOMPARE(globalKeyText(Command::Undo), QStringLiteral("Ctrl+Alt+Z"));
    QCOMPARE(globalKeyText(Command::Eagle), QStringLiteral("Ctrl+Alt+4"));
    QCOMPARE(globalKeyText(Command::History), QString());
}

void TestCommands::padButtons()
{
    // Every pad button has its command and back; nothing else has a button.
    for (int button = 1; button <= 10; ++button) {
        const std::optional<Command> command = commandOfPadButton(button);
        QVERIFY2(command, qPrintable(QString::number(button)));
        // padButtonOf must invert commandOfPadButton for buttons 1 to 10.
        QCOMPARE(padButtonOf(*command), button);
    }
    QVERIFY(!commandOfPadButton(0));
    QVERIFY(!commandOfPadButton(11));
    // A command without a button gives 0, matching the range that starts at 1.
    QCOMPARE(padButtonOf(Command::CopyBoard), 0);
}

QTEST_MAIN(TestCommands)
#include "test_commands.moc"

/*
 * Data-driven tests of rr::parseCommandLine and rr::displayTried. parse_data lists argument
 * vectors with the expected Action, watch rectangle, display name and a fragment that the error
 * text must contain. parse prepends a program name, parses, and checks only the fields that matter
 * for the resulting action. displayTried_data pairs arguments with values for $DISPLAY, the
 * platform variable and the Wayland variable, plus the exact sentence displayTried must build from
 * them. Every displayTried row must first parse to Run.
 */
#include <QTest>

#include "app/command_line.h"

using rr::CommandLine;

// Needed so QTest::addColumn and QFETCH can keep CommandLine::Action values in the data table.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void displayTried_data();
    void displayTried();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("watchRect");
    QTest::addColumn<QString>("display");
    // errorHas is a substring the error must contain on Error rows; on any other row the error
    // must be empty.
    QTest::addColumn<QString>("errorHas");

    using A = CommandLine::Action;
    // An empty QString fills each column that does not apply; an empty watchRect also means
    // line.watch must be false.
    const QString none;
    QTest::newRow("nothing") << QStringList{} << A::Run << none << none << none;
    QTest::newRow("--help") << QStringList{"--help"} << A::Help << none << none << none;
    QTest::newRow("-h") << QStringList{"-h"} << A::Help << none << none << none;
    QTest::newRow("--version") << QStringList{"--version"} << A::Version << none << none << none;
    // A help option still wins after a valid --watch and its value, so parsing goes on past good
    // options.
    QTest::newRow("help after a good option")
        << QStringList{"--watch", "1,2,3,4", "-h"} << A::Help << none << none << none;
    // An unknown option before --help gives Error naming --bogus, so whichever of the two comes
    // first decides.
    QTest::newRow("the first of help and a mistake decides")
        << QStringList{"--bogus", "--help"} << A::Error << none << none << "--bogus";
    QTest::newRow("--watch RECT") << QStringList{"--watch", "10,20,300,40"} << A::Run << "10,20,300,40" << none << none;
    QTest::newRow("--watch=RECT") << QStringList{"--watch=10,20,300,40"} << A::Run << "10,20,300,40" << none << none;
    // The rectangle itself is judged (and refused, readably) by the watcher.
    QTest::newRow("--watch with a bad rectangle")
        << QStringList{"--watch", "nonsense"} << A::Run << "nonsense" << none << none;
    // --watch needs a non-empty value, given either as the next argument or after '='.
    QTest::newRow("--watch without a rectangle") << QStringList{"--watch"} << A::Error << none << none << "--watch";
    QTest::newRow("--watch= empty") << QStringList{"--watch="} << A::Error << none << none << "--watch";
    QTest::newRow("-display NAME") << QStringList{"-display", ":7"} << A::Run << none << ":7" << none;
    QTest::newRow("--display NAME") << QStringList{"--display", ":8"} << A::Run << none << ":8" << none;
    // A missing name after -display is an error that names -display.
    QTest::newRow("-display without a name") << QStringList{"-display"} << A::Error << none << none << "-display";
    // Qt's own options are let through as Run, and the value of -style is consumed rather than
    // refused as a stray word.
    QTest::newRow("Qt's flag") << QStringList{"-reverse"} << A::Run << none << none << none;
    QTest::newRow("Qt's option with a value") << QStringList{"-style", "Fusion"} << A::Run << none << none << none;
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << A::Error << none << none << "--bogus";
    QTest::newRow("unknown short option") << QStringList{"-x"} << A::Error << none << none << "-x";
    // The '=' form is not taken for -display, so the whole word is reported as unknown.
    QTest::newRow("a value glued to a Qt option")
        << QStringList{"-display=:1"} << A::Error << none << none << "-display=:1";
    // A positional argument is refused and quoted in the error.
    QTest::newRow("a stray word") << QStringList{"board"} << A::Error << none << none << "board";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, watchRect);
    QFETCH(QString, display);
    QFETCH(QString, errorHas);

    // The parser takes an argv-like list whose first element is the program name; prepending it
    // keeps the data rows free of it.
    arguments.prepend(QStringLiteral("road-recorder"));
    const CommandLine line = rr::parseCommandLine(arguments);
    QCOMPARE(line.action, action);
    // Help, Version and Error rows carry no watch or display values, so those fields are compared
    // only for Run.
    if (action == CommandLine::Action::Run) {
        QCOMPARE(line.watch, !watchRect.isEmpty());
        QCOMPARE(line.watchRect, watchRect);
        QCOMPARE(line.display, display);
    }
    // On failure the actual error is printed, which shows what the fragment was searched in.
    if (action == CommandLine::Action::Error)
        QVERIFY2(line.error.contains(errorHas), qPrintable(line.error));
    else
        QVERIFY(line.error.isEmpty());
}

void TestCommandLine::displayTried_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("displayVariable");
    QTest::addColumn<QString>("platformVariable");
    QTest::addColumn<QString>("waylandVariable");
    QTest::addColumn<QString>("expected");

    QTest::newRow("$DISPLAY") << QStringList{} << ":0"
                              << ""
                              << ""
                              << "\":0\"";
    QTest::newRow("no DISPLAY") << QStringList{} << ""
                                << ""
                                << ""
                                << "(DISPLAY is not set)";
    // A -display argument overrides $DISPLAY, and the text says where the name came from.
    QTest::newRow("-display wins over $DISPLAY") << QStringList{"-display", ":5"} << ":0"
                                                 << ""
                                                 << ""
                                                 << "\":5\" (from -display)";
    QTest::newRow("-display without $DISPLAY") << QStringList{"-display", "host:1"} << ""
                                               << "xcb"
                                               << ""
                                               << "\"host:1\" (from -display) through the \"xcb\" platform";
    QTest::newRow("platform variable") << QStringList{} << ":0"
                                       << "xcb"
                                       << ""
                                       << "\":0\" through the \"xcb\" platform";
    // A -platform argument overrides the platform variable ("offscreen" here).
    QTest::newRow("-platform wins over the variable") << QStringList{"-platform", "xcb"} << ":2"
                                                      << "offscreen"
                                                      << ""
                                                      << "\":2\" through the \"xcb\" platform";
    // With the wayland platform the display name comes from the Wayland variable, and $DISPLAY
    // ":0" is ignored.
    QTest::newRow("wayland names its own display") << QStringList{"-platform", "wayland"} << ":0"
                                                   << ""
                                                   << "wayland-1"
                                                   << "\"wayland-1\" through the \"wayland\" platform";
    // The platform can come from the variable alone; a missing Wayland variable is named in the
    // text.
    QTest::newRow("wayland without one") << QStringList{} << ":0"
                                         << "wayland"
                                         << ""
                                         << "(WAYLAND_DISPLAY is not set) through the \"wayland\" platform";
}

void TestCommandLine::displayTried()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, displayVariable);
    QFETCH(QString, platformVariable);
    QFETCH(QString, waylandVariable);
    QFETCH(QString, expected);

    arguments.prepend(QStringLiteral("road-recorder"));
    const CommandLine line = rr::parseCommandLine(arguments);
    QCOMPARE(line.action, CommandLine::Action::Run);
    QCOMPARE(rr::displayTried(line, displayVariable, platformVariable, waylandVariable), expected);
}

// The GUI-less main gives a QCoreApplication, which is all parsing needs.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"

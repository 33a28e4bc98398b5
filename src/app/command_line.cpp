/*
 * Turns the argument list into a CommandLine before any display is opened: help and version end
 * the scan at once, and --watch takes its rectangle either after "=" or as the next argument. Qt's
 * own options are stepped over, and only the -display and -platform values are kept. Anything else
 * stops the scan with an Error line carrying the message. displayTried then names, from that line
 * and the environment values passed in, the display that opening the windows would try.
 */
#include "app/command_line.h"

#include <array>

namespace rr {
namespace {

// Qt's own options, passed on to Qt as they are. Qt reads each as -name or --name,
// the value always as the next argument.
constexpr std::array kQtOptionsWithValue
    = {"display", "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
        "qwindowicon", "icon", "qwindowtitle", "title", "name", "session", "style", "stylesheet", "visual"};
// Flags take no value, so the scan moves straight to the next argument.
constexpr std::array kQtFlags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// An exact, case-sensitive match, so a name with "=value" attached, such as "display=:1", matches
// nothing and is reported as unknown.
template <std::size_t N> bool isOneOf(const QString& name, const std::array<const char*, N>& names)
{
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

// Starts from a fresh line, so anything parsed before the mistake is dropped and only the message
// goes back.
CommandLine mistake(const QString& text)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = text;
    return line;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    // Index 0 is the program. The first help, version or mistake returns, so "--watch 1,2,3,4
    // --help" gives Help with the rectangle dropped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (argument == QLatin1String("--watch") || argument.startsWith(QLatin1String("--watch="))) {
            const bool joined = argument.contains(QLatin1Char('='));
            // The separate form needs one more argument, so a trailing "--watch" is an error.
            if (!joined && i + 1 >= arguments.size())
                return mistake(QStringLiteral("--watch needs a rectangle X,Y,W,H"));
            line.watch = true;
            // section keeps everything after the first "=", so "--watch=1,2,3,4" gives "1,2,3,4"
            // and "--watch=" gives empty, which is refused below. The rectangle's numbers are not
            // checked here, and a later --watch overwrites an earlier one.
            line.watchRect = joined ? argument.section(QLatin1Char('='), 1) : arguments.at(++i);
            if (line.watchRect.isEmpty())
                return mistake(QStringLiteral("--watch needs a rectangle X,Y,W,H"));
            continue;
        }
        // A lone "-" has size 1 and falls through to the unexpected-argument case.
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // One or two dashes are stripped, so "-display" and "--display" name the same option.
            const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
            if (isOneOf(name, kQtFlags))
                continue;
            if (isOneOf(name, kQtOptionsWithValue)) {
                if (i + 1 >= arguments.size())
                    return mistake(QStringLiteral("%1 needs a value").arg(argument));
                // The next argument is taken as the value even when it starts with a dash. The
                // values of the other options are consumed and dropped, and a repeated option
                // keeps the last value.
                const QString& value = arguments.at(++i);
                if (name == QLatin1String("display"))
                    line.display = value;
                else if (name == QLatin1String("platform"))
                    line.platform = value;
                continue;
            }
            return mistake(QStringLiteral("unknown option %1").arg(argument));
        }
        return mistake(QStringLiteral("unexpected argument \"%1\"").arg(argument));
    }
    return line;
}

QString usageText()
{
    return QStringLiteral("Usage: road-recorder [OPTION]...\n"
                          "Keeps the road of the animal wheel: the board, the entry pad and their companions.\n"
                          "\n"
                          "  --watch X,Y,W,H   watch that rectangle of the screen from the start\n"
                          "  -h, --help        show this help and exit\n"
                          "  --version         show the version and exit\n"
                          "\n"
                          "Qt's own options are passed on, among them:\n"
                          "  -display NAME     the X display to open (else $DISPLAY)\n"
                          "  -platform NAME    the window system plug-in (else $QT_QPA_PLATFORM)\n"
                          "\n"
                          "Exit status: 0 when all went well, 1 when the display cannot be opened,\n"
                          "2 for a mistake on the command line.\n");
}

QString displayTried(const CommandLine& line, const QString& displayVariable, const QString& platformVariable,
    const QString& waylandDisplayVariable)
{
    // The -platform option wins over the environment value.
    const QString platform = line.platform.isEmpty() ? platformVariable : line.platform;
    QString where;
    // For a wayland platform only WAYLAND_DISPLAY counts and -display is ignored; otherwise
    // -display wins over DISPLAY. For example, display ":1" with platform "xcb" gives "\":1\"
    // (from -display) through the \"xcb\" platform".
    if (platform.startsWith(QLatin1String("wayland"))) {
        where = waylandDisplayVariable.isEmpty() ? QStringLiteral("(WAYLAND_DISPLAY is not set)")
                                                 : QLatin1Char('"') + waylandDisplayVariable + QLatin1Char('"');
    } else if (!line.display.isEmpty()) {
        where = QLatin1Char('"') + line.display + QStringLiteral("\" (from -display)");
    } else {
        where = displayVariable.isEmpty() ? QStringLiteral("(DISPLAY is not set)")
                                          : QLatin1Char('"') + displayVariable + QLatin1Char('"');
    }
    // Added only when either source names a platform.
    if (!platform.isEmpty())
        where += QStringLiteral(" through the \"%1\" platform").arg(platform);
    return where;
}

} // namespace rr

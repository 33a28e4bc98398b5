#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/command_line.h"
#include "app/dialog_language.h"
#include "app/recorder.h"
#include "ui/platform.h"

namespace {

// While the application object is made, the platform plug-in's complaints are
// held back, and its fatal error (no display) becomes one line and an exit
// status instead of an abort with a core dump.
QtMessageHandler g_previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> g_heldBack;
QString g_platformReason;
QString g_displayTried;

QString environment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

void forward(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool platform = context.category && qstrncmp(context.category, "qt.qpa", 6) == 0;
    if (type != QtFatalMsg) {
        if (platform) {
            if (g_platformReason.isEmpty()) // the first says what went wrong
                g_platformReason = message.trimmed();
            g_heldBack.append({type, message});
        } else {
            forward(type, context, message);
        }
        return;
    }
    const QString reason
        = g_platformReason.isEmpty() ? message.section(QLatin1Char('\n'), 0, 0).trimmed() : g_platformReason;
    std::fprintf(
        stderr, "road-recorder: cannot open the display %s: %s\n", qPrintable(g_displayTried), qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before any display is opened: help needs none.
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    const rr::CommandLine line = rr::parseCommandLine(given);
    switch (line.action) {
    case rr::CommandLine::Action::Help:
        std::fputs(qPrintable(rr::usageText()), stdout);
        return EXIT_SUCCESS;
    case rr::CommandLine::Action::Version:
        std::fputs("road-recorder " RR_VERSION "\n", stdout);
        return EXIT_SUCCESS;
    case rr::CommandLine::Action::Error:
        std::fprintf(stderr, "road-recorder: %s\n\n%s", qPrintable(line.error), qPrintable(rr::usageText()));
        return 2;
    case rr::CommandLine::Action::Run:
        break;
    }
    g_displayTried = rr::displayTried(
        line, environment("DISPLAY"), environment("QT_QPA_PLATFORM"), environment("WAYLAND_DISPLAY"));

    g_previousHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    for (const auto& [type, message] : std::as_const(g_heldBack))
        qt_message_output(type, QMessageLogContext(), message);

    QApplication::setApplicationName(QStringLiteral("road-recorder"));
    QApplication::setApplicationDisplayName(QStringLiteral("记路器"));
    QApplication::setApplicationVersion(QStringLiteral(RR_VERSION));
    // Windows come and go; the program ends when the last one is unloaded.
    QApplication::setQuitOnLastWindowClosed(false);

    rr::platform::quitOnTerminationSignals();
    // Qt's own dialogs (the file dialog, the buttons of a message box) in the
    // user's language; uiLanguages() reads LANGUAGE and LC_MESSAGES as well.
    rr::installQtTranslations(rr::dialogLocale(QLocale(QLocale::system().uiLanguages().value(0, QStringLiteral("C")))));

    rr::RecorderEnvironment environment;
    environment.rememberSettings = true; // in the platform's own place
    rr::Recorder recorder(std::move(environment));
    QObject::connect(&recorder, &rr::Recorder::lastWindowUnloaded, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!recorder.Form_Load())
        return 0;
    if (line.watch)
        recorder.watchArea(line.watchRect);
    // The font is registered by whatever first draws text, which the board does
    // not: its numbers are ready lettering. A window of text pays it when opened.
    return QApplication::exec();
}

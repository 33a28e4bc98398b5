#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "app/recorder.h"
#include "ui/platform.h"

namespace {

// While the application object is made, the platform plug-in's complaints are
// held back, and its fatal error (no display) becomes one line and an exit
// status instead of an abort with a core dump.
QtMessageHandler g_previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> g_heldBack;
QString g_platformReason;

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
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    QByteArray where = display.isEmpty() ? QByteArray("(DISPLAY is not set)") : '"' + display + '"';
    if (!platformName.isEmpty())
        where += " through the \"" + platformName + "\" platform";
    std::fprintf(stderr, "road-recorder: cannot open the display %s: %s\n", where.constData(), qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char* argv[])
{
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

    rr::Recorder recorder;
    QObject::connect(&recorder, &rr::Recorder::lastWindowUnloaded, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!recorder.Form_Load())
        return 0;
    // --watch X,Y,W,H: watch that rectangle of the screen from the start.
    const QStringList arguments = QApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--watch")); at >= 0)
        recorder.watchArea(arguments.value(at + 1));
    // The font is registered by whatever first draws text; once the windows are
    // up, it is done while the user has not yet pressed anything.
    QTimer::singleShot(1000, &app, [] { rr::platform::ensureFont(); });
    return QApplication::exec();
}

#include <QApplication>
#include <QFontDatabase>

#include "app/recorder.h"
#include "ui/platform.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("road-recorder"));
    QApplication::setApplicationDisplayName(QStringLiteral("记路器"));
    QApplication::setApplicationVersion(QStringLiteral(RR_VERSION));
    // Windows come and go; the program ends when the last one is unloaded.
    QApplication::setQuitOnLastWindowClosed(false);
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/cjk-subset.otf"));

    rr::platform::quitOnTerminationSignals();

    rr::Recorder recorder;
    QObject::connect(&recorder, &rr::Recorder::lastWindowUnloaded, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!recorder.Form_Load())
        return 0;
    // --watch X,Y,W,H: watch that rectangle of the screen from the start.
    const QStringList arguments = QApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--watch")); at >= 0)
        recorder.watchArea(arguments.value(at + 1));
    return QApplication::exec();
}

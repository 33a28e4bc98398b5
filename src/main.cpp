#include <QApplication>
#include <QTimer>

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

    rr::platform::quitOnTerminationSignals();

    rr::Recorder recorder;
    QObject::connect(&recorder, &rr::Recorder::lastWindowUnloaded, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!recorder.Form_Load())
        return 0;
    // The font is registered by whatever first draws text; once the windows are
    // up, it is done while the user has not yet pressed anything.
    QTimer::singleShot(1000, &app, [] { rr::platform::ensureFont(); });
    return QApplication::exec();
}

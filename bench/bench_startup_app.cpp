// The recorder's start-up, ended right after its first frame: the same set-up
// as main.cpp, Form_Load, then ends once the board, the toolbar and the entry
// pad have each painted (first_frame.h). Timed against bare_window by
// bench/summary.sh.
//   --settled: the whole start instead, up to the end of what follows the first
//   frame (the hidden windows, the keys, the journal's check of its file); it
//   prints "settled cpu_us=..." then ends as a quit does, so the journal leaves
//   the note of a clean end for the next start (bench/startup_journal.sh).
#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#include "app/recorder.h"
#include "first_frame.h"
#include "logic/journal/journal.h"

namespace {

// Watches the first paint of the three windows the user sees at start.
class FirstFrames : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_done)
            return false;
        const QString name = watched->objectName();
        if (name == QLatin1String("Bl"))
            m_board = true;
        else if (name == QLatin1String("Anfm0"))
            m_toolbar = true;
        else if (name == QLatin1String("Sr"))
            m_pad = true;
        if (m_board && m_toolbar && m_pad) {
            // This paint is flushed when it returns; quit after that.
            m_done = true;
            QTimer::singleShot(0, qApp, [] { rr::bench::endAtFirstFrame(); });
        }
        return false;
    }

    bool done() const { return m_done; }

private:
    bool m_board{false};
    bool m_toolbar{false};
    bool m_pad{false};
    bool m_done{false};
};

long cpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // every thread's, the journal's among them
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool settled = argc > 1 && std::strcmp(argv[1], "--settled") == 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("road-recorder"));
    QApplication::setApplicationDisplayName(QStringLiteral("记路器"));
    QApplication::setQuitOnLastWindowClosed(false);
    // As main.cpp: the font waits until something draws text.

    FirstFrames frames;
    if (!settled)
        app.installEventFilter(&frames);

    // A lock of its own, so a running copy of the program does not stop the run.
    rr::RecorderEnvironment environment;
    environment.lockDirectory = QDir::tempPath();
    rr::Recorder recorder(environment);
    if (!recorder.Form_Load()) {
        std::fputs("bench_startup_app: another copy holds the lock\n", stderr);
        return 2;
    }
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); }); // never painted
    if (settled) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &recorder, [&] {
            if (!recorder.startupFinished())
                return;
            poll.stop();
            if (recorder.journal())
                recorder.journal()->flush(); // its file checked
            std::printf("settled cpu_us=%ld\n", cpuMicroseconds());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        poll.start(1);
        return QApplication::exec(); // the recorder then ends as on quit
    }
    const int rc = QApplication::exec();
    if (rc == 0 && !frames.done())
        return 4;
    return rc;
}

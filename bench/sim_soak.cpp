// The simulator left running on a real display for minutes, with its own
// timers: every spin must land exactly once, memory must stay flat and the
// CPU use low. Usage: sim_soak [seconds [warm-up seconds]] (default 600, 60).
// Prints one line of figures and exits 1 when a spin was lost or doubled.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>

#include "app/recorder.h"
#include "ui/platform.h"
#include "windows/panels/toolbar_window.h"
#include "windows/sim/simulator_window.h"

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    rr::platform::ensureFont();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    const int warmUpMs = argc > 2 ? std::atoi(argv[2]) * 1000 : 60'000;

    rr::RecorderEnvironment env;
    env.lockDirectory = QDir::tempPath() + QStringLiteral("/rr-sim-soak");
    rr::Recorder recorder(env);
    if (!recorder.Form_Load())
        return 2;

    long ticks = 0;
    long records = 0;
    QObject::connect(&recorder, &rr::Recorder::roadChanged, [&] { ++records; });
    // The toolbar's simulate button starts it, as a user would.
    recorder.Anfm0().An_MouseDown(4, Qt::LeftButton);
    QObject::connect(recorder.zMn().findChild<QTimer*>(QStringLiteral("TimSan")), &QTimer::timeout, [&] { ++ticks; });

    long rssStart = 0;
    double cpuStart = 0;
    QElapsedTimer wall;
    // Memory and CPU are read from one minute on, once every window has loaded.
    QTimer::singleShot(warmUpMs, [&] {
        rssStart = residentKb();
        cpuStart = cpuSeconds();
        wall.start();
    });
    QTimer::singleShot(warmUpMs + seconds * 1000, &app, &QApplication::quit);
    QApplication::exec();

    // From the first start the outcome comes on tick 11, then every 17 ticks.
    const long expected = ticks < 11 ? 0 : (ticks - 11) / 17 + 1;
    const long session = recorder.session().size();
    const double cpu = (cpuSeconds() - cpuStart) / (static_cast<double>(wall.elapsed()) / 1000.0) * 100.0;
    std::printf("ticks %ld, spins recorded %ld, expected %ld, in the session %ld; "
                "memory %ld -> %ld kB (growth %ld kB) over %d s; CPU %.2f %% of one core\n",
        ticks, records, expected, session, rssStart, residentKb(), residentKb() - rssStart, seconds, cpu);
    return records == expected && session == expected ? 0 : 1;
}

// The watcher on a real display against the stand-in game: what watching a
// 200 x 200 rectangle costs (ten captures a second while still, 25 while the
// picture changes), and how soon a settled result is
// on the board. A scripted player answers each question from the game's truth
// log, as a player presses the pad. Usage (on an X display):
//   watch_cost STANDIN [seconds [warm-up seconds [spin ms]]]   (default 60, 40, 800)
// A spin longer than the whole run measures the dearest case: a picture that
// never rests, captured at the fast rate throughout.
// Prints one line of figures; exits 1 when a result was lost, doubled or wrong.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "app/recorder.h"
#include "windows/board/board_window.h"
#include "windows/watch/watch_controller.h"

namespace {

// CPU seconds of another process (the X server does the copying of each grab).
double processCpuSeconds(const QByteArray& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Shown
{
    int n{0};
    int kind{0};
    qint64 at{0};
};

Shown lastResult(const QString& path)
{
    QFile f(path);
    Shown s;
    if (!f.open(QIODevice::ReadOnly))
        return s;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 5 && w[0] == "result")
            s = {w[1].toInt(), w[2].toInt(), w[4].toLongLong()};
    }
    return s;
}

double percentile(std::vector<qint64> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[std::size_t(p * double(v.size() - 1))]);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/cjk-subset.otf"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: watch_cost STANDIN [seconds [warm-up seconds [spin ms]]]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const int warmUpMs = (argc > 3 ? std::atoi(argv[3]) : 40) * 1000;
    const QString spinMs = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("800");
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", tmp.path().toUtf8());
    const QString truth = tmp.path() + QStringLiteral("/truth.txt");

    QProcess game;
    game.start(QString::fromLocal8Bit(argv[1]),
        {QStringLiteral("--log"), truth, QStringLiteral("--at"), QStringLiteral("40,60"), QStringLiteral("--size"),
            QStringLiteral("200,200"), QStringLiteral("--teach"), QStringLiteral("--count"), QStringLiteral("100000"),
            QStringLiteral("--spin"), spinMs, QStringLiteral("--hold"), QStringLiteral("1500")});
    QElapsedTimer wait;
    wait.start();
    while (!QFile::exists(truth) && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    rr::RecorderEnvironment env;
    env.lockDirectory = tmp.path();
    rr::Recorder recorder(env);
    if (!recorder.Form_Load())
        return 2;
    rr::WatchController& watcher = recorder.watcher();

    bool measuring = false;
    int recognised = 0, asked = 0, wrong = 0, lastSeen = 0, lost = 0, doubled = 0;
    std::vector<qint64> shownToBoard;
    std::vector<qint64> decidedToBoardUs;
    QElapsedTimer sinceCapture; // restarted as each capture has been decided
    QObject::connect(&watcher, &rr::WatchController::previewChanged, [&] { sinceCapture.start(); });
    auto account = [&](int n) {
        if (!measuring) {
            lastSeen = n;
            return;
        }
        if (n == lastSeen)
            ++doubled;
        else if (n > lastSeen + 1)
            lost += n - lastSeen - 1;
        lastSeen = n;
    };
    QObject::connect(
        &recorder.model(), &rr::RecorderModel::spinRecorded, [&](rr::ResultKind kind, rr::SpinSource source) {
            if (source != rr::SpinSource::Auto)
                return;
            recorder.Bl().repaint(); // on the board, not just in the model
            const qint64 decided = sinceCapture.nsecsElapsed() / 1000;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            const Shown s = lastResult(truth);
            account(s.n);
            if (!measuring)
                return;
            ++recognised;
            wrong += kind != s.kind ? 1 : 0;
            shownToBoard.push_back(now - s.at);
            decidedToBoardUs.push_back(decided);
        });
    // The player: answers each question with the truth, as a pad press would.
    QObject::connect(&watcher, &rr::WatchController::changed, [&] {
        if (!watcher.asking())
            return;
        const Shown s = lastResult(truth);
        account(s.n);
        asked += measuring ? 1 : 0;
        QTimer::singleShot(0, &recorder, [&recorder, s] { recorder.RecordResult(s.kind, rr::SpinSource::Pad); });
    });
    if (!watcher.watchRect(QRect(40, 60, 200, 200))) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(watcher.message()));
        return 2;
    }

    double cpuStart = 0;
    double xStart = 0;
    const QByteArray xPid = qgetenv("RR_XSERVER_PID"); // optional: the X server's CPU too
    qint64 wallStart = 0;
    int capturesStart = 0;
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(warmUpMs, [&] {
        measuring = true;
        cpuStart = cpuSeconds();
        xStart = processCpuSeconds(xPid);
        wallStart = wall.elapsed();
        capturesStart = watcher.captures();
    });
    QTimer::singleShot(warmUpMs + seconds * 1000, [&] { QCoreApplication::quit(); });
    QApplication::exec();
    const double cpu = cpuSeconds() - cpuStart;
    const double xCpu = processCpuSeconds(xPid) - xStart;
    const double elapsed = double(wall.elapsed() - wallStart) / 1000.0;
    const int captures = watcher.captures() - capturesStart;

    // The same recorder with watching off, for the cost of the rest of the program.
    watcher.setWatching(false);
    const double idleCpuStart = cpuSeconds();
    const double xIdleStart = processCpuSeconds(xPid);
    QElapsedTimer idle;
    idle.start();
    QTimer::singleShot(seconds * 1000 / 3, [&] { QCoreApplication::quit(); });
    QApplication::exec();
    const double idleCpu = cpuSeconds() - idleCpuStart;
    const double xIdle = processCpuSeconds(xPid) - xIdleStart;
    const double idleElapsed = double(idle.elapsed()) / 1000.0;
    game.kill();
    game.waitForFinished();

    std::printf("watch_cost: %.1f s, %d captures (%.2f/s), %d recognised, %d asked, %d wrong, %d lost, %d doubled; "
                "CPU %.2f %% of one core watching, %.2f %% with watching off; shown-to-board ms median %.0f, "
                "95%% %.0f, max %.0f; settle decided to board painted us median %.0f, max %.0f\n",
        elapsed, captures, captures / elapsed, recognised, asked, wrong, lost, doubled, 100.0 * cpu / elapsed,
        100.0 * idleCpu / idleElapsed, percentile(shownToBoard, 0.5), percentile(shownToBoard, 0.95),
        percentile(shownToBoard, 1.0), percentile(decidedToBoardUs, 0.5), percentile(decidedToBoardUs, 1.0));
    if (!xPid.isEmpty())
        std::printf("X server: CPU %.2f %% of one core while watching, %.2f %% with watching off\n",
            100.0 * xCpu / elapsed, 100.0 * xIdle / idleElapsed);
    return wrong == 0 && lost == 0 && doubled == 0 ? 0 : 1;
}

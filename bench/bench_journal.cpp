// The journal: a million spins written to a real SQLite file (time per spin,
// file size, memory), and record-to-pixels on the board with the journal on
// against off in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "app/recorder.h"
#include "bench_size.h"
#include "logic/journal/journal.h"
#include "logic/road/random_source.h"
#include "windows/board/board_window.h"

namespace {

using namespace rr;

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmRSS:");
    if (at < 0)
        return 0.0;
    const qsizetype end = text.indexOf('\n', at);
    return text.mid(at + 6, end - at - 6).trimmed().split(' ').first().toDouble() / 1024.0;
}

double fileMiB(const QString& path)
{
    qint64 bytes = 0;
    for (const char* suffix : {"", "-wal"})
        bytes += QFileInfo(path + QLatin1String(suffix)).size();
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// A million spins in chunks of `chunk`, each chunk flushed (one commit): the
// writer's cost per spin, what the caller's thread pays to queue one, the file's
// size and the memory after the first tenth against the end.
void BM_JournalMillionSpins(benchmark::State& state)
{
    const int kSpins = benchSize(1'000'000, 2'000);
    const int chunk = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        auto journal = std::make_unique<journal::Journal>(dir.path());
        SeededRandom random(11);
        double enqueueSeconds = 0.0;
        double rssAtTenth = 0.0;
        const auto start = std::chrono::steady_clock::now();
        for (int done = 0; done < kSpins; done += chunk) {
            const auto queued = std::chrono::steady_clock::now();
            for (int i = 0; i < chunk; ++i)
                journal->recordSpin(DrawWeightedKind(random), SpinSource::Simulator);
            enqueueSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - queued).count();
            journal->flush();
            if (done + chunk == kSpins / 10)
                rssAtTenth = residentMiB();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rssAtEnd = residentMiB();
        const QString path = journal->path();
        state.counters["us_per_spin_written"] = seconds / kSpins * 1e6;
        state.counters["ns_per_spin_queued"] = enqueueSeconds / kSpins * 1e9;
        state.counters["file_MiB_open"] = fileMiB(path);
        state.counters["rss_MiB_at_100k"] = rssAtTenth;
        state.counters["rss_MiB_at_1M"] = rssAtEnd;
        journal.reset(); // closes: the WAL goes into the file
        state.counters["file_MiB_closed"] = fileMiB(path);
        state.counters["bytes_per_spin"] = fileMiB(path) * 1024.0 * 1024.0 / kSpins;
    }
}
BENCHMARK(BM_JournalMillionSpins)->Arg(1)->Arg(1000)->ArgName("chunk")->Iterations(1)->Unit(benchmark::kSecond);

// As bench_board's BM_RecordUntilPainted, with range(0) 1 for the journal on
// (a file in a temporary folder) and 0 for off.
void BM_RecordUntilPainted(benchmark::State& state)
{
    QTemporaryDir dir;
    SeededRandom seeded{7};
    RecorderEnvironment environment;
    environment.screenWidth = 1024;
    environment.random = &seeded;
    environment.singleInstance = false;
    environment.journal = state.range(0) != 0;
    environment.journalFolder = dir.path();
    auto recorder = std::make_unique<Recorder>(environment);
    recorder->Form_Load();
    for (int i = 0; i < 60; ++i)
        recorder->RecordResult(DrawWeightedKind(seeded));
    BoardWindow& board = recorder->Bl();
    board.repaint();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        recorder->RecordResult(DrawWeightedKind(seeded));
        board.repaint();
    }
    if (recorder->journal())
        recorder->journal()->flush();
    recorder.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_RecordUntilPainted)->Arg(0)->Arg(1)->ArgName("journal")->Repetitions(5)->ReportAggregatesOnly();

// A start's cost for the journal: made, its file checked (as after the first
// frame) and closed, in CPU time of the whole process (the check runs on the
// journal's thread). range(0): spins in the file; range(1): 1 after a clean
// end, 0 after an unclean one (no note, every page is read).
void BM_JournalStart(benchmark::State& state)
{
    const std::int64_t spins = state.range(0);
    const bool clean = state.range(1) != 0;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/road.db");
    {
        journal::Journal journal(dir.path());
        journal.recordSpin(1, SpinSource::Key); // the layout
        journal.flush();
    }
    {
        // The rest in one statement: a million spins through the journal would take the run's minutes.
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        const QByteArray fill = "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i <= "
            + QByteArray::number(spins - 1)
            + ") INSERT INTO spins(run, time, code, source, board_rows) "
              "SELECT 1, 1800000000000 + i * 1000, 1 + i % 8, 'simulator', 46 FROM n";
        sqlite3_exec(db, fill.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    { // leaves the note of a clean end
        journal::Journal journal(dir.path());
        journal.flush();
    }
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        if (!clean)
            QFile::remove(path + QStringLiteral("-clean"));
        const double before = cpu();
        {
            journal::Journal journal(dir.path(), {}, 0, nullptr, journal::Journal::FileCheck::WhenAsked);
            journal.checkFile();
            journal.flush();
        }
        state.SetIterationTime(cpu() - before);
    }
    state.counters["file_MiB"] = fileMiB(path);
}
BENCHMARK(BM_JournalStart)
    ->Args({10, 1})
    ->Args({2'000'000, 1})
    ->Args({10, 0})
    ->Args({2'000'000, 0})
    ->ArgNames({"spins", "clean"})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// What the history window's reading of the list costs while the current run
// grows (the list of runs and the run's spins, answered on the caller's
// thread): it is read once per change at most every 250 ms, not per spin.
// range(0): spins in the current run.
void BM_HistoryReading(benchmark::State& state)
{
    const int spins = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    journal::Journal journal(dir.path());
    SeededRandom random(5);
    for (int i = 0; i < spins; ++i)
        journal.recordSpin(DrawWeightedKind(random), SpinSource::Simulator);
    journal.flush();
    for (auto _ : state) {
        bool done = false;
        journal.runs([&](const std::vector<journal::RunInfo>& runs) {
            journal.runSpins(runs.back().id, [&](const journal::Journal::SharedSpins& read) {
                benchmark::DoNotOptimize(read->size());
                done = true;
            });
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_HistoryReading)->Arg(1'000)->Arg(100'000)->ArgName("spins")->Unit(benchmark::kMillisecond);

} // namespace

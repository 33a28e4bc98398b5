// Looking across runs: the hits, longest misses and days of every live spin of
// a 2-million-spin journal (1,000 runs of 2,000 over about 40 days; every tenth
// run corrected, a spin removed and one put in every 500), as the journal's
// thread reads them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "bench_size.h"
#include "logic/journal/journal.h"
#include "logic/journal/journal_store.h"

namespace {

using namespace rr;

// A journal of `spins` in runs of 2,000 an hour apart, filled by SQL (through
// the journal it would take minutes); false on failure.
bool makeJournal(const QString& folder, long long spins)
{
    {
        journal::Journal journal(folder);
        journal.recordSpin(1, SpinSource::Key); // the layout, and run 1
        journal.flush();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(folder + QStringLiteral("/road.db")).constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray n = QByteArray::number(spins);
    const QByteArray runs = QByteArray::number((spins + 1999) / 2000);
    const QByteArray fill = "BEGIN; DELETE FROM corrections; DELETE FROM spins; DELETE FROM runs;"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + runs
        + ") INSERT INTO runs(id, started, ended, board_rows, as_of_spin) "
          "SELECT i, 1800000000000 + i * 3600000, 1800000000000 + i * 3600000 + 1999000, 46, 0 FROM n;"
          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + n
        + " - 1) INSERT INTO spins(run, time, utc_offset, code, source, board_rows, removed, pos, mark) "
          "SELECT 1 + i / 2000, 1800000000000 + (1 + i / 2000) * 3600000 + (i % 2000) * 1000, 28800, "
          "(i * 7919 % 48) % 9 + 1 + ((i * 7919 % 48) % 9 = 8), 'key', 46, c AND i % 500 = 7, "
          "CASE WHEN c AND i % 500 = 9 THEN i + 1.5 ELSE NULL END, "
          "CASE WHEN c AND i % 500 = 9 THEN 'inserted' ELSE '' END "
          "FROM (SELECT i, (1 + i / 2000) % 10 = 0 AS c FROM n);"
          "INSERT INTO corrections(run, time, what, spin) SELECT id, started, 'insert', 9 FROM runs WHERE id % 10 = 0;"
          "COMMIT;";
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, fill.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) {
        std::fprintf(stderr, "bench_across: %s\n", error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return ok;
}

// The whole journal (the slowest selection), and ten days of it; through the
// store, on one thread, the file already in the system's cache as after the first.
void BM_AcrossRuns(benchmark::State& state)
{
    const long long kSpins = benchSize(2'000'000LL, 4'000LL);
    QTemporaryDir dir;
    if (!makeJournal(dir.path(), kSpins)) {
        state.SkipWithError("journal not made");
        return;
    }
    journal::JournalStore store(dir.path() + QStringLiteral("/road.db"));
    store.setCheckOnOpen(false);
    if (store.open(false) != journal::OpenStatus::Ok) {
        state.SkipWithError("journal not opened");
        return;
    }
    journal::AcrossSelection selection;
    if (state.range(0) == 1) {
        // Runs start at 1800000000000 ms (2027-01-15 08:00 UTC), 24 an earth day.
        selection.from = QDate(2027, 1, 20);
        selection.to = QDate(2027, 1, 29);
    }
    std::int64_t spins = 0;
    for (auto _ : state) {
        const journal::AcrossCounts counts = store.across(selection);
        spins = counts.spins;
        benchmark::DoNotOptimize(counts.hits);
    }
    state.counters["spins"] = double(spins);
}
BENCHMARK(BM_AcrossRuns)->Arg(0)->Arg(1)->ArgName("tenDays")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

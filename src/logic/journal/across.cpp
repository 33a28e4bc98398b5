#include "logic/journal/across.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>

#include "logic/journal/journal_store.h"

namespace rr::journal {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// QDate's Julian day of 1970-01-01.
constexpr std::int64_t kEpochJulianDay = 2'440'588;
// Clocks run from 12 hours behind UTC to 14 ahead: a spin's own day is within this of its UTC day.
constexpr std::int64_t kOffsetMargin = 14 * 3'600'000;

std::int64_t dayOf(std::int64_t msecs, std::int32_t utcOffset)
{
    const std::int64_t local = msecs + std::int64_t(utcOffset) * 1000;
    return local / kMsPerDay - (local % kMsPerDay < 0 ? 1 : 0);
}

struct Query
{
    sqlite3_stmt* stmt{nullptr};
    ~Query() { sqlite3_finalize(stmt); }
};

// One run's selected spins as they come, in the run's order.
struct RunCount
{
    std::int64_t id{0};
    std::array<std::int64_t, 11> lastHit; // index into the run's selected spins
    std::int64_t n{0};
    std::int64_t day{std::numeric_limits<std::int64_t>::min()}; // the day of the spin before
    DayHits* dayHits{nullptr}; // of `day`, once a spin of it was selected
    bool played{false};

    explicit RunCount(std::int64_t run) : id(run) { lastHit.fill(-1); }
};

class Counter
{
public:
    Counter(const AcrossSelection& selection, AcrossCounts& result) :
        m_from(selection.from.isValid() ? selection.from.toJulianDay() - kEpochJulianDay
                                        : std::numeric_limits<std::int64_t>::min()),
        m_to(selection.to.isValid() ? selection.to.toJulianDay() - kEpochJulianDay
                                    : std::numeric_limits<std::int64_t>::max()),
        m_result(result)
    { }

    /* inserted: put in by a correction, so its time is the correction's. */
    void add(RunCount& run, ResultKind code, std::int64_t time, std::int32_t utcOffset, bool inserted)
    {
        std::array<int, 2> columns{};
        const int count = columnsOf(code, columns);
        if (count == 0)
            return;
        // An inserted spin counts on the day of the spin before it (unless it is the first).
        const std::int64_t d = inserted && run.played ? run.day : dayOf(time, utcOffset);
        run.played = true;
        if (d != run.day) {
            run.day = d;
            run.dayHits = nullptr;
        }
        if (d < m_from || d > m_to)
            return;
        if (!run.dayHits)
            run.dayHits = &m_days[d];
        ++run.dayHits->spins;
        for (int i = 0; i < count; ++i) {
            const int c = columns[static_cast<std::size_t>(i)] - 1;
            const auto at = static_cast<std::size_t>(c);
            m_result.longestMiss[at] = std::max(m_result.longestMiss[at], run.n - run.lastHit[at] - 1);
            run.lastHit[at] = run.n;
            ++m_result.hits[at];
            ++run.dayHits->hits[at];
        }
        ++run.n;
    }

    void finish(std::vector<RunCount>& runs)
    {
        std::sort(runs.begin(), runs.end(), [](const RunCount& a, const RunCount& b) { return a.id < b.id; });
        for (const RunCount& run : runs) {
            if (run.n == 0)
                continue;
            // The miss still running at the run's end counts as well.
            for (std::size_t c = 0; c < run.lastHit.size(); ++c)
                m_result.longestMiss[c] = std::max(m_result.longestMiss[c], run.n - run.lastHit[c] - 1);
            ++m_result.runs;
            m_result.spins += run.n;
            m_result.runLengths.push_back(run.n);
        }
        m_result.days.reserve(m_days.size());
        for (auto& [d, hits] : m_days) {
            hits.day = QDate::fromJulianDay(d + kEpochJulianDay);
            m_result.days.push_back(hits);
        }
    }

    std::int64_t fromDay() const { return m_from; }
    std::int64_t toDay() const { return m_to; }

private:
    std::int64_t m_from;
    std::int64_t m_to;
    AcrossCounts& m_result;
    std::map<std::int64_t, DayHits> m_days; // node-based: a run's pointer into it stays valid
};

} // namespace

AcrossCounts JournalStore::across(const AcrossSelection& selection)
{
    AcrossCounts result;
    if (!m_db)
        return result;
    Counter counter(selection, result);
    // The runs of the table that may hold a spin of the days: a run's spins
    // fall between its start and its end, each within 14 hours of its own day.
    std::vector<std::int64_t> plain;
    std::vector<std::int64_t> corrected;
    {
        // The end: the row's, or the newest live spin's where that came after it was written.
        const QByteArray sql
            = QByteArray("SELECT id, started, max(ended, COALESCE((SELECT time FROM spins WHERE id = "
                         "(SELECT max(id) FROM spins s WHERE s.run = r.id AND s.taken_back = 0)), 0)), "
                         "EXISTS(SELECT 1 FROM corrections c WHERE c.run = r.id) FROM runs r")
            + (selection.table ? " WHERE table_name = ?1" : "") + " ORDER BY id";
        Query query{prepare(sql.constData())};
        if (!query.stmt)
            return result;
        const QByteArray table = selection.table.value_or(QString()).toUtf8();
        if (selection.table)
            sqlite3_bind_text(query.stmt, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        const auto before = [](std::int64_t ms, std::int64_t day) {
            return day != std::numeric_limits<std::int64_t>::min() && ms + kOffsetMargin < day * kMsPerDay;
        };
        const auto after = [](std::int64_t ms, std::int64_t day) {
            return day != std::numeric_limits<std::int64_t>::max() && ms - kOffsetMargin >= (day + 1) * kMsPerDay;
        };
        while (sqlite3_step(query.stmt) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(query.stmt, 0);
            const bool wasCorrected = sqlite3_column_int(query.stmt, 3) != 0;
            // A spin put in later carries the correction's time: a corrected run is always read.
            if (!wasCorrected
                && (before(sqlite3_column_int64(query.stmt, 2), counter.fromDay())
                    || after(sqlite3_column_int64(query.stmt, 1), counter.toDay())))
                continue;
            (wasCorrected ? corrected : plain).push_back(id);
        }
    }
    std::vector<RunCount> runs;
    runs.reserve(plain.size() + corrected.size());

    // Only the machine's spins count: the simulator draws from the game's own
    // odds and the diagnostics feed is the developer's; either would pull any
    // machine towards the slots.
    // Runs never corrected: their live spins are their rows in the order
    // written, read straight from the file's rows with no index in between.
    // Only codes and times are read.
    if (!plain.empty()) {
        Query bounds{prepare("SELECT (SELECT min(id) FROM spins WHERE run = ?1 AND taken_back = 0), "
                             "(SELECT max(id) FROM spins WHERE run = ?1 AND taken_back = 0)")};
        if (!bounds.stmt)
            return result;
        // Each run's rows, as stretches of the file; runs written one after
        // another join, and rows of runs not asked for between them are never read.
        std::vector<std::pair<std::int64_t, std::int64_t>> stretches;
        for (const std::int64_t run : plain) {
            sqlite3_reset(bounds.stmt);
            sqlite3_bind_int64(bounds.stmt, 1, run);
            if (sqlite3_step(bounds.stmt) == SQLITE_ROW && sqlite3_column_type(bounds.stmt, 0) != SQLITE_NULL)
                stretches.emplace_back(sqlite3_column_int64(bounds.stmt, 0), sqlite3_column_int64(bounds.stmt, 1));
        }
        std::sort(stretches.begin(), stretches.end());
        std::vector<std::pair<std::int64_t, std::int64_t>> joined;
        for (const auto& stretch : stretches) {
            if (!joined.empty() && stretch.first <= joined.back().second + 1)
                joined.back().second = std::max(joined.back().second, stretch.second);
            else
                joined.push_back(stretch);
        }
        // Rows of runs not asked for inside a stretch (another copy's run) are passed over.
        const std::int64_t firstRun = plain.front();
        std::vector<int> slot(static_cast<std::size_t>(plain.back() - firstRun + 1), -1);
        for (const std::int64_t run : plain) {
            slot[static_cast<std::size_t>(run - firstRun)] = static_cast<int>(runs.size());
            runs.emplace_back(run);
        }
        Query spins{prepare("SELECT run, code, time, utc_offset FROM spins "
                            "WHERE id BETWEEN ?1 AND ?2 AND taken_back = 0 AND removed = 0 "
                            "AND source NOT IN ('simulator', 'diagnostics')")};
        if (!spins.stmt)
            return result;
        std::int64_t lastRun = 0;
        RunCount* run = nullptr;
        for (const auto& [low, high] : joined) {
            sqlite3_reset(spins.stmt);
            sqlite3_bind_int64(spins.stmt, 1, low);
            sqlite3_bind_int64(spins.stmt, 2, high);
            while (sqlite3_step(spins.stmt) == SQLITE_ROW) {
                const std::int64_t id = sqlite3_column_int64(spins.stmt, 0);
                if (id != lastRun || !run) {
                    lastRun = id;
                    const std::int64_t at = id - firstRun;
                    const int s = at >= 0 && at < std::int64_t(slot.size()) ? slot[static_cast<std::size_t>(at)] : -1;
                    run = s >= 0 ? &runs[static_cast<std::size_t>(s)] : nullptr;
                }
                if (run)
                    counter.add(*run, sqlite3_column_int(spins.stmt, 1), sqlite3_column_int64(spins.stmt, 2),
                        sqlite3_column_int(spins.stmt, 3), false);
            }
        }
    }

    // Corrected runs: their live rows in the order of COALESCE(pos, id).
    Query spins{
        prepare("SELECT code, time, utc_offset, mark = 'inserted' FROM spins "
                "WHERE run = ?1 AND taken_back = 0 AND removed = 0 AND source NOT IN ('simulator', 'diagnostics') "
                "ORDER BY COALESCE(pos, id)")};
    if (!spins.stmt)
        return result;
    for (const std::int64_t id : corrected) {
        RunCount& run = runs.emplace_back(id);
        sqlite3_reset(spins.stmt);
        sqlite3_bind_int64(spins.stmt, 1, id);
        while (sqlite3_step(spins.stmt) == SQLITE_ROW)
            counter.add(run, sqlite3_column_int(spins.stmt, 0), sqlite3_column_int64(spins.stmt, 1),
                sqlite3_column_int(spins.stmt, 2), sqlite3_column_int(spins.stmt, 3) != 0);
    }
    counter.finish(runs);
    return result;
}

} // namespace rr::journal

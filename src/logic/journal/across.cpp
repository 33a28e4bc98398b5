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

} // namespace

AcrossCounts JournalStore::across(const AcrossSelection& selection)
{
    AcrossCounts result;
    if (!m_db)
        return result;
    std::vector<std::int64_t> runs;
    {
        Query query{prepare(selection.table ? "SELECT id FROM runs WHERE table_name = ?1 ORDER BY id"
                                            : "SELECT id FROM runs ORDER BY id")};
        if (!query.stmt)
            return result;
        const QByteArray table = selection.table.value_or(QString()).toUtf8();
        if (selection.table)
            sqlite3_bind_text(query.stmt, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(query.stmt) == SQLITE_ROW)
            runs.push_back(sqlite3_column_int64(query.stmt, 0));
    }
    // Codes and times only, in the run's order (the spins_order index): the
    // longest misses need the order, the days the times; nothing else is read.
    // A spin put in later carries the time of the correction, not of its play:
    // its day is the spin's before it.
    Query spins{prepare("SELECT code, time, utc_offset, mark = 'inserted' FROM spins "
                        "WHERE run = ?1 AND taken_back = 0 AND removed = 0 ORDER BY COALESCE(pos, id)")};
    if (!spins.stmt)
        return result;
    const std::int64_t fromDay = selection.from.isValid() ? selection.from.toJulianDay() - kEpochJulianDay
                                                          : std::numeric_limits<std::int64_t>::min();
    const std::int64_t toDay = selection.to.isValid() ? selection.to.toJulianDay() - kEpochJulianDay
                                                      : std::numeric_limits<std::int64_t>::max();
    std::map<std::int64_t, DayHits> days;
    for (const std::int64_t run : runs) {
        sqlite3_reset(spins.stmt);
        sqlite3_bind_int64(spins.stmt, 1, run);
        // Where each column was last hit, as an index into the run's selected spins.
        std::array<std::int64_t, 11> lastHit;
        lastHit.fill(-1);
        std::int64_t n = 0;
        std::int64_t currentDay = std::numeric_limits<std::int64_t>::min();
        DayHits* day = nullptr;
        bool played = false; // a spin before this one in the run gave currentDay
        while (sqlite3_step(spins.stmt) == SQLITE_ROW) {
            std::array<int, 2> columns{};
            const int count = columnsOf(sqlite3_column_int(spins.stmt, 0), columns);
            if (count == 0)
                continue;
            // An inserted first spin of its run has only the correction's time.
            const bool inserted = sqlite3_column_int(spins.stmt, 3) != 0;
            const std::int64_t d = inserted && played
                ? currentDay
                : dayOf(sqlite3_column_int64(spins.stmt, 1), sqlite3_column_int(spins.stmt, 2));
            played = true;
            if (d != currentDay) {
                currentDay = d;
                day = nullptr;
            }
            if (d < fromDay || d > toDay)
                continue;
            if (!day)
                day = &days[d];
            ++day->spins;
            for (int i = 0; i < count; ++i) {
                const int c = columns[i] - 1;
                result.longestMiss[c] = std::max(result.longestMiss[c], n - lastHit[c] - 1);
                lastHit[c] = n;
                ++result.hits[c];
                ++day->hits[c];
            }
            ++n;
        }
        if (n == 0)
            continue;
        // The miss still running at the run's end counts as well.
        for (std::size_t c = 0; c < lastHit.size(); ++c)
            result.longestMiss[c] = std::max(result.longestMiss[c], n - lastHit[c] - 1);
        ++result.runs;
        result.spins += n;
        result.runLengths.push_back(n);
    }
    result.days.reserve(days.size());
    for (auto& [d, hits] : days) {
        hits.day = QDate::fromJulianDay(d + kEpochJulianDay);
        result.days.push_back(hits);
    }
    return result;
}

} // namespace rr::journal

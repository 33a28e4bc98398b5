#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "logic/road/result_kind.h"

namespace rr::journal {

// Which runs to look across: a table's (or every table's) spins entered on the
// days from `from` to `to`, each day as the clock read where the spin was entered.
struct AcrossSelection
{
    std::optional<QString> table; // none: every table; empty: the runs without a table's name
    QDate from; // null: from the first spin
    QDate to; // null: to the last, inclusive
    bool operator==(const AcrossSelection&) const = default;
};

/* Per board column 1-11 at [column - 1]: the eight animals, 禽, 24 (the shark), 兽. */
using ColumnCounts = std::array<std::int64_t, 11>;

struct DayHits
{
    QDate day;
    std::int64_t spins{0};
    ColumnCounts hits{};
};

// The live spins of a selection (corrections applied): the hits, the longest
// miss of each column and the hits per day.
struct AcrossCounts
{
    std::int32_t runs{0}; // runs with at least one spin in the selection
    std::int64_t spins{0};
    ColumnCounts hits{};
    /* The longest stretch of one run's selected spins without the column (a
       stretch never runs from one run into the next: what was played between
       them is unknown). */
    ColumnCounts longestMiss{};
    /* Each run's number of selected spins, for the chance of such a miss. */
    std::vector<std::int64_t> runLengths;
    std::vector<DayHits> days; // oldest first, only days with spins
};

/* The board columns a kind hits: its own, and its group's for an animal. */
constexpr int columnsOf(ResultKind kind, std::array<int, 2>& columns)
{
    if (isAnimal(kind)) {
        columns = {kind, isBird(kind) ? kind::Birds : kind::Beasts};
        return 2;
    }
    columns = {kind, 0};
    return kind == kind::Shark ? 1 : 0;
}

} // namespace rr::journal

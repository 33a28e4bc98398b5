#include "logic/model/run_ops.h"

#include <algorithm>
#include <cstring>

namespace rr {
namespace {

// Totals of a board whose only row holds kind k.
std::array<std::int32_t, 47> totalsOfOneRow(ResultKind k)
{
    std::array<std::int32_t, 47> totals{};
    for (int c = 1; c <= kColumns; ++c)
        totals[static_cast<std::size_t>(c)] = hitsColumn(k, c) ? 1 : 0;
    return totals;
}

} // namespace

// The board only ever shows the newest RecordCount spins of the run, and its
// grids follow from those rows alone (a scroll leaves what recording them on
// an empty board gives). So the steps are followed on the log, the row count
// and the next row, and the grids are drawn once at the end. What Qing0 leaves
// behind (log rows past the board's, the totals of an emptied board) is
// followed too, so the result equals taking the steps one by one.
ReplayedRun replayRun(const Road& start, std::span<const RunOp> ops)
{
    ReplayedRun out;
    std::array<std::int32_t, kRows + 1> log{};
    std::copy_n(start.ResultLog.begin(), kRows + 1, log.begin());
    std::int32_t count = start.RecordCount;
    std::int32_t next = start.GridRow;
    std::array<std::int32_t, 47> emptiedTotals = start.HitTotals;
    out.survivors.reserve(ops.size());

    for (std::size_t i = 0; i < ops.size(); ++i) {
        const RunOp& op = ops[i];
        switch (op.type) {
        case RunOp::Type::Entry:
            if (next <= kRows) {
                log[static_cast<std::size_t>(next)] = op.kind;
                count = next;
            } else {
                std::memmove(&log[1], &log[2], sizeof(log[0]) * (kRows - 1));
                log[kRows] = op.kind;
                count = kRows;
            }
            ++next;
            out.session.record(op.kind);
            out.survivors.push_back(static_cast<std::uint32_t>(i));
            break;
        case RunOp::Type::Undo:
            if (count > 0) {
                out.session.undo();
                out.survivors.pop_back();
            }
            if (count == 1)
                emptiedTotals = totalsOfOneRow(log[1]);
            count -= 1;
            next = std::max(count, 0) + 1;
            break;
        case RunOp::Type::Trim: {
            // As a restore leaves it: the newest rows from row 1. Its steps
            // always begin the run, so `start` is the road it found.
            const int keep = std::clamp<int>(op.kind, 0, std::max(count, 0));
            const int from = std::max(count, 0) - keep;
            std::memmove(
                &log[1], &log[static_cast<std::size_t>(from) + 1], sizeof(log[0]) * static_cast<std::size_t>(keep));
            std::copy(start.ResultLog.begin() + keep + 1, start.ResultLog.begin() + kRows + 1, log.begin() + keep + 1);
            if (keep == 0) {
                emptiedTotals = start.HitTotals;
                count = std::min(start.RecordCount, 0);
            } else {
                count = keep;
            }
            next = keep + 1;
            break;
        }
        }
    }

    Road& road = out.road;
    road = start;
    std::copy(log.begin() + 1, log.end(), road.ResultLog.begin() + 1);
    if (count >= 1) {
        ReplayRoad(road, count);
        road.GridRow = next;
    } else {
        Qing0(road);
        road.HitTotals = emptiedTotals;
        road.RecordCount = count;
    }
    return out;
}

bool editFor(const Correction& c, std::span<const RunOp> ops, std::span<const std::uint32_t> survivors, RunEdit& edit)
{
    const auto size = static_cast<std::int64_t>(survivors.size());
    const std::int64_t last = c.what == CorrectionKind::Insert ? size : size - 1;
    if (c.spin < 0 || c.spin > last)
        return false;
    if (c.what != CorrectionKind::Remove && !isOutcome(c.kind))
        return false;
    edit = {};
    edit.what = c.what;
    edit.op = c.spin == size ? ops.size() : survivors[static_cast<std::size_t>(c.spin)];
    if (c.what != CorrectionKind::Insert)
        edit.before = ops[edit.op];
    const auto mark = c.what == CorrectionKind::Insert ? SpinMark::Inserted : SpinMark::Corrected;
    edit.after = RunOp{RunOp::Type::Entry, static_cast<std::uint8_t>(c.kind), c.source, mark};
    // A spin put in afterwards stays marked as such, whatever it is changed to.
    if (c.what == CorrectionKind::Change && edit.before.mark == SpinMark::Inserted)
        edit.after.mark = SpinMark::Inserted;
    return true;
}

void applyEdit(std::vector<RunOp>& ops, const RunEdit& edit)
{
    const auto at = ops.begin() + static_cast<std::ptrdiff_t>(edit.op);
    switch (edit.what) {
    case CorrectionKind::Change:
        *at = edit.after;
        break;
    case CorrectionKind::Remove:
        ops.erase(at);
        break;
    case CorrectionKind::Insert:
        ops.insert(at, edit.after);
        break;
    }
}

void revertEdit(std::vector<RunOp>& ops, const RunEdit& edit)
{
    const auto at = ops.begin() + static_cast<std::ptrdiff_t>(edit.op);
    switch (edit.what) {
    case CorrectionKind::Change:
        *at = edit.before;
        break;
    case CorrectionKind::Remove:
        ops.insert(at, edit.before);
        break;
    case CorrectionKind::Insert:
        ops.erase(at);
        break;
    }
}

std::vector<RunOp> restoredSteps(std::span<const ResultKind> spins, int boardRows, std::span<const SpinSource> sources)
{
    std::vector<RunOp> ops;
    ops.reserve(spins.size() + 1);
    for (std::size_t i = 0; i < spins.size(); ++i) {
        if (!isOutcome(spins[i]))
            continue;
        const SpinSource source = i < sources.size() ? sources[i] : SpinSource::Pad;
        ops.push_back(RunOp{RunOp::Type::Entry, static_cast<std::uint8_t>(spins[i]), source, SpinMark::Entered});
    }
    ops.push_back(RunOp{RunOp::Type::Trim, static_cast<std::uint8_t>(std::clamp(boardRows, 0, kRows)), SpinSource::Pad,
        SpinMark::Entered});
    return ops;
}

} // namespace rr

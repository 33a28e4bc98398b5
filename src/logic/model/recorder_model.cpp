/*
 * RecorderModel keeps three views of the current run in step: the road the board draws, the
 * session log, and the list of steps in m_ops. Records, undos and restores append steps and change
 * the road directly. Corrections edit the steps and rebuild the road, the session and m_survivors
 * by replaying from m_runStart. m_survivors maps run indices to step indices, m_serials runs
 * beside m_ops, and m_rowSources runs beside the board's rows. Corrections of earlier runs are
 * only queued and signalled, and m_undoOrder interleaves them with current-run edits so
 * undoCorrection takes back whichever came last.
 */
#include "logic/model/recorder_model.h"

#include <algorithm>
#include <array>

namespace rr {

// Each source maps to a fixed label; a value outside the enum's listed cases gives an empty
// string.
QString sourceName(SpinSource source)
{
    switch (source) {
    case SpinSource::Pad:
        return QStringLiteral("pad");
    case SpinSource::Key:
        return QStringLiteral("key");
    case SpinSource::GlobalKey:
        return QStringLiteral("global-key");
    case SpinSource::Simulator:
        return QStringLiteral("simulator");
    case SpinSource::Diagnostics:
        return QStringLiteral("diagnostics");
    case SpinSource::Auto:
        return QStringLiteral("auto");
    }
    return {};
}

SpinSource sourceOfName(const QString& name)
{
    // Pad is left out because it is the fallback: any unknown name, "pad" included, gives Pad.
    for (SpinSource s :
        {SpinSource::Key, SpinSource::GlobalKey, SpinSource::Simulator, SpinSource::Diagnostics, SpinSource::Auto}) {
        if (sourceName(s) == name)
            return s;
    }
    return SpinSource::Pad;
}

RecorderModel::RecorderModel(QObject* parent) : QObject(parent) { }

void RecorderModel::keepRowSource(SpinSource source)
{
    // The board scrolled when it was full: its top row's source goes with it.
    m_rowSources.push_back(source);
    // Trims to the board's row count, clamped to 0..kRows. With 46 rows after a scroll, the push
    // of a 47th source drops the oldest; a row count of 0 or below empties the deque.
    while (m_rowSources.size() > static_cast<std::size_t>(std::clamp(m_state.road.RecordCount, 0, kRows)))
        m_rowSources.pop_front();
}

SpinSource RecorderModel::rowSource(int row) const
{
    Q_ASSERT(row >= 1 && row <= m_state.road.RecordCount);
    // The sources are the newest rows': count from the newest end.
    const auto fromEnd = static_cast<std::size_t>(m_state.road.RecordCount - row);
    if (fromEnd >= m_rowSources.size())
        return SpinSource::Pad;
    return m_rowSources[m_rowSources.size() - 1 - fromEnd];
}

QString RecorderModel::boardText() const
{
    // Only rows recorded by the Auto source are flagged for roadText.
    std::array<bool, kRows> watched{};
    const int rows = std::clamp(m_state.road.RecordCount, 0, kRows);
    for (int r = 1; r <= rows; ++r)
        watched[static_cast<std::size_t>(r - 1)] = rowSource(r) == SpinSource::Auto;
    return roadText(m_state.road, watched);
}

void RecorderModel::recordSpin(ResultKind kind, SpinSource source)
{
    Q_ASSERT(isOutcome(kind));
    m_session.record(kind);
    TimZj_Loop1(m_state.road, kind);
    keepRowSource(source);
    // The index is taken before the push, so it is the new step's index and m_survivors stays
    // ascending, which spinOfOp's lower_bound needs.
    m_survivors.push_back(static_cast<std::uint32_t>(m_ops.size()));
    m_ops.push_back(RunOp{RunOp::Type::Entry, static_cast<std::uint8_t>(kind), source, SpinMark::Entered});
    // The serial is pre-incremented, so the first is 1 and 0 stays free for undo and trim steps.
    m_serials.push_back(++m_nextSerial);
    // A new row can scroll a board pick off the board.
    keepPickOnItsSpin();
    emit spinRecorded(kind, source);
    emit roadChanged();
}

void RecorderModel::enterSpin(ResultKind kind, SpinSource source)
{
    // CurrentResult is the animal last chosen; the shark leaves it.
    if (kind != kind::Shark)
        setCurrentResult(kind);
    // Without a pick the spin is simply recorded. With one, the pick is copied first, because
    // leavePick resets m_pick before the correction uses it.
    if (m_pick.spin < 0) {
        recordSpin(kind, source);
        return;
    }
    const SpinPick pick = m_pick;
    leavePick();
    correctPicked(pick, pick.insertBefore ? CorrectionKind::Insert : CorrectionKind::Change, kind, source);
}

void RecorderModel::pickSpin(const SpinPick& pick)
{
    // The board picks only the rows it shows.
    const std::int64_t first = pick.run != 0 || pick.inHistory ? 0 : runSize() - std::max(m_state.road.RecordCount, 0);
    const std::int64_t end = pick.run != 0 ? pick.runSpins : runSize();
    const bool inRun = pick.spin >= first && pick.spin < end;
    if (!inRun) {
        leavePick();
        return;
    }
    // Picking the same spin again sends no signal.
    if (pick == m_pick)
        return;
    m_pick = pick;
    emit pickChanged();
}

void RecorderModel::leavePick()
{
    if (m_pick.spin < 0)
        return;
    m_pick = {};
    emit pickChanged();
}

void RecorderModel::leavePickOf(std::int64_t run)
{
    if (m_pick.run == run)
        leavePick();
}

void RecorderModel::keepPickOnItsSpin()
{
    if (m_pick.spin < 0 || m_pick.run != 0)
        return;
    const std::int64_t firstShown = runSize() - std::max(m_state.road.RecordCount, 0);
    // A spin at or past runSize means an undo took its row.
    if (m_pick.spin >= runSize() || (!m_pick.inHistory && m_pick.spin < firstShown))
        leavePick();
}

bool RecorderModel::removePicked()
{
    if (m_pick.spin < 0)
        return false;
    const SpinPick pick = m_pick;
    leavePick();
    // Kind 0 passes because editFor checks the kind only for Change and Insert.
    correctPicked(pick, CorrectionKind::Remove, 0, SpinSource::Key);
    return true;
}

void RecorderModel::correctPicked(const SpinPick& pick, CorrectionKind what, ResultKind kind, SpinSource source)
{
    const Correction correction{what, pick.spin, kind, source};
    if (pick.run == 0) {
        correctSpin(correction);
        return;
    }
    // The earlier run's board keeps its rows, unless it had fewer spins than rows.
    std::int32_t spins = pick.runSpins;
    if (what != CorrectionKind::Change)
        spins += what == CorrectionKind::Insert ? 1 : -1;
    // Example: an earlier run of 30 spins on a 46-row board gets min(46, 31) = 31 rows after an
    // insert and 29 after a removal. A 100-spin run stays at 46.
    correctEarlierRun(pick.run, correction, pick.runBoardRows, std::min(pick.runBoardRows, spins));
}

bool RecorderModel::undoLastSpin()
{
    // An empty board has nothing to take back, whatever scrolled off it before.
    const bool hadRow = m_state.road.RecordCount > 0;
    // The session and the per-spin lists shrink only when a row was actually taken.
    if (hadRow) {
        m_session.undo();
        m_rowSources.pop_back();
        m_survivors.pop_back();
    }
    // Kept even on an empty board: it leaves the row count below 0.
    m_ops.push_back(RunOp{RunOp::Type::Undo, 0, SpinSource::Pad, SpinMark::Entered});
    // Serial 0 keeps m_serials the same length as m_ops.
    m_serials.push_back(0);
    rr::undoLastSpin(m_state.road);
    keepPickOnItsSpin();
    if (hadRow)
        emit spinUndone();
    emit roadChanged();
    return hadRow;
}

void RecorderModel::clearRecord()
{
    m_session.clear();
    m_rowSources.clear();
    rr::clearRecord(m_state.road);
    // The cleared road becomes the start that later replays of the new run begin from.
    m_runStart = m_state.road;
    m_ops.clear();
    m_survivors.clear();
    m_edits.clear();
    // Only the current run's corrections (entry 0) are dropped; earlier runs' corrections can
    // still be taken back.
    std::erase(m_undoOrder, 0);
    m_serials.clear();
    leavePickOf(0);
    emit recordCleared();
    emit roadChanged();
}

void RecorderModel::replayRoad(int n)
{
    // Only the road is redrawn; the steps and the session are left as they are.
    rr::ReplayRoad(m_state.road, n);
    emit roadChanged();
}

void RecorderModel::toggleView(int flag)
{
    Q_ASSERT(flag >= view::Standard && flag <= view::Omission);
    auto& flags = m_state.ViewFlags;
    flags[flag] = flags[flag] == 0 ? 1 : 0;
    // Turning Standard either on or off clears Colour through Omission.
    if (flag == view::Standard) {
        for (int i = view::Colour; i <= view::Omission; ++i)
            flags[i] = 0;
    }
    // The cells are worked out again from the log, as a replay does.
    rr::ReplayRoad(m_state.road, m_state.road.RecordCount);
    emit viewChanged();
    emit roadChanged();
}

void RecorderModel::setSimulating(bool on)
{
    setViewFlag(view::Simulating, on ? 1 : 0);
}

void RecorderModel::setRecorderHidden(bool hidden)
{
    if (hidden == m_recorderHidden)
        return;
    m_recorderHidden = hidden;
    // Hiding stops the simulator; showing the recorder again does not restart it.
    if (hidden)
        setSimulating(false);
    emit recorderHiddenChanged(hidden);
}

void RecorderModel::setViewFlag(int flag, std::int32_t value)
{
    Q_ASSERT(flag >= view::Standard && flag <= view::Simulating);
    if (m_state.ViewFlags[flag] == value)
        return;
    m_state.ViewFlags[flag] = value;
    emit viewChanged();
}

bool RecorderModel::restoreRun(std::span<const ResultKind> spins)
{
    return restoreRun(spins, kRows);
}

bool RecorderModel::restoreRun(std::span<const ResultKind> spins, int boardRows)
{
    return restoreRun(spins, boardRows, {});
}

bool RecorderModel::restoreRun(std::span<const ResultKind> spins, int boardRows, std::span<const SpinSource> sources)
{
    // A board with rows refuses the restore, and nothing changes.
    if (m_state.road.RecordCount > 0)
        return false;
    // The restored steps begin the run, unless spins were entered and taken
    // back before; their board is then followed from the road the run started on.
    if (m_ops.empty())
        m_runStart = m_state.road;
    for (const RunOp& op : restoredSteps(spins, boardRows, sources)) {
        if (op.type == RunOp::Type::Entry)
            m_survivors.push_back(static_cast<std::uint32_t>(m_ops.size()));
        m_ops.push_back(op);
        m_serials.push_back(op.type == RunOp::Type::Entry ? ++m_nextSerial : 0);
    }
    // Example: 100 spins with boardRows 46 give 54, so indices 54..99 go onto the road. Indices
    // count the raw spins, non-outcomes included.
    const auto firstOnBoard = static_cast<std::ptrdiff_t>(spins.size()) - std::clamp(boardRows, 0, kRows);
    QList<ResultKind> restored;
    restored.reserve(static_cast<qsizetype>(spins.size()));
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(spins.size()); ++i) {
        const ResultKind k = spins[static_cast<std::size_t>(i)];
        if (!isOutcome(k))
            continue;
        restored.append(k);
        m_session.record(k);
        if (i >= firstOnBoard) {
            TimZj_Loop1(m_state.road, k);
            keepRowSource(
                static_cast<std::size_t>(i) < sources.size() ? sources[static_cast<std::size_t>(i)] : SpinSource::Pad);
        }
    }
    // The restored run may be the one an earlier pick was on.
    leavePick();
    emit runRestored(restored);
    emit roadChanged();
    return true;
}

RunSpin RecorderModel::spinOfStep(std::size_t op) const
{
    const RunOp& step = m_ops[op];
    // The serial is looked up by step index in the parallel m_serials.
    return RunSpin{step.kind, step.source, step.mark, m_serials[op]};
}

RunSpin RecorderModel::runSpin(std::int64_t index) const
{
    Q_ASSERT(index >= 0 && index < runSize());
    return spinOfStep(m_survivors[static_cast<std::size_t>(index)]);
}

std::vector<RunSpin> RecorderModel::runSpins() const
{
    std::vector<RunSpin> spins;
    spins.reserve(m_survivors.size());
    for (std::uint32_t i : m_survivors)
        spins.push_back(spinOfStep(i));
    return spins;
}

void RecorderModel::editSerials(const RunEdit& edit, bool forward)
{
    const auto at = m_serials.begin() + static_cast<std::ptrdiff_t>(edit.op);
    // A forward Insert or a reversed Remove adds a serial; a forward Remove or a reversed Insert
    // erases one.
    const bool adds = (edit.what == CorrectionKind::Insert) == forward;
    if (edit.what == CorrectionKind::Change)
        return; // the same spin, another kind
    if (adds)
        m_serials.insert(at, edit.serial);
    else
        m_serials.erase(at);
}

std::int64_t RecorderModel::spinOfRow(int row) const
{
    Q_ASSERT(row >= 1 && row <= m_state.road.RecordCount);
    // The board shows the run's newest RecordCount spins.
    return runSize() - m_state.road.RecordCount + row - 1;
}

std::int64_t RecorderModel::spinOfOp(std::size_t op) const
{
    // Returns -1 for an Undo or Trim step, or for an entry that a later undo took back.
    const auto it = std::lower_bound(m_survivors.begin(), m_survivors.end(), op);
    if (it == m_survivors.end() || *it != op)
        return -1;
    return it - m_survivors.begin();
}

void RecorderModel::replayRun()
{
    ReplayedRun run = rr::replayRun(m_runStart, m_ops);
    m_state.road = run.road;
    m_session = std::move(run.session);
    m_survivors = std::move(run.survivors);
    m_rowSources.clear();
    const auto rows = static_cast<std::size_t>(std::clamp(m_state.road.RecordCount, 0, kRows));
    // Rebuilds the row sources from the sources of the run's newest spins, one per board row.
    for (std::size_t i = m_survivors.size() - std::min(rows, m_survivors.size()); i < m_survivors.size(); ++i)
        m_rowSources.push_back(m_ops[m_survivors[i]].source);
}

bool RecorderModel::correctSpin(const Correction& correction)
{
    RunEdit edit;
    if (!editFor(correction, m_ops, m_survivors, edit))
        return false;
    // The spin is read before the edit so the signal can show it as it was. A Change or Remove
    // keeps that spin's serial; an Insert takes a new one.
    const RunSpin before = correction.what == CorrectionKind::Insert ? RunSpin{} : runSpin(correction.spin);
    edit.serial = correction.what == CorrectionKind::Insert ? ++m_nextSerial : before.serial;
    applyEdit(m_ops, edit);
    editSerials(edit, true);
    m_edits.push_back(edit);
    // Entry 0 in m_undoOrder stands for the newest of m_edits.
    m_undoOrder.push_back(0);
    leavePickOf(0); // the run's spins moved
    replayRun();
    emit spinCorrected(correction, before, false);
    emit roadChanged();
    return true;
}

void RecorderModel::correctEarlierRun(
    std::int64_t run, const Correction& correction, std::int32_t boardRowsBefore, std::int32_t boardRowsAfter)
{
    Q_ASSERT(run != 0);
    // The model only stores the correction and signals it; the journal applies it to the earlier
    // run.
    m_earlierEdits.push_back({run, correction, boardRowsBefore});
    m_undoOrder.push_back(run);
    leavePickOf(run);
    emit earlierRunCorrected(run, correction, boardRowsAfter, false);
}

void RecorderModel::forgetEarlierRun(std::int64_t run)
{
    std::erase_if(m_earlierEdits, [run](const EarlierEdit& e) { return e.run == run; });
    std::erase(m_undoOrder, run);
}

bool RecorderModel::undoCorrection()
{
    // The loop skips current-run edits whose spin is gone and tries the next entry.
    while (!m_undoOrder.empty()) {
        const std::int64_t run = m_undoOrder.back();
        m_undoOrder.pop_back();
        if (run == 0) {
            if (takeBackEdit())
                return true;
            continue;
        }
        // The journal takes back the run's newest correction, which is this one.
        const EarlierEdit edit = m_earlierEdits.back();
        m_earlierEdits.pop_back();
        leavePickOf(edit.run);
        emit earlierRunCorrected(edit.run, edit.correction, edit.boardRowsBefore, true);
        return true;
    }
    return false;
}

bool RecorderModel::takeBackEdit()
{
    const RunEdit edit = m_edits.back();
    m_edits.pop_back();
    // The correction the taking back amounts to, on the run as it is now.
    Correction back;
    RunSpin before;
    switch (edit.what) {
    case CorrectionKind::Change:
        // spinOfOp is read on the steps as they are now, before the revert.
        back = {CorrectionKind::Change, spinOfOp(edit.op), edit.before.kind, edit.before.source};
        before = {edit.after.kind, edit.after.source, edit.after.mark, edit.serial};
        break;
    case CorrectionKind::Insert:
        back = {CorrectionKind::Remove, spinOfOp(edit.op), 0, edit.after.source};
        before = {edit.after.kind, edit.after.source, edit.after.mark, edit.serial};
        break;
    case CorrectionKind::Remove:
        // A removed step has no spin index until it is back; the index is set after the replay.
        back = {CorrectionKind::Insert, 0, edit.before.kind, edit.before.source};
        break;
    }
    // A spin that an undo took back since has no correction left to take back.
    if (edit.what != CorrectionKind::Remove && back.spin < 0)
        return false;
    leavePickOf(0);
    revertEdit(m_ops, edit);
    editSerials(edit, false);
    replayRun();
    if (edit.what == CorrectionKind::Remove) {
        back.spin = spinOfOp(edit.op);
        // The step came back but an undo hid it again, so the edit is reapplied and the run
        // replayed, and the run is unchanged. The edit is already popped, so it is discarded.
        if (back.spin < 0) {
            applyEdit(m_ops, edit);
            editSerials(edit, true);
            replayRun();
            return false;
        }
    }
    emit spinCorrected(back, before, true);
    emit roadChanged();
    return true;
}

} // namespace rr

#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <span>
#include <vector>

#include "logic/model/module_state.h"
#include "logic/model/run_ops.h"
#include "logic/model/spin_source.h"
#include "logic/road/result_kind.h"
#include "logic/road/statistics.h"
#include "logic/sim/sim_counters.h"

namespace rr {

// The state every window shares and the one place that changes it. Windows read
// it as const and observe its signals; only the composition root calls the
// mutators, in answer to the windows' requests.
class RecorderModel : public QObject
{
    Q_OBJECT

public:
    explicit RecorderModel(QObject* parent = nullptr);

    const ModuleState& state() const { return m_state; }
    const Road& road() const { return m_state.road; }
    const ViewFlagArray& viewFlags() const { return m_state.ViewFlags; }
    bool simulating() const { return m_state.ViewFlags[view::Simulating] != 0; }
    // Every spin since start or the last clear, beside the board's 46 rows.
    const SessionLog& session() const { return m_session; }
    /* Where the board's row came from; Pad for a row put back from an earlier
       run without its source. 1 <= row <= RecordCount */
    SpinSource rowSource(int row) const;
    /* The board's rows as text, oldest first: "<code> <name>" per row, with
       " 看屏" after the rows the watcher recorded, to check against the game. */
    QString boardText() const;

    // Tests arrange states that no request reaches (a value past the board's rows).
    ModuleState& stateForTest() { return m_state; }

    // Counters of windows that are unloaded and loaded again.
    SimCounters& simCounters() { return m_simCounters; }
    PickCounters& pickCounters() { return m_pickCounters; }

    // Start-up settings.
    void setBoardLeft(int left) { m_state.BoardLeft = left; }
    void setReleaseMode(int mode) { m_state.ReleaseMode = mode; }
    void setDiagnosticsFolder(const QString& folder) { m_state.DiagnosticsFolder = folder; }

    // The animal last chosen on the pad or shown by the simulator (not the shark).
    void setCurrentResult(ResultKind kind) { m_state.CurrentResult = kind; }
    /* kind: 1-8 or 10. Records onto the board and the session. */
    void recordSpin(ResultKind kind, SpinSource source);
    /* A spin the player entered (pad, key, global key): the animal becomes the
       current result; with a spin picked it replaces that spin or goes in before
       it (of this run or an earlier one), else it is recorded. */
    void enterSpin(ResultKind kind, SpinSource source);

    // The spin picked for a correction, on the board or in the history. It
    // stays on its spin while spins are recorded, and goes when its spin does
    // (an undo, a clear, a restore, a correction of its run) or, picked on the
    // board, scrolls off it.
    const SpinPick& pick() const { return m_pick; }
    /* A spin of the current run (0 <= spin < runSize()) or of an earlier run;
       anything else leaves the pick. */
    void pickSpin(const SpinPick& pick);
    void leavePick();
    /* Delete: removes the picked spin; false when none is picked. */
    bool removePicked();
    /* Takes back the newest row; false when the board had none. */
    bool undoLastSpin();
    /* Whether the clear button asks its question: the log's first row holds a
       kind. An undo that empties the board leaves it there, so it still asks. */
    bool canClear() const { return m_state.road.ResultLog[1] > 0; }
    // The confirmed clear: empty board and session.
    void clearRecord();
    // Empties the board and records ResultLog(1..n) again.
    void replayRoad(int n);
    /* flag 1-4: standard, colour, icon, omission. */
    void toggleView(int flag);
    void setSimulating(bool on);
    // The recorder hidden away to the badge (the toolbar's hide) or on the screen.
    bool recorderHidden() const { return m_recorderHidden; }
    /* The hide stops the simulator and keeps it stopped (nothing on the screen
       could stop it); the alert strip stays away while hidden. The restore
       brings the recorder back with the simulator still stopped. Nothing
       happens when the recorder already is as asked. */
    void setRecorderHidden(bool hidden);
    /* flag 1-5, value 0 or 1: one flag as it is, nothing replayed. */
    void setViewFlag(int flag, std::int32_t value);
    /* Puts a run back on an empty board, oldest spin first (every spin of the
       run: the board keeps the last 46, the session all). False, and nothing
       changes, when the board is not empty. */
    bool restoreRun(std::span<const ResultKind> spins);
    /* As above, but only the newest boardRows (0-46) go onto the board, as a
       run that had undos after scrolling left it; the session gets them all. */
    bool restoreRun(std::span<const ResultKind> spins, int boardRows);
    /* sources: one per spin, where each came from (empty: none known). */
    bool restoreRun(std::span<const ResultKind> spins, int boardRows, std::span<const SpinSource> sources);

    // The run: every spin since start, the last clear or the restored run's
    // start, with where it came from and whether it was corrected.
    std::int64_t runSize() const { return static_cast<std::int64_t>(m_survivors.size()); }
    /* 0 <= index < runSize(), oldest first */
    RunSpin runSpin(std::int64_t index) const;
    std::vector<RunSpin> runSpins() const;
    /* The run's index of the spin a board row shows. 1 <= row <= RecordCount */
    std::int64_t spinOfRow(int row) const;
    /* Changes, removes or inserts a spin anywhere in the run; the board, the
       session and the figures become what entering the corrected run would have
       left. False, and nothing changes, when the spin or kind is out of range. */
    bool correctSpin(const Correction& correction);
    /* A correction of an earlier run, which the journal holds (the model holds
       only the current run); kept so that Ctrl+Z can take it back in its turn.
       boardRows: the run's rows on the board before and after it. */
    void correctEarlierRun(
        std::int64_t run, const Correction& correction, std::int32_t boardRowsBefore, std::int32_t boardRowsAfter);
    /* The run came back as the current one (a restore): its corrections made
       while it was an earlier run can no longer be taken back. */
    void forgetEarlierRun(std::int64_t run);
    /* Takes back the newest correction made since start, of this run or an
       earlier one, skipping those whose spin an undo took back since; false
       when none is left. A clear ends the current run's. */
    bool undoCorrection();
    bool canUndoCorrection() const { return !m_undoOrder.empty(); }

signals:
    // A spin of the run was corrected (takenBack: by undoCorrection); `before` is
    // the spin as it was (nothing for an insert). The run is already rewritten.
    void spinCorrected(const rr::Correction& correction, const rr::RunSpin& before, bool takenBack);
    // A spin of an earlier run was corrected, or (takenBack) its newest correction
    // taken back; boardRows: the run's rows on the board after it.
    void earlierRunCorrected(
        std::int64_t run, const rr::Correction& correction, std::int32_t boardRows, bool takenBack);
    void spinRecorded(rr::ResultKind kind, rr::SpinSource source);
    void spinUndone();
    void recordCleared();
    // Every spin of the restored run, oldest first (the board shows the last of them).
    void runRestored(const QList<rr::ResultKind>& spins);
    // After every change of the road (records, undo, clear, replays, restore).
    void roadChanged();
    // After every change of the view flags or the simulator's flag.
    void viewChanged();
    // The recorder went to the badge (hidden) or came back from it; the
    // simulator is already stopped by then.
    void recorderHiddenChanged(bool hidden);
    void pickChanged();

private:
    void keepRowSource(SpinSource source);
    // Takes the run's steps again from its start.
    void replayRun();
    /* The run's index of the step's spin; -1 when an undo took it back. */
    std::int64_t spinOfOp(std::size_t op) const;
    RunSpin spinOfStep(std::size_t op) const;
    // The serials follow the steps through an edit and its taking back.
    void editSerials(const RunEdit& edit, bool forward);
    /* Takes back the newest edit of the current run; false when its spin is gone. */
    bool takeBackEdit();
    void correctPicked(const SpinPick& pick, CorrectionKind what, ResultKind kind, SpinSource source);
    /* Leaves the pick when it is on the run (0: the current run). */
    void leavePickOf(std::int64_t run);
    // A board's pick whose spin scrolled off the board, or any whose spin an undo took.
    void keepPickOnItsSpin();

    ModuleState m_state;
    SessionLog m_session;
    std::deque<SpinSource> m_rowSources; // one per board row, oldest first
    Road m_runStart; // the road the run's steps start from
    std::vector<RunOp> m_ops; // the run's steps
    std::vector<std::uint32_t> m_survivors; // the steps of the run's spins, oldest first
    std::vector<RunEdit> m_edits; // corrections that can be taken back, newest last
    // An earlier run's correction, as the journal needs it to take it back.
    struct EarlierEdit
    {
        std::int64_t run{0};
        Correction correction;
        std::int32_t boardRowsBefore{0};
    };
    std::vector<EarlierEdit> m_earlierEdits; // newest last
    // Ctrl+Z's order, newest last: 0 for the next of m_edits, else the run of the next of m_earlierEdits.
    std::vector<std::int64_t> m_undoOrder;
    std::vector<std::uint32_t> m_serials; // one per step: its spin's serial, 0 for an undo or trim
    std::uint32_t m_nextSerial{0};
    SpinPick m_pick;
    bool m_recorderHidden{false};
    SimCounters m_simCounters;
    PickCounters m_pickCounters;
};

} // namespace rr

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "logic/model/spin_source.h"
#include "logic/road/road_model.h"
#include "logic/road/statistics.h"

namespace rr {

// How a spin of the run got its kind.
enum class SpinMark : std::uint8_t {
    Entered, // as it was entered
    Corrected, // its kind was changed afterwards
    Inserted, // put in afterwards, before a later spin
};

// One step of a run as it was taken. A run is its steps: the board, the session
// and every figure are what taking them one by one from the run's start leaves.
struct RunOp
{
    enum class Type : std::uint8_t {
        Entry, // a spin entered
        Undo, // the pad's undo
        Trim, // a restored run: the board keeps only its newest `kind` rows
    };
    Type type{Type::Entry};
    std::uint8_t kind{0}; // Entry: the outcome; Trim: rows kept (0-46)
    SpinSource source{SpinSource::Pad};
    SpinMark mark{SpinMark::Entered};

    friend bool operator==(const RunOp&, const RunOp&) = default;
};
static_assert(sizeof(RunOp) == 4, "a long run keeps millions of steps");

// A spin of the run (one that no undo took back).
struct RunSpin
{
    ResultKind kind{0};
    SpinSource source{SpinSource::Pad};
    SpinMark mark{SpinMark::Entered};
    std::uint32_t serial{0}; // the same spin's as long as the program runs, whatever is corrected around it

    friend bool operator==(const RunSpin&, const RunSpin&) = default;
};

enum class CorrectionKind : std::uint8_t { Change, Remove, Insert };

// A correction of the run's spin `spin` (0 = oldest spin of the run).
// Change gives it `kind`; Remove takes it out; Insert puts a spin of `kind`
// before it (spin = the run's size appends one after the newest).
struct Correction
{
    CorrectionKind what{CorrectionKind::Change};
    std::int64_t spin{0};
    ResultKind kind{0};
    SpinSource source{SpinSource::Pad};

    friend bool operator==(const Correction&, const Correction&) = default;
};

// A spin picked for a correction: the player's next entry replaces it (or goes
// in before it), Delete removes it.
struct SpinPick
{
    std::int64_t run{0}; // the journal's id of an earlier run; 0: the current run
    std::int64_t spin{-1}; // 0 = the run's oldest spin; -1: nothing picked
    bool insertBefore{false};
    bool inHistory{false}; // picked in the history's list (the board's picks go when they scroll off)
    // An earlier run's live spins and board rows, which its correction changes.
    std::int32_t runSpins{0};
    std::int32_t runBoardRows{0};

    friend bool operator==(const SpinPick&, const SpinPick&) = default;
};

// A correction as done on the steps, kept so that it can be taken back.
struct RunEdit
{
    CorrectionKind what{CorrectionKind::Change};
    std::size_t op{0}; // index of the step changed, removed or inserted
    RunOp before; // Change, Remove: the step as it was
    RunOp after; // Change, Insert: the step as it is now
    std::uint32_t serial{0}; // the spin's serial (Remove: kept for the taking back)
};

// What taking the steps from the run's start leaves.
struct ReplayedRun
{
    Road road;
    SessionLog session;
    std::vector<std::uint32_t> survivors; // the steps of the run's spins, oldest first
};

/* Takes the steps one by one from `start` (the road at the run's start), as
   recording and undoing them would, in time linear in the steps but without
   working out the board at each: only the final board is drawn. */
ReplayedRun replayRun(const Road& start, std::span<const RunOp> ops);

/* The edit that does correction c on the steps whose spins are `survivors`;
   false when c.spin is outside the run (0..size-1, 0..size for Insert) or
   c.kind is no outcome (Change, Insert). */
bool editFor(const Correction& c, std::span<const RunOp> ops, std::span<const std::uint32_t> survivors, RunEdit& edit);
/* Applies the edit to the steps, or takes it back. */
void applyEdit(std::vector<RunOp>& ops, const RunEdit& edit);
void revertEdit(std::vector<RunOp>& ops, const RunEdit& edit);

/* The steps of a restored run: every spin entered, the board trimmed to boardRows. */
std::vector<RunOp> restoredSteps(std::span<const ResultKind> spins, int boardRows, std::span<const SpinSource> sources);

} // namespace rr

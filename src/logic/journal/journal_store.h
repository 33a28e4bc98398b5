#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "logic/journal/across.h"
#include "logic/road/result_kind.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rr::journal {

// Layout versions of the file (PRAGMA user_version). 1: runs and spins only;
// 2: the run's end, its clear and its board rows, the spin's UTC offset;
// 3: the board rows after each spin on the spin's row, so that a spin writes
// nothing else; 4: corrections, kept beside the spins they replace; 5: the
// run's table and note.
inline constexpr int kSchemaVersion = 5;

/* The layout of version 1, as the first journals were written. */
extern const char* const kSchemaV1;

struct RunInfo
{
    std::int64_t id{0};
    std::int64_t started{0}; // ms since the epoch
    std::int64_t ended{0}; // the last spin, undo or clear
    std::int32_t spins{0}; // not taken back
    std::int32_t boardRows{0}; // rows on the board after the last change
    bool cleared{false}; // ended by a confirmed clear
    bool current{false}; // the run this start writes to (Journal::runs)
    QString table; // the machine it was played at, as the player named it
    QString note;
};

struct SpinRow
{
    std::int64_t time{0}; // ms since the epoch
    std::int32_t utcOffset{0}; // seconds east of UTC where it was entered
    ResultKind code{0};
    QString source;
    QString mark; // "corrected", "inserted" or empty
};

// A correction of a run's spin, as written.
struct CorrectionRecord
{
    QString what; // "change", "remove" or "insert"
    std::int64_t spin{0}; // the run's index, 0 = oldest live spin
    ResultKind code{0}; // change, insert
    QString source;
    std::int64_t time{0};
    std::int32_t utcOffset{0};
    std::int32_t boardRows{0}; // after the correction
};

// A run as the board showed it when it ended: every live spin (the session)
// and how many of the newest were still rows on the board.
struct RunRoad
{
    std::int64_t runId{0}; // 0: no run
    std::vector<ResultKind> spins;
    std::vector<QString> sources; // of each spin, as written ("auto", ...)
    std::int32_t boardRows{0};
};

// What opening found. Unreadable files are not SQLite or are corrupt.
// Unwritable: see openError() for why.
enum class OpenStatus { Ok, Missing, Unreadable, Newer, Unwritable };
// What a write met. Busy passes (another connection holds the file for a
// moment); the others last until the user acts.
enum class WriteStatus { Ok, Busy, Full, Denied, Failed };
// Why a file could not be opened for writing.
enum class OpenError { None, Folder, NotAFolder, UnsafeFolder, Link, IsAFolder, NotAFile, Denied, Busy, Full, Other };

// The journal file, used from one thread. Nothing is ever deleted: an undo marks
// its spin taken back, a correction the spin it replaces, and a clear ends its run.
class JournalStore
{
public:
    explicit JournalStore(QString path);
    ~JournalStore();
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    const QString& path() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }

    /* create: make the file (0600) and its folder (0700) when missing. Opens,
       checks and migrates to the current layout. */
    OpenStatus open(bool create);
    void close();
    /* Closes, and when the file is whole on the disk (no -wal left) notes it
       as left cleanly, so the next start need not read every page. */
    void closeCleanly();
    /* Whether the last open() read every page (quick_check). */
    bool checkedOnOpen() const { return m_checkedOnOpen; }
    /* A cap on the file in pages, applied at open (0: none); how tests fill the disk. */
    void setMaxPages(int pages) { m_maxPages = pages; }
    // The SQLite message of the last failure, for logs.
    QString lastError() const { return m_error; }
    // Why the last open() gave Unwritable.
    OpenError openError() const { return m_openError; }
    /* Reads every page on open (quick_check); off once the file was found sound. */
    void setCheckOnOpen(bool check) { m_checkOnOpen = check; }

    // A run in use by a copy of the program: a lock that ends with the copy.
    void claimRun(std::int64_t run);
    void releaseRun(std::int64_t run);
    bool claimedElsewhere(std::int64_t run) const;

    /* Moves an unreadable file (and its -wal and -shm) aside; the new name, or empty. */
    QString moveAside();

    WriteStatus begin();
    WriteStatus commit();
    void rollback();
    // Writes the WAL to the disk (a power cut loses nothing committed before).
    WriteStatus sync();

    std::int64_t beginRun(std::int64_t time, const QString& table, WriteStatus& status);
    WriteStatus labelRun(std::int64_t run, const QString& table, const QString& note);
    /* A whole ended run of spins (oldest first, not empty) in the caller's
       transaction; its id, 0 on failure. */
    std::int64_t addRun(
        const std::vector<SpinRow>& spins, const QString& table, const QString& note, WriteStatus& status);
    WriteStatus setRunTable(std::int64_t run, const QString& table);
    /* boardRows: rows on the board after this spin. */
    WriteStatus addSpin(std::int64_t run, std::int64_t time, std::int32_t utcOffset, ResultKind code,
        const QString& source, std::int32_t boardRows);
    /* Marks the run's newest live spin taken back. */
    WriteStatus takeBack(std::int64_t run, std::int64_t time, std::int32_t boardRows);
    /* The run's last activity and its board rows (a restore continues it). */
    WriteStatus touchRun(std::int64_t run, std::int64_t time, std::int32_t boardRows);
    /* Replaces, removes or puts in a spin; the replaced row stays, marked
       removed, and the correction is kept with what the spin was. */
    WriteStatus correct(std::int64_t run, const CorrectionRecord& correction);
    /* Takes back the run's newest correction (the Ctrl+Z of the board). */
    WriteStatus takeBackCorrection(std::int64_t run, std::int64_t time, std::int32_t boardRows);
    /* boardRows: the rows the board showed before the clear. */
    WriteStatus endRun(std::int64_t run, std::int64_t time, std::int32_t boardRows);

    std::vector<RunInfo> runs();
    /* The run active last, other than `except` and runs another copy is
       writing, with a spin not taken back; runId 0 when none. */
    RunRoad latestRoad(std::int64_t except);
    /* A run's table; empty when it has none or is not there. */
    QString tableOf(std::int64_t run);
    /* How many live spins a run has. */
    qsizetype liveCount(std::int64_t run);
    /* Live spins of a run, oldest first. */
    std::vector<SpinRow> liveSpins(std::int64_t run);
    /* The live spins of the selected runs, counted (across.cpp). */
    AcrossCounts across(const AcrossSelection& selection);
    int userVersion();

private:
    bool exec(const char* sql);
    sqlite3_stmt* prepare(const char* sql);
    WriteStatus stepWrite(sqlite3_stmt* stmt);
    WriteStatus statusOf(int rc);
    OpenStatus classify(int rc);
    OpenStatus prepareLayout();
    OpenStatus unwritable(OpenError why, const QString& detail);
    bool openClaims();
    /* Numbers the run's rows 1, 2, 3, ... in their order (pos). */
    WriteStatus renumber(std::int64_t run);

    QString m_path;
    sqlite3* m_db{nullptr};
    QString m_error;
    int m_maxPages{0};
    OpenError m_openError{OpenError::None};
    bool m_checkOnOpen{true};
    bool m_checkedOnOpen{false};
    int m_claims{-1}; // the lock file of runs in use (road.db-runs)
    sqlite3_stmt* m_begin{nullptr};
    sqlite3_stmt* m_commit{nullptr};
    sqlite3_stmt* m_insertSpin{nullptr};
    sqlite3_stmt* m_touchRun{nullptr};
    sqlite3_stmt* m_takeBack{nullptr};
};

/* "road.db" beside the user's data: <data>/road-recorder. */
QString defaultFolder();
inline constexpr const char* kFileName = "road.db";

} // namespace rr::journal

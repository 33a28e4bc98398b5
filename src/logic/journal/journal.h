#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "logic/journal/journal_store.h"
#include "logic/model/recorder_model.h"

namespace rr::journal {

/* The run as CSV: "seq,time,code,animal,source,mark,table" and one line per spin;
   mark: "corrected", "inserted", "watched" (recorded by the watcher) or empty;
   table: the run's, on every line. */
QString csvOf(const std::vector<SpinRow>& spins, const QString& table = {});
/* The CSV's first line, and its lines for spins[first, end) (seq counts from first + 1). */
QString csvHeader();
QString csvRows(const std::vector<SpinRow>& spins, std::size_t first, std::size_t end, const QString& table = {});
/* The byte-order mark some spreadsheets need to read a CSV as UTF-8. */
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
/* ISO 8601 to the millisecond, with the offset where the spin was entered:
   2026-12-13T14:05:09.120+08:00 */
QString isoTime(std::int64_t msecs, std::int32_t utcOffset);

// What an import did: the new run, or why nothing was imported.
struct ImportResult
{
    std::int64_t runId{0}; // 0: nothing imported
    qsizetype spins{0};
    QString table;
    QString error; // "第 5 行：…", or why the file or the journal failed
};

// Every spin kept in an SQLite file, written by a thread of its own: the calls
// only queue, so no handler waits on the disk. The file is made on the first
// spin, never before. Answers to questions (a run, the list of runs) arrive
// later on the caller's thread. What cannot be written yet (another program
// holds the file, the disk is full, no permission) waits in memory, in order,
// and is written once it can be; meanwhile the notice names the cause, and it
// goes once everything is written. Only a file of a newer version turns
// journalling off for this start.
class Journal : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // When a file left by an earlier start is first checked (its cost grows with the file).
    enum class FileCheck {
        AtConstruction,
        WhenAsked, // checkFile(), or the first spin, whichever comes first
    };

    /* folder: where road.db lives (made on the first spin). clock: empty for the
       system's. maxPages: a cap on the file's size in 4 KiB pages (0: none). */
    explicit Journal(const QString& folder, Clock clock = {}, int maxPages = 0, QObject* parent = nullptr,
        FileCheck check = FileCheck::AtConstruction);
    // Writes what is queued, then closes the file.
    ~Journal() override;

    QString path() const { return m_path; }

    void recordSpin(ResultKind kind, SpinSource source);
    void takeBack();
    /* A correction of the run's spins (takenBack: the newest correction taken
       back); boardRows: the rows on the board after it. */
    void correct(const Correction& correction, std::int32_t boardRows, bool takenBack);
    // The same for a spin of an earlier run, not the one being written.
    void correctRun(std::int64_t runId, const Correction& correction, std::int32_t boardRows);
    /* Takes back the earlier run's newest correction; boardRows: its rows on the board after. */
    void takeBackRunCorrection(std::int64_t runId, std::int32_t boardRows);
    // The confirmed clear: the run ends; the next spin starts a new one.
    void endRun();
    /* Spins join runId from now on; boardRows: the rows it put back on the board. */
    void continueRun(std::int64_t runId, std::int32_t boardRows);
    /* The table of the run being written, if any, and of every run started
       after this call. Makes no file. */
    void setTable(const QString& table);
    // An earlier run's, or the current one's, table and note.
    void labelRun(std::int64_t runId, const QString& table, const QString& note);

    // The newest run before this start's own (empty when there is none).
    void previousRun(std::function<void(const RunRoad&)> done);
    // The live spins of the run being written, oldest first.
    void currentRun(std::function<void(const std::vector<SpinRow>&)> done);
    /* The same as CSV, made on the journal's thread; a run of more than
       maxSpins gives no text, only its number of spins. */
    void currentRunCsv(qsizetype maxSpins, std::function<void(const QString& csv, qsizetype spins)> done);
    void runs(std::function<void(const std::vector<RunInfo>&)> done);
    // Shared, so a run of millions is handed on without a copy on the caller's thread.
    using SharedSpins = std::shared_ptr<const std::vector<SpinRow>>;
    void runSpins(std::int64_t runId, std::function<void(const SharedSpins&)> done);
    // The hits, longest misses and days of the selected runs' live spins.
    void across(const AcrossSelection& selection, std::function<void(const AcrossCounts&)> done);

    /* Reads a CSV file (see readCsvRun) and writes it as a new ended run, all
       in one transaction, on the journal's thread: a file with any bad line,
       or a write that fails, imports nothing. The run takes the file's table,
       or `table` where the file names none; its note names the file. */
    void importCsv(const QString& path, const QString& table, std::function<void(const ImportResult&)> done);

    /* Checks a file left by an earlier start, off this thread; a bad one is
       reported (notice). Nothing is made when there is none. */
    void checkFile();

    /* Blocks until everything queued is written or waiting (tests and benchmarks). */
    void flush();
    /* How many changes wait to be written (tests). */
    int waiting() const;

signals:
    void notice(const QString& text);

private:
    using Op = std::function<void()>;
    // A change not yet written: applied in order, in one transaction.
    struct Change
    {
        enum class Kind { Spin, TakeBack, End, Continue, Correct, TakeBackCorrection, Table, Label } kind;
        std::int64_t time{0};
        std::int32_t utcOffset{0};
        ResultKind code{0};
        QString source;
        std::int64_t run{0}; // Continue; Correct, TakeBackCorrection: another run than the one written (0: that one)
        std::int32_t boardRows{0}; // Continue, Correct, TakeBackCorrection
        QString what; // Correct: "change", "remove" or "insert"
        std::int64_t spin{0}; // Correct
        QString table; // Spin: the table of a run it starts; Table, Label
        QString note; // Label
    };
    // Why changes wait; None while everything is written.
    enum class Cause { None, Busy, Full, Denied, Folder, NotAFolder, UnsafeFolder, Link, IsAFolder, NotAFile, Other };

    void queueCorrection(std::int64_t runId, const Correction& correction, std::int32_t boardRows);
    void post(Op op);
    void queue(Change change);
    void run();
    // Worker thread only.
    bool ensureOpen(bool create);
    // Writes every waiting change in one transaction; false when they still wait.
    bool writeWaiting();
    WriteStatus apply(
        const Change& change, std::int64_t& run, std::int32_t& boardRows, std::vector<std::int64_t>& claimed);
    void waitFor(Cause cause);
    QString causeText(Cause cause) const;
    void report(const QString& text);
    void say(const QString& text);
    template <class T> void answer(std::function<void(const T&)> done, T value);

    QString m_path;
    Clock m_clock;
    QString m_table; // this object's thread: what a new run is labelled with
    int m_maxPages{0};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Op> m_queue;
    bool m_busy{false};
    bool m_stop{false};
    std::atomic<int> m_waitingCount{0};

    // Owned by the worker thread.
    std::unique_ptr<JournalStore> m_store;
    enum class Mode { Closed, Open, Off } m_mode{Mode::Closed};
    std::int64_t m_run{0}; // as written
    std::int32_t m_boardRows{0};
    std::deque<Change> m_waiting;
    Cause m_cause{Cause::None};
    std::chrono::steady_clock::time_point m_retryAt{};
    bool m_checked{false}; // the file was checked page by page this start
    bool m_dirty{false}; // committed since the last sync
    bool m_noticeGiven{false};
    QString m_lastingNotice; // what stays said once the waiting is over

    std::thread m_thread; // last: starts once the rest is built
};

} // namespace rr::journal

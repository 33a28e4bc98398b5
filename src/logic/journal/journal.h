#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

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

/* The run as CSV: "seq,time,code,animal,source" and one line per spin. */
QString csvOf(const std::vector<SpinRow>& spins);
/* ISO 8601 with the offset where the spin was entered: 2026-12-13T14:05:09+08:00 */
QString isoTime(std::int64_t msecs, std::int32_t utcOffset);

// Every spin kept in an SQLite file, written by a thread of its own: the calls
// only queue, so no handler waits on the disk. The file is made on the first
// spin, never before. Answers to questions (a run, the list of runs) arrive
// later on the caller's thread. A file that cannot be used turns journalling
// off for this start and says why once (notice).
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
    // The confirmed clear: the run ends; the next spin starts a new one.
    void endRun();
    /* Spins join runId from now on; boardRows: the rows it put back on the board. */
    void continueRun(std::int64_t runId, std::int32_t boardRows);

    // The newest run before this start's own (empty when there is none).
    void previousRun(std::function<void(const RunRoad&)> done);
    // The live spins of the run being written, oldest first.
    void currentRun(std::function<void(const std::vector<SpinRow>&)> done);
    void runs(std::function<void(const std::vector<RunInfo>&)> done);
    void runSpins(std::int64_t runId, std::function<void(const std::vector<SpinRow>&)> done);

    /* Checks a file left by an earlier start, off this thread; a bad one is
       reported (notice). Nothing is made when there is none. */
    void checkFile();

    /* Blocks until everything queued is written (tests and benchmarks). */
    void flush();

signals:
    void notice(const QString& text);

private:
    using Op = std::function<void()>;
    void post(Op op);
    void run();
    // Worker thread only.
    bool ensureOpen(bool create);
    // Opens when needed and starts the batch's transaction.
    bool beginWrite(bool create);
    // False, and journalling off with a notice, when a write failed.
    bool check(WriteStatus status);
    void report(const QString& text);
    template <class T> void answer(std::function<void(const T&)> done, T value);

    QString m_path;
    Clock m_clock;
    int m_maxPages{0};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Op> m_queue;
    bool m_busy{false};
    bool m_stop{false};

    // Owned by the worker thread.
    std::unique_ptr<JournalStore> m_store;
    enum class Mode { Closed, Open, Off } m_mode{Mode::Closed};
    std::int64_t m_run{0};
    std::int32_t m_boardRows{0};
    bool m_dirty{false}; // committed since the last sync
    bool m_inTransaction{false};
    bool m_noticeGiven{false};

    std::thread m_thread; // last: starts once the rest is built
};

} // namespace rr::journal

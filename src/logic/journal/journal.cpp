/*
 * Keeps the spin journal on a worker thread of its own and writes the journal's CSV export. Each
 * public call runs on the owner's thread and only posts a closure to m_queue under m_mutex; most
 * of those closures add a Change to m_waiting. run() on m_thread swaps the whole queue out and
 * runs every closure, then writeWaiting() applies all waiting changes through apply() in one store
 * transaction. A batch that fails stays in m_waiting, and is tried again at m_retryAt while
 * waitFor() shows the cause as a notice. Questions write what waits first, then answer on the
 * owner's thread through answer(). Commits are synced at most once per kSyncInterval.
 */
#include "logic/journal/journal.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "logic/journal/csv_import.h"
#include "logic/journal/save_file.h"
#include "logic/road/statistics.h"

namespace rr::journal {
namespace {

// The cap on a run's boardRows in apply(): a spin at 45 rows gives 46, and a spin at 46 stays at
// 46.
constexpr std::int32_t kBoardRows = 46;
// A power cut loses at most this much of what was committed.
constexpr auto kSyncInterval = std::chrono::seconds(1);
// A file read whole into memory on import: far past any run anyone played.
constexpr qint64 kMaxImportBytes = qint64(1) << 30;
// How long quitting waits for a journal another program holds.
constexpr auto kLastTries = std::chrono::seconds(5);

// Quotes a field only when it holds a comma, a quote or a newline, and doubles each inner quote,
// so a"b is written as "a""b" and plain text passes through unchanged.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Local time without asking the time zone for every spin (about 20 µs each
// time): its offset is looked up once a minute.
Journal::Clock systemClock()
{
    // minute starts at the lowest qint64, so the first call always looks the offset up. now /
    // 60000 is the index of the current minute, and only a new index reads the offset again. An
    // offset that changes inside a minute is therefore picked up at the first call in the next
    // minute.
    return [minute = std::numeric_limits<qint64>::min(), offset = 0]() mutable {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now / 60000 != minute) {
            minute = now / 60000;
            offset = QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc();
        }
        return QDateTime::fromMSecsSinceEpoch(now, Qt::OffsetFromUTC, offset);
    };
}

} // namespace

// Formats the clock time at the fixed offset without a zone, then appends the sign and hh:mm
// itself. For example, 28800 s gives 480 minutes and "+08:00", -16200 gives "-04:30", and 0 gives
// "+00:00".
QString isoTime(std::int64_t msecs, std::int32_t utcOffset)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, utcOffset);
    // Qt writes a zero offset as "Z"; the same form for every offset reads better.
    const int minutes = std::abs(utcOffset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
        + (utcOffset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString csvHeader()
{
    return QStringLiteral("seq,time,code,animal,source,mark,table\n");
}

// end is clamped to spins.size(), and first >= end gives an empty string. seq is the index plus
// one, so rows taken from the middle keep their place in the run. The table field and its line end
// are built once per call, and the reserve guesses about 48 characters per row. An empty mark on
// an "auto" spin is written as "watched".
QString csvRows(const std::vector<SpinRow>& spins, std::size_t first, std::size_t end, const QString& table)
{
    const QString tableField = QLatin1Char(',') + csvField(table) + QLatin1Char('\n');
    end = std::min(end, spins.size());
    QString text;
    if (first >= end)
        return text;
    text.reserve(static_cast<qsizetype>(end - first) * 48);
    for (std::size_t i = first; i < end; ++i) {
        const SpinRow& spin = spins[i];
        text += QString::number(static_cast<qulonglong>(i) + 1) + QLatin1Char(',') + isoTime(spin.time, spin.utcOffset)
            + QLatin1Char(',') + QString::number(spin.code) + QLatin1Char(',') + kindName(spin.code) + QLatin1Char(',')
            + csvField(spin.source) + QLatin1Char(',')
            + (spin.mark.isEmpty() && spin.source == QLatin1String("auto") ? QStringLiteral("watched") : spin.mark)
            + tableField;
    }
    return text;
}

// The header followed by every spin's row.
QString csvOf(const std::vector<SpinRow>& spins, const QString& table)
{
    return csvHeader() + csvRows(spins, 0, spins.size(), table);
}

// m_thread is declared last, so the worker starts only after every other member is built. An empty
// clock falls back to systemClock().
Journal::Journal(const QString& folder, Clock clock, int maxPages, QObject* parent, FileCheck check) :
    QObject(parent),
    m_path(folder + QLatin1Char('/') + QLatin1String(kFileName)),
    m_clock(clock ? std::move(clock) : systemClock()),
    m_maxPages(maxPages),
    m_thread([this] { run(); })
{
    // A file left by an earlier start is checked off this thread, so a bad one
    // is reported at start-up; a missing one is not made.
    if (check == FileCheck::AtConstruction)
        checkFile();
}

// Runs ensureOpen(false) on the worker thread. It never creates a file, so a missing file is left
// missing and a bad one is reported through report().
void Journal::checkFile()
{
    post([this] { ensureOpen(false); });
}

// m_stop is set under the mutex, so run() sees it in the same check as an empty queue. join()
// waits for the worker's last tries, which can take up to kLastTries, and for the store to close.
Journal::~Journal()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Journal::post(Op op)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_mutex);
        wasEmpty = m_queue.empty();
        m_queue.push_back(std::move(op));
    }
    // The writer only sleeps on an empty queue: waking it again costs a system call for nothing.
    if (wasEmpty)
        m_wake.notify_one();
}

// run() notifies m_idle only when it finds the queue empty and clears m_busy. Changes that failed
// and still wait in m_waiting do not hold flush() up.
void Journal::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

int Journal::waiting() const
{
    return m_waitingCount.load();
}

// The change is appended on the worker thread, so only that thread ever touches m_waiting.
// m_waitingCount is an atomic copy of its size for waiting().
void Journal::queue(Change change)
{
    post([this, change = std::move(change)] {
        m_waiting.push_back(change);
        m_waitingCount = static_cast<int>(m_waiting.size());
    });
}

// Time and offset are taken when the call is made, so a spin keeps its own time even when it is
// written later. The table is m_table as it stands at this call.
void Journal::recordSpin(ResultKind kind, SpinSource source)
{
    const QDateTime now = m_clock();
    queue({.kind = Change::Kind::Spin,
        .time = now.toMSecsSinceEpoch(),
        .utcOffset = now.offsetFromUtc(),
        .code = kind,
        .source = sourceName(source),
        .table = m_table});
}

void Journal::takeBack()
{
    queue({.kind = Change::Kind::TakeBack, .time = m_clock().toMSecsSinceEpoch()});
}

// run 0 in the queued change means the run being written. When takenBack is set, only the board
// rows travel with it and the correction itself is ignored.
void Journal::correct(const Correction& correction, std::int32_t boardRows, bool takenBack)
{
    if (takenBack) {
        queue(
            {.kind = Change::Kind::TakeBackCorrection, .time = m_clock().toMSecsSinceEpoch(), .boardRows = boardRows});
        return;
    }
    queueCorrection(0, correction, boardRows);
}

// A runId of 0 is ignored, because in a Change 0 means the current run and not an earlier one.
void Journal::correctRun(std::int64_t runId, const Correction& correction, std::int32_t boardRows)
{
    if (runId != 0)
        queueCorrection(runId, correction, boardRows);
}

void Journal::takeBackRunCorrection(std::int64_t runId, std::int32_t boardRows)
{
    if (runId != 0)
        queue({.kind = Change::Kind::TakeBackCorrection,
            .time = m_clock().toMSecsSinceEpoch(),
            .run = runId,
            .boardRows = boardRows});
}

// Any kind that is neither Change nor Remove is queued as "insert".
void Journal::queueCorrection(std::int64_t runId, const Correction& correction, std::int32_t boardRows)
{
    const QDateTime now = m_clock();
    const char* what = correction.what == CorrectionKind::Change ? "change"
        : correction.what == CorrectionKind::Remove              ? "remove"
                                                                 : "insert";
    queue({.kind = Change::Kind::Correct,
        .time = now.toMSecsSinceEpoch(),
        .utcOffset = now.offsetFromUtc(),
        .code = correction.kind,
        .source = sourceName(correction.source),
        .run = runId,
        .boardRows = boardRows,
        .what = QString::fromLatin1(what),
        .spin = correction.spin});
}

void Journal::endRun()
{
    queue({.kind = Change::Kind::End, .time = m_clock().toMSecsSinceEpoch()});
}

void Journal::continueRun(std::int64_t runId, std::int32_t boardRows)
{
    queue(
        {.kind = Change::Kind::Continue, .time = m_clock().toMSecsSinceEpoch(), .run = runId, .boardRows = boardRows});
}

// m_table changes at once on this thread, so later spins carry the new table. The posted check
// runs on the worker: with no run written and nothing waiting, there is no run to relabel.
// Otherwise a Table change is queued behind the waiting ones, and apply() sets it on whatever run
// is current by then.
void Journal::setTable(const QString& table)
{
    if (table == m_table)
        return;
    m_table = table;
    // Only a run being written is relabelled; with none, the next spin carries the table.
    post([this, table] {
        if (m_run == 0 && m_waiting.empty())
            return;
        m_waiting.push_back({.kind = Change::Kind::Table, .table = table});
        m_waitingCount = static_cast<int>(m_waiting.size());
    });
}

// Only positive run ids are labelled.
void Journal::labelRun(std::int64_t runId, const QString& table, const QString& note)
{
    if (runId > 0)
        queue({.kind = Change::Kind::Label, .run = runId, .table = table, .note = note});
}

// Waiting changes are written first, so the answer reflects every earlier call. When the file is
// missing or unusable, the answer is an empty RunRoad.
void Journal::previousRun(std::function<void(const RunRoad&)> done)
{
    post([this, done = std::move(done)] {
        writeWaiting();
        answer(done, ensureOpen(false) ? m_store->latestRoad(m_run) : RunRoad{});
    });
}

void Journal::currentRun(std::function<void(const std::vector<SpinRow>&)> done)
{
    post([this, done = std::move(done)] {
        writeWaiting();
        answer(done, m_run != 0 && ensureOpen(false) ? m_store->liveSpins(m_run) : std::vector<SpinRow>{});
    });
}

// The pair is built on the worker and unpacked into done's two arguments on the owner's thread.
// When the count is above maxSpins, the text stays empty and only the count is sent.
void Journal::currentRunCsv(qsizetype maxSpins, std::function<void(const QString&, qsizetype)> done)
{
    using Answer = std::pair<QString, qsizetype>;
    post([this, maxSpins, done = std::move(done)] {
        writeWaiting();
        Answer result;
        if (m_run != 0 && ensureOpen(false)) {
            // Counted first: a run too long for the clipboard is never read into memory.
            result.second = m_store->liveCount(m_run);
            if (result.second <= maxSpins)
                result.first = csvOf(m_store->liveSpins(m_run), m_store->tableOf(m_run));
        }
        answer<Answer>([done](const Answer& a) { done(a.first, a.second); }, std::move(result));
    });
}

void Journal::runs(std::function<void(const std::vector<RunInfo>&)> done)
{
    post([this, done = std::move(done)] {
        writeWaiting();
        std::vector<RunInfo> runs = ensureOpen(false) ? m_store->runs() : std::vector<RunInfo>{};
        for (RunInfo& info : runs)
            info.current = info.id == m_run;
        answer(done, std::move(runs));
    });
}

// The vector is built on the worker thread and handed over behind a shared pointer to const.
void Journal::runSpins(std::int64_t runId, std::function<void(const SharedSpins&)> done)
{
    post([this, runId, done = std::move(done)] {
        writeWaiting();
        answer(done,
            std::make_shared<const std::vector<SpinRow>>(
                ensureOpen(false) ? m_store->liveSpins(runId) : std::vector<SpinRow>{}));
    });
}

// now is read on the caller's thread, because m_clock is only used there; it dates every spin of
// the file that has no time. The checks run in order: readable plain file, size, parse, journal
// open. The run is then written in one transaction.
void Journal::importCsv(const QString& path, const QString& table, std::function<void(const ImportResult&)> done)
{
    const QDateTime now = m_clock();
    post([this, path, table, now, done = std::move(done)] {
        writeWaiting();
        ImportResult result;
        // Only a plain file: a pipe or a device would hold this thread (and every spin) or never end.
        const QFileInfo info(path);
        QFile file(path);
        // Opened only when it can be a plain file: opening a pipe waits for a writer.
        const bool mayBePlain = !info.exists() || info.isFile();
        if (mayBePlain && !file.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("无法读取文件：") + causeOfError(errno);
        } else if (!mayBePlain || file.isSequential()) {
            result.error = QStringLiteral("无法读取文件：不是普通文件");
        } else if (file.size() > kMaxImportBytes) {
            result.error = QStringLiteral("文件太大（超过 1 GB），未导入");
        }
        if (!result.error.isEmpty()) {
            answer(done, std::move(result));
            return;
        }
        CsvRun read = readCsvRun(file.readAll(), now.toMSecsSinceEpoch(), now.offsetFromUtc());
        if (!read.error.isEmpty()) {
            result.error = read.error;
            answer(done, std::move(result));
            return;
        }
        // A table named in the file wins over the one passed in.
        result.table = read.table.isEmpty() ? table : read.table;
        if (!ensureOpen(true)) {
            // With the journal off, the text says that nothing is recorded this time; otherwise it
            // is the current cause. When no cause is set, a generic open failure is reported.
            result.error = m_mode == Mode::Off ? QStringLiteral("本次不记历史，无法导入") : causeText(m_cause);
            if (result.error.isEmpty())
                result.error = QStringLiteral("历史文件无法打开");
            answer(done, std::move(result));
            return;
        }
        const QString note = QStringLiteral("导入自 ") + QFileInfo(path).fileName();
        WriteStatus status = m_store->begin();
        std::int64_t id = 0;
        if (status == WriteStatus::Ok)
            id = m_store->addRun(read.spins, result.table, note, status);
        if (status == WriteStatus::Ok)
            status = m_store->commit();
        if (status != WriteStatus::Ok) {
            // One transaction: nothing of the file stays.
            m_store->rollback();
            result.error = QStringLiteral("写入历史失败（%1），未导入").arg(m_store->lastError());
            answer(done, std::move(result));
            return;
        }
        // Marks the commit for the next sync in run().
        m_dirty = true;
        result.runId = id;
        result.spins = static_cast<qsizetype>(read.spins.size());
        answer(done, std::move(result));
    });
}

void Journal::across(const AcrossSelection& selection, std::function<void(const AcrossCounts&)> done)
{
    post([this, selection, done = std::move(done)] {
        writeWaiting();
        answer(done, ensureOpen(false) ? m_store->across(selection) : AcrossCounts{});
    });
}

template <class T> void Journal::answer(std::function<void(const T&)> done, T value)
{
    // Delivered on this object's thread; dropped if the journal goes first.
    QMetaObject::invokeMethod(
        this, [done = std::move(done), value = std::move(value)] { done(value); }, Qt::QueuedConnection);
}

// Emits through a queued call, so notice is emitted on this object's thread and never on the
// worker.
void Journal::say(const QString& text)
{
    QMetaObject::invokeMethod(
        this, [this, text] { emit notice(text); }, Qt::QueuedConnection);
}

// Said once, and it stays said: a file set aside, a file of a newer version.
void Journal::report(const QString& text)
{
    // Only the first text is kept. While a write cause is shown it is not said yet;
    // waitFor(Cause::None) says it once the waiting ends.
    if (m_noticeGiven)
        return;
    m_noticeGiven = true;
    m_lastingNotice = text;
    if (m_cause == Cause::None)
        say(text);
}

QString Journal::causeText(Cause cause) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    // The cause first and the path last: a long path is what the line may cut.
    const auto kept = [](const QString& what, const QString& path) {
        return what + tr("，未写入的局留在内存，能写时补写") + (path.isEmpty() ? QString() : tr("：") + path);
    };
    switch (cause) {
    case Cause::None:
        return {};
    case Cause::Busy:
        return tr("历史文件被另一个程序锁住，未写入的局在内存中等待");
    case Cause::Full:
        return kept(tr("磁盘已满，历史暂停写入"), {});
    case Cause::Denied:
        return kept(tr("历史文件没有写入权限"), m_path);
    case Cause::Folder:
        return kept(tr("历史文件夹无法写入"), folder);
    case Cause::NotAFolder:
        return kept(tr("历史文件夹的位置是一个文件"), folder);
    case Cause::UnsafeFolder:
        return kept(tr("历史文件夹不是本用户独有（属于他人、他人可写或是符号链接）"), folder);
    case Cause::Link:
        return kept(tr("历史文件是符号链接，不跟随"), m_path);
    case Cause::IsAFolder:
        return kept(tr("历史文件的位置是一个文件夹"), m_path);
    case Cause::NotAFile:
        return kept(tr("历史文件不是普通文件"), m_path);
    case Cause::Other:
        return kept(tr("历史写入失败（%1）").arg(m_store ? m_store->lastError() : QString()), {});
    }
    return {};
}

// The retry time is reset on every call, but the notice changes only when the cause does. Clearing
// to None restores m_lastingNotice, which may be empty.
void Journal::waitFor(Cause cause)
{
    using namespace std::chrono_literals;
    // Busy: the wait was spent in SQLite's busy handler; go again at once.
    m_retryAt = std::chrono::steady_clock::now() + (cause == Cause::Busy ? 50ms : 2s);
    if (cause == m_cause)
        return;
    m_cause = cause;
    say(cause == Cause::None ? m_lastingNotice : causeText(cause));
}

// Open returns true at once and Off returns false at once. The store is made once and then reused
// across reopenings. The full page check is asked for only until the first successful open this
// start.
bool Journal::ensureOpen(bool create)
{
    if (m_mode == Mode::Open)
        return true;
    if (m_mode == Mode::Off)
        return false;
    if (!m_store) {
        m_store = std::make_unique<JournalStore>(m_path);
        m_store->setMaxPages(m_maxPages);
    }
    // Every page is read once per start; opening again after a passing cause only reads the header.
    m_store->setCheckOnOpen(!m_checked);
    switch (m_store->open(create)) {
    case OpenStatus::Ok:
        m_mode = Mode::Open;
        m_checked = true;
        // With changes waiting, the cause stays until writeWaiting() has written them and clears
        // it there.
        if (m_waiting.empty() && m_cause != Cause::None)
            waitFor(Cause::None);
        return true;
    case OpenStatus::Missing:
        return false;
    case OpenStatus::Newer:
        m_mode = Mode::Off;
        report(tr("历史文件来自新版本，本次不记历史：%1").arg(m_path));
        return false;
    case OpenStatus::Unwritable:
        switch (m_store->openError()) {
        case OpenError::Busy:
            // Only said while changes wait.
            if (!m_waiting.empty())
                waitFor(Cause::Busy);
            return false;
        case OpenError::Full:
            waitFor(Cause::Full);
            return false;
        case OpenError::Denied:
            waitFor(Cause::Denied);
            return false;
        case OpenError::Folder:
            waitFor(Cause::Folder);
            return false;
        case OpenError::NotAFolder:
            waitFor(Cause::NotAFolder);
            return false;
        case OpenError::UnsafeFolder:
            waitFor(Cause::UnsafeFolder);
            return false;
        case OpenError::Link:
            waitFor(Cause::Link);
            return false;
        case OpenError::IsAFolder:
            waitFor(Cause::IsAFolder);
            return false;
        case OpenError::NotAFile:
            waitFor(Cause::NotAFile);
            return false;
        case OpenError::None:
        case OpenError::Other:
            waitFor(Cause::Other);
            return false;
        }
        return false;
    case OpenStatus::Unreadable:
        break;
    }
    // Never deleted: kept under another name, and a new file starts with the next spin.
    const QString aside = m_store->moveAside();
    if (aside.isEmpty()) {
        m_mode = Mode::Off;
        report(tr("历史文件无法读取也无法改名，本次不记历史：%1").arg(m_path));
        return false;
    }
    report(tr("历史文件无法读取，已改名保留为 %1，新的历史从下一局开始").arg(QFileInfo(aside).fileName()));
    // With create false (a check or a question), nothing is made here, and the next write opens a
    // new file. With create true, the recursion opens the new file, still fully checked because
    // m_checked stays false.
    return create && ensureOpen(true);
}

// Works on copies of the run and its rows, so a batch that fails leaves m_run and m_boardRows as
// they were. claimed collects every run claimed in the batch, so it can be released again.
WriteStatus Journal::apply(
    const Change& change, std::int64_t& run, std::int32_t& boardRows, std::vector<std::int64_t>& claimed)
{
    switch (change.kind) {
    case Change::Kind::Spin: {
        // With no current run, a spin starts one under its table and resets the rows. If the start
        // fails, its status aborts the batch.
        if (run == 0) {
            WriteStatus status = WriteStatus::Ok;
            run = m_store->beginRun(change.time, change.table, status);
            boardRows = 0;
            if (status != WriteStatus::Ok)
                return status;
            // Claimed before its commit makes it visible to another copy.
            m_store->claimRun(run);
            claimed.push_back(run);
        }
        boardRows = std::min(kBoardRows, boardRows + 1);
        return m_store->addSpin(run, change.time, change.utcOffset, change.code, change.source, boardRows);
    }
    case Change::Kind::TakeBack:
        // Rows never drop below 0. With no run, nothing is written, but the rows still follow.
        boardRows = std::max(0, boardRows - 1);
        return run != 0 ? m_store->takeBack(run, change.time, boardRows) : WriteStatus::Ok;
    case Change::Kind::End: {
        // run and rows are reset even with no run, so the next spin always starts a new run.
        const WriteStatus status = run != 0 ? m_store->endRun(run, change.time, boardRows) : WriteStatus::Ok;
        run = 0;
        boardRows = 0;
        return status;
    }
    case Change::Kind::Correct:
        // Only a correction of the current run moves the rows kept for it. The target is
        // change.run, or else the current run; with neither, nothing is written.
        if (change.run == 0)
            boardRows = change.boardRows;
        return (change.run != 0 ? change.run : run) != 0 ? m_store->correct(change.run != 0 ? change.run : run,
                   {.what = change.what,
                       .spin = change.spin,
                       .code = change.code,
                       .source = change.source,
                       .time = change.time,
                       .utcOffset = change.utcOffset,
                       .boardRows = change.boardRows})
                                                         : WriteStatus::Ok;
    case Change::Kind::TakeBackCorrection:
        // An earlier run's take-back leaves the current run's rows alone.
        if (change.run != 0)
            return m_store->takeBackCorrection(change.run, change.time, change.boardRows);
        boardRows = change.boardRows;
        return run != 0 ? m_store->takeBackCorrection(run, change.time, change.boardRows) : WriteStatus::Ok;
    case Change::Kind::Continue:
        // From here on, spins join runId with the rows it put back. The run is claimed like a
        // newly started one.
        run = change.run;
        boardRows = change.boardRows;
        m_store->claimRun(run);
        claimed.push_back(run);
        // Active now, so the next start finds this run and not one left empty before it.
        return m_store->touchRun(run, change.time, boardRows);
    case Change::Kind::Table:
        return run != 0 ? m_store->setRunTable(run, change.table) : WriteStatus::Ok;
    case Change::Kind::Label:
        return m_store->labelRun(change.run, change.table, change.note);
    }
    // Reached only by a kind value outside the enum; it fails the batch.
    return WriteStatus::Failed;
}

bool Journal::writeWaiting()
{
    // Empty means done. With the journal off, the changes stay in memory and false is returned.
    if (m_waiting.empty() || m_mode == Mode::Off)
        return m_waiting.empty();
    if (!ensureOpen(true))
        return false;
    std::int64_t run = m_run;
    std::int32_t boardRows = m_boardRows;
    std::vector<std::int64_t> claimed;
    WriteStatus status = m_store->begin();
    // Stops at the first failing change, so no later change is tried against a partial state.
    for (auto change = m_waiting.begin(); status == WriteStatus::Ok && change != m_waiting.end(); ++change)
        status = apply(*change, run, boardRows, claimed);
    if (status == WriteStatus::Ok)
        status = m_store->commit();
    if (status != WriteStatus::Ok) {
        // Nothing of this batch is in the file; it all waits, in order, for the next try.
        m_store->rollback();
        // Runs claimed in this batch are released, except m_run, which was held before the batch.
        for (std::int64_t id : claimed) {
            if (id != m_run)
                m_store->releaseRun(id);
        }
        switch (status) {
        // Busy and Full keep the store open for the retry.
        case WriteStatus::Busy:
            waitFor(Cause::Busy);
            break;
        case WriteStatus::Full:
            waitFor(Cause::Full);
            break;
        case WriteStatus::Denied:
        case WriteStatus::Failed:
        case WriteStatus::Ok:
            // Opened again for the next try: the cause may be gone by then.
            m_store->close();
            m_mode = Mode::Closed;
            waitFor(status == WriteStatus::Denied ? Cause::Denied : Cause::Other);
            break;
        }
        return false;
    }
    // Releases runs this batch claimed that are no longer current. For example, a spin starting
    // run A, then End, then a spin starting run B releases A and keeps B. A replaced m_run is
    // released too.
    for (std::int64_t id : claimed) {
        if (id != run)
            m_store->releaseRun(id);
    }
    if (m_run != run)
        m_store->releaseRun(m_run);
    m_run = run;
    m_boardRows = boardRows;
    m_waiting.clear();
    m_waitingCount = 0;
    m_dirty = true;
    if (m_cause != Cause::None)
        waitFor(Cause::None);
    return true;
}

// The mutex is held except while closures run or a write or sync is made. When the queue is empty,
// the worker marks itself idle and exits only then, so every posted closure runs before stopping.
void Journal::run()
{
    using Clock = std::chrono::steady_clock;
    auto lastSync = Clock::now();
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            m_busy = false;
            m_idle.notify_all();
            if (m_stop)
                break;
            const bool retry = !m_waiting.empty() && m_mode != Mode::Off;
            const auto wake = [this] { return !m_queue.empty() || m_stop; };
            if (retry || m_dirty) {
                // The earlier of the two deadlines wins. For example, a retry due in 2 s and a
                // sync last made 0.3 s ago wake it in 0.7 s, and each condition is then checked on
                // its own.
                const auto until = retry && m_dirty ? std::min(m_retryAt, lastSync + kSyncInterval)
                    : retry                         ? m_retryAt
                                                    : lastSync + kSyncInterval;
                // false means the deadline passed with nothing posted. A post instead falls
                // through to continue and is handled as a batch.
                if (!m_wake.wait_until(lock, until, wake)) {
                    m_busy = true;
                    lock.unlock();
                    if (retry && Clock::now() >= m_retryAt)
                        writeWaiting();
                    if (m_dirty && Clock::now() - lastSync >= kSyncInterval) {
                        // A checkpoint that cannot be made now is made by a later one.
                        if (m_mode == Mode::Open)
                            m_store->sync();
                        m_dirty = false;
                        lastSync = Clock::now();
                    }
                    lock.lock();
                }
            } else {
                m_wake.wait(lock, wake);
            }
            continue;
        }
        // The swap takes every posted closure in one step, and they run unlocked, so post() never
        // waits on a write.
        std::deque<Op> batch;
        batch.swap(m_queue);
        m_busy = true;
        lock.unlock();
        for (Op& op : batch)
            op();
        // One transaction per batch: a busy queue costs one commit, not one per spin.
        writeWaiting();
        // Syncs only an open store; otherwise m_dirty stays set for a later pass.
        if (m_dirty && Clock::now() - lastSync >= kSyncInterval && m_mode == Mode::Open) {
            m_store->sync();
            m_dirty = false;
            lastSync = Clock::now();
        }
        lock.lock();
    }
    lock.unlock();
    // The last tries: a file another program holds for a moment is waited for a
    // little longer, so that quitting then loses no spin; what still cannot be
    // written is said where someone may read it.
    const auto giveUp = Clock::now() + kLastTries;
    while (!writeWaiting() && m_cause == Cause::Busy && m_mode != Mode::Off && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!m_waiting.empty()) {
        std::fprintf(stderr, "road-recorder: %d changes could not be written to the journal %s: %s\n",
            static_cast<int>(m_waiting.size()), qPrintable(m_path),
            qPrintable(m_mode == Mode::Off ? m_lastingNotice : causeText(m_cause)));
    }
    // The current run is released and the store closed and destroyed on this worker thread.
    if (m_store) {
        m_store->releaseRun(m_run);
        m_store->closeCleanly();
    }
    m_store.reset();
}

} // namespace rr::journal

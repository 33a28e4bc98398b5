#include "logic/journal/journal.h"

#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <limits>

#include "logic/road/statistics.h"

namespace rr::journal {
namespace {

constexpr std::int32_t kBoardRows = 46;
// A power cut loses at most this much of what was committed.
constexpr auto kSyncInterval = std::chrono::seconds(1);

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

QString isoTime(std::int64_t msecs, std::int32_t utcOffset)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, utcOffset);
    // Qt writes a zero offset as "Z"; the same form for every offset reads better.
    const int minutes = std::abs(utcOffset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (utcOffset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString csvOf(const std::vector<SpinRow>& spins)
{
    QString text = QStringLiteral("seq,time,code,animal,source\n");
    text.reserve(static_cast<qsizetype>(spins.size()) * 48 + text.size());
    int seq = 0;
    for (const SpinRow& spin : spins) {
        text += QString::number(++seq) + QLatin1Char(',') + isoTime(spin.time, spin.utcOffset) + QLatin1Char(',')
            + QString::number(spin.code) + QLatin1Char(',') + kindName(spin.code) + QLatin1Char(',')
            + csvField(spin.source) + QLatin1Char('\n');
    }
    return text;
}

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

void Journal::checkFile()
{
    post([this] { ensureOpen(false); });
}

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

void Journal::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void Journal::recordSpin(ResultKind kind, SpinSource source)
{
    const QDateTime now = m_clock();
    post([this, kind, name = sourceName(source), time = now.toMSecsSinceEpoch(), offset = now.offsetFromUtc()] {
        if (!beginWrite(true))
            return;
        if (m_run == 0) {
            WriteStatus status = WriteStatus::Ok;
            m_run = m_store->beginRun(time, status);
            m_boardRows = 0;
            if (!check(status))
                return;
        }
        m_boardRows = std::min(kBoardRows, m_boardRows + 1);
        check(m_store->addSpin(m_run, time, offset, kind, name, m_boardRows));
    });
}

void Journal::takeBack()
{
    post([this, time = m_clock().toMSecsSinceEpoch()] {
        m_boardRows = std::max(0, m_boardRows - 1);
        if (m_run != 0 && beginWrite(false))
            check(m_store->takeBack(m_run, time, m_boardRows));
    });
}

void Journal::endRun()
{
    post([this, time = m_clock().toMSecsSinceEpoch()] {
        if (m_run != 0 && beginWrite(false))
            check(m_store->endRun(m_run, time, m_boardRows));
        m_run = 0;
        m_boardRows = 0;
    });
}

void Journal::continueRun(std::int64_t runId, std::int32_t boardRows)
{
    post([this, runId, boardRows, time = m_clock().toMSecsSinceEpoch()] {
        m_run = runId;
        m_boardRows = boardRows;
        // Active now, so the next start finds this run and not one left empty before it.
        if (beginWrite(false))
            check(m_store->touchRun(m_run, time, m_boardRows));
    });
}

void Journal::previousRun(std::function<void(const RunRoad&)> done)
{
    post([this, done = std::move(done)] { answer(done, ensureOpen(false) ? m_store->latestRoad(m_run) : RunRoad{}); });
}

void Journal::currentRun(std::function<void(const std::vector<SpinRow>&)> done)
{
    post([this, done = std::move(done)] {
        answer(done, m_run != 0 && ensureOpen(false) ? m_store->liveSpins(m_run) : std::vector<SpinRow>{});
    });
}

void Journal::runs(std::function<void(const std::vector<RunInfo>&)> done)
{
    post(
        [this, done = std::move(done)] { answer(done, ensureOpen(false) ? m_store->runs() : std::vector<RunInfo>{}); });
}

void Journal::runSpins(std::int64_t runId, std::function<void(const std::vector<SpinRow>&)> done)
{
    post([this, runId, done = std::move(done)] {
        answer(done, ensureOpen(false) ? m_store->liveSpins(runId) : std::vector<SpinRow>{});
    });
}

template <class T> void Journal::answer(std::function<void(const T&)> done, T value)
{
    // Delivered on this object's thread; dropped if the journal goes first.
    QMetaObject::invokeMethod(
        this, [done = std::move(done), value = std::move(value)] { done(value); }, Qt::QueuedConnection);
}

void Journal::report(const QString& text)
{
    if (m_noticeGiven)
        return;
    m_noticeGiven = true;
    QMetaObject::invokeMethod(
        this, [this, text] { emit notice(text); }, Qt::QueuedConnection);
}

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
    switch (m_store->open(create)) {
    case OpenStatus::Ok:
        m_mode = Mode::Open;
        return true;
    case OpenStatus::Missing:
        return false;
    case OpenStatus::Newer:
        m_mode = Mode::Off;
        report(tr("历史文件来自新版本，本次不记历史：%1").arg(m_path));
        return false;
    case OpenStatus::Unwritable:
        m_mode = Mode::Off;
        report(tr("历史文件夹无法写入，本次不记历史：%1").arg(QFileInfo(m_path).absolutePath()));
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
    return create && ensureOpen(true);
}

bool Journal::beginWrite(bool create)
{
    if (!ensureOpen(create))
        return false;
    if (m_inTransaction)
        return true;
    return m_inTransaction = check(m_store->begin());
}

bool Journal::check(WriteStatus status)
{
    if (status == WriteStatus::Ok)
        return true;
    // What was committed stays; only this batch is lost, and nothing after it is tried.
    m_store->rollback();
    m_store->close();
    m_inTransaction = false;
    m_mode = Mode::Off;
    m_run = 0;
    if (status == WriteStatus::Full)
        report(tr("磁盘已满，已停止记历史；已记下的不会丢失"));
    else
        report(tr("历史写入失败，已停止记历史；已记下的不会丢失（%1）").arg(m_store->lastError()));
    return false;
}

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
            if (m_dirty) {
                if (!m_wake.wait_until(lock, lastSync + kSyncInterval, [this] { return !m_queue.empty() || m_stop; })) {
                    if (m_mode == Mode::Open)
                        check(m_store->sync());
                    m_dirty = false;
                    lastSync = Clock::now();
                }
            } else {
                m_wake.wait(lock, [this] { return !m_queue.empty() || m_stop; });
            }
            continue;
        }
        std::deque<Op> batch;
        batch.swap(m_queue);
        m_busy = true;
        lock.unlock();
        // One transaction per batch: a busy queue costs one commit, not one per spin.
        for (Op& op : batch)
            op();
        if (m_inTransaction) {
            m_inTransaction = false;
            if (check(m_store->commit()))
                m_dirty = true;
        }
        if (m_dirty && Clock::now() - lastSync >= kSyncInterval && m_mode == Mode::Open) {
            check(m_store->sync());
            m_dirty = false;
            lastSync = Clock::now();
        }
        lock.lock();
    }
    lock.unlock();
    m_store.reset();
}

} // namespace rr::journal

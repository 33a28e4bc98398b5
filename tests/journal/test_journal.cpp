/*
 * Exercises the spin journal end to end. A Start bundles a RecorderModel, a Journal on a folder
 * and the JournalLink joining them, plays short scripts of spins, undos, clears and table names
 * into the model, then reads the result back in one of three ways: the journal's callbacks, a
 * separate JournalStore, or raw SQLite queries. A shared step clock gives each journal event its
 * own second, so run ends and CSV times follow from the script. init gives every test a fresh data
 * folder and a reset clock, and cleanup undoes an immutable flag or tmpfs mount a failed row may
 * leave. Other tests build older schema layouts, damaged files, held locks, full disks and bad
 * permissions by hand, then check migration, recovery and the notices the journal emits.
 */
#include <QtTest>

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "logic/journal/journal.h"
#include "logic/journal/journal_link.h"
#include "logic/journal/journal_store.h"
#include "logic/model/recorder_model.h"
#include "logic/road/statistics.h"

using namespace rr;
using namespace rr::journal;

namespace {

// Spins one second apart from a fixed moment at UTC+8, on through later starts.
qint64 g_tick = 0;
// Each call returns the next whole second after 14:00 at +08:00 and advances g_tick, so the n-th
// clock reading after init is 14:00 plus n seconds. runEndAndBoardRows relies on one reading per
// recorded spin, per undo that found a spin and per clear.
struct StepClock
{
    QDateTime operator()() const
    {
        const QDateTime start(QDate(2026, 12, 13), QTime(14, 0), Qt::OffsetFromUTC, 8 * 3600);
        return start.addSecs(g_tick++);
    }
};

// Kinds that differ from row to row, so a shifted board shows.
ResultKind kindAt(int i)
{
    static constexpr ResultKind cycle[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 3, 6, 2, 5};
    // The index must not be negative, since the remainder would then point before the array;
    // callers pass a spin counter or a loop index counting up from zero. For example kindAt(4) is
    // 5, and kindAt(13) wraps to kindAt(0), which is 1.
    return cycle[i % std::size(cycle)];
}

// One start of the program: the model, the journal on `folder` and the link.
struct Start
{
    // Members are built in declaration order (model, journal, link), so the link is made from a
    // live model and journal. They are destroyed in reverse, link first and the journal before the
    // model, and the tests treat that destruction as the program quitting.
    explicit Start(const QString& folder, int maxPages = 0) :
        journal(folder, StepClock{}, maxPages), link(model, journal)
    { }
    // "r60 u3 c r2": record 60, undo 3, clear, record 2; "a5": record 5 as the watcher does;
    // "tA": the table is named A from now on.
    void play(const QString& script)
    {
        // Steps are split on single spaces with empty pieces dropped, so an empty script plays
        // nothing. The first letter of a step picks the action and the rest is a count.
        for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A table step is handled before any count is parsed, because its rest is a name; "t"
            // alone sets an empty name.
            if (step[0] == QLatin1Char('t')) {
                journal.setTable(step.mid(1));
                continue;
            }
            // A bare letter such as "u" acts once, while "u5" repeats the undo five times. Undos
            // past an empty board are left for the model to ignore.
            const int n = step.size() > 1 ? step.mid(1).toInt() : 1;
            for (int i = 0; i < n; ++i) {
                // Only recorded spins advance the counter, so kinds follow kindAt in entry order
                // across steps; "r3 u1 r1" records kindAt(0..2) and then kindAt(3), not kindAt(2)
                // again.
                if (step[0] == QLatin1Char('r'))
                    model.recordSpin(kindAt(spins++), SpinSource::Key);
                else if (step[0] == QLatin1Char('a'))
                    model.recordSpin(kindAt(spins++), SpinSource::Auto);
                else if (step[0] == QLatin1Char('u'))
                    model.undoLastSpin();
                else if (step[0] == QLatin1Char('c'))
                    model.clearRecord();
            }
        }
    }
    // Starts the link's restore and runs the event loop until its callback fires. The result is
    // true only when the callback reported success within ten seconds, so a timeout and a refused
    // restore both read as false.
    bool restore()
    {
        std::optional<bool> result;
        link.restore([&](bool ok) { result = ok; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
            return false;
        return *result;
    }
    // Asks the journal for the current run's live spins and waits up to ten seconds. A timeout
    // yields an empty vector, which looks the same as an empty run.
    std::vector<SpinRow> currentRun()
    {
        std::optional<std::vector<SpinRow>> rows;
        journal.currentRun([&](const std::vector<SpinRow>& r) { rows = r; });
        (void)QTest::qWaitFor([&] { return rows.has_value(); }, 10000);
        return rows.value_or(std::vector<SpinRow>{});
    }
    // Same waiting pattern for the list of runs: an empty list on timeout.
    std::vector<RunInfo> runs()
    {
        std::optional<std::vector<RunInfo>> list;
        journal.runs([&](const std::vector<RunInfo>& r) { list = r; });
        (void)QTest::qWaitFor([&] { return list.has_value(); }, 10000);
        return list.value_or(std::vector<RunInfo>{});
    }

    RecorderModel model;
    Journal journal;
    JournalLink link;
    // Index of the next kind to record. Tests set it to 5 or 100 so that a second copy or a later
    // start records kinds that differ from the first one's.
    int spins{0};
};

// What the board and the session show, without the log's stale tail.
struct Shown
{
    QString rows;
    Road road;
    RoadStatistics statistics;
    int sessionSpins{0};

    // Copies the parts of the model that a restore must reproduce; equality then compares all four
    // fields.
    explicit Shown(const RecorderModel& model) :
        rows(model.boardText()), // with the watcher's marks
        road(model.road()),
        statistics(model.session().statistics()),
        sessionSpins(model.session().size())
    {
        road.ResultLog = {}; // rows past RecordCount keep what an undo left
        // Cleared on both sides so that only the run's content is compared.
        road.painted = false;
        // Past the board's rows GridRow only says "scrolling"; nothing reads how far.
        road.GridRow = std::min(road.GridRow, kRows + 1);
    }
    // Member-wise comparison of rows, road, statistics and session size, which needs Road and
    // RoadStatistics to be equality-comparable.
    bool operator==(const Shown&) const = default;
};

// Opens the file read-only, so a missing file is not created, and returns the first column of the
// first row of sql. The result is -1 when the file cannot be opened as a database, the statement
// fails, or it yields no row; tests use -1 to assert that no journal stands at the path.
int countRows(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Closed even when the open failed, since SQLite may hand back a handle on error, and closing
    // a null handle does nothing.
    sqlite3_close(db);
    return count;
}

// Opens read-write, creating the file if missing, and runs every statement in sql. It returns
// false if the open or any statement fails; the migration tests use it to lay down older schemas.
bool execSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A missing or unreadable file reads as empty, so a comparison with an earlier copy still runs and
// fails visibly.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The kinds of a run's live spins as the journal gives them.
QList<int> codesOf(const std::vector<SpinRow>& rows)
{
    QList<int> codes;
    for (const SpinRow& row : rows)
        codes << row.code;
    return codes;
}

// Maps script spin indexes to the kinds they recorded. For example, {0, 1, 2, 3, 5} describes "r5
// u1 r1", where the fifth spin was taken back.
QList<int> kindsAt(std::initializer_list<int> indexes)
{
    QList<int> codes;
    for (int i : indexes)
        codes << kindAt(i);
    return codes;
}

// True only when the chattr tool started and exited with 0. A missing tool or a file system
// without the attribute gives false.
bool chattr(const char* flag, const QString& path)
{
    return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), path}) == 0;
}

// Uses lstat, so a symlink's own mode is returned rather than its target's. The mask keeps the
// permission bits plus setuid, setgid and sticky, and 0 means the path could not be examined.
mode_t modeOf(const QString& path)
{
    struct stat st
    { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What is in the way of the journal, in each row of lastingCause.
enum class InTheWay {
    ReadOnlyFile,
    FileIsAFolder,
    LinkToNotes,
    LinkToAnotherJournal,
    // The journal folder is opened to every user with mode 0777.
    FolderOpenToOthers,
    // Needs root, since only root can hand the folder to another owner.
    FolderOfAnotherUser,
    FolderOfAnotherGroup,
    // A small tmpfs mounted over the folder and filled; needs root.
    FullDisk
};

// Files the journal moved aside, found by their road.db.unreadable- prefix; only regular files
// count.
QStringList asideFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("road.db.unreadable-*")}, QDir::Files);
}

} // namespace

// Each private slot is a test. init runs before every test function and cleanup after it, even
// after a failed row, which is why leftover state is tracked in members.
class TestJournal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The journal folder inside the temporary directory; init makes sure it is absent at the start
    // of each test.
    QString m_folder;
    QString m_file;
    // Set while a tmpfs is mounted on m_folder, so that cleanup can detach it if the test stopped
    // early.
    QString m_mounted;
    // True while the journal file carries chattr +i, so that cleanup can lift the flag and the
    // tree can be removed.
    bool m_immutable{false};

private slots:
    void cleanup()
    {
        // What a row of lastingCause may leave when it fails half way.
        if (m_immutable)
            chattr("-i", m_file);
        m_immutable = false;
        if (!m_mounted.isEmpty())
            ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
        m_mounted.clear();
    }

    // The QTemporaryDir is shared by every test, so the data folder is removed here and the clock
    // is reset. That makes each test's first journal event tick 0.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/data/road-recorder");
        m_file = m_folder + QStringLiteral("/road.db");
        QDir(m_dir.path() + QStringLiteral("/data")).removeRecursively();
        g_tick = 0;
    }

    // An empty flush creates neither the data folder nor the file. The first spin creates both,
    // with owner-only modes and the current schema version.
    void fileMadeOnFirstSpinOnly()
    {
        Start start(m_folder);
        start.journal.flush();
        QVERIFY2(!QFileInfo::exists(m_dir.path() + QStringLiteral("/data")), "nothing before the first spin");
        start.play(QStringLiteral("r1"));
        start.journal.flush();
        QVERIFY(QFileInfo::exists(m_file));
        // User, group and other bits: 0600 and 0700.
        QCOMPARE(QFileInfo(m_file).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(m_folder).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        // SQLite's side files take the file's mode.
        QVERIFY(QFileInfo::exists(m_file + QStringLiteral("-wal")));
        QCOMPARE(QFileInfo(m_file + QStringLiteral("-wal")).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(countRows(m_file, "PRAGMA user_version"), kSchemaVersion);
    }

    // Each SpinSource is stored as a lowercase, hyphenated name. Times follow the step clock, so
    // spin i reads 14:00:0i at +08:00, and all four spins share one run.
    void spinsKeepTimeSourceAndRun()
    {
        Start start(m_folder);
        start.model.recordSpin(3, SpinSource::Pad);
        start.model.recordSpin(10, SpinSource::Simulator);
        start.model.recordSpin(8, SpinSource::Diagnostics);
        start.model.recordSpin(1, SpinSource::GlobalKey);
        const auto rows = start.currentRun();
        QCOMPARE(rows.size(), 4u);
        const QStringList sources{"pad", "simulator", "diagnostics", "global-key"};
        const ResultKind codes[] = {3, 10, 8, 1};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rows[i].code, codes[i]);
            QCOMPARE(rows[i].source, sources[i]);
            QCOMPARE(isoTime(rows[i].time, rows[i].utcOffset), QStringLiteral("2026-12-13T14:00:0%1.000+08:00").arg(i));
        }
        start.journal.flush();
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM runs"), 1);
        QCOMPARE(countRows(m_file, "SELECT count(DISTINCT run) FROM spins"), 1);
    }

    // An undo marks the newest live spin and deletes nothing; an undo on an
    // empty board (which the model ignores) marks nothing.
    void undoMarksTakenBack()
    {
        Start start(m_folder);
        // Spins 0–2 are recorded and 2 is undone, then spin 3 is recorded and 3 and 1 are undone.
        // The first of the five undos takes back 0 and the other four find an empty board, leaving
        // four rows, all taken back.
        start.play(QStringLiteral("r3 u1 r1 u2 u5"));
        start.journal.flush();
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 4);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins WHERE taken_back = 0"), 0);
        // Spins 4 and 5 are recorded and 5 is undone. The one live spin is kindAt(4), which is 5,
        // and the newest row in the file is the taken-back one.
        start.play(QStringLiteral("r2 u1"));
        const auto rows = start.currentRun();
        QCOMPARE(rows.size(), 1u);
        QCOMPARE(rows[0].code, kindAt(4));
        QCOMPARE(countRows(m_file, "SELECT taken_back FROM spins ORDER BY id DESC LIMIT 1"), 1);
    }

    // A clear closes the run and the next spin opens another. Two clears in a row make no empty
    // run, so "r5 c r2 c c r1" leaves three runs of 5, 2 and 1 spins, the last still open, and 8
    // spin rows.
    void clearEndsTheRun()
    {
        Start start(m_folder);
        start.play(QStringLiteral("r5 c r2 c c r1"));
        QCOMPARE(start.currentRun().size(), 1u);
        JournalStore store(m_file);
        QCOMPARE(store.open(false), OpenStatus::Ok);
        const auto runs = store.runs();
        QCOMPARE(runs.size(), 3u);
        QCOMPARE(runs[0].spins, 5);
        QVERIFY(runs[0].cleared);
        QCOMPARE(runs[1].spins, 2);
        QVERIFY(runs[1].cleared);
        QCOMPARE(runs[2].spins, 1);
        QVERIFY(!runs[2].cleared);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 8);
    }

    // Each run's end and board rows as the history and a restore read them,
    // after spins, undos and clears: the spins write only their own rows.
    void runEndAndBoardRows_data()
    {
        QTest::addColumn<QString>("script");
        // Per run: live spins, board rows, cleared, the tick of its last event.
        QTest::addColumn<QList<QList<int>>>("expected");

        // Five spins at ticks 0–4 fill five rows, and the run ends at the last of them.
        QTest::newRow("spins") << "r5" << QList<QList<int>>{{5, 5, 0, 4}};
        // Spins at ticks 0–49 and the undo at tick 50. The undo on the full 46-row board leaves 45
        // rows, because the row that scrolled off does not come back.
        QTest::newRow("an undo on a full board") << "r50 u1" << QList<QList<int>>{{49, 45, 0, 50}};
        // Two spins after the undo bring the board back to 46 rows at tick 52.
        QTest::newRow("spins after an undo") << "r50 u1 r2" << QList<QList<int>>{{51, 46, 0, 52}};
        // Three undos take the board to 43 rows and one spin brings it to 44; 54 events end at
        // tick 53.
        QTest::newRow("undos, then one spin") << "r50 u3 r1" << QList<QList<int>>{{48, 44, 0, 53}};
        // Ends at tick 5: only the three undos that found a spin read the clock.
        QTest::newRow("more undos than spins") << "r3 u5" << QList<QList<int>>{{0, 0, 0, 5}};
        QTest::newRow("a clear") << "r5 c" << QList<QList<int>>{{5, 5, 1, 5}};
        // 58 live spins and 44 rows after two undos from a full board. The clear is the 63rd
        // event, at tick 62.
        QTest::newRow("a clear after undos") << "r60 u2 c" << QList<QList<int>>{{58, 44, 1, 62}};
        // The first run keeps its end at the clear (tick 5); the second run's spins fall on ticks
        // 6 and 7.
        QTest::newRow("the run after a clear") << "r5 c r2" << QList<QList<int>>{{5, 5, 1, 5}, {2, 2, 0, 7}};
        // Second run: spins at 6 and 7, an undo at 8 and a spin at 9, so two live rows, ending at
        // tick 9.
        QTest::newRow("an undo after a clear's run")
            << "r5 c r2 u1 r1" << QList<QList<int>>{{5, 5, 1, 5}, {2, 2, 0, 9}};
    }
    // Reads the runs through a separate JournalStore twice: once after a flush while the Start is
    // alive, and once after it is destroyed, so that closing cannot change the figures.
    void runEndAndBoardRows()
    {
        QFETCH(QString, script);
        QFETCH(QList<QList<int>>, expected);
        const QDateTime start(QDate(2026, 12, 13), QTime(14, 0), Qt::OffsetFromUTC, 8 * 3600);
        // A failed QCOMPARE only returns from this lambda, so the caller checks currentTestFailed
        // after the first call. The spin check names the phase that failed.
        const auto check = [&](const char* when) {
            JournalStore store(m_file);
            QCOMPARE(store.open(false), OpenStatus::Ok);
            const auto runs = store.runs();
            QCOMPARE(runs.size(), std::size_t(expected.size()));
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const RunInfo& run = runs[std::size_t(i)];
                QVERIFY2(run.spins == expected[i][0], when);
                QCOMPARE(run.boardRows, expected[i][1]);
                QCOMPARE(run.cleared, expected[i][2] != 0);
                // ended is stored as epoch milliseconds of the tick given in the row.
                QCOMPARE(run.ended, start.addSecs(expected[i][3]).toMSecsSinceEpoch());
            }
        };
        {
            Start first(m_folder);
            first.play(script);
            first.journal.flush();
            check("while the program runs");
            if (QTest::currentTestFailed())
                return;
        }
        check("after it ended");
    }

    // Every line carries the run's table (quoted where it must be) and a time
    // to the millisecond with the offset where the spin was entered.
    void csvOfARun()
    {
        // Three offsets, one of them a negative half hour, show that each line keeps the offset it
        // was entered with. A last millisecond shows that times are not rounded.
        std::vector<SpinRow> rows{
            {QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7, 120), Qt::OffsetFromUTC, 8 * 3600).toMSecsSinceEpoch(),
                8 * 3600, 7, QStringLiteral("pad")},
            {QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch(), 0, 10,
                QStringLiteral("simulator")},
            {QDateTime(QDate(2026, 6, 1), QTime(0, 0), Qt::OffsetFromUTC, -(5 * 3600 + 1800)).toMSecsSinceEpoch(),
                -(5 * 3600 + 1800), 1, QStringLiteral("key")},
        };
        // Copies of the third row follow. An auto source with no mark is written as "watched", a
        // mark takes that place when present, and a key-sourced insert keeps its mark.
        rows.push_back(rows.back());
        rows.back().source = QStringLiteral("auto");
        rows.push_back(rows.back());
        rows.back().code = 3;
        rows.back().mark = QStringLiteral("corrected");
        rows.push_back(rows.back());
        rows.back().code = 4;
        rows.back().source = QStringLiteral("key");
        rows.back().mark = QStringLiteral("inserted");
        QCOMPARE(csvOf(rows),
            QStringLiteral("seq,time,code,animal,source,mark,table\n"
                           "1,2026-12-13T09:05:07.120+08:00,7,熊猫,pad,,\n"
                           "2,2026-01-02T23:59:59.999+00:00,10,鲨鱼,simulator,,\n"
                           "3,2026-06-01T00:00:00.000-05:30,1,燕子,key,,\n"
                           "4,2026-06-01T00:00:00.000-05:30,1,燕子,auto,watched,\n"
                           "5,2026-06-01T00:00:00.000-05:30,3,孔雀,auto,corrected,\n"
                           "6,2026-06-01T00:00:00.000-05:30,4,老鹰,key,inserted,\n"));
        // A table name holding a comma and quotes is wrapped in quotes with the inner quotes
        // doubled. Section 1 is the first data line after the header.
        QCOMPARE(csvOf(rows, QStringLiteral("二楼, \"3\" 号")).section(QLatin1Char('\n'), 1, 1),
            QStringLiteral("1,2026-12-13T09:05:07.120+08:00,7,熊猫,pad,,\"二楼, \"\"3\"\" 号\""));
        // An empty run still gives the header line.
        QCOMPARE(csvOf({}), QStringLiteral("seq,time,code,animal,source,mark,table\n"));
    }

    // The next start puts the run back as the board showed it: the rows, and
    // the session behind them.
    void restore_data()
    {
        QTest::addColumn<QString>("before"); // played, then shown
        QTest::addColumn<QString>("after"); // played after that, before the program ends

        QTest::newRow("a few spins") << "r5"
                                     << "";
        QTest::newRow("a full board") << "r46"
                                      << "";
        QTest::newRow("scrolled") << "r60"
                                  << "";
        QTest::newRow("scrolled, one undo") << "r60 u1"
                                            << "";
        QTest::newRow("scrolled, undos and new spins") << "r60 u3 r2"
                                                       << "";
        QTest::newRow("undo, record, undo past the top") << "r50 u2 r1 u10 r3"
                                                         << "";
        QTest::newRow("every row taken back but one") << "r50 u45"
                                                      << "";
        QTest::newRow("more undos than rows") << "r3 u5 r2"
                                              << "";
        // After the clear the board is empty, so the next start brings back the cleared run as it
        // was shown before the clear.
        QTest::newRow("the road before a clear") << "r30"
                                                 << "c";
        // A run opened after the clear whose spins were all taken back does not push aside the
        // earlier road.
        QTest::newRow("a newer run left empty") << "r30"
                                                << "c r4 u4";
        QTest::newRow("the run after a clear") << "r30 c r7"
                                               << "";
        QTest::newRow("a long run") << "r2000 u5"
                                    << "";
        // The watcher's rows come back marked, wherever the scroll and the undos left them.
        QTest::newRow("watched rows among keyed ones") << "r5 a3 r2 a1"
                                                       << "";
        QTest::newRow("watched rows, scrolled and taken back") << "a20 r30 a15 u4 r1 a2"
                                                               << "";
        QTest::newRow("watched rows past the board") << "a50 r10 u20"
                                                     << "";
    }
    // Captures what the first start showed after "before", plays "after", ends that start, and
    // then lets a new start restore. Rows are compared first so that a mismatch prints both board
    // texts; then every field is compared.
    void restore()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        std::optional<Shown> shown;
        {
            Start first(m_folder);
            first.play(before);
            // The snapshot is taken here, before "after" is played.
            shown.emplace(first.model);
            first.play(after);
        }
        Start second(m_folder);
        QVERIFY(second.restore());
        QCOMPARE(Shown(second.model).rows, shown->rows);
        QVERIFY(Shown(second.model) == *shown);
    }

    // Restore refuses a board that has rows, and succeeds once the board is empty again, here by
    // undoing the only spin. After it has succeeded once in a start, it is refused even on a board
    // emptied by a clear.
    void restoreOnEmptyBoardOnceOnly()
    {
        {
            Start first(m_folder);
            first.play(QStringLiteral("r10"));
        }
        Start second(m_folder);
        second.play(QStringLiteral("r1"));
        QVERIFY2(!second.restore(), "a board with rows is left alone");
        QCOMPARE(second.model.road().RecordCount, 1);
        second.play(QStringLiteral("u1"));
        QVERIFY(second.restore());
        QCOMPARE(second.model.road().RecordCount, 10);
        second.play(QStringLiteral("c"));
        QVERIFY2(!second.restore(), "one restore per start");
        QCOMPARE(second.model.road().RecordCount, 0);
    }

    // New spins join the restored run: the next start finds all of them, and
    // the export holds the whole run.
    void restoredRunContinues()
    {
        std::optional<Shown> shown;
        {
            Start first(m_folder);
            first.play(QStringLiteral("r50 u2"));
        }
        {
            Start second(m_folder);
            QVERIFY(second.restore());
            // Kinds from index 100 on differ from the first start's, so the run's contents show
            // which spins joined it.
            second.spins = 100;
            second.play(QStringLiteral("r3 u1"));
            // 48 restored spins, plus 3 new ones, minus the undo: 50.
            QCOMPARE(second.currentRun().size(), 50u);
            shown.emplace(second.model);
        }
        Start third(m_folder);
        QVERIFY(third.restore());
        QVERIFY(Shown(third.model) == *shown);
        // One run in the file, so the second start's spins went into the restored run rather than
        // a new one.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM runs"), 1);
    }

    void migrationFromVersion1()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(execSql(m_file, kSchemaV1));
        // Run 1 gets 60 spins at times 1000–1059 with spin 7 taken back; run 2 gets one later spin
        // at time 4000.
        QString fill = QStringLiteral("BEGIN; INSERT INTO runs(id, started) VALUES(1, 1000), (2, 5000);");
        for (int i = 0; i < 60; ++i) {
            fill += QStringLiteral(
                "INSERT INTO spins(run, time, code, source, taken_back) VALUES(1, %1, %2, 'pad', %3);")
                        .arg(1000 + i)
                        .arg(kindAt(i))
                        .arg(i == 7 ? 1 : 0);
        }
        fill += QStringLiteral("INSERT INTO spins(run, time, code, source) VALUES(2, 4000, 5, 'key'); COMMIT;");
        QVERIFY(execSql(m_file, fill.toUtf8().constData()));
        QCOMPARE(countRows(m_file, "PRAGMA user_version"), 1);

        Start start(m_folder);
        QVERIFY(start.restore());
        // Run 2 was active last (its spin is the newest); it had one spin.
        QCOMPARE(roadText(start.model.road()), QStringLiteral("5 狮子\n"));
        start.journal.flush();
        QCOMPARE(countRows(m_file, "PRAGMA user_version"), kSchemaVersion);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 61);
        // Migration derives run 1's board rows (its 59 live spins fill the 46-row board) and its
        // end, 1059, the time of its last spin.
        QCOMPARE(countRows(m_file, "SELECT board_rows FROM runs WHERE id = 1"), 46);
        QCOMPARE(countRows(m_file, "SELECT ended FROM runs WHERE id = 1"), 1059);
        JournalStore store(m_file);
        QCOMPARE(store.open(false), OpenStatus::Ok);
        // Asked with run 2, latestRoad gives run 1: its 59 live spins ending in kindAt(59), and
        // its 46 board rows.
        const RunRoad road = store.latestRoad(2);
        QCOMPARE(road.runId, 1);
        QCOMPARE(road.spins.size(), 59u);
        QCOMPARE(road.boardRows, 46);
        QCOMPARE(road.spins.back(), kindAt(59));
    }

    // A file of the second layout keeps every run's end and board rows; the
    // next spins move them as before.
    void migrationFromVersion2()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QString fill = QStringLiteral(
            "CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER NOT NULL DEFAULT 0,"
            "  cleared INTEGER NOT NULL DEFAULT 0, board_rows INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE spins(id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id),"
            "  time INTEGER NOT NULL, code INTEGER NOT NULL, source TEXT NOT NULL,"
            "  taken_back INTEGER NOT NULL DEFAULT 0, utc_offset INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX spins_run ON spins(run, taken_back, id);"
            "PRAGMA user_version = 2;"
            "BEGIN; INSERT INTO runs VALUES(1, 1000, 1100, 1, 12), (2, 5000, 6000, 0, 45);");
        // Run 1 gets 12 spins, matching the 12 board rows stored with it.
        for (int i = 0; i < 12; ++i)
            fill += QStringLiteral("INSERT INTO spins(run, time, code, source) VALUES(1, %1, %2, 'pad');")
                        .arg(1000 + i)
                        .arg(kindAt(i));
        // Run 2: 50 spins and an undo on the full board, so 45 rows.
        for (int i = 0; i < 50; ++i)
            fill += QStringLiteral(
                "INSERT INTO spins(run, time, code, source, taken_back) VALUES(2, %1, %2, 'key', %3);")
                        .arg(5000 + i)
                        .arg(kindAt(i))
                        .arg(i == 49 ? 1 : 0);
        fill += QStringLiteral("COMMIT;");
        QVERIFY(execSql(m_file, fill.toUtf8().constData()));
        {
            JournalStore store(m_file);
            QCOMPARE(store.open(false), OpenStatus::Ok);
            // Opening migrates at once, so userVersion is current before any write.
            QCOMPARE(store.userVersion(), kSchemaVersion);
            const auto runs = store.runs();
            QCOMPARE(runs.size(), 2u);
            QCOMPARE(runs[0].ended, 1100);
            QCOMPARE(runs[0].boardRows, 12);
            QVERIFY(runs[0].cleared);
            QCOMPARE(runs[1].ended, 6000);
            QCOMPARE(runs[1].boardRows, 45);
            QCOMPARE(runs[1].spins, 49);
        }
        Start start(m_folder);
        QVERIFY(start.restore());
        QCOMPARE(start.model.road().RecordCount, 45);
        // Two more spins on the 45-row board fill it to 46 and bring the run to 51 live spins. Run
        // 1's stored end and rows stay as they were.
        start.play(QStringLiteral("r2"));
        start.journal.flush();
        JournalStore store(m_file);
        QCOMPARE(store.open(false), OpenStatus::Ok);
        const auto runs = store.runs();
        QCOMPARE(runs.size(), 2u);
        QCOMPARE(runs[1].boardRows, 46);
        QCOMPARE(runs[1].spins, 51);
        QVERIFY(runs[1].ended > 6000);
        QCOMPARE(runs[0].ended, 1100);
        QCOMPARE(runs[0].boardRows, 12);
    }

    // Corrections are records of their own: the spins they replace stay in
    // the file, marked removed; the run read back, restored or taken back
    // follows the model's corrected run.
    void correctionsAreKeptBesideTheSpins()
    {
        QVERIFY(QDir().mkpath(m_folder));
        std::vector<ResultKind> want;
        {
            Start start(m_folder);
            // Spins 0–59 are keyed, 60 comes from the watcher, and 61–62 are keyed: 63 in all.
            start.play(QStringLiteral("r60 a1 r2"));
            const auto correct = [&](CorrectionKind what, std::int64_t spin, ResultKind kind) {
                QVERIFY(start.model.correctSpin(Correction{what, spin, kind, SpinSource::Key}));
            };
            correct(CorrectionKind::Change, 60, 10); // the watcher's spin
            // Removes index 3, which is row id 4 since ids start at 1.
            correct(CorrectionKind::Remove, 3, 0);
            correct(CorrectionKind::Insert, 0, 8);
            correct(CorrectionKind::Insert, 1, 7); // between the first two
            correct(CorrectionKind::Change, 0, 5); // an inserted spin stays "inserted"
            // This insert is the one the undoCorrection on the next line takes back.
            correct(CorrectionKind::Insert, 50, 2);
            QVERIFY(start.model.undoCorrection()); // the last insert goes again
            // Three more spins and one undo, recorded after the corrections.
            start.play(QStringLiteral("r3 u"));
            for (const RunSpin& s : start.model.runSpins())
                want.push_back(s.kind);

            const std::vector<SpinRow> rows = start.currentRun();
            QCOMPARE(rows.size(), want.size());
            for (std::size_t i = 0; i < rows.size(); ++i)
                QCOMPARE(rows[i].code, want[i]);
            QCOMPARE(rows[0].mark, QStringLiteral("inserted"));
            QCOMPARE(rows[0].code, 5);
            QCOMPARE(rows[1].mark, QStringLiteral("inserted"));
            QCOMPARE(rows[61].mark, QStringLiteral("corrected")); // 60 moved up by the remove and two inserts
            QCOMPARE(rows[61].code, 10);
            QCOMPARE(rows[2].mark, QString());
            start.journal.flush();
        }
        // Every spin ever entered is still there, and each correction with what it replaced.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins WHERE removed = 0 AND taken_back = 0"),
            static_cast<int>(want.size()));
        // Spins written as entered carry no mark: 60 + 1 + 2 + 3 = 66, the taken-back one
        // included. Inserted and changed values are separate rows that carry a mark.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins WHERE mark = ''"), 60 + 1 + 2 + 3);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM corrections"), 6);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM corrections WHERE taken_back = 1"), 1);
        // The change on index 60 keeps the replaced spin's code and its auto source; index 60 is
        // row id 61.
        QCOMPARE(countRows(m_file,
                     "SELECT count(*) FROM corrections WHERE what = 'change' AND spin = 60 AND before_code = "
                     "(SELECT code FROM spins WHERE id = 61) AND before_source = 'auto'"),
            1);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM corrections WHERE what = 'remove' AND old_spin = 4"), 1);

        // The next start puts back the corrected run.
        Start again(m_folder);
        QVERIFY(again.restore());
        std::vector<ResultKind> restored;
        for (const RunSpin& s : again.model.runSpins())
            restored.push_back(s.kind);
        QCOMPARE(restored, want);
        QCOMPARE(again.model.road().RecordCount, kRows - 1); // the undo after three more spins
    }

    // An earlier run's corrections, asked of the model, go to that run's rows
    // and Ctrl+Z takes them back there in their turn among the current run's,
    // with the earlier run's board rows as they were.
    void earlierRunCorrectionsTakenBack()
    {
        QVERIFY(QDir().mkpath(m_folder));
        Start start(m_folder);
        // Run 1 holds kinds 0–9 and run 2, the current run, kinds 10–12.
        start.play(QStringLiteral("r10 c r3"));
        std::optional<std::vector<RunInfo>> runs;
        start.journal.runs([&](const std::vector<RunInfo>& r) { runs = r; });
        QVERIFY(QTest::qWaitFor([&] { return runs.has_value(); }, 10000));
        QCOMPARE(runs->size(), 2u);
        const RunInfo earlier = runs->front();
        QCOMPARE(earlier.spins, 10);
        const auto earlierSpins = [&] {
            std::optional<std::vector<ResultKind>> codes;
            // Reads run 1's live spins through the journal's thread; the callback receives a
            // shared vector.
            start.journal.runSpins(earlier.id, [&](const Journal::SharedSpins& spins) {
                std::vector<ResultKind> out;
                for (const SpinRow& row : *spins)
                    out.push_back(row.code);
                codes = out;
            });
            (void)QTest::qWaitFor([&] { return codes.has_value(); }, 10000);
            return codes.value_or(std::vector<ResultKind>{});
        };
        std::vector<ResultKind> original;
        for (int i = 0; i < 10; ++i)
            original.push_back(kindAt(i));
        QCOMPARE(earlierSpins(), original);

        // Remove the earlier run's spin 4, change the current run's first, change the earlier run's first.
        start.model.correctEarlierRun(earlier.id, Correction{CorrectionKind::Remove, 4, 0, SpinSource::Key}, 10, 9);
        QVERIFY(start.model.correctSpin(Correction{CorrectionKind::Change, 0, 10, SpinSource::Key}));
        start.model.correctEarlierRun(earlier.id, Correction{CorrectionKind::Change, 0, 10, SpinSource::Key}, 9, 9);
        std::vector<ResultKind> corrected = original;
        corrected.erase(corrected.begin() + 4);
        corrected[0] = 10;
        QCOMPARE(earlierSpins(), corrected);
        start.journal.flush();
        // Removing one spin from the 10-row earlier run leaves 9 board rows stored on run 1. The
        // later change does not alter that.
        QCOMPARE(countRows(m_file, "SELECT board_rows FROM runs WHERE id = 1"), 9);

        // Ctrl+Z: the earlier run's change, then the current run's, then the earlier run's removal.
        QVERIFY(start.model.undoCorrection());
        corrected[0] = original[0];
        QCOMPARE(earlierSpins(), corrected);
        QCOMPARE(start.currentRun().front().code, 10);
        QVERIFY(start.model.undoCorrection());
        // With the current run's change taken back, its first spin is the original kindAt(10)
        // again, with no mark.
        QCOMPARE(start.currentRun().front().code, kindAt(10));
        QCOMPARE(start.currentRun().front().mark, QString());
        QVERIFY(start.model.undoCorrection());
        QCOMPARE(earlierSpins(), original);
        // Three corrections were made and three undone, so a fourth undo finds nothing.
        QVERIFY(!start.model.undoCorrection());
        start.journal.flush();
        QCOMPARE(countRows(m_file, "SELECT board_rows FROM runs WHERE id = 1"), 10);
        // Run 1's two corrections stay as rows, marked as taken back.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM corrections WHERE run = 1 AND taken_back = 1"), 2);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM corrections WHERE taken_back = 0"), 0);
    }

    // Missed spins put in one by one before the same spin: the journal keeps
    // their order however often the same gap is split.
    void manyInsertsBeforeOneSpin()
    {
        QVERIFY(QDir().mkpath(m_folder));
        Start start(m_folder);
        start.play(QStringLiteral("r5"));
        // Insert i goes to index 2 + i, which after the i inserts before it lies just in front of
        // original spin 2. All 120 therefore land in one gap, in entry order.
        for (int i = 0; i < 120; ++i)
            QVERIFY(start.model.correctSpin(Correction{CorrectionKind::Insert, 2 + i, kindAt(i + 3), SpinSource::Key}));
        // One more insert at the very front, then spins and an undo after all the inserts.
        QVERIFY(start.model.correctSpin(Correction{CorrectionKind::Insert, 0, kind::Shark, SpinSource::Key}));
        start.play(QStringLiteral("r2 u"));
        const std::vector<SpinRow> rows = start.currentRun();
        const std::vector<RunSpin> want = start.model.runSpins();
        // The journal's order must match the model's run spin for spin.
        QCOMPARE(rows.size(), want.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].code, want[i].kind);
    }

    // A run takes the table named when it starts; naming another relabels the
    // run being written only, never an ended one, and a name alone makes no file.
    void runTables_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("tables"); // per run, oldest first

        QTest::newRow("no name") << "r2" << QStringList{""};
        QTest::newRow("named before the first spin") << "tA r2" << QStringList{"A"};
        QTest::newRow("named during the run") << "r2 tA r1" << QStringList{"A"};
        QTest::newRow("renamed during the run") << "tA r2 tB" << QStringList{"B"};
        QTest::newRow("renamed after a clear") << "tA r2 c tB r1" << QStringList{"A", "B"};
        // A name set after a clear with no spin opens no run, so nothing records B.
        QTest::newRow("renamed after a clear, no spin yet") << "tA r2 c tB" << QStringList{"A"};
        // "t" with nothing after it gives the second run an empty table.
        QTest::newRow("name taken back to none") << "tA r1 c t r1" << QStringList{"A", ""};
        // Only the last name set before a run's first spin counts, and it carries over to the run
        // after the clear.
        QTest::newRow("named twice before a spin") << "tA tB r1 c r1" << QStringList{"B", "B"};
        // Renaming while every spin is taken back still relabels the open run.
        QTest::newRow("after every spin taken back") << "tA r1 u1 tB" << QStringList{"B"};
        QTest::newRow("Chinese name") << "t二号机 r1" << QStringList{"二号机"};
    }
    void runTables()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, tables);
        {
            Start start(m_folder);
            start.play(script);
            start.journal.flush();
        }
        JournalStore store(m_file);
        QCOMPARE(store.open(false), OpenStatus::Ok);
        QStringList found;
        for (const RunInfo& run : store.runs()) {
            found << run.table;
            // Naming a table never sets a note.
            QCOMPARE(run.note, QString());
        }
        QCOMPARE(found, tables);
    }

    void tableAloneMakesNoFile()
    {
        Start start(m_folder);
        start.journal.setTable(QStringLiteral("A"));
        start.journal.flush();
        QVERIFY(!QFileInfo::exists(m_file));
        // The first spin then creates the file, and its run takes the name set earlier.
        start.play(QStringLiteral("r1"));
        QCOMPARE(start.runs().at(0).table, QStringLiteral("A"));
    }

    // An earlier run and the current one are labelled in place; the labels are
    // read back by a later start, a restored run keeps its own, and a run that
    // is not there changes nothing.
    void labelRuns()
    {
        // A note with a comma, quotes and a line break, to show it is stored and read back whole.
        const QString note = QStringLiteral("换了新庄家, \"慢\"\n第二行");
        {
            Start start(m_folder);
            start.play(QStringLiteral("tA r3 c tB r2"));
            std::vector<RunInfo> runs = start.runs();
            QCOMPARE(runs.size(), 2u);
            start.journal.labelRun(runs[0].id, QStringLiteral("C"), note);
            start.journal.labelRun(runs[1].id, QStringLiteral("B"), QStringLiteral("现在"));
            // No run 99 exists; both runs must come back unchanged.
            start.journal.labelRun(99, QStringLiteral("X"), QStringLiteral("无"));
            runs = start.runs();
            QCOMPARE(runs[0].table, QStringLiteral("C"));
            QCOMPARE(runs[0].note, note);
            QCOMPARE(runs[0].spins, 3);
            QVERIFY(runs[1].current);
            QCOMPARE(runs[1].note, QStringLiteral("现在"));
        }
        Start later(m_folder);
        QVERIFY(later.restore());
        later.play(QStringLiteral("r1"));
        std::vector<RunInfo> runs = later.runs();
        QCOMPARE(runs.size(), 2u);
        QCOMPARE(runs[0].table, QStringLiteral("C"));
        QCOMPARE(runs[0].note, note);
        QCOMPARE(runs[1].table, QStringLiteral("B"));
        QCOMPARE(runs[1].note, QStringLiteral("现在"));
        // The restored run keeps its B label and note, and the new spin joins it: 2 + 1 = 3 spins,
        // still the one open run.
        QCOMPARE(runs[1].spins, 3);
        QVERIFY(runs[1].current);
    }

    // A file of layout 4 gains the run's table and note, empty for every run
    // written before, and keeps its spins and corrections.
    void migrationFromVersion4()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QString fill = QStringLiteral(
            "CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER NOT NULL DEFAULT 0,"
            "  cleared INTEGER NOT NULL DEFAULT 0, board_rows INTEGER NOT NULL DEFAULT 0,"
            "  as_of_spin INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE spins(id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id),"
            "  time INTEGER NOT NULL, code INTEGER NOT NULL, source TEXT NOT NULL,"
            "  taken_back INTEGER NOT NULL DEFAULT 0, utc_offset INTEGER NOT NULL DEFAULT 0,"
            "  board_rows INTEGER NOT NULL DEFAULT 0, pos REAL, removed INTEGER NOT NULL DEFAULT 0,"
            "  mark TEXT NOT NULL DEFAULT '');"
            "CREATE INDEX spins_run ON spins(run, taken_back, id);"
            "CREATE INDEX spins_order ON spins(run, taken_back, removed, COALESCE(pos, id));"
            "CREATE TABLE corrections(id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id),"
            "  time INTEGER NOT NULL, utc_offset INTEGER NOT NULL DEFAULT 0, what TEXT NOT NULL,"
            "  spin INTEGER NOT NULL, old_spin INTEGER REFERENCES spins(id), new_spin INTEGER REFERENCES spins(id),"
            "  before_code INTEGER, before_source TEXT, taken_back INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX corrections_run ON corrections(run, taken_back, id);"
            "PRAGMA user_version = 4;"
            "BEGIN; INSERT INTO runs VALUES(1, 5000, 5003, 1, 3, 4); INSERT INTO runs VALUES(2, 6000, 6001, 0, 1, 5);");
        // Run 1 gets four spins with index 1 removed, so three are live; run 2 gets one spin.
        for (int i = 0; i < 4; ++i)
            fill += QStringLiteral("INSERT INTO spins(run, time, code, source, board_rows, removed, mark) "
                                   "VALUES(1, %1, %2, 'key', %3, %4, '');")
                        .arg(5000 + i)
                        .arg(kindAt(i))
                        .arg(i + 1)
                        .arg(i == 1 ? 1 : 0);
        fill += QStringLiteral("INSERT INTO spins(run, time, code, source, board_rows) VALUES(2, 6001, 7, 'pad', 1);"
                               "COMMIT;");
        QVERIFY(execSql(m_file, fill.toUtf8().constData()));
        Start start(m_folder);
        std::vector<RunInfo> runs = start.runs();
        QCOMPARE(runs.size(), 2u);
        // Asking for the runs opened the file, and that already migrated it.
        QCOMPARE(countRows(m_file, "PRAGMA user_version"), kSchemaVersion);
        for (const RunInfo& run : runs) {
            QCOMPARE(run.table, QString());
            QCOMPARE(run.note, QString());
        }
        QCOMPARE(runs[0].spins, 3);
        QCOMPARE(runs[1].spins, 1);
        // Labelling run 1 leaves run 2's empty table as it was.
        start.journal.labelRun(1, QStringLiteral("A"), QStringLiteral("旧"));
        runs = start.runs();
        QCOMPARE(runs[0].table, QStringLiteral("A"));
        QCOMPARE(runs[0].note, QStringLiteral("旧"));
        QCOMPARE(runs[1].table, QString());
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins WHERE removed = 0"), 4);
    }

    // Every older layout takes the steps after it in turn; a file of layout 3
    // keeps its runs in order and can be corrected at once.
    void migrationFromVersion3()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QString fill = QStringLiteral(
            "CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER NOT NULL DEFAULT 0,"
            "  cleared INTEGER NOT NULL DEFAULT 0, board_rows INTEGER NOT NULL DEFAULT 0,"
            "  as_of_spin INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE spins(id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id),"
            "  time INTEGER NOT NULL, code INTEGER NOT NULL, source TEXT NOT NULL,"
            "  taken_back INTEGER NOT NULL DEFAULT 0, utc_offset INTEGER NOT NULL DEFAULT 0,"
            "  board_rows INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX spins_run ON spins(run, taken_back, id);"
            "PRAGMA user_version = 3;"
            "BEGIN; INSERT INTO runs VALUES(1, 5000, 0, 0, 0, 0);");
        // 20 spins, the last one taken back. Each row carries the board rows it left: 1 to 19, and
        // 19 for the taken-back one.
        for (int i = 0; i < 20; ++i)
            fill += QStringLiteral(
                "INSERT INTO spins(run, time, code, source, taken_back, board_rows) VALUES(1, %1, %2, 'key', %3, %4);")
                        .arg(5000 + i)
                        .arg(kindAt(i))
                        .arg(i == 19 ? 1 : 0)
                        .arg(i == 19 ? 19 : i + 1);
        fill += QStringLiteral("UPDATE runs SET ended = 5019, board_rows = 19, as_of_spin = 20; COMMIT;");
        QVERIFY(execSql(m_file, fill.toUtf8().constData()));
        {
            JournalStore store(m_file);
            QCOMPARE(store.open(false), OpenStatus::Ok);
            QCOMPARE(store.userVersion(), kSchemaVersion);
            // liveSpins returns run 1's 19 live spins in entry order.
            const std::vector<SpinRow> rows = store.liveSpins(1);
            QCOMPARE(rows.size(), 19u);
            for (int i = 0; i < 19; ++i)
                QCOMPARE(rows[static_cast<std::size_t>(i)].code, kindAt(i));
        }
        Start start(m_folder);
        QVERIFY(start.restore());
        QCOMPARE(start.model.road().RecordCount, 19);
        // Removing index 0 right after migration shows that a layout-3 file takes corrections: 18
        // rows starting at kindAt(1), with board_rows following.
        QVERIFY(start.model.correctSpin(Correction{CorrectionKind::Remove, 0, 0, SpinSource::Pad}));
        const std::vector<SpinRow> rows = start.currentRun();
        QCOMPARE(rows.size(), 18u);
        QCOMPARE(rows[0].code, kindAt(1));
        start.journal.flush();
        QCOMPARE(countRows(m_file, "SELECT board_rows FROM runs WHERE id = 1"), 18);
    }

    // A file that cannot be read is kept under another name and a new journal
    // starts; one from a newer version is left as it is and nothing is written.
    void badFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("sql"); // run on a fresh journal instead, when set
        QTest::addColumn<bool>("movedAside");

        QTest::newRow("text") << QByteArray("these are not the spins you are looking for\n") << "" << true;
        // The SQLite header text with its NUL byte, followed by 8192 bytes that do not form a
        // database.
        QByteArray header("SQLite format 3");
        header.append('\0');
        header.append(QByteArray(8192, '\x5a'));
        QTest::newRow("SQLite header, garbage after") << header << "" << true;
        // A valid SQLite file without the journal's tables still counts as unreadable.
        QTest::newRow("another program's SQLite file") << QByteArray() << "CREATE TABLE notes(x);" << true;
        // A higher user_version marks a file from a newer version: it is left untouched and
        // nothing is written to it.
        QTest::newRow("a newer version") << QByteArray() << "PRAGMA user_version = 99;" << false;
        QTest::newRow("corrupt pages") << QByteArray() << "corrupt" << true;
    }
    void badFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sql);
        QFETCH(bool, movedAside);
        QVERIFY(QDir().mkpath(m_folder));
        // A 3000-spin journal makes a file larger than five 4096-byte blocks. Then 12288 bytes
        // from offset 4196 are overwritten, so the first 4096 bytes, header included, stay intact.
        if (sql == QLatin1String("corrupt")) {
            {
                Start filler(m_folder);
                filler.play(QStringLiteral("r3000"));
            }
            QFile f(m_file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 5 * 4096);
            f.seek(4096 + 100);
            f.write(QByteArray(3 * 4096, '\x7f'));
        } else if (!sql.isEmpty()) {
            // The statement runs on a new file, which execSql creates.
            QVERIFY(execSql(m_file, sql.toUtf8().constData()));
        } else {
            QFile f(m_file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Kept to compare with the moved-aside copy, or with the file left in place.
        const QByteArray original = readAll(m_file);

        Start start(m_folder);
        // The notice arrives at start on its own, before any spin is recorded.
        QSignalSpy notices(&start.journal, &Journal::notice);
        QVERIFY(notices.wait(10000));
        start.play(QStringLiteral("r4 u1"));
        const auto rows = start.currentRun();
        // A short wait, so that a second notice would arrive before the count is taken.
        QTest::qWait(50);
        QCOMPARE(notices.size(), 1);
        const QStringList aside = asideFiles(m_folder);
        if (movedAside) {
            QCOMPARE(aside.size(), 1);
            QCOMPARE(readAll(m_folder + QLatin1Char('/') + aside[0]), original);
            QVERIFY(notices[0][0].toString().contains(aside[0]));
            // "r4 u1" gives three live spins and four rows in the new file.
            QCOMPARE(rows.size(), 3u);
            QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 4);
        } else {
            QVERIFY(aside.isEmpty());
            // Nothing is written to a newer file, so the run reads as empty and the bytes still
            // match after a flush.
            QVERIFY(rows.empty());
            start.journal.flush();
            QCOMPARE(readAll(m_file), original);
        }
    }

    // Checked only when asked (after the program's first frame): until then a
    // bad file is neither read nor moved aside; then it is, and said once.
    void badFileCheckedWhenAsked()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a journal at all, and long enough to be read as a header............");
        f.close();
        // The check is deferred: the journal does not look at the file until checkFile is called.
        Journal journal(m_folder, StepClock{}, 0, nullptr, Journal::FileCheck::WhenAsked);
        QSignalSpy notices(&journal, &Journal::notice);
        // A flush before checkFile neither reads the bad file nor moves it.
        journal.flush();
        QTest::qWait(50);
        QCOMPARE(notices.size(), 0);
        QVERIFY(asideFiles(m_folder).isEmpty());
        journal.checkFile();
        QVERIFY(notices.wait(10000));
        QCOMPARE(asideFiles(m_folder).size(), 1);
    }

    void folderCannotBeWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file where the folder goes") << "file";
        QTest::newRow("a read-only parent folder") << "read-only";
    }
    void folderCannotBeWritten()
    {
        QFETCH(QString, kind);
        const QString parent = m_dir.path() + QStringLiteral("/data");
        QVERIFY(QDir().mkpath(parent));
        if (kind == QLatin1String("file")) {
            // An empty file stands where the journal folder should be.
            QFile f(m_folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            if (::geteuid() == 0)
                QSKIP("root writes to read-only folders");
            // Parent set to 0500: the owner may read and enter it but not create anything in it.
            QVERIFY(QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner));
        }
        {
            Start start(m_folder);
            QSignalSpy notices(&start.journal, &Journal::notice);
            start.play(QStringLiteral("r5 u1 c r2"));
            QVERIFY(notices.wait(10000));
            QVERIFY(start.currentRun().empty());
            // The model keeps its spins whatever the journal does: two rows after the clear.
            QCOMPARE(start.model.road().RecordCount, 2);
            QTest::qWait(50);
            QCOMPARE(notices.size(), 1);
        }
        // Write access goes back so that init and QTemporaryDir can remove the tree; either way no
        // journal was created.
        QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!QFileInfo::exists(m_file));
    }

    // A full disk holds the journal back; every spin written before stays.
    void fullDiskKeepsWhatWasWritten()
    {
        int written = 0;
        {
            // Caps the journal file at 12 pages, so the disk-full notice comes after a modest
            // number of spins.
            Start start(m_folder, 12);
            QSignalSpy notices(&start.journal, &Journal::notice);
            // Records and flushes one spin per pass until the first notice, with at most 20000
            // passes; written counts the spins flushed before the notice.
            for (int i = 0; i < 20000 && notices.isEmpty(); ++i) {
                start.play(QStringLiteral("r1"));
                start.journal.flush();
                QCoreApplication::processEvents();
                if (notices.isEmpty())
                    written = i + 1;
            }
            QCOMPARE(notices.size(), 1);
            QVERIFY2(
                notices[0][0].toString().contains(QStringLiteral("磁盘已满")), qPrintable(notices[0][0].toString()));
            QVERIFY(written > 10);
            // The journal is not turned off: the run still reads as written,
            // and what came after waits in memory.
            start.play(QStringLiteral("r5"));
            QCOMPARE(start.currentRun().size(), std::size_t(written));
            // The spin that hit the cap plus the five just recorded: 6 waiting.
            QCOMPARE(start.journal.waiting(), 6);
        }
        // Once the Start ends, the file holds exactly the spins written before the cap.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), written);
        Start next(m_folder);
        QVERIFY(next.restore());
        QCOMPARE(next.model.session().size(), written);
    }
    // Another connection holds the write lock for three seconds while spins
    // are entered: they wait in memory, the notice says so meanwhile, and
    // every one is in the journal afterwards, in order.
    void busyFileIsWaitedFor()
    {
        Start start(m_folder);
        QSignalSpy notices(&start.journal, &Journal::notice);
        start.play(QStringLiteral("r3"));
        start.journal.flush();
        std::atomic<bool> held{false};
        // BEGIN IMMEDIATE takes the write lock on another connection and keeps it for three
        // seconds, so the journal's writes in that window find the file busy.
        std::thread holder([&] {
            sqlite3* db = nullptr;
            if (sqlite3_open(QFile::encodeName(m_file).constData(), &db) == SQLITE_OK
                && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                held = true;
                std::this_thread::sleep_for(std::chrono::seconds(3));
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
        });
        // Spins are only entered once the lock is surely held.
        QTRY_VERIFY(held.load());
        // Kinds 3–6 are recorded, 6 is taken back, then 7 and 8 are recorded, 150 ms apart and all
        // while the lock is held.
        for (const char* step : {"r1", "r1", "r1", "r1", "u1", "r2"}) {
            start.play(QString::fromLatin1(step));
            QTest::qWait(150);
        }
        const auto saidBusy = [&] {
            // Looks for the busy wording in any notice seen so far.
            return std::any_of(notices.begin(), notices.end(),
                [](const QList<QVariant>& n) { return n[0].toString().contains(QStringLiteral("锁住")); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(saidBusy(), 10000);
        holder.join();
        QTRY_COMPARE_WITH_TIMEOUT(start.journal.waiting(), 0, 10000);
        QTRY_VERIFY(!notices.isEmpty() && notices.last()[0].toString().isEmpty()); // the notice goes
        QCOMPARE(codesOf(start.currentRun()), kindsAt({0, 1, 2, 3, 4, 5, 7, 8}));
        // Nine rows: 3 + 4 + 2, the taken-back one included.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 9);
    }

    // Quitting while another program holds the file for a moment: the journal
    // waits for it before it closes, and no spin entered is lost.
    void quittingWaitsForABusyFile()
    {
        std::atomic<bool> held{false};
        std::thread holder;
        {
            Start start(m_folder);
            start.play(QStringLiteral("r2"));
            start.journal.flush();
            holder = std::thread([&] {
                sqlite3* db = nullptr;
                if (sqlite3_open(QFile::encodeName(m_file).constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                    held = true;
                    // Holds the lock for 2.5 seconds, long enough to span the Start's destruction.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                }
                sqlite3_close(db);
            });
            QTRY_VERIFY(held.load());
            // These three spins cannot be written while the lock is held, so they are still
            // waiting when the scope ends.
            start.play(QStringLiteral("r3"));
        } // the program quits with three spins waiting
        holder.join();
        // The two spins flushed earlier plus the three written on the way out.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 5);
    }

    // Two copies on one journal, writing at once in short transactions: each
    // keeps every spin of its own run, and a third copy's restore takes the
    // run an earlier start left, not a live run of another copy.
    void twoCopiesKeepTheirOwnRuns()
    {
        {
            Start earlier(m_folder);
            // An ended start leaves a 7-spin run for a later restore to take up.
            earlier.play(QStringLiteral("r7"));
        }
        Start a(m_folder);
        Start b(m_folder);
        // Offsets b's kinds so that its run cannot be mistaken for a's.
        b.spins = 5; // other kinds than a's
        for (int i = 0; i < 150; ++i) {
            a.play(QStringLiteral("r1"));
            b.play(QStringLiteral("r1"));
            // A short pause every ten spins lets both journals write while the other is writing.
            if (i % 10 == 0)
                QTest::qWait(5);
        }
        // Both copies have drained their waiting spins.
        QTRY_COMPARE_WITH_TIMEOUT(a.journal.waiting() + b.journal.waiting(), 0, 20000);
        QList<int> expectedA, expectedB;
        for (int i = 0; i < 150; ++i) {
            expectedA << kindAt(i);
            expectedB << kindAt(5 + i);
        }
        QCOMPARE(codesOf(a.currentRun()), expectedA);
        QCOMPARE(codesOf(b.currentRun()), expectedB);
        Start c(m_folder);
        QVERIFY(c.restore());
        // c restores the 7-spin run the ended start left, not an open run of a or b.
        QCOMPARE(c.model.session().size(), 7);
        // Once a copy has ended, its run is free to be taken up.
        a.journal.flush();
        // Three runs: the earlier one, now c's, plus a's and b's. c has recorded nothing, so it
        // opens no run.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM runs"), 3);
    }

    // A cause that lasts (no permission, a folder or a link where the file
    // goes, a folder others can write, a full disk) is named; the spins wait
    // in memory, nothing is written where it should not be, and once the
    // cause is gone every spin is written, in order, and the notice goes.
    void lastingCause_data()
    {
        QTest::addColumn<InTheWay>("inTheWay");
        QTest::addColumn<QString>("said");

        QTest::newRow("read-only journal") << InTheWay::ReadOnlyFile << "没有写入权限";
        QTest::newRow("road.db is a folder") << InTheWay::FileIsAFolder << "是一个文件夹";
        QTest::newRow("road.db links to notes") << InTheWay::LinkToNotes << "符号链接";
        QTest::newRow("road.db links to another journal") << InTheWay::LinkToAnotherJournal << "符号链接";
        QTest::newRow("folder others can write") << InTheWay::FolderOpenToOthers << "不是本用户独有";
        QTest::newRow("folder another group can write") << InTheWay::FolderOfAnotherGroup << "不是本用户独有";
        QTest::newRow("folder of another user") << InTheWay::FolderOfAnotherUser << "不是本用户独有";
        QTest::newRow("full disk (tmpfs)") << InTheWay::FullDisk << "磁盘已满";
    }
    void lastingCause()
    {
        QFETCH(InTheWay, inTheWay);
        QFETCH(QString, said);
        const bool root = ::geteuid() == 0;
        const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
        const QString other = m_dir.filePath(QStringLiteral("other/road.db"));
        QByteArray before;
        QVERIFY(QDir().mkpath(m_folder));
        // Set to 0700 first, so that a loose umask does not by itself raise the folder cause.
        QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        std::function<void()> remove; // takes the cause away
        switch (inTheWay) {
        case InTheWay::ReadOnlyFile: {
            // A two-spin run ended by its clear creates the file that then becomes read-only.
            Start earlier(m_folder);
            earlier.play(QStringLiteral("r2 c"));
        }
            if (root) { // root writes to read-only files, not to immutable ones
                if (!chattr("+i", m_file))
                    QSKIP("running as root on a file system without chattr +i");
                m_immutable = true;
                remove = [this] {
                    QVERIFY(chattr("-i", m_file));
                    m_immutable = false;
                };
            } else {
                QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner));
                remove = [this] { QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner)); };
            }
            break;
        case InTheWay::FileIsAFolder:
            QVERIFY(QDir().mkdir(m_file));
            remove = [this] { QVERIFY(QDir().rmdir(m_file)); };
            break;
        case InTheWay::LinkToNotes: {
            QFile f(notes);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("my notes\n");
        }
            // The notes' bytes before the journal starts, to show that nothing writes through the
            // link.
            before = readAll(notes);
            QVERIFY(QFile::link(notes, m_file));
            remove = [this] { QVERIFY(QFile::remove(m_file)); };
            break;
        case InTheWay::LinkToAnotherJournal: {
            // A real journal in another folder, holding four spins, becomes the link's target.
            Start elsewhere(QFileInfo(other).absolutePath());
            elsewhere.play(QStringLiteral("r4"));
        }
            before = readAll(other);
            QVERIFY(QFile::link(other, m_file));
            remove = [this] { QVERIFY(QFile::remove(m_file)); };
            break;
        case InTheWay::FolderOpenToOthers:
            QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0777) == 0);
            remove = [this] { QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0700) == 0); };
            break;
        case InTheWay::FolderOfAnotherGroup:
            if (!root)
                QSKIP("only root can give a folder to another group");
            // Root gives the folder to another group and opens it to that group; remove gives it
            // back to root.
            QVERIFY(::chown(QFile::encodeName(m_folder).constData(), 0, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0770) == 0);
            remove = [this] { QVERIFY(::chown(QFile::encodeName(m_folder).constData(), 0, 0) == 0); };
            break;
        case InTheWay::FolderOfAnotherUser:
            if (!root)
                QSKIP("only root can give a folder to another user");
            QVERIFY(::chown(QFile::encodeName(m_folder).constData(), 65534, 65534) == 0);
            remove = [this] { QVERIFY(::chown(QFile::encodeName(m_folder).constData(), 0, 0) == 0); };
            break;
        case InTheWay::FullDisk: {
            // Room for the file, its -wal and its 32 KiB -shm once the filler is gone.
            if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, "size=256k,mode=0700") != 0)
                QSKIP("no tmpfs can be mounted here (needs root)");
            // Recorded before anything can fail, so cleanup detaches the mount even if the test
            // stops early.
            m_mounted = m_folder;
            QFile filler(m_folder + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            // Writes 1 KiB at a time until the tmpfs refuses, leaving no room for the journal.
            while (filler.write(QByteArray(1024, 'x')) == 1024) { }
            remove = [this] { QVERIFY(QFile::remove(m_folder + QStringLiteral("/filler"))); };
            break;
        }
        }

        Start start(m_folder);
        QSignalSpy notices(&start.journal, &Journal::notice);
        // Kinds 0–4 are recorded, 4 is taken back, and 5 is recorded.
        start.play(QStringLiteral("r5 u1 r1"));
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
        QVERIFY2(notices.last()[0].toString().contains(said), qPrintable(notices.last()[0].toString()));
        start.journal.flush();
        // A flush cannot drain the spins while the cause lasts.
        QVERIFY(start.journal.waiting() > 0);
        if (inTheWay == InTheWay::LinkToNotes)
            QCOMPARE(readAll(notes), before);
        if (inTheWay == InTheWay::LinkToAnotherJournal)
            QCOMPARE(readAll(other), before);
        // Only the read-only file can be read as a journal. In every other case the path is a
        // folder, a text file, or nothing at all, so countRows gives -1.
        if (inTheWay != InTheWay::LinkToAnotherJournal) // read through the link, it would count the other's
            QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), inTheWay == InTheWay::ReadOnlyFile ? 2 : -1);

        // Once the cause is removed, the journal retries by itself; the test only waits.
        remove();
        QTRY_COMPARE_WITH_TIMEOUT(start.journal.waiting(), 0, 10000);
        QTRY_VERIFY(notices.last()[0].toString().isEmpty());
        QCOMPARE(codesOf(start.currentRun()), kindsAt({0, 1, 2, 3, 5}));
        // The path holds no link any more once remove() has deleted it and the journal has
        // written.
        QVERIFY(!QFileInfo(m_file).isSymLink());
        for (const char* side : {"-wal", "-shm"}) {
            const QString path = m_file + QLatin1String(side);
            if (QFileInfo::exists(path))
                QCOMPARE(modeOf(path), mode_t(0600));
        }
        if (inTheWay == InTheWay::LinkToAnotherJournal)
            QCOMPARE(readAll(other), before);
    }

    // A journal left read-only for one start (chmod 0400, start, quit, chmod
    // 0600) leaves no read-only -wal or -shm behind: the next start writes.
    void readOnlyStartLeavesUsableFiles()
    {
        {
            Start earlier(m_folder);
            earlier.play(QStringLiteral("r2"));
        }
        // Mode 0400: the owner may read but not write.
        QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner));
        {
            Start readOnly(m_folder);
            readOnly.play(QStringLiteral("r1"));
            readOnly.journal.flush();
        }
        QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner));
        for (const char* side : {"-wal", "-shm"}) {
            const QString path = m_file + QLatin1String(side);
            QVERIFY2(!QFileInfo::exists(path) || (modeOf(path) & 0600) == 0600, side);
        }
        // Side files an earlier version left read-only are made usable again.
        for (const char* side : {"-wal", "-shm"}) {
            QFile f(m_file + QLatin1String(side));
            if (!f.exists())
                QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(::chmod(QFile::encodeName(f.fileName()).constData(), 0400) == 0);
        }
        Start next(m_folder);
        QSignalSpy notices(&next.journal, &Journal::notice);
        next.play(QStringLiteral("r3"));
        next.journal.flush();
        QCOMPARE(next.journal.waiting(), 0);
        // Two plus three spins. As root, the read-only start could also write its one spin, which
        // makes 6.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), ::geteuid() == 0 ? 6 : 5);
        // A -wal left at 0400 is back at 0600 after the next start writes.
        QCOMPARE(modeOf(m_file + QStringLiteral("-wal")), mode_t(0600));
        QTest::qWait(50);
        QVERIFY(notices.isEmpty());
    }

    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    void dataFolder_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << QByteArray("/srv/data") << "/srv/data/road-recorder";
        QTest::newRow("relative") << QByteArray("data") << QDir::homePath() + "/.local/share/road-recorder";
        // Still relative despite the dot segments, so it is ignored like "data".
        QTest::newRow("dot") << QByteArray("./x/..") << QDir::homePath() + "/.local/share/road-recorder";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.local/share/road-recorder";
    }
    void dataFolder()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // Both the value and whether it was set are saved, because an empty value and an unset
        // variable differ.
        const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        if (xdg.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdg);
        // Computed between setting and restoring the variable, so later tests see the environment
        // unchanged.
        const QString folder = defaultFolder();
        if (had)
            qputenv("XDG_DATA_HOME", saved);
        else
            qunsetenv("XDG_DATA_HOME");
        QCOMPARE(folder, expected);
    }
    // Every page is read at start only where the file may have changed since
    // a clean end: after a kill, a change by something else, or with no note.
    void fullCheckOnlyWhenNeeded_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("checked");
        QTest::newRow("a clean end") << "clean" << false;
        QTest::newRow("killed (_exit)") << "killed" << true;
        QTest::newRow("touched after a clean end") << "touched" << true;
        QTest::newRow("the note removed") << "no note" << true;
    }
    void fullCheckOnlyWhenNeeded()
    {
        QFETCH(QString, after);
        QFETCH(bool, checked);
        {
            Start first(m_folder);
            first.play(QStringLiteral("r5"));
        }
        // A clean end leaves a -clean note beside the file.
        QVERIFY(QFileInfo::exists(m_file + QStringLiteral("-clean")));
        if (after == QLatin1String("killed")) {
            // The child opens the journal, writes three spins and leaves through _exit, which
            // skips destructors. The journal never closes, and its -wal stays.
            const pid_t child = ::fork();
            if (child == 0) {
                auto* start = new Start(m_folder); // never closed
                start->play(QStringLiteral("r3"));
                start->journal.flush();
                ::_exit(0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(QFileInfo::exists(m_file + QStringLiteral("-wal")));
        } else if (after == QLatin1String("touched")) {
            QFile f(m_file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Sets the modification time five seconds ahead, so the file looks changed after the
            // note was written.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        } else if (after == QLatin1String("no note")) {
            QVERIFY(QFile::remove(m_file + QStringLiteral("-clean")));
        }
        JournalStore store(m_file);
        QCOMPARE(store.open(false), OpenStatus::Ok);
        QCOMPARE(store.checkedOnOpen(), checked);
        // This holds in every row, the clean one included: after the store opens, no note is left.
        QVERIFY2(!QFileInfo::exists(m_file + QStringLiteral("-clean")), "an unclean end must leave no note");
        // The five spins, plus the child's three after a kill, are all readable.
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), after == QLatin1String("killed") ? 8 : 5);
    }
    // The run as CSV is made on the journal's thread; a run longer than the
    // limit is only counted, never read into memory or onto the clipboard.
    void csvOfTheCurrentRunHasALimit()
    {
        Start start(m_folder);
        start.play(QStringLiteral("r2"));
        start.journal.flush();
        // Adds 100000 rows straight into run 1, the open run, bringing it to 100002 spins.
        QVERIFY(execSql(m_file,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO spins(run, time, code, source, board_rows) "
            "SELECT 1, 1800000000000 + i, 1 + i % 8, 'simulator', 46 FROM n"));
        const auto ask = [&](qsizetype limit) {
            std::optional<std::pair<QString, qsizetype>> got;
            start.journal.currentRunCsv(limit, [&](const QString& csv, qsizetype spins) { got.emplace(csv, spins); });
            (void)QTest::qWaitFor([&] { return got.has_value(); }, 20000);
            return got.value_or(std::pair<QString, qsizetype>{QStringLiteral("<no answer>"), -1});
        };
        // A limit below the run's length gives an empty CSV but still reports the count.
        const auto [over, overSpins] = ask(100'000);
        QCOMPARE(overSpins, 100'002);
        QVERIFY(over.isEmpty());
        const auto [under, underSpins] = ask(200'000);
        QCOMPARE(underSpins, 100'002);
        // The header plus 100002 lines, each ending in a newline.
        QCOMPARE(under.count(QLatin1Char('\n')), 100'003);
        // The first line is the first spin entered, at tick 0, with kindAt(0), which is 1.
        QVERIFY(under.startsWith(csvHeader() + QStringLiteral("1,2026-12-13T14:00:00.000+08:00,1,")));
    }
    // A folder its own group may write is the user's where that group is the
    // user's own (a umask of 002): used without a word.
    void folderOfTheUsersOwnGroup()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0770) == 0);
        // The test needs the folder's group to be the user's effective group; otherwise a
        // group-writable folder would not be the user's own.
        QCOMPARE(QFileInfo(m_folder).groupId(), ::getegid());
        Start start(m_folder);
        QSignalSpy notices(&start.journal, &Journal::notice);
        start.play(QStringLiteral("r3"));
        start.journal.flush();
        QCOMPARE(start.journal.waiting(), 0);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 3);
        QTest::qWait(50);
        QVERIFY(notices.isEmpty());
    }
};

// Runs without a GUI but with the event loop that qWaitFor, QSignalSpy::wait and the journal's
// callbacks are waited on through.
QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"

#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <optional>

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
    return cycle[i % std::size(cycle)];
}

// One start of the program: the model, the journal on `folder` and the link.
struct Start
{
    explicit Start(const QString& folder, int maxPages = 0) :
        journal(folder, StepClock{}, maxPages), link(model, journal)
    { }
    // "r60 u3 c r2": record 60, undo 3, clear, record 2.
    void play(const QString& script)
    {
        for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int n = step.size() > 1 ? step.mid(1).toInt() : 1;
            for (int i = 0; i < n; ++i) {
                if (step[0] == QLatin1Char('r'))
                    model.recordSpin(kindAt(spins++), SpinSource::Key);
                else if (step[0] == QLatin1Char('u'))
                    model.undoLastSpin();
                else if (step[0] == QLatin1Char('c'))
                    model.clearRecord();
            }
        }
    }
    bool restore()
    {
        std::optional<bool> result;
        link.restore([&](bool ok) { result = ok; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
            return false;
        return *result;
    }
    std::vector<SpinRow> currentRun()
    {
        std::optional<std::vector<SpinRow>> rows;
        journal.currentRun([&](const std::vector<SpinRow>& r) { rows = r; });
        (void)QTest::qWaitFor([&] { return rows.has_value(); }, 10000);
        return rows.value_or(std::vector<SpinRow>{});
    }

    RecorderModel model;
    Journal journal;
    JournalLink link;
    int spins{0};
};

// What the board and the session show, without the log's stale tail.
struct Shown
{
    QString rows;
    Road road;
    RoadStatistics statistics;
    int sessionSpins{0};

    explicit Shown(const RecorderModel& model) :
        rows(roadText(model.road())),
        road(model.road()),
        statistics(model.session().statistics()),
        sessionSpins(model.session().size())
    {
        road.ResultLog = {}; // rows past RecordCount keep what an undo left
        road.painted = false;
        // Past the board's rows GridRow only says "scrolling"; nothing reads how far.
        road.GridRow = std::min(road.GridRow, kRows + 1);
    }
    bool operator==(const Shown&) const = default;
};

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
    sqlite3_close(db);
    return count;
}

bool execSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList asideFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("road.db.unreadable-*")}, QDir::Files);
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_file;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/data/road-recorder");
        m_file = m_folder + QStringLiteral("/road.db");
        QDir(m_dir.path() + QStringLiteral("/data")).removeRecursively();
        g_tick = 0;
    }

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
            QCOMPARE(isoTime(rows[i].time, rows[i].utcOffset), QStringLiteral("2026-12-13T14:00:0%1+08:00").arg(i));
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
        start.play(QStringLiteral("r3 u1 r1 u2 u5"));
        start.journal.flush();
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 4);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins WHERE taken_back = 0"), 0);
        start.play(QStringLiteral("r2 u1"));
        const auto rows = start.currentRun();
        QCOMPARE(rows.size(), 1u);
        QCOMPARE(rows[0].code, kindAt(4));
        QCOMPARE(countRows(m_file, "SELECT taken_back FROM spins ORDER BY id DESC LIMIT 1"), 1);
    }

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

        QTest::newRow("spins") << "r5" << QList<QList<int>>{{5, 5, 0, 4}};
        QTest::newRow("an undo on a full board") << "r50 u1" << QList<QList<int>>{{49, 45, 0, 50}};
        QTest::newRow("spins after an undo") << "r50 u1 r2" << QList<QList<int>>{{51, 46, 0, 52}};
        QTest::newRow("undos, then one spin") << "r50 u3 r1" << QList<QList<int>>{{48, 44, 0, 53}};
        QTest::newRow("more undos than spins") << "r3 u5" << QList<QList<int>>{{0, 0, 0, 5}};
        QTest::newRow("a clear") << "r5 c" << QList<QList<int>>{{5, 5, 1, 5}};
        QTest::newRow("a clear after undos") << "r60 u2 c" << QList<QList<int>>{{58, 44, 1, 62}};
        QTest::newRow("the run after a clear") << "r5 c r2" << QList<QList<int>>{{5, 5, 1, 5}, {2, 2, 0, 7}};
        QTest::newRow("an undo after a clear's run")
            << "r5 c r2 u1 r1" << QList<QList<int>>{{5, 5, 1, 5}, {2, 2, 0, 9}};
    }
    void runEndAndBoardRows()
    {
        QFETCH(QString, script);
        QFETCH(QList<QList<int>>, expected);
        const QDateTime start(QDate(2026, 12, 13), QTime(14, 0), Qt::OffsetFromUTC, 8 * 3600);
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

    void csvOfARun()
    {
        std::vector<SpinRow> rows{
            {QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7), Qt::OffsetFromUTC, 8 * 3600).toMSecsSinceEpoch(), 8 * 3600,
                7, QStringLiteral("pad")},
            {QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59), Qt::UTC).toMSecsSinceEpoch(), 0, 10,
                QStringLiteral("simulator")},
            {QDateTime(QDate(2026, 6, 1), QTime(0, 0), Qt::OffsetFromUTC, -(5 * 3600 + 1800)).toMSecsSinceEpoch(),
                -(5 * 3600 + 1800), 1, QStringLiteral("key")},
        };
        QCOMPARE(csvOf(rows),
            QStringLiteral("seq,time,code,animal,source\n"
                           "1,2026-12-13T09:05:07+08:00,7,熊猫,pad\n"
                           "2,2026-01-02T23:59:59+00:00,10,鲨鱼,simulator\n"
                           "3,2026-06-01T00:00:00-05:30,1,燕子,key\n"));
        QCOMPARE(csvOf({}), QStringLiteral("seq,time,code,animal,source\n"));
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
        QTest::newRow("the road before a clear") << "r30"
                                                 << "c";
        QTest::newRow("a newer run left empty") << "r30"
                                                << "c r4 u4";
        QTest::newRow("the run after a clear") << "r30 c r7"
                                               << "";
        QTest::newRow("a long run") << "r2000 u5"
                                    << "";
    }
    void restore()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        std::optional<Shown> shown;
        {
            Start first(m_folder);
            first.play(before);
            shown.emplace(first.model);
            first.play(after);
        }
        Start second(m_folder);
        QVERIFY(second.restore());
        QCOMPARE(Shown(second.model).rows, shown->rows);
        QVERIFY(Shown(second.model) == *shown);
    }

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
            second.spins = 100;
            second.play(QStringLiteral("r3 u1"));
            QCOMPARE(second.currentRun().size(), 50u);
            shown.emplace(second.model);
        }
        Start third(m_folder);
        QVERIFY(third.restore());
        QVERIFY(Shown(third.model) == *shown);
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM runs"), 1);
    }

    void migrationFromVersion1()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(execSql(m_file, kSchemaV1));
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
        QCOMPARE(countRows(m_file, "SELECT board_rows FROM runs WHERE id = 1"), 46);
        QCOMPARE(countRows(m_file, "SELECT ended FROM runs WHERE id = 1"), 1059);
        JournalStore store(m_file);
        QCOMPARE(store.open(false), OpenStatus::Ok);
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

    // A file that cannot be read is kept under another name and a new journal
    // starts; one from a newer version is left as it is and nothing is written.
    void badFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("sql"); // run on a fresh journal instead, when set
        QTest::addColumn<bool>("movedAside");

        QTest::newRow("text") << QByteArray("these are not the spins you are looking for\n") << "" << true;
        QByteArray header("SQLite format 3");
        header.append('\0');
        header.append(QByteArray(8192, '\x5a'));
        QTest::newRow("SQLite header, garbage after") << header << "" << true;
        QTest::newRow("another program's SQLite file") << QByteArray() << "CREATE TABLE notes(x);" << true;
        QTest::newRow("a newer version") << QByteArray() << "PRAGMA user_version = 99;" << false;
        QTest::newRow("corrupt pages") << QByteArray() << "corrupt" << true;
    }
    void badFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sql);
        QFETCH(bool, movedAside);
        QVERIFY(QDir().mkpath(m_folder));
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
            QVERIFY(execSql(m_file, sql.toUtf8().constData()));
        } else {
            QFile f(m_file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray original = readAll(m_file);

        Start start(m_folder);
        QSignalSpy notices(&start.journal, &Journal::notice);
        QVERIFY(notices.wait(10000));
        start.play(QStringLiteral("r4 u1"));
        const auto rows = start.currentRun();
        QTest::qWait(50);
        QCOMPARE(notices.size(), 1);
        const QStringList aside = asideFiles(m_folder);
        if (movedAside) {
            QCOMPARE(aside.size(), 1);
            QCOMPARE(readAll(m_folder + QLatin1Char('/') + aside[0]), original);
            QVERIFY(notices[0][0].toString().contains(aside[0]));
            QCOMPARE(rows.size(), 3u);
            QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), 4);
        } else {
            QVERIFY(aside.isEmpty());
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
        Journal journal(m_folder, StepClock{}, 0, nullptr, Journal::FileCheck::WhenAsked);
        QSignalSpy notices(&journal, &Journal::notice);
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
            QFile f(m_folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            if (::geteuid() == 0)
                QSKIP("root writes to read-only folders");
            QVERIFY(QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner));
        }
        {
            Start start(m_folder);
            QSignalSpy notices(&start.journal, &Journal::notice);
            start.play(QStringLiteral("r5 u1 c r2"));
            QVERIFY(notices.wait(10000));
            QVERIFY(start.currentRun().empty());
            QCOMPARE(start.model.road().RecordCount, 2);
            QTest::qWait(50);
            QCOMPARE(notices.size(), 1);
        }
        QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!QFileInfo::exists(m_file));
    }

    // A full disk stops the journal; every spin written before stays.
    void fullDiskKeepsWhatWasWritten()
    {
        int written = 0;
        {
            Start start(m_folder, 12);
            QSignalSpy notices(&start.journal, &Journal::notice);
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
            start.play(QStringLiteral("r5"));
            QVERIFY(start.currentRun().empty());
        }
        QCOMPARE(countRows(m_file, "SELECT count(*) FROM spins"), written);
        Start next(m_folder);
        QVERIFY(next.restore());
        QCOMPARE(next.model.session().size(), written);
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"

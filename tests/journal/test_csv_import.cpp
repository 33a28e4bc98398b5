/*
 * Tests turning CSV bytes into a run and importing CSV files into the journal as new runs.
 * `readCsvRun` is checked directly on in-memory bytes: the program's own column format, older and
 * reordered variants, and foreign one-column lists, plus each error message with the line it
 * names. Imports go through `Journal::importCsv`, whose answers arrive by callback, so the helpers
 * below wait for them with a timeout and fall back to an empty or error value. The round trip
 * exports a recorded run with `csvOf`, imports it again and compares every field. The failure
 * tests read row counts straight from the database file to show that a bad file or a failed write
 * leaves nothing behind.
 */
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>

#include <optional>

#include "logic/journal/csv_import.h"
#include "logic/journal/journal.h"
#include "logic/journal/journal_link.h"
#include "logic/journal/journal_store.h"
#include "logic/model/recorder_model.h"

using namespace rr;
using namespace rr::journal;

namespace {

// 2026-12-14 20:00 at UTC+8: what a spin without a time takes.
const QDateTime kNow(QDate(2026, 12, 14), QTime(20, 0), Qt::OffsetFromUTC, 8 * 3600);

// Returns the first column of the first row `sql` yields from the database at `path`, opened
// read-only, or -1 if opening, preparing or stepping fails. It lets tests check the journal's file
// directly once their `Journal` is gone.
int count(const QString& path, const char* sql)
{
    // Closed below even when opening fails, since SQLite may hand back a handle on error and
    // closing a null one does nothing.
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int(stmt, 0);
        // Finalizing a null statement is harmless, so this runs whether or not prepare succeeded.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}

// True only when the file opened, was truncated, and every byte was written.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A clock that steps 1.25 s a call and moves from UTC+8 to UTC-5:30 half way,
// so times keep their milliseconds and their offsets differ.
struct TravellingClock
{
    // The counter lives outside the clock, so the copy the journal keeps still advances the test's
    // `calls`.
    int* calls;
    QDateTime operator()() const
    {
        // Post-increment: the first reading uses n = 0.
        const int n = (*calls)++;
        // For example, n = 1 gives 11:00:01.250 UTC, read as 19:00:01.250 at UTC+8; from n = 6
        // (11:00:07.500 UTC) on, the same instants are given at UTC-5:30, e.g. 05:30:07.500.
        const qint64 ms = QDateTime(QDate(2026, 12, 14), QTime(11, 0), Qt::UTC).toMSecsSinceEpoch() + n * 1250;
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, n < 6 ? 8 * 3600 : -(5 * 3600 + 1800));
    }
};

// Waits up to 20 s for the import's answer. If none comes, the result's error is "<no answer>", so
// the caller's checks fail with a readable message.
ImportResult importInto(Journal& journal, const QString& path, const QString& table = {})
{
    std::optional<ImportResult> got;
    journal.importCsv(path, table, [&](const ImportResult& r) { got = r; });
    (void)QTest::qWaitFor([&] { return got.has_value(); }, 20000);
    // `value_or` keeps a timeout from dereferencing an empty optional.
    return got.value_or(ImportResult{0, 0, {}, QStringLiteral("<no answer>")});
}

// Waits for the journal's list of runs; after a timeout it returns an empty list.
std::vector<RunInfo> runsOf(Journal& journal)
{
    std::optional<std::vector<RunInfo>> got;
    journal.runs([&](const std::vector<RunInfo>& r) { got = r; });
    (void)QTest::qWaitFor([&] { return got.has_value(); }, 10000);
    return got.value_or(std::vector<RunInfo>{});
}

// Copies the shared spin list out of the callback so it outlives the answer; empty after a
// timeout.
std::vector<SpinRow> spinsOf(Journal& journal, std::int64_t run)
{
    std::optional<std::vector<SpinRow>> got;
    journal.runSpins(run, [&](const Journal::SharedSpins& s) { got = *s; });
    (void)QTest::qWaitFor([&] { return got.has_value(); }, 10000);
    return got.value_or(std::vector<SpinRow>{});
}

} // namespace

// CSV files read back as runs: the program's own, older ones and foreign
// single-column lists; any bad line names itself and nothing is imported.
class TestCsvImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Each row gives the raw bytes, the codes expected in order, the table expected, and the
    // expected error text.
    void readFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("error"); // empty: read whole

        // The full header in the program's own column order, with times to the millisecond and a
        // table on every line.
        const QByteArray own = "seq,time,code,animal,source,mark,table\n"
                               "1,2026-12-14T19:05:03.120+08:00,7,熊猫,pad,,二楼\n"
                               "2,2026-12-14T19:05:04.500+08:00,10,鲨鱼,auto,watched,二楼\n"
                               "3,2026-12-14T19:05:05.000+08:00,3,孔雀,key,corrected,二楼\n";
        QTest::newRow("own") << own << QList<int>{7, 10, 3} << "二楼"
                             << "";
        // Same content with CRLF line ends; the next row also puts a UTF-8 byte-order mark in
        // front.
        QByteArray crlf = own;
        crlf.replace("\n", "\r\n");
        QTest::newRow("own, byte-order mark and CRLF")
            << QByteArray("\xEF\xBB\xBF" + crlf) << QList<int>{7, 10, 3} << "二楼"
            << "";
        QTest::newRow("own, an older file: no table, seconds only")
            << QByteArray("seq,time,code,animal,source,mark\n1,2026-12-13T14:05:09+08:00,1,燕子,pad,\n"
                          "2,2026-12-13T14:05:10+08:00,8,兔子,simulator,\n")
            << QList<int>{1, 8} << ""
            << "";
        // The table field is quoted and its inner quotes are doubled, so it reads back as A, "B"
        // with the comma kept.
        QTest::newRow("own, a quoted table with a comma and quotes")
            << QByteArray("code,table\n5,\"A, \"\"B\"\"\"\n6,\"A, \"\"B\"\"\"\n") << QList<int>{5, 6} << "A, \"B\""
            << "";
        QTest::newRow("own, columns in another order, spaces, a blank line")
            << QByteArray("animal, code ,time\n 狮子 ,5,2026-12-14T10:00:00.000Z\n\n猴子,6,2026-12-14T10:00:01.000Z\n")
            << QList<int>{5, 6} << ""
            << "";
        // A header-less list of animal names, one per line, read as codes in file order.
        QTest::newRow("foreign, names") << QByteArray("燕子\n鸽子\n鲨鱼\n兔子\n") << QList<int>{1, 2, 10, 8} << ""
                                        << "";
        QTest::newRow("foreign, codes, no last line end") << QByteArray("1\n10\n4") << QList<int>{1, 10, 4} << ""
                                                          << "";
        // "动物" is taken as a header line, and names and codes may be mixed below it: 老鹰 reads as
        // 4, then 7.
        QTest::newRow("foreign, a header and both kinds") << QByteArray("动物\n老鹰\n7\n") << QList<int>{4, 7} << ""
                                                          << "";

        QTest::newRow("an unknown animal") << QByteArray("燕子\n鸽子\n狮子王\n兔子\n") << QList<int>{} << ""
                                           << "第 3 行：“狮子王”不是动物名或代码";
        // 9 is rejected even though it is a column elsewhere, because a group is not a single
        // outcome.
        QTest::newRow("a group is no outcome") << QByteArray("1\n9\n") << QList<int>{} << ""
                                               << "第 2 行：“9”不是动物名或代码";
        QTest::newRow("a header that is no header") << QByteArray("结果\n燕子\n") << QList<int>{} << ""
                                                    << "第 1 行：“结果”不是动物名或代码";
        QTest::newRow("two columns in a list") << QByteArray("燕子\n鸽子,1\n") << QList<int>{} << ""
                                               << "第 2 行：应有 1 列，这一行有 2 列";
        QTest::newRow("code and animal disagree") << QByteArray("code,animal\n1,燕子\n2,孔雀\n") << QList<int>{} << ""
                                                  << "第 3 行：代码 2 与“孔雀”不符";
        QTest::newRow("a code out of range") << QByteArray("code,source\n11,pad\n") << QList<int>{} << ""
                                             << "第 2 行：“11”不是结果的代码";
        QTest::newRow("a bad time") << QByteArray("time,code\n2026-12-14T19:05:03.120+08:00,1\n昨天,2\n")
                                    << QList<int>{} << ""
                                    << "第 3 行：“昨天”不是时间";
        // A date that cannot exist is reported with the whole text as given, not as a parse of its
        // parts.
        QTest::newRow("a day that does not exist")
            << QByteArray("time,code\n2026-02-30T10:00:00.000+08:00,1\n") << QList<int>{} << ""
            << "第 2 行：“2026-02-30T10:00:00.000+08:00”不是时间";
        QTest::newRow("an unknown source") << QByteArray("code,source\n1,pad\n2,hand\n") << QList<int>{} << ""
                                           << "第 3 行：“hand”不是来源";
        QTest::newRow("an unknown mark") << QByteArray("code,mark\n1,\n2,guessed\n") << QList<int>{} << ""
                                         << "第 3 行：“guessed”不是标记";
        QTest::newRow("two tables in one file") << QByteArray("code,table\n1,A\n2,A\n3,B\n") << QList<int>{} << ""
                                                << "第 4 行：台名“B”与前面的“A”不同";
        // Every line must have as many fields as the header, here 3.
        QTest::newRow("a line short of a column") << QByteArray("seq,code,source\n1,1,pad\n2,2\n") << QList<int>{} << ""
                                                  << "第 3 行：应有 3 列，这一行有 2 列";
        QTest::newRow("no outcome column")
            << QByteArray("seq,time\n1,2026-12-14T19:05:03+08:00\n") << QList<int>{} << ""
            << "第 1 行：没有 code 或 animal 列";
        // An unclosed quote is reported at the line where it opens (3), not at the end of the
        // file.
        QTest::newRow("a quote left open, counted from its line")
            << QByteArray("code,table\n1,A\n2,\"A\n3,A\n") << QList<int>{} << ""
            << "第 3 行：引号没有结束";
        QTest::newRow("text after a closing quote") << QByteArray("code,table\n1,\"A\"x\n") << QList<int>{} << ""
                                                    << "第 2 行：引号后面还有文字";
        QTest::newRow("not UTF-8") << QByteArray("燕子\n\xB2\xE2\xCA\xD4\n") << QList<int>{} << ""
                                   << "第 2 行：不是 UTF-8 文字";
        // With no spins there is no line to blame, so `readFiles` expects `errorLine` 0 for this
        // and the next row.
        QTest::newRow("empty") << QByteArray() << QList<int>{} << ""
                               << "文件里没有一局";
        QTest::newRow("a header only") << QByteArray("seq,time,code,animal,source,mark,table\n") << QList<int>{} << ""
                                       << "文件里没有一局";
    }
    void readFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, codes);
        QFETCH(QString, table);
        QFETCH(QString, error);
        // `kNow`'s instant and offset are what any spin without its own time takes.
        const CsvRun run = readCsvRun(file, kNow.toMSecsSinceEpoch(), kNow.offsetFromUtc());
        QCOMPARE(run.error, error);
        QList<int> read;
        for (const SpinRow& spin : run.spins)
            read << spin.code;
        QCOMPARE(read, codes);
        QCOMPARE(run.table, table);
        // The expected line comes from the message: "第 3 行：…" split on spaces gives field 1, "3",
        // so 3; messages not starting with "第 " expect 0.
        if (!error.isEmpty())
            QCOMPARE(run.errorLine,
                error.startsWith(QStringLiteral("第 ")) ? error.section(QLatin1Char(' '), 1, 1).toInt() : 0);
    }

    // What a line says beside the outcome: its time to the millisecond with its
    // offset, its source and its mark; a list's spins take the import's moment.
    void readWhatALineSays()
    {
        // "Now" is 0 here because every line carries its own time.
        const CsvRun own = readCsvRun("time,code,source,mark\n"
                                      "2026-12-14T19:05:03.120+08:00,7,auto,watched\n"
                                      "2026-06-01T00:00:00.001-05:30,3,key,inserted\n",
            0, 0);
        QVERIFY2(own.error.isEmpty(), qPrintable(own.error));
        QCOMPARE(own.spins.size(), 2u);
        QCOMPARE(own.spins[0].time,
            QDateTime(QDate(2026, 12, 14), QTime(19, 5, 3, 120), Qt::OffsetFromUTC, 8 * 3600).toMSecsSinceEpoch());
        QCOMPARE(own.spins[0].utcOffset, 8 * 3600);
        QCOMPARE(own.spins[0].source, QStringLiteral("auto"));
        QCOMPARE(own.spins[0].mark, QString()); // "watched" is the source's, not a mark
        QCOMPARE(own.spins[1].utcOffset, -(5 * 3600 + 1800));
        QCOMPARE(own.spins[1].mark, QStringLiteral("inserted"));

        // A list gives no time, so its single spin takes `kNow` and its offset, and the import's
        // own source.
        const CsvRun list = readCsvRun("熊猫\n", kNow.toMSecsSinceEpoch(), kNow.offsetFromUtc());
        QCOMPARE(list.spins.size(), 1u);
        QCOMPARE(list.spins[0].time, kNow.toMSecsSinceEpoch());
        QCOMPARE(list.spins[0].utcOffset, 8 * 3600);
        QCOMPARE(list.spins[0].source, QString::fromLatin1(kImportSource));
    }

    // A run exported as the history saves it and imported again is the same
    // spins: codes, times with their offsets, sources and marks, and its table.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("bom");
        // Run once without and once with a byte-order mark before the exported text.
        QTest::newRow("plain") << false;
        QTest::newRow("with a byte-order mark") << true;
    }
    void roundTrip()
    {
        QFETCH(bool, bom);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        int calls = 0;
        RecorderModel model;
        // `TravellingClock` gives every reading distinct milliseconds and switches offset after
        // six calls, so the round trip must keep both.
        Journal journal(dir.filePath(QStringLiteral("road-recorder")), TravellingClock{&calls});
        // The link carries the model's spins and corrections into the journal; the spins below are
        // recorded only through the model.
        JournalLink link(model, journal);
        journal.setTable(QStringLiteral("二楼, 3 号"));
        // Nine spins, covering simulator and diagnostics sources too, so every source string goes
        // through export and import.
        const std::pair<ResultKind, SpinSource> played[] = {{1, SpinSource::Pad}, {10, SpinSource::Simulator},
            {5, SpinSource::Auto}, {8, SpinSource::Key}, {2, SpinSource::GlobalKey}, {7, SpinSource::Diagnostics},
            {3, SpinSource::Auto}, {6, SpinSource::Pad}, {4, SpinSource::Pad}};
        for (const auto& [kind, source] : played)
            model.recordSpin(kind, source);
        // A change and an insertion leave their marks.
        QVERIFY(model.correctSpin({CorrectionKind::Change, 2, 6, SpinSource::Pad}));
        QVERIFY(model.correctSpin({CorrectionKind::Insert, 0, 4, SpinSource::Key}));
        // Clearing the record ends the run, so `runsOf` sees exactly one run.
        model.clearRecord();
        std::vector<RunInfo> runs = runsOf(journal);
        QCOMPARE(runs.size(), 1u);
        const std::vector<SpinRow> before = spinsOf(journal, runs[0].id);
        QCOMPARE(before.size(), 10u);

        const QString path = dir.filePath(QStringLiteral("run.csv"));
        QVERIFY(write(path, (bom ? QByteArray(kUtf8Bom) : QByteArray()) + csvOf(before, runs[0].table).toUtf8()));
        const ImportResult result = importInto(journal, path);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.spins, qsizetype(10));
        runs = runsOf(journal);
        QCOMPARE(runs.size(), 2u);
        QCOMPARE(runs[1].id, result.runId);
        QCOMPARE(runs[1].table, QStringLiteral("二楼, 3 号"));
        // The note names the imported file by its file name, not its path.
        QCOMPARE(runs[1].note, QStringLiteral("导入自 run.csv"));
        QVERIFY(runs[1].cleared);
        // Start and end come from the first and last spin times, not from when the import ran.
        QCOMPARE(runs[1].started, before.front().time);
        QCOMPARE(runs[1].ended, before.back().time);
        const std::vector<SpinRow> after = spinsOf(journal, result.runId);
        QCOMPARE(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            const QByteArray at = QByteArray::number(qulonglong(i));
            QVERIFY2(after[i].code == before[i].code, at);
            QVERIFY2(after[i].time == before[i].time, at);
            QVERIFY2(after[i].utcOffset == before[i].utcOffset, at);
            QVERIFY2(after[i].source == before[i].source, at);
            QVERIFY2(after[i].mark == before[i].mark, at);
        }
        QCOMPARE(after[0].mark, QStringLiteral("inserted"));
        QCOMPARE(after[3].mark, QStringLiteral("corrected"));
        // Proves the clock's offset switch landed inside the run, so offsets really were tested.
        QVERIFY(before[1].utcOffset != before[9].utcOffset);
        // Exported again, the same text.
        QCOMPARE(csvOf(after, runs[1].table), csvOf(before, runs[0].table));
    }

    // A file with a bad line, or a write that fails half way, leaves the
    // journal as it was; the journal goes on working after either.
    void nothingImportedOnError()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("road-recorder"));
        const QString db = folder + QStringLiteral("/road.db");
        {
            Journal journal(folder);
            for (ResultKind k : {1, 2, 3})
                journal.recordSpin(k, SpinSource::Pad);
            journal.endRun();

            const QString bad = dir.filePath(QStringLiteral("bad.csv"));
            QByteArray lines;
            // 500 valid lines come first, so the bad one is found only after much has been read,
            // and still nothing is kept.
            for (int i = 0; i < 500; ++i)
                lines += "燕子\n";
            QVERIFY(write(bad, lines + "燕子子\n鸽子\n"));
            ImportResult result = importInto(journal, bad, QStringLiteral("A"));
            QCOMPARE(result.runId, 0);
            QCOMPARE(result.error, QStringLiteral("第 501 行：“燕子子”不是动物名或代码"));

            // What is no file to read: missing, a folder, a pipe (which would hold the journal's thread).
            const QString pipe = dir.filePath(QStringLiteral("pipe.csv"));
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            // A missing file, a folder and a FIFO must each be refused with a "cannot read" error
            // and no run.
            for (const QString& path : {dir.filePath(QStringLiteral("missing.csv")), dir.path(), pipe}) {
                result = importInto(journal, path);
                QCOMPARE(result.runId, 0);
                QVERIFY2(result.error.startsWith(QStringLiteral("无法读取文件：")), qPrintable(result.error));
            }
            // `result` still holds the FIFO's answer, the last in the loop.
            QCOMPARE(result.error, QStringLiteral("无法读取文件：不是普通文件"));
            // Past 1 GB (a sparse file: no disk used) it is not read into memory at all.
            QFile huge(dir.filePath(QStringLiteral("huge.csv")));
            // Sized to one byte over 1 GB, the smallest size that must be refused.
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(1) << 30) + 1));
            huge.close();
            result = importInto(journal, huge.fileName());
            QCOMPARE(result.error, QStringLiteral("文件太大（超过 1 GB），未导入"));
            // None of the failed imports added a run; still only the first.
            QCOMPARE(runsOf(journal).size(), 1u);
            // Flushed before the journal closes, so the counts read from outside below see
            // everything.
            journal.flush();
        }
        QCOMPARE(count(db, "SELECT count(*) FROM runs"), 1);
        QCOMPARE(count(db, "SELECT count(*) FROM spins"), 3);

        // A file too big for the space left: the write fails part way and is rolled back.
        const QString big = dir.filePath(QStringLiteral("big.csv"));
        QByteArray many = "code\n";
        // Every code 1 to 8 is valid, so only the write can fail.
        for (int i = 0; i < 50'000; ++i)
            many += QByteArray::number(1 + i % 8) + '\n';
        QVERIFY(write(big, many));
        {
            // The third argument is set from the file's current page count plus 20.
            Journal journal(folder, {}, count(db, "PRAGMA page_count") + 20);
            const ImportResult result = importInto(journal, big);
            QCOMPARE(result.runId, 0);
            QVERIFY2(result.error.startsWith(QStringLiteral("写入历史失败")), qPrintable(result.error));
            QVERIFY2(result.error.endsWith(QStringLiteral("未导入")), qPrintable(result.error));
            QCOMPARE(runsOf(journal).size(), 1u);
            // Spins still go in after it.
            journal.recordSpin(4, SpinSource::Key);
            journal.flush();
            // After the rolled-back import, the new spin opens a second run of its own.
            QCOMPARE(runsOf(journal).size(), 2u);
        }
        QCOMPARE(count(db, "SELECT count(*) FROM runs"), 2);
        // The first run's 3 spins plus the one recorded after the failure.
        QCOMPARE(count(db, "SELECT count(*) FROM spins"), 4);
    }

    // A list names no table: the run takes the one asked for; the file's own wins.
    void tableOfTheImport()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Journal journal(dir.filePath(QStringLiteral("road-recorder")));
        const QString list = dir.filePath(QStringLiteral("list.csv"));
        const QString own = dir.filePath(QStringLiteral("own.csv"));
        QVERIFY(write(list, "燕子\n鸽子\n"));
        QVERIFY(write(own, "code,table\n1,B\n"));
        // A list takes the table asked for, a file with its own table keeps it, and without either
        // the run has no table.
        QCOMPARE(importInto(journal, list, QStringLiteral("A")).table, QStringLiteral("A"));
        QCOMPARE(importInto(journal, own, QStringLiteral("A")).table, QStringLiteral("B"));
        QCOMPARE(importInto(journal, list).table, QString());
        const std::vector<RunInfo> runs = runsOf(journal);
        QCOMPARE(runs.size(), 3u);
        QCOMPARE(runs[0].table, QStringLiteral("A"));
        // The list's two lines became two spins.
        QCOMPARE(runs[0].spins, 2);
        QCOMPARE(runs[1].table, QStringLiteral("B"));
        QCOMPARE(runs[2].table, QString());
        // No run of this start: the next spin starts a new one.
        journal.recordSpin(1, SpinSource::Pad);
        // An import never becomes the run being written, so this spin opens a fourth run.
        QCOMPARE(runsOf(journal).size(), 4u);
    }
};

// No widgets are shown, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestCsvImport)
#include "test_csv_import.moc"

/*
 * Tests for recording outcomes on the road board, which holds 46 rows. TimZj_Loop1 writes one
 * outcome as a row: its marks go into HitGrid, RowKindGrid and MissGrid, running counts go into
 * HitTotals, and the outcome goes into ResultLog. undoLastSpin, ReplayRoad, Qing0 and clearRecord
 * then change that state. Most slots build a road with roadOf from a space-separated outcome
 * string and compare text renderings of rows and totals with hand-worked strings. A 47th record
 * scrolls the oldest row off, so RecordCount stops at 46 while GridRow keeps rising. invariants
 * replays long random roads and recounts everything from the marks.
 */
#include <QtTest>

#include "logic/road/random_source.h"
#include "logic/road/road_model.h"
#include "road_text.h"

using namespace rr;
using namespace rr::test;

namespace {

// Outcomes 1..n, each a different value from a fixed cycle, so that a shifted
// row shows: outcome i is kinds(sequence(n))[i-1].
QString sequence(int n)
{
    // The cycle has 12 codes, with 2, 3 and 6 appearing twice, so the expected totals below are
    // counts over whole cycles plus a partial one. For example, 46 outcomes are three cycles plus
    // the first ten codes, which gives 4 swallows and 8 peacocks.
    return repeat(QStringLiteral("1 2 3 4 5 6 7 8 10 3 6 2"), n);
}

// "from from+1 ... to"
QString counting(int from, int to)
{
    // For example, counting(0, 45) gives the 46 miss counts of a column that is hit only in row 1.
    std::vector<ResultKind> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return text(v);
}

// Rows and columns are 1-based and index 0 is not read. The result is the column's values in rows
// 1 to lastRow, in row order.
QString columnOf(const Grid& grid, int column, int lastRow)
{
    std::vector<ResultKind> out;
    for (int r = 1; r <= lastRow; ++r)
        out.push_back(grid[r][column]);
    return text(out);
}

} // namespace

class TestRoadModel : public QObject
{
    Q_OBJECT

private slots:
    // The totals string has 11 entries: columns 1 to 8 are the single kinds, 9 counts kinds 1 to
    // 4, 10 counts sharks, and 11 counts kinds 5 to 8. For example, in the worked example "2 3 6 6
    // 1", column 9 is 3 (for 2, 3 and 1) and column 11 is 2 (for 6 and 6).
    void record_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("recordCount");
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<QString>("totals"); // HitTotals(1..11)

        QTest::newRow("empty board") << ""
                                     << "" << 0 << 1 << "0 0 0 0 0 0 0 0 0 0 0";
        QTest::newRow("one peacock") << "3"
                                     << "3" << 1 << 2 << "0 0 1 0 0 0 0 0 1 0 0";
        QTest::newRow("eagle marks 4 and 9") << "4"
                                             << "4" << 1 << 2 << "0 0 0 1 0 0 0 0 1 0 0";
        QTest::newRow("rabbit marks 8 and 11") << "8"
                                               << "8" << 1 << 2 << "0 0 0 0 0 0 0 1 0 0 1";
        QTest::newRow("shark marks 10 only") << "10"
                                             << "10" << 1 << 2 << "0 0 0 0 0 0 0 0 0 1 0";
        QTest::newRow("worked example") << "2 3 6 6 1"
                                        << "2 3 6 6 1" << 5 << 6 << "1 1 1 0 0 2 0 0 3 0 2";
        // Code 0 still takes row 2 and moves GridRow on, but it adds to no total.
        QTest::newRow("code 0 takes a row, no hit") << "3 0 5"
                                                    << "3 0 5" << 3 << 4 << "0 0 1 0 1 0 0 0 1 0 1";
        QTest::newRow("46th fills row 46") << sequence(46) << sequence(46) << 46 << 47 << "4 7 8 4 4 7 4 4 23 4 19";
        // The 47th outcome (code 6) pushes out the first (code 1). Compared with the 46-row
        // totals, column 1 drops from 4 to 3, column 6 rises from 7 to 8, birds go from 23 to 22
        // and beasts from 19 to 20.
        QTest::newRow("47th scrolls") << sequence(47) << slice(sequence(47), 2, 47) << 46 << 48
                                      << "3 7 8 4 4 8 4 4 22 4 20";
        QTest::newRow("50 records keep the last 46")
            << sequence(50) << slice(sequence(50), 5, 50) << 46 << 51 << "4 8 7 3 4 8 4 4 22 4 20";
        // The shark in row 1 scrolls away and its total goes with it, so column 10 returns to 0.
        QTest::newRow("scroll drops a shark row")
            << "10 " + repeat("1", 46) << repeat("1", 46) << 46 << 48 << "46 0 0 0 0 0 0 0 46 0 0";
    }
    void record()
    {
        QFETCH(QString, outcomes);
        QFETCH(QString, rows);
        QFETCH(int, recordCount);
        QFETCH(int, gridRow);
        QFETCH(QString, totals);

        const Road road = roadOf(outcomes);
        QCOMPARE(test::rows(road), rows);
        QCOMPARE(road.RecordCount, recordCount);
        QCOMPARE(road.GridRow, gridRow);
        QCOMPARE(test::totals(road), totals);
        // Rows past RecordCount must be blank, so a scroll leaves no copy of the old last row
        // behind.
        for (int r = road.RecordCount + 1; r <= kRows; ++r)
            QVERIFY2(rowEmpty(road, r), qPrintable(QStringLiteral("row %1 not empty").arg(r)));
    }

    // One record on a fresh road, read back from row 1. The hit cell holds the column's own number
    // (9 in column 9), RowKindGrid repeats the kind in columns 1 to 8 only, and the log shows
    // whether the record wrote ResultLog(1).
    void marksOfOneRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("hits"); // HitGrid(1, 1..11)
        QTest::addColumn<QString>("rowKinds"); // RowKindGrid(1, 1..11)
        QTest::addColumn<int>("log"); // ResultLog(1) afterwards, from 77 before

        QTest::newRow("swallow") << 1 << "1 0 0 0 0 0 0 0 9 0 0"
                                 << "1 1 1 1 1 1 1 1 0 0 0" << 1;
        QTest::newRow("eagle") << 4 << "0 0 0 4 0 0 0 0 9 0 0"
                               << "4 4 4 4 4 4 4 4 0 0 0" << 4;
        QTest::newRow("lion") << 5 << "0 0 0 0 5 0 0 0 0 0 11"
                              << "5 5 5 5 5 5 5 5 0 0 0" << 5;
        QTest::newRow("rabbit") << 8 << "0 0 0 0 0 0 0 8 0 0 11"
                                << "8 8 8 8 8 8 8 8 0 0 0" << 8;
        QTest::newRow("shark") << 10 << "0 0 0 0 0 0 0 0 0 10 0"
                               << "10 10 10 10 10 10 10 10 0 0 0" << 10;
        // No mark: the log entry keeps what it held.
        QTest::newRow("code 0") << 0 << "0 0 0 0 0 0 0 0 0 0 0"
                                << "0 0 0 0 0 0 0 0 0 0 0" << 77;
        // Code 9 fills RowKindGrid but makes no hit and leaves the log entry at 77.
        QTest::newRow("code 9 is no outcome") << 9 << "0 0 0 0 0 0 0 0 0 0 0"
                                              << "9 9 9 9 9 9 9 9 0 0 0" << 77;
    }
    void marksOfOneRow()
    {
        QFETCH(int, kind);
        QFETCH(QString, hits);
        QFETCH(QString, rowKinds);
        QFETCH(int, log);

        Road road;
        // A marker value, so a record that does not write the log can be told apart from one that
        // writes 0.
        road.ResultLog[1] = 77;
        TimZj_Loop1(road, kind);
        std::vector<ResultKind> h, k;
        for (int c = 1; c <= kColumns; ++c) {
            h.push_back(road.HitGrid[1][c]);
            k.push_back(road.RowKindGrid[1][c]);
        }
        QCOMPARE(text(h), hits);
        QCOMPARE(text(k), rowKinds);
        QCOMPARE(road.ResultLog[1], log);
        QCOMPARE(road.RecordCount, 1);
        // The grids are wider than the 11 columns in use, and one record must leave columns 12 to
        // 18 untouched.
        for (int c = 12; c <= 18; ++c)
            QCOMPARE(road.HitGrid[1][c] + road.RowKindGrid[1][c] + road.MissGrid[1][c], 0);
    }

    // MissGrid counts, row by row, how many rows have passed since the column's last hit, and a
    // hit resets it to 0. In "2 3 6 6 1", column 3 reads 1 0 1 2 3.
    void missCounts_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("misses"); // MissGrid(1..RecordCount, column)

        QTest::newRow("worked example, column 3") << "2 3 6 6 1" << 3 << "1 0 1 2 3";
        QTest::newRow("worked example, column 1") << "2 3 6 6 1" << 1 << "1 2 3 4 0";
        QTest::newRow("worked example, column 6") << "2 3 6 6 1" << 6 << "1 2 0 0 1";
        // Miss counts grow only in animal columns 1 to 8, so a shark or code 0 row still adds one
        // miss to every animal.
        QTest::newRow("shark row misses every animal") << "5 10 5" << 5 << "0 1 0";
        QTest::newRow("code 0 row misses every animal") << "5 0 0 5" << 5 << "0 1 2 0";
        QTest::newRow("group columns stay 0") << "2 3 6 6 1" << 9 << "0 0 0 0 0";
        QTest::newRow("shark column stays 0") << "10 1 10" << 10 << "0 0 0";
        QTest::newRow("beasts column stays 0") << "5 1 1" << 11 << "0 0 0";
        QTest::newRow("46 rows, column 3") << "3 " + repeat("1", 45) << 3 << counting(0, 45);
        // The peacock of row 1 scrolls away: the count restarts at the top row.
        QTest::newRow("after a scroll counts restart") << "3 " + repeat("1", 46) << 3 << counting(1, 46);
        // "1 1 7" plus 44 swallows is 47 records, so the rows become 1, 7 and then 44 swallows.
        // The 7 now sits in row 2.
        QTest::newRow("after a scroll, marks move up") << "1 1 7 " + repeat("1", 44) << 7 << "1 0 " + counting(1, 44);
    }
    void missCounts()
    {
        QFETCH(QString, outcomes);
        QFETCH(int, column);
        QFETCH(QString, misses);
        const Road road = roadOf(outcomes);
        QCOMPARE(columnOf(road.MissGrid, column, road.RecordCount), misses);
    }

    // Invariants that hold after every record, checked against counts made
    // here from the marks, over long random roads.
    void invariants_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<quint64>("seed");
        for (int n : {1, 2, 30, 45, 46, 47, 48, 92, 500})
            QTest::addRow("%d records", n) << n << quint64(1000 + n);
    }
    // Each record is checked against the drawn history. For example, after 50 records RecordCount
    // is 46 and first is 4, so row r must hold history[3 + r].
    void invariants()
    {
        QFETCH(int, records);
        QFETCH(quint64, seed);
        SeededRandom random(seed);
        Road road;
        std::vector<ResultKind> history;
        for (int i = 1; i <= records; ++i) {
            const ResultKind k = DrawWeightedKind(random);
            history.push_back(k);
            TimZj_Loop1(road, k);

            QCOMPARE(road.GridRow, i + 1);
            QCOMPARE(road.RecordCount, std::min(46, road.GridRow - 1));
            // This holds only while every drawn kind marks exactly one of columns 9, 10 and 11.
            QCOMPARE(road.HitTotals[9] + road.HitTotals[10] + road.HitTotals[11], road.RecordCount);
            const std::size_t first = history.size() - static_cast<std::size_t>(road.RecordCount);
            for (int r = 1; r <= road.RecordCount; ++r) {
                const ResultKind expected = history[first + static_cast<std::size_t>(r) - 1];
                QCOMPARE(road.ResultLog[r], expected);
                QCOMPARE(rowOutcome(road, r), expected);
                for (int c = 1; c <= 8; ++c)
                    QCOMPARE(road.RowKindGrid[r][c], expected);
            }
            for (int c = 1; c <= kColumns; ++c) {
                int hits = 0;
                for (int r = 1; r <= kRows; ++r)
                    hits += road.HitGrid[r][c] == c ? 1 : 0;
                QCOMPARE(road.HitTotals[c], hits);
            }
            for (int r = road.RecordCount + 1; r <= kRows; ++r)
                QVERIFY(rowEmpty(road, r));
        }
    }

    void logAfterFiftyRecords()
    {
        const QString outcomes = sequence(50);
        const std::vector<ResultKind> all = kinds(outcomes);
        const Road road = roadOf(outcomes);
        // After 50 records the log has shifted with the board: entry 1 holds the 5th outcome.
        QCOMPARE(road.ResultLog[1], all[4]); // the 5th outcome
        QCOMPARE(road.ResultLog[46], all[49]); // the 50th
        QCOMPARE(road.ResultLog[47], 0); // nothing beyond the board is written
    }

    // The argument is an element of the road being written. Matching "6 2 6" needs the value 6
    // from ResultLog(1) to be taken before the record changes the road.
    void recordReadsItsArgumentFirst()
    {
        // A replay passes an element of ResultLog itself.
        Road road = roadOf("6 2");
        Road expected = roadOf("6 2 6");
        TimZj_Loop1(road, road.ResultLog[1]);
        QCOMPARE(rows(road), rows(expected));
        QCOMPARE(road.ResultLog[3], 6);
    }

    // Undo on an empty board pushes RecordCount below 0 while GridRow stays at 1. The "then"
    // outcomes check that recording afterwards still starts at row 1.
    void undo_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("undos");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("recordCount");
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<QString>("then"); // recorded after the undos
        QTest::addColumn<QString>("rowsAfter"); // rows once those are recorded

        QTest::newRow("one row") << "3" << 1 << "" << 0 << 1 << "5"
                                 << "5";
        QTest::newRow("empty board") << "" << 1 << "" << -1 << 1 << "5"
                                     << "5";
        QTest::newRow("empty board twice") << "" << 2 << "" << -2 << 1 << "7 8"
                                           << "7 8";
        QTest::newRow("undo past the first row") << "4" << 2 << "" << -1 << 1 << "2"
                                                 << "2";
        QTest::newRow("two undos") << "1 2 3 4" << 2 << "1 2" << 2 << 3 << "10"
                                   << "1 2 10";
        QTest::newRow("shark row") << "6 10" << 1 << "6" << 1 << 2 << ""
                                   << "6";
        QTest::newRow("full board") << sequence(46) << 1 << sequence(45) << 45 << 46 << "7" << sequence(45) + " 7";
        // Results 5 to 49 in rows 1 to 45; the next fills row 46, the one after scrolls.
        QTest::newRow("after 50") << sequence(50) << 1 << slice(sequence(50), 5, 49) << 45 << 46 << "7"
                                  << slice(sequence(50), 5, 49) + " 7";
        QTest::newRow("after 50, two more") << sequence(50) << 1 << slice(sequence(50), 5, 49) << 45 << 46 << "7 8"
                                            << slice(sequence(50), 6, 49) + " 7 8";
    }
    void undo()
    {
        QFETCH(QString, outcomes);
        QFETCH(int, undos);
        QFETCH(QString, rows);
        QFETCH(int, recordCount);
        QFETCH(int, gridRow);
        QFETCH(QString, then);
        QFETCH(QString, rowsAfter);

        Road road = roadOf(outcomes);
        for (int i = 0; i < undos; ++i)
            undoLastSpin(road);
        QCOMPARE(test::rows(road), rows);
        QCOMPARE(road.RecordCount, recordCount);
        QCOMPARE(road.GridRow, gridRow);
        // RecordCount can be negative here, so the check starts at row 1 in that case.
        for (int r = std::max(recordCount, 0) + 1; r <= kRows; ++r)
            QVERIFY(rowEmpty(road, r));

        test::record(road, then);
        QCOMPARE(test::rows(road), rowsAfter);
        // After recording, RecordCount equals the number of rows shown, even when the undos had
        // left it at -2.
        QCOMPARE(road.RecordCount, static_cast<int>(kinds(rowsAfter).size()));
    }

    void staleLogEntriesBeyondRecordCount()
    {
        Road road = roadOf("1 2 3");
        undoLastSpin(road);
        QCOMPARE(road.RecordCount, 2);
        QCOMPARE(road.ResultLog[3], 3); // the dropped row stays in the log, unread
        // The replay reads only log entries 1 to RecordCount, so the stale entry 3 is not drawn.
        ReplayRoad(road, road.RecordCount);
        QCOMPARE(rows(road), QStringLiteral("1 2"));
        TimZj_Loop1(road, 7);
        QCOMPARE(road.ResultLog[3], 7); // the next record into that row overwrites it
        QCOMPARE(rows(road), QStringLiteral("1 2 7"));
    }

    // Qing0 blanks every row and sets GridRow back to 1, but it keeps RecordCount, HitTotals and
    // the whole log, including entries beyond row 46.
    void qing0()
    {
        Road road = roadOf(sequence(30));
        road.ResultLog[47] = 123;
        const Road before = road;
        Qing0(road);
        for (int r = 1; r <= kRows; ++r)
            QVERIFY(rowEmpty(road, r));
        QCOMPARE(road.GridRow, 1);
        QCOMPARE(road.RecordCount, before.RecordCount);
        QCOMPARE(road.HitTotals, before.HitTotals);
        QCOMPARE(road.ResultLog, before.ResultLog);
    }

    void clearRecordEmptiesBoardAndLog()
    {
        Road road = roadOf(sequence(50));
        road.ResultLog[47] = 123;
        // The log reaches index 7000, past the 46 board rows, and clearRecord zeroes only entries
        // 1 to 46.
        road.ResultLog[7000] = 9;
        clearRecord(road);
        for (int r = 1; r <= kRows; ++r) {
            QVERIFY(rowEmpty(road, r));
            QCOMPARE(road.ResultLog[r], 0);
        }
        QCOMPARE(road.ResultLog[47], 123);
        QCOMPARE(road.ResultLog[7000], 9);
        QCOMPARE(road.RecordCount, 0);
        QCOMPARE(road.GridRow, 1);
        ReplayRoad(road, road.RecordCount); // a later replay draws nothing
        QCOMPARE(rows(road), QString());
        TimZj_Loop1(road, 4);
        QCOMPARE(rows(road), QStringLiteral("4"));
        // Totals were reset as well, so the new record alone makes up the totals.
        QCOMPARE(totals(road), QStringLiteral("0 0 0 1 0 0 0 0 1 0 0"));
    }

    // The board after ReplayRoad(n) equals the board of the n outcomes recorded
    // one after the other on a fresh road.
    void replayEqualsRecording_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("n");
        QTest::newRow("view switch, 30 rows") << sequence(30) << 30;
        QTest::newRow("view switch, empty board") << "" << 0;
        QTest::newRow("view switch, full board") << sequence(46) << 46;
        QTest::newRow("view switch, scrolled board") << sequence(60) << 46;
        QTest::newRow("fewer rows") << sequence(30) << 12;
        QTest::newRow("with a code 0 row") << "3 0 5 10" << 4;
        // For counts of 0 or less, the replay draws nothing and resets GridRow to 1, but leaves
        // RecordCount as it was.
        QTest::newRow("negative count") << "3 4" << -1;
    }
    void replayEqualsRecording()
    {
        QFETCH(QString, outcomes);
        QFETCH(int, n);
        Road road = roadOf(outcomes);
        const Road before = road;
        ReplayRoad(road, n);

        Road expected;
        for (int i = 1; i <= n; ++i)
            TimZj_Loop1(expected, before.ResultLog[i]);
        QCOMPARE(road.RowKindGrid, expected.RowKindGrid);
        QCOMPARE(road.HitGrid, expected.HitGrid);
        QCOMPARE(road.MissGrid, expected.MissGrid);
        QCOMPARE(road.GridRow, std::max(n, 0) + 1);
        if (n > 0) {
            QCOMPARE(road.RecordCount, n);
            // HitTotals are compared only when rows were replayed, because an empty replay keeps
            // the totals it found.
            QCOMPARE(road.HitTotals, expected.HitTotals);
        } else {
            QCOMPARE(road.RecordCount, before.RecordCount); // nothing recorded, nothing changed
        }
        // The log is intact: the replay writes back what it read.
        QCOMPARE(road.ResultLog, before.ResultLog);
    }

    // Each undo followed by a replay must give the same rows, in the same order, as recording them
    // directly.
    void replayKeepsTheOrderOfRows()
    {
        Road road = roadOf("8 1 10 6 6 2 4");
        undoLastSpin(road);
        ReplayRoad(road, road.RecordCount);
        undoLastSpin(road);
        ReplayRoad(road, road.RecordCount);
        QCOMPARE(rows(road), QStringLiteral("8 1 10 6 6"));
    }
};

// The test class is declared in this .cpp file, so its moc output is included at the end.
// QTEST_GUILESS_MAIN runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestRoadModel)
#include "test_road_model.moc"

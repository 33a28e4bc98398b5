/*
 * Tests for the figures worked out from recorded spins. columnWeight gives each column's share out
 * of 48 slots, and statisticsOf makes one pass over a spin list. SessionLog keeps running counters
 * that must agree with that pass through records, undos and clears. boardStatistics reads only the
 * rows a Road holds. RecorderModel's boardText lists the board oldest row first and marks rows
 * recorded from the Auto source, including rows given back by restoreRun.
 */
#include <QTest>

#include <vector>

#include "logic/model/recorder_model.h"
#include "logic/road/random_source.h"
#include "logic/road/road_model.h"
#include "logic/road/statistics.h"

using namespace rr;

// This registers the vector type with Qt's meta-type system so that a QVariant can hold it.
Q_DECLARE_METATYPE(std::vector<ResultKind>)

namespace {

// Empty parts are skipped, so "" gives an empty list. A part that is not a number becomes 0
// through toInt.
std::vector<ResultKind> spinsOf(const QString& text)
{
    std::vector<ResultKind> spins;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        spins.push_back(part.toInt());
    return spins;
}

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void weightsAreTheGameSlots_data();
    void weightsAreTheGameSlots();
    void columnFigures_data();
    void columnFigures();
    void boardScopeReadsTheRowsInUse();
    void sessionUndoRecountsTheLongestRuns();
    void longSessionKeepsEveryFigureAndTheBoardsUndos();
    void roadTextListsRowsOldestFirst();
    void boardTextMarksWatchedRows_data();
    void boardTextMarksWatchedRows();
    void restoredRowsKeepTheirSource();
};

// Entry 0 is padding so that the column is the index. Kinds 1 to 8 plus the shark add up to 48,
// and columns 9 and 11 are the sums of their four kinds: 5 + 7 + 9 + 2 and 5 + 8 + 8 + 2.
void TestStatistics::weightsAreTheGameSlots_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("weight");
    const int weights[] = {0, 5, 7, 9, 2, 5, 8, 8, 2, 23, 2, 23};
    for (int c = 1; c <= kColumns; ++c)
        QTest::addRow("column %d", c) << c << weights[c];
}

void TestStatistics::weightsAreTheGameSlots()
{
    QFETCH(int, column);
    QFETCH(int, weight);
    QCOMPARE(columnWeight(column), weight);
}

// Figures worked out by hand. averageMiss -1 stands for "no hits, no average".
void TestStatistics::columnFigures_data()
{
    QTest::addColumn<QString>("spins");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("hits");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("currentMiss");
    QTest::addColumn<int>("longestMiss");
    QTest::addColumn<double>("averageMiss");
    QTest::addColumn<int>("currentStreak");
    QTest::addColumn<int>("longestStreak");

    QTest::newRow("empty, peacock") << "" << 3 << 0 << 0.0 << 0 << 0 << -1.0 << 0 << 0;
    QTest::newRow("empty, birds") << "" << 9 << 0 << 0.0 << 0 << 0 << -1.0 << 0 << 0;
    QTest::newRow("only sharks, shark") << "10 10 10" << 10 << 3 << 0.125 << 0 << 0 << 0.0 << 3 << 3;
    QTest::newRow("only sharks, swallow") << "10 10 10" << 1 << 0 << 0.3125 << 3 << 3 << -1.0 << 0 << 0;
    QTest::newRow("only sharks, birds") << "10 10 10" << 9 << 0 << 1.4375 << 3 << 3 << -1.0 << 0 << 0;
    QTest::newRow("only sharks, beasts") << "10 10 10" << 11 << 0 << 1.4375 << 3 << 3 << -1.0 << 0 << 0;
    // 3 1 3 3 5 10 3: peacock at 1, 3, 4, 7 after 0, 1, 0, 2 misses.
    QTest::newRow("mixed, peacock") << "3 1 3 3 5 10 3" << 3 << 4 << 1.3125 << 0 << 2 << 0.75 << 1 << 2;
    QTest::newRow("mixed, swallow") << "3 1 3 3 5 10 3" << 1 << 1 << 7 * 5 / 48.0 << 5 << 5 << 1.0 << 0 << 1;
    // Birds hit in spins 1 to 4 (a streak of 4) and again in spin 7 after 2 misses. That gives an
    // average of 2/5 = 0.4 and a current streak of 1.
    QTest::newRow("mixed, birds") << "3 1 3 3 5 10 3" << 9 << 5 << 7 * 23 / 48.0 << 0 << 2 << 0.4 << 1 << 4;
    QTest::newRow("mixed, beasts") << "3 1 3 3 5 10 3" << 11 << 1 << 7 * 23 / 48.0 << 2 << 4 << 4.0 << 0 << 1;
    QTest::newRow("mixed, shark") << "3 1 3 3 5 10 3" << 10 << 1 << 7 * 2 / 48.0 << 1 << 5 << 5.0 << 0 << 1;
    QTest::newRow("mixed, rabbit never") << "3 1 3 3 5 10 3" << 8 << 0 << 7 * 2 / 48.0 << 7 << 7 << -1.0 << 0 << 0;
    // The longest miss may be the open run at the end.
    QTest::newRow("open run is longest") << "6 6 1 2 3 4" << 6 << 2 << 6 * 8 / 48.0 << 4 << 4 << 0.0 << 0 << 2;
}

void TestStatistics::columnFigures()
{
    QFETCH(QString, spins);
    QFETCH(int, column);
    const std::vector<ResultKind> log = spinsOf(spins);
    const RoadStatistics stats = statisticsOf(log);
    const ColumnStats& s = stats.column(column);
    QCOMPARE(stats.spins, static_cast<int>(log.size()));
    QTEST(s.hits, "hits");
    QTEST(s.expected, "expected");
    QCOMPARE(s.deviation, s.hits - s.expected);
    QTEST(s.currentMiss, "currentMiss");
    QTEST(s.longestMiss, "longestMiss");
    QFETCH(double, averageMiss);
    // With no hits there is no average, and the data marks that case with -1.
    QCOMPARE(s.hasAverageMiss, averageMiss >= 0);
    if (averageMiss >= 0)
        QCOMPARE(s.averageMiss, averageMiss);
    QTEST(s.currentStreak, "currentStreak");
    QTEST(s.longestStreak, "longestStreak");

    // Running counters of the session give the same figures as one pass.
    SessionLog session;
    for (ResultKind k : log)
        session.record(k);
    // The same spins fed one at a time through SessionLog must give a column equal to the single
    // pass.
    QCOMPARE(session.statistics().column(column), s);
}

void TestStatistics::boardScopeReadsTheRowsInUse()
{
    Road road;
    for (ResultKind k : spinsOf(QStringLiteral("8 8 8 8")))
        TimZj_Loop1(road, k);
    // 50 records in all: the 46 swallows push the four rabbits off the board, so the figures cover
    // the 46 rows on the board and not all 50 spins.
    for (int i = 0; i < 46; ++i)
        TimZj_Loop1(road, kind::Swallow);
    // Four rabbits scrolled off: the board's rows are 46 swallows.
    RoadStatistics board = boardStatistics(road);
    QCOMPARE(board.spins, 46);
    QCOMPARE(board.column(1).hits, 46);
    QCOMPARE(board.column(1).longestStreak, 46);
    QCOMPARE(board.column(8).hits, 0);
    QCOMPARE(board.column(8).currentMiss, 46);

    undoLastSpin(road); // ResultLog(46) stays behind RecordCount and must not count
    board = boardStatistics(road);
    QCOMPARE(board.spins, 45);
    QCOMPARE(board.column(1).hits, 45);

    clearRecord(road);
    QCOMPARE(boardStatistics(road).spins, 0);
    undoLastSpin(road); // RecordCount below 0 reads as no rows
    QCOMPARE(road.RecordCount, -1);
    QCOMPARE(boardStatistics(road).spins, 0);
    // With no rows there is no run of misses either, even in a group column.
    QCOMPARE(boardStatistics(road).column(9).currentMiss, 0);
}

// A long session folds its old spins into counters: the figures must still be
// those of every spin, and the spins still on the board can all be taken back.
void TestStatistics::longSessionKeepsEveryFigureAndTheBoardsUndos()
{
    SeededRandom random(11);
    std::vector<ResultKind> all;
    SessionLog session;
    for (int i = 0; i < 5000; ++i) {
        all.push_back(DrawWeightedKind(random));
        session.record(all.back());
    }
    QCOMPARE(session.size(), 5000);
    QCOMPARE(session.statistics(), statisticsOf(all));
    // The undo count matches the board: after kUndoDepth undos the size is 5000 - 46. Each undo
    // must still give the figures of all remaining spins, including those folded into counters
    // long ago.
    for (std::size_t i = 0; i < SessionLog::kUndoDepth; ++i) {
        QVERIFY(session.undo());
        all.pop_back();
        QCOMPARE(session.statistics(), statisticsOf(all));
    }
    QVERIFY(!session.undo()); // older spins left the board long ago
    QCOMPARE(session.size(), 5000 - 46);
    session.record(kind::Shark);
    all.push_back(kind::Shark);
    QCOMPARE(session.statistics(), statisticsOf(all));
}

// "5 5 5 1 1 1 1 1" gives a swallow streak of 5 and a lion miss run of 5. After three undos both
// longest runs must shrink to 2, so undo has to recount the maxima rather than keep the old ones.
void TestStatistics::sessionUndoRecountsTheLongestRuns()
{
    SessionLog session;
    for (ResultKind k : spinsOf(QStringLiteral("5 5 5 1 1 1 1 1")))
        session.record(k);
    QCOMPARE(session.statistics().column(1).longestStreak, 5);
    QCOMPARE(session.statistics().column(5).longestMiss, 5);
    for (int i = 0; i < 3; ++i)
        QVERIFY(session.undo());
    // 5 5 5 1 1: the longest runs shrink with the spins taken back.
    const RoadStatistics stats = session.statistics();
    QCOMPARE(stats.spins, 5);
    QCOMPARE(stats.column(1).longestStreak, 2);
    QCOMPARE(stats.column(5).longestMiss, 2);
    QCOMPARE(stats, statisticsOf(spinsOf(QStringLiteral("5 5 5 1 1"))));
    session.record(kind::Lion); // recording after an undo continues from the recount
    QCOMPARE(session.statistics(), statisticsOf(spinsOf(QStringLiteral("5 5 5 1 1 5"))));
    session.clear();
    QCOMPARE(session.size(), 0);
    QVERIFY(!session.undo());
    QCOMPARE(session.statistics().spins, 0);
}

// Each row is written as its code and name on its own line, starting from row 1. An empty road
// gives an empty string.
void TestStatistics::roadTextListsRowsOldestFirst()
{
    Road road;
    QCOMPARE(roadText(road), QString());
    for (ResultKind k : spinsOf(QStringLiteral("3 10 1 2 4 5 6 7 8")))
        TimZj_Loop1(road, k);
    QCOMPARE(
        roadText(road), QStringLiteral("3 孔雀\n10 鲨鱼\n1 燕子\n2 鸽子\n4 老鹰\n5 狮子\n6 猴子\n7 熊猫\n8 兔子\n"));
    undoLastSpin(road);
    QVERIFY(roadText(road).endsWith(QStringLiteral("7 熊猫\n")));
}

// Steps: a source letter and a kind (p pad, k key, g global key, s simulator,
// d diagnostics, a auto), "xN" repeats; u undo, c clear. Expected rows joined
// by "|", "xN" repeating a row.
void TestStatistics::boardTextMarksWatchedRows_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("rows");
    QTest::newRow("hand and fed rows unmarked") << "p3 k10 g8 s1 d2"
                                                << "3 孔雀|10 鲨鱼|8 兔子|1 燕子|2 鸽子";
    QTest::newRow("watched rows marked among others") << "p3 a5 k10 a10"
                                                      << "3 孔雀|5 狮子 看屏|10 鲨鱼|10 鲨鱼 看屏";
    QTest::newRow("undo takes the mark with its row") << "a3 p5 a6 u u k7"
                                                      << "3 孔雀 看屏|7 熊猫";
    QTest::newRow("scroll takes the top row's mark") << "a3 p5x45 a6"
                                                     << "5 狮子x45|6 猴子 看屏";
    // 47 records: the pad 3 scrolls off, and two undos then take the pad 6 and one watched 5,
    // leaving 44 marked rows.
    QTest::newRow("undos after a scroll") << "p3 a5x45 p6 u u"
                                          << "5 狮子 看屏x44";
    QTest::newRow("undo after a scroll, then a new row") << "a3 p5x45 a6 u k1"
                                                         << "5 狮子x45|1 燕子";
    QTest::newRow("clear forgets the marks") << "a3 a4 c p5"
                                             << "5 狮子";
    // Undos on an empty board drive RecordCount below 0, and the next watched row must still be
    // the only row, with its mark.
    QTest::newRow("undo on an empty board") << "a3 u u a4"
                                            << "4 老鹰 看屏";
}

void TestStatistics::boardTextMarksWatchedRows()
{
    QFETCH(QString, steps);
    QFETCH(QString, rows);
    // The text is split at its last 'x' only when that is not the first character. So "p5x45"
    // becomes ("p5", 45), "5 狮子 看屏x44" becomes ("5 狮子 看屏", 44), and an item without an 'x' counts
    // once.
    const auto repeated = [](const QString& item) {
        const qsizetype x = item.lastIndexOf(QLatin1Char('x'));
        return x > 0 ? std::pair{item.left(x), item.mid(x + 1).toInt()} : std::pair{item, 1};
    };
    RecorderModel model;
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        const auto [what, times] = repeated(step);
        for (int i = 0; i < times; ++i) {
            const QChar c = what[0];
            if (c == QLatin1Char('u')) {
                model.undoLastSpin();
                continue;
            }
            if (c == QLatin1Char('c')) {
                model.clearRecord();
                continue;
            }
            // Any other letter, including 'p', records as Pad.
            const SpinSource source = c == QLatin1Char('a') ? SpinSource::Auto
                : c == QLatin1Char('k')                     ? SpinSource::Key
                : c == QLatin1Char('g')                     ? SpinSource::GlobalKey
                : c == QLatin1Char('s')                     ? SpinSource::Simulator
                : c == QLatin1Char('d')                     ? SpinSource::Diagnostics
                                                            : SpinSource::Pad;
            model.recordSpin(what.mid(1).toInt(), source);
        }
    }
    QString expected;
    for (const QString& row : rows.split(QLatin1Char('|'))) {
        const auto [text, times] = repeated(row);
        for (int i = 0; i < times; ++i)
            expected += text + QLatin1Char('\n');
    }
    QCOMPARE(model.boardText(), expected);
    // Without the marks it is the plain road.
    QCOMPARE(QString(model.boardText()).remove(QStringLiteral(" 看屏")), roadText(model.road()));
}

void TestStatistics::restoredRowsKeepTheirSource()
{
    const std::vector<ResultKind> spins{3, 5, 6, 7};
    const std::vector<SpinSource> sources{SpinSource::Auto, SpinSource::Pad, SpinSource::Auto, SpinSource::Key};
    RecorderModel model;
    // Four spins with 3 of them on the board: the first spin, from Auto, is off the board and
    // shows no mark, while the Auto 6 in the middle keeps its mark.
    QVERIFY(model.restoreRun(spins, 3, sources)); // the oldest is off the board
    QCOMPARE(model.boardText(), QStringLiteral("5 狮子\n6 猴子 看屏\n7 熊猫\n"));
    RecorderModel unknown;
    QVERIFY(unknown.restoreRun(spins, 4)); // sources not known: no marks
    QCOMPARE(unknown.boardText(), QStringLiteral("3 孔雀\n5 狮子\n6 猴子\n7 熊猫\n"));
    for (SpinSource s : {SpinSource::Pad, SpinSource::Key, SpinSource::GlobalKey, SpinSource::Simulator,
             SpinSource::Diagnostics, SpinSource::Auto})
        QCOMPARE(sourceOfName(sourceName(s)), s);
    // A name that matches no source reads as Pad.
    QCOMPARE(sourceOfName(QStringLiteral("something newer")), SpinSource::Pad);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStatistics)
#include "test_statistics.moc"

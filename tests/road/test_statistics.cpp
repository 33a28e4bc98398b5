#include <QTest>

#include <vector>

#include "logic/road/random_source.h"
#include "logic/road/road_model.h"
#include "logic/road/statistics.h"

using namespace rr;

Q_DECLARE_METATYPE(std::vector<ResultKind>)

namespace {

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
};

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
    QCOMPARE(s.hasAverageMiss, averageMiss >= 0);
    if (averageMiss >= 0)
        QCOMPARE(s.averageMiss, averageMiss);
    QTEST(s.currentStreak, "currentStreak");
    QTEST(s.longestStreak, "longestStreak");

    // Running counters of the session give the same figures as one pass.
    SessionLog session;
    for (ResultKind k : log)
        session.record(k);
    QCOMPARE(session.statistics().column(column), s);
}

void TestStatistics::boardScopeReadsTheRowsInUse()
{
    Road road;
    for (ResultKind k : spinsOf(QStringLiteral("8 8 8 8")))
        TimZj_Loop1(road, k);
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

QTEST_GUILESS_MAIN(TestStatistics)
#include "test_statistics.moc"

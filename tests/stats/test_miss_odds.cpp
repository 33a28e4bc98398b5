/*
 * Checks the miss-odds layer: the chance that a column goes n spins unmarked and its "1 in N"
 * wording, the alert thresholds and levels built on that chance, the cutting of a run into recent
 * periods, the bird and beast streak chart, and SpinLog's recording, undo and current-miss
 * bookkeeping. The reference chance is recomputed here in long double from the 48 slots through
 * kindForSlot and hitsColumn, so thresholds and odds text are checked against the slot table
 * itself. SpinLog's current misses are compared with statisticsOf over the same spins, on
 * hand-built runs and on 300 seeded random runs, with simulated spins both counted and left out.
 */
#include <QTest>

#include <cmath>
#include <random>
#include <vector>

#include "logic/road/result_kind.h"
#include "logic/road/statistics.h"
#include "logic/stats/miss_odds.h"

using namespace rr;

Q_DECLARE_METATYPE(rr::Period)

namespace {

// Turns space-separated kind numbers into a run; empty parts are skipped, so an empty string gives
// an empty run.
std::vector<ResultKind> spinsOf(const QString& text)
{
    std::vector<ResultKind> spins;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        spins.push_back(part.toInt());
    return spins;
}

// The chance straight from the 48 slots: n spins in a row on a slot that does
// not mark the column.
long double chanceFromSlots(int column, int misses)
{
    // Counts the slots whose kind does not mark the column, then multiplies by missing/48 once per
    // spin. Long double keeps the 100000-spin products that a double underflows to 0. For peacock,
    // the 39 missing slots give (39/48)^40 ≈ 1/4049 at 40 misses, shown as "1 in 4,050".
    int missing = 0;
    for (int slot = 1; slot <= 48; ++slot)
        missing += hitsColumn(kindForSlot(slot), column) ? 0 : 1;
    long double chance = 1.0L;
    for (int i = 0; i < misses; ++i)
        chance = chance * missing / 48.0L;
    return chance;
}

// The chart as text: each column its cells ("禽" or "兽", a "*" for every shark
// after the cell), columns apart by "|", leading sharks as "*" in front.
QString chartText(const StreakChart& chart)
{
    // Sharks that come before any animal have no cell to mark, so they open the text.
    QString text(chart.leadingSharks(), QLatin1Char('*'));
    for (int c = 0; c < chart.columnCount(); ++c) {
        if (c > 0)
            text += QLatin1Char('|');
        for (int r = 0; r < chart.columnLength(c); ++r) {
            const StreakCell& cell = chart.cell(c, r);
            text += cell.side == Side::Birds ? QStringLiteral("禽") : QStringLiteral("兽");
            // Each cell is followed by the sharks that came after it.
            text += QString(cell.sharks, QLatin1Char('*'));
        }
    }
    return text;
}

} // namespace

class TestMissOdds : public QObject
{
    Q_OBJECT

private slots:
    void chanceIsTheSlotTablesPower_data();
    void chanceIsTheSlotTablesPower();
    void oddsPastTheSmallestDouble_data();
    void oddsPastTheSmallestDouble();
    void oneInText_data();
    void oneInText();
    void alertThresholds_data();
    void alertThresholds();
    void alertLevelAroundTheThresholds();
    void alertThresholdsAtChosenLevels_data();
    void alertThresholdsAtChosenLevels();
    void periods_data();
    void periods();
    void streakColumns_data();
    void streakColumns();
    void spinLogLeavesSimulatedSpinsOut();
    void currentMissesCoverTheWholeRun();
    void currentMissesMatchTheStatisticsOnSeededRuns();
};

// The figures in the names are the "1 in N" a player would read.
void TestMissOdds::chanceIsTheSlotTablesPower_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("misses");
    QTest::addColumn<QString>("shown");
    // A miss of 0 has chance 1, which reads as "-" rather than "1 in 1".
    QTest::addRow("no miss") << int(kind::Peacock) << 0 << "-";
    QTest::addRow("eagle 40 is ordinary") << int(kind::Eagle) << 40 << "1 in 5.5";
    QTest::addRow("peacock 40 is one in four thousand") << int(kind::Peacock) << 40 << "1 in 4,050";
    QTest::addRow("swallow 28") << int(kind::Swallow) << 28 << "1 in 22";
    QTest::addRow("pigeon 1") << int(kind::Pigeon) << 1 << "1 in 1.2";
    QTest::addRow("monkey 17") << int(kind::Monkey) << 17 << "1 in 22";
    QTest::addRow("panda 38") << int(kind::Panda) << 38 << "1 in 1,020";
    QTest::addRow("rabbit 69 over the whole run") << int(kind::Rabbit) << 69 << "1 in 19";
    QTest::addRow("lion 100") << int(kind::Lion) << 100 << "1 in 6.0 万";
    QTest::addRow("birds group 5") << int(kind::Birds) << 5 << "1 in 26";
    QTest::addRow("beasts group 11") << int(kind::Beasts) << 11 << "1 in 1,310";
    QTest::addRow("shark 24") << int(kind::Shark) << 24 << "1 in 2.8";
    QTest::addRow("shark 163") << int(kind::Shark) << 163 << "1 in 1,030";
    // These two rows reach past the 万 range: into 亿, then into powers of ten.
    QTest::addRow("beasts 40, past a billion") << int(kind::Beasts) << 40 << "1 in 2150 亿";
    QTest::addRow("swallow 1000, past a million 亿") << int(kind::Swallow) << 1000 << "1 in 10^48";
}

void TestMissOdds::chanceIsTheSlotTablesPower()
{
    QFETCH(int, column);
    QFETCH(int, misses);
    QFETCH(QString, shown);
    // missChance must match the slot product to 1e-12 relative, and missOddsText must give the
    // same text as oneInText applied to that chance.
    const double chance = missChance(column, misses);
    const long double direct = chanceFromSlots(column, misses);
    QVERIFY2(std::fabs(chance - direct) <= 1e-12 * direct,
        qPrintable(QStringLiteral("%1 against %2").arg(chance).arg(static_cast<double>(direct))));
    QCOMPARE(rr::oneInText(chance), shown);
    QCOMPARE(rr::missOddsText(column, misses), shown);
}

// A miss so long that its chance is below the smallest double still reads as a
// power of ten (checked against the slot table's long double product).
void TestMissOdds::oddsPastTheSmallestDouble_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("misses");
    QTest::addRow("shark") << int(kind::Shark) << 100000;
    QTest::addRow("eagle") << int(kind::Eagle) << 100000;
}

void TestMissOdds::oddsPastTheSmallestDouble()
{
    QFETCH(int, column);
    QFETCH(int, misses);
    // A 100000-spin miss underflows double to exactly 0, yet the text must still give the power:
    // the base-ten logarithm of the long double product, rounded to nearest and above 308 here.
    QVERIFY(missChance(column, misses) == 0.0);
    const long double direct = chanceFromSlots(column, misses);
    QVERIFY(direct > 0.0L);
    const long long power = std::llround(-std::log10(direct));
    QVERIFY(power > 308);
    QCOMPARE(rr::missOddsText(column, misses), QStringLiteral("1 in 10^%1").arg(power));
}

void TestMissOdds::oneInText_data()
{
    QTest::addColumn<double>("chance");
    QTest::addColumn<QString>("shown");
    // One decimal under ten, then three figures, then 万 and 亿 (one decimal
    // under ten of them, else whole), then the power of ten; each row at a border.
    QTest::addRow("certain") << 1.0 << "-";
    QTest::addRow("half") << 0.5 << "1 in 2.0";
    // 9.94 keeps one decimal; 9.96 rounds to 10.0 and so moves to whole numbers.
    QTest::addRow("9.94") << 1.0 / 9.94 << "1 in 9.9";
    QTest::addRow("just under ten") << 1.0 / 9.96 << "1 in 10";
    QTest::addRow("ten") << 0.1 << "1 in 10";
    QTest::addRow("999.4") << 1.0 / 999.4 << "1 in 999";
    // 999.6 rounds to 1,000 and takes the thousands separator.
    QTest::addRow("999.6") << 1.0 / 999.6 << "1 in 1,000";
    QTest::addRow("thousand") << 0.001 << "1 in 1,000";
    QTest::addRow("9,994") << 1.0 / 9994.0 << "1 in 9,990";
    // 9,996 to three figures is 10,000, which crosses into 万 as 1.0.
    QTest::addRow("9,996 rounds into 万") << 1.0 / 9996.0 << "1 in 1.0 万";
    QTest::addRow("59,900") << 1.0 / 59900.0 << "1 in 6.0 万";
    // 12.3456 万 is past ten, so it is shown whole: 12.
    QTest::addRow("three figures no more") << 1.0 / 123456.0 << "1 in 12 万";
    QTest::addRow("rounding up a digit") << 1.0 / 99960.0 << "1 in 10 万";
    // 9984 万 keeps three figures, 9980; 9996 万 rounds to 10000 万 and becomes 1.0 亿.
    QTest::addRow("9980 万") << 1.0 / 9.984e7 << "1 in 9980 万";
    QTest::addRow("rounding into 亿") << 1.0 / 9.996e7 << "1 in 1.0 亿";
    QTest::addRow("316,000,000") << 1.0 / 3.16e8 << "1 in 3.2 亿";
    QTest::addRow("2.148e11") << 1.0 / 2.148e11 << "1 in 2150 亿";
    QTest::addRow("9980 亿") << 1.0 / 9.984e11 << "1 in 9980 亿";
    // 9.996e11 rounds to 10000 亿, so it moves to powers of ten.
    QTest::addRow("rounding into the powers") << 1.0 / 9.996e11 << "1 in 10^12";
    QTest::addRow("1.1e13") << 1.0 / 1.1e13 << "1 in 10^13";
    // log10 of 5e13 is 13.7, which rounds to 14.
    QTest::addRow("nearer the next power") << 1.0 / 5e13 << "1 in 10^14";
    QTest::addRow("1e-300") << 1e-300 << "1 in 10^300";
}

void TestMissOdds::oneInText()
{
    QFETCH(double, chance);
    QFETCH(QString, shown);
    QCOMPARE(rr::oneInText(chance), shown);
}

// Worked out by hand from ln 0.05 / ln(1 - p) and ln 0.001 / ln(1 - p), rounded up.
void TestMissOdds::alertThresholds_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("unusual");
    QTest::addColumn<int>("rare");
    // Index 0 is unused, since columns start at 1. Peacock, with 39 of 48 slots missing it:
    // (39/48)^15 ≈ 0.044 ≤ 0.05 while (39/48)^14 ≈ 0.055, so 15. Eagle, with 46 missing:
    // (46/48)^71 ≈ 0.049 and (46/48)^163 ≈ 0.00097.
    const int unusual[] = {0, 28, 20, 15, 71, 28, 17, 17, 71, 5, 71, 5};
    const int rare[] = {0, 63, 44, 34, 163, 63, 38, 38, 163, 11, 163, 11};
    for (int c = 1; c <= kColumns; ++c)
        QTest::addRow("%s", qPrintable(kindName(c))) << c << unusual[c] << rare[c];
}

void TestMissOdds::alertThresholds()
{
    QFETCH(int, column);
    QFETCH(int, unusual);
    QFETCH(int, rare);
    QCOMPARE(alertThreshold(column, MissAlert::Unusual), unusual);
    QCOMPARE(alertThreshold(column, MissAlert::Rare), rare);
    // The threshold is the first miss past the level, straight from the slots.
    QVERIFY(chanceFromSlots(column, unusual) <= 0.05L);
    QVERIFY(chanceFromSlots(column, unusual - 1) > 0.05L);
    QVERIFY(chanceFromSlots(column, rare) <= 0.001L);
    QVERIFY(chanceFromSlots(column, rare - 1) > 0.001L);
}

void TestMissOdds::alertThresholdsAtChosenLevels_data()
{
    QTest::addColumn<double>("unusual");
    QTest::addColumn<double>("rare");
    QTest::addColumn<QString>("unusualText");
    QTest::addColumn<QString>("rareText");
    QTest::newRow("1 in 20 / 1 in 1,000 (default)") << 0.05 << 0.001 << "95%"
                                                    << "99.9%";
    QTest::newRow("1 in 50 / 1 in 10,000") << 0.02 << 0.0001 << "98%"
                                           << "99.99%";
    QTest::newRow("1 in 100 / 1 in 100,000") << 0.01 << 0.00001 << "99%"
                                             << "99.999%";
    QTest::newRow("1 in 10 / 1 in 200") << 0.1 << 0.005 << "90%"
                                        << "99.5%";
}

void TestMissOdds::alertThresholdsAtChosenLevels()
{
    QFETCH(double, unusual);
    QFETCH(double, rare);
    QFETCH(QString, unusualText);
    QFETCH(QString, rareText);
    // Unusual comes first, then rare, the smaller chance.
    const AlertLevels levels{unusual, rare};
    QVERIFY(levels.valid());
    // The text is one minus the level as a percent: 0.05 gives 95%, 0.005 gives 99.5%.
    QCOMPARE(levelPercentText(unusual), unusualText);
    QCOMPARE(levelPercentText(rare), rareText);
    for (int c = 1; c <= kColumns; ++c) {
        const int u = alertThreshold(c, MissAlert::Unusual, levels);
        const int r = alertThreshold(c, MissAlert::Rare, levels);
        // The first miss past each level, straight from the slots.
        QVERIFY(chanceFromSlots(c, u) <= static_cast<long double>(unusual));
        QVERIFY(chanceFromSlots(c, u - 1) > static_cast<long double>(unusual));
        QVERIFY(chanceFromSlots(c, r) <= static_cast<long double>(rare));
        QVERIFY(chanceFromSlots(c, r - 1) > static_cast<long double>(rare));
        QCOMPARE(missAlert(c, u - 1, levels), MissAlert::None);
        QCOMPARE(missAlert(c, u, levels), MissAlert::Unusual);
        QCOMPARE(missAlert(c, r, levels), MissAlert::Rare);
        // Only column c misses, and exactly at its unusual threshold, so its entry in the summary
        // must be Unusual.
        std::array<std::int64_t, kColumns + 1> misses{};
        misses[static_cast<std::size_t>(c)] = u;
        QCOMPARE(alertsFor(misses, levels).columns[static_cast<std::size_t>(c)], MissAlert::Unusual);
    }
    // Rejected: a rare level above the unusual one, an unusual level of 1, and a rare level of 0.
    QVERIFY(!(AlertLevels{0.001, 0.05}.valid()));
    QVERIFY(!(AlertLevels{1.0, 0.05}.valid()));
    QVERIFY(!(AlertLevels{0.05, 0.0}.valid()));
}

void TestMissOdds::alertLevelAroundTheThresholds()
{
    for (int c = 1; c <= kColumns; ++c) {
        const int unusual = alertThreshold(c, MissAlert::Unusual);
        const int rare = alertThreshold(c, MissAlert::Rare);
        // For each column the level steps from None to Unusual to Rare exactly at the thresholds,
        // and stays Rare for far longer misses.
        QCOMPARE(missAlert(c, 0), MissAlert::None);
        QCOMPARE(missAlert(c, unusual - 1), MissAlert::None);
        QCOMPARE(missAlert(c, unusual), MissAlert::Unusual);
        QCOMPARE(missAlert(c, rare - 1), MissAlert::Unusual);
        QCOMPARE(missAlert(c, rare), MissAlert::Rare);
        QCOMPARE(missAlert(c, 1000000), MissAlert::Rare);
    }
    std::array<std::int64_t, kColumns + 1> misses{};
    // With all misses at zero, the summary level is None.
    QCOMPARE(alertsFor(misses).level, MissAlert::None);
    misses[kind::Peacock] = 15;
    // Eagle at 70 is one short of its threshold of 71 and stays None, while peacock at 15 is
    // Unusual; the summary level is the highest column level, so it becomes Rare once shark
    // reaches 163.
    misses[kind::Eagle] = 70;
    AlertSummary summary = alertsFor(misses);
    QCOMPARE(summary.level, MissAlert::Unusual);
    QCOMPARE(summary.columns[kind::Peacock], MissAlert::Unusual);
    QCOMPARE(summary.columns[kind::Eagle], MissAlert::None);
    misses[kind::Shark] = 163;
    summary = alertsFor(misses);
    QCOMPARE(summary.level, MissAlert::Rare);
    QCOMPARE(summary.columns[kind::Shark], MissAlert::Rare);
    QCOMPARE(summary.columns[kind::Peacock], MissAlert::Unusual);
}

void TestMissOdds::periods_data()
{
    QTest::addColumn<int>("spins");
    QTest::addColumn<Period>("period");
    QTest::addColumn<int>("read");
    QTest::addRow("46 of 77") << 77 << Period::Rows46 << 46;
    QTest::addRow("30 of 77") << 77 << Period::Rows30 << 30;
    QTest::addRow("100 of 77: all") << 77 << Period::Rows100 << 77;
    QTest::addRow("100 of 250") << 250 << Period::Rows100 << 100;
    QTest::addRow("whole run of 250") << 250 << Period::WholeRun << 250;
    QTest::addRow("46 of 46") << 46 << Period::Rows46 << 46;
    QTest::addRow("empty") << 0 << Period::Rows30 << 0;
}

void TestMissOdds::periods()
{
    QFETCH(int, spins);
    QFETCH(Period, period);
    QFETCH(int, read);
    // Rabbit is in every spin but the first: its miss grows only there.
    std::vector<ResultKind> run(static_cast<std::size_t>(spins), kind::Rabbit);
    if (!run.empty())
        run.front() = kind::Peacock;
    // The pointer check shows the part lies in run's own storage and ends at its end: the newest
    // spins, all of them when the run is shorter than the period.
    const auto part = periodSpins(run, period);
    QCOMPARE(static_cast<int>(part.size()), read);
    if (read > 0)
        QCOMPARE(part.data() + part.size(), run.data() + run.size()); // the newest spins
    const RoadStatistics stats = statisticsOf(part);
    // The lone peacock at the front counts only when the period reaches back to it, as with the
    // whole run or a period at least as long as the run.
    QCOMPARE(stats.column(kind::Peacock).hits, read == spins && spins > 0 ? 1 : 0);
    QCOMPARE(stats.column(kind::Rabbit).currentMiss, 0);
    QCOMPARE(periodName(Period::Rows46), QStringLiteral("46 行"));
    QCOMPARE(periodName(Period::WholeRun), QStringLiteral("全场"));
    QCOMPARE(kDefaultPeriod, Period::Rows46);
}

void TestMissOdds::streakColumns_data()
{
    QTest::addColumn<QString>("spins");
    QTest::addColumn<QString>("chart");
    // Kind numbers as the expected charts read them: 1 to 4 are birds, 5 to 8 beasts, 10 shark.
    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("one bird") << "3"
                              << "禽";
    QTest::addRow("repeats stack") << "1 2 3 4"
                                   << "禽禽禽禽";
    QTest::addRow("sides alternate") << "1 5 2 6"
                                     << "禽|兽|禽|兽";
    QTest::addRow("runs") << "1 1 5 6 7 4"
                          << "禽禽|兽兽兽|禽";
    QTest::addRow("shark marks the cell before it and breaks no run") << "5 10 6 1"
                                                                      << "兽*兽|禽";
    QTest::addRow("two sharks on one cell") << "2 10 10 2"
                                            << "禽**禽";
    QTest::addRow("sharks before the first animal") << "10 10 8 8"
                                                    << "**兽兽";
    QTest::addRow("only sharks") << "10 10 10"
                                 << "***";
    QTest::addRow("shark at the end") << "4 8 10"
                                      << "禽|兽*";
}

void TestMissOdds::streakColumns()
{
    QFETCH(QString, spins);
    QFETCH(QString, chart);
    const std::vector<ResultKind> run = spinsOf(spins);
    const StreakChart built = streakChart(run);
    QCOMPARE(chartText(built), chart);
    // Every bird and beast has its cell, every shark its mark.
    int cells = 0;
    int sharks = built.leadingSharks();
    for (int c = 0; c < built.columnCount(); ++c) {
        for (int r = 0; r < built.columnLength(c); ++r) {
            ++cells;
            sharks += built.cell(c, r).sharks;
            QCOMPARE(built.cell(c, r).side, built.columnSide(c));
        }
        // Neighbouring columns always differ in side; a shark never starts a new column.
        if (c > 0)
            QVERIFY(built.columnSide(c) != built.columnSide(c - 1));
    }
    QCOMPARE(cells, static_cast<int>(std::count_if(run.begin(), run.end(), isAnimal)));
    QCOMPARE(sharks, static_cast<int>(std::count(run.begin(), run.end(), kind::Shark)));
}

void TestMissOdds::spinLogLeavesSimulatedSpinsOut()
{
    SpinLog log;
    // The second argument marks a spin as simulated.
    log.record(kind::Peacock, false);
    log.record(kind::Lion, true);
    log.record(kind::Shark, true);
    log.record(kind::Eagle, false);
    QCOMPARE(log.size(), 4);
    QCOMPARE(log.run(true), spinsOf("3 5 10 4"));
    // run(false) keeps only the spins recorded as not simulated, in order.
    QCOMPARE(log.run(false), spinsOf("3 4"));
    // undo drops the newest spin, simulated or not, and returns false once the log is empty.
    QVERIFY(log.undo());
    QCOMPARE(log.run(true), spinsOf("3 5 10"));
    QCOMPARE(log.run(false), spinsOf("3"));
    log.clear();
    QCOMPARE(log.size(), 0);
    QVERIFY(!log.undo());
    QVERIFY(log.run(true).empty());
}

void TestMissOdds::currentMissesCoverTheWholeRun()
{
    // 77 spins without a rabbit: the board would stop at 46.
    SpinLog log;
    std::vector<ResultKind> run;
    for (int i = 0; i < 77; ++i) {
        // Lion on even i and peacock on odd i; i a multiple of 5 is simulated, 16 of the 77 spins;
        // no rabbit ever.
        const ResultKind k = i % 2 ? kind::Peacock : kind::Lion;
        log.record(k, i % 5 == 0);
        run.push_back(k);
    }
    log.record(kind::Shark, true);
    run.push_back(kind::Shark);
    // The same check with simulated spins counted and left out, each against statisticsOf over the
    // matching run.
    for (const bool withSimulated : {true, false}) {
        const std::vector<ResultKind> kinds = log.run(withSimulated);
        const RoadStatistics direct = statisticsOf(kinds);
        const auto misses = log.currentMisses(withSimulated);
        for (int c = 1; c <= kColumns; ++c)
            QCOMPARE(misses[static_cast<std::size_t>(c)], direct.column(c).currentMiss);
    }
    // Rabbit never appears, so its miss spans all 78 spins.
    QCOMPARE(log.currentMisses(true)[kind::Rabbit], 78);
    QCOMPARE(log.currentMisses(true)[kind::Shark], 0);
    QCOMPARE(log.currentMisses(false)[kind::Shark], 61); // 77 spins less 16 simulated: the simulated shark left out
    QCOMPARE(statisticsOf(run).column(kind::Rabbit).currentMiss, 78);
}

void TestMissOdds::currentMissesMatchTheStatisticsOnSeededRuns()
{
    // The alert strip reads SpinLog's walk back from the newest spin; the
    // statistics window counts forward. Any run must give both the same figure,
    // the column hit last (furthest back) included.
    QCOMPARE(int(SpinLog().currentMisses(true)[kind::Eagle]), 0);
    {
        // Eagle, shark, shark, then the other seven animals: the eagle column is
        // the last one still open and has missed nine.
        SpinLog log;
        for (ResultKind k : {4, 10, 10, 1, 2, 3, 5, 6, 7, 8})
            log.record(k, false);
        QCOMPARE(int(log.currentMisses(true)[kind::Eagle]), 9);
        // The last shark is the third spin, with seven spins after it.
        QCOMPARE(int(log.currentMisses(true)[kind::Shark]), 7);
    }
    // A fixed seed makes any failing run repeat with the same spins. Kinds are drawn by slot, so
    // they follow the slot table's frequencies, and on average one spin in five is simulated.
    std::mt19937 random(20261214);
    for (int run = 0; run < 300; ++run) {
        SpinLog log;
        const int length = std::uniform_int_distribution<int>(0, 400)(random);
        for (int i = 0; i < length; ++i) {
            const ResultKind k = kindForSlot(std::uniform_int_distribution<int>(1, 48)(random));
            log.record(k, std::uniform_int_distribution<int>(0, 4)(random) == 0);
        }
        for (const bool withSimulated : {true, false}) {
            const std::vector<ResultKind> kinds = log.run(withSimulated);
            const RoadStatistics direct = statisticsOf(kinds);
            const auto misses = log.currentMisses(withSimulated);
            for (int c = 1; c <= kColumns; ++c) {
                // On a mismatch the message names the run, its length and the column, so the
                // failing case can be found.
                if (misses[static_cast<std::size_t>(c)] != direct.column(c).currentMiss)
                    QFAIL(qPrintable(QStringLiteral("run %1 (%2 spins), column %3: %4, the statistics say %5")
                                         .arg(run)
                                         .arg(length)
                                         .arg(c)
                                         .arg(misses[static_cast<std::size_t>(c)])
                                         .arg(direct.column(c).currentMiss)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestMissOdds)
#include "test_miss_odds.moc"

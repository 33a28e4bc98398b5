/*
 * Checks the fit-test routines against fixed reference figures: fitTest's chi-square statistic and
 * p-value over nine outcome counts, plus the exact multinomial p-value for small totals;
 * chiSquareUpperTail on its own; the verdict and p-value wording built from a FitResult; and the
 * chance of a longest miss over one run or several, for one column and for any column. Each slot
 * reads its rows from the matching _data function through QFETCH, so the data functions only
 * declare columns and rows and every check lives in the slot. Comparisons are relative, so
 * ordinary p-values and far-tail values near 1e-81 are held to the same number of significant
 * figures.
 */
#include <QTest>

#include <cmath>

#include "logic/stats/fit_test.h"

using namespace rr;

// Registers OutcomeCounts with Qt's meta-type system so it can serve as a QTest data column and be
// read back through QFETCH.
Q_DECLARE_METATYPE(rr::OutcomeCounts)

namespace {

// Closeness relative to the reference b; the 1e-300 floor keeps the bound above zero when b is 0,
// which then demands a within relative × 1e-300 of zero. Example: near(x, 0.5366326679, 1e-8)
// accepts x within about 5.4e-9 of it.
bool near(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::max(std::fabs(b), 1e-300);
}

} // namespace

// The figures below were worked out apart from this code, with SciPy 1.10.1
// (Debian's python3-scipy): scipy.stats.chisquare for the statistic and its
// p-value; for the exact test, the sum of scipy.stats.multinomial.pmf over every
// vector of the same size with a pmf no larger (ties within 1e-9); for the
// longest miss, the run-length Markov chain (states 0..L, L absorbing) raised
// to the N-th power with numpy.linalg.matrix_power.
class TestFitTest : public QObject
{
    Q_OBJECT

private slots:
    void againstScipy_data();
    void againstScipy();
    void upperTailAgainstScipy_data();
    void upperTailAgainstScipy();
    void verdicts_data();
    void verdicts();
    void longestMiss_data();
    void longestMiss();
    void longestMissOverRuns_data();
    void longestMissOverRuns();
};

// The slots spread 5, 7, 9, 2, 5, 8, 8, 2, 2 over the nine outcomes, 48 in all, so the first row
// is exactly proportional to the expected counts: statistic 0, p 1.
void TestFitTest::againstScipy_data()
{
    QTest::addColumn<OutcomeCounts>("counts");
    QTest::addColumn<double>("chiSquare");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("exact"); // -1: no exact test at this size
    // Outcomes: swallow, pigeon, peacock, eagle, lion, monkey, panda, rabbit, shark.
    QTest::newRow("the slots themselves") << OutcomeCounts{5, 7, 9, 2, 5, 8, 8, 2, 2} << 0.0 << 1.0 << -1.0;
    // Ten times the slots, with ten spins moved from shark to swallow: expected 50 and 20 there,
    // so the statistic is 10²/50 + 10²/20 = 2 + 5 = 7.
    QTest::newRow("480 spins, few sharks")
        << OutcomeCounts{60, 70, 90, 20, 50, 80, 80, 20, 10} << 7.0 << 0.5366326679 << -1.0;
    QTest::newRow("480 spins, near the odds")
        << OutcomeCounts{52, 68, 95, 25, 47, 77, 83, 18, 15} << 3.519920635 << 0.8976381224 << -1.0;
    QTest::newRow("equal odds, 360 spins")
        << OutcomeCounts{40, 40, 40, 40, 40, 40, 40, 40, 40} << 152.8465608 << 4.994288725e-29 << -1.0;
    QTest::newRow("twice the sharks, 1000 spins")
        << OutcomeCounts{100, 140, 180, 40, 100, 160, 160, 40, 80} << 36.8 << 1.252568699e-05 << -1.0;
    // The rows carrying an exact figure are the small totals (12, 9, 9 and 5 spins), where the
    // exact test runs.
    QTest::newRow("12 spins near the odds")
        << OutcomeCounts{1, 2, 3, 0, 1, 2, 2, 0, 1} << 1.885714286 << 0.9843172663 << 0.9915961767;
    QTest::newRow("9 spins of the rare three")
        << OutcomeCounts{0, 0, 0, 3, 0, 0, 0, 3, 3} << 63.0 << 1.198062938e-10 << 6.344406148e-08;
    QTest::newRow("9 spins, no rare ones")
        << OutcomeCounts{2, 1, 2, 0, 1, 2, 1, 0, 0} << 2.798941799 << 0.946334402 << 0.9836106819;
    // Here the chi-square p (3.6e-21) and the exact p (3.8e-7) are fourteen orders of magnitude
    // apart, which is why the reported p must follow the exact value whenever there is one.
    QTest::newRow("five sharks in a row")
        << OutcomeCounts{0, 0, 0, 0, 0, 0, 0, 0, 5} << 115.0 << 3.562611915e-21 << 3.767602238e-07;
    QTest::newRow("20 spins") << OutcomeCounts{3, 3, 4, 1, 2, 3, 3, 1, 0} << 1.392380952 << 0.994354012 << -1.0;
}

void TestFitTest::againstScipy()
{
    QFETCH(OutcomeCounts, counts);
    QFETCH(double, chiSquare);
    QFETCH(double, p);
    QFETCH(double, exact);
    const FitResult r = fitTest(counts);
    // Nine outcomes give 8 degrees of freedom in every row.
    QCOMPARE(r.degrees, 8);
    // The bound turns absolute below 1 because the first row expects exactly 0, where a purely
    // relative bound would accept no error at all.
    QVERIFY2(std::fabs(r.chiSquare - chiSquare) <= 1e-8 * std::max(1.0, chiSquare),
        qPrintable(QString::number(r.chiSquare, 'g', 12)));
    QVERIFY2(near(r.chiSquareP, p, 1e-8), qPrintable(QString::number(r.chiSquareP, 'g', 12)));
    // An exact p-value is present exactly when the spin total is within kExactTestMaxSpins, so any
    // row that carries an exact figure must stay at or under that limit.
    QCOMPARE(r.exactP.has_value(), r.spins <= kExactTestMaxSpins);
    if (exact >= 0.0) {
        QVERIFY(r.exactP);
        QVERIFY2(near(*r.exactP, exact, 1e-8), qPrintable(QString::number(*r.exactP, 'g', 12)));
        // With an exact value present, the reported p is that value rather than the chi-square
        // approximation.
        QCOMPARE(r.p(), *r.exactP);
    }
    if (r.exactP) // a chance, and never below the vector's own
        QVERIFY(*r.exactP > 0.0 && *r.exactP <= 1.0);
}

// The tail alone at odd and even degrees, the far tail and next to zero
// (scipy.stats.chi2.sf): the fit test uses 8, the others guard the odd form.
void TestFitTest::upperTailAgainstScipy_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("p");
    // Odd degrees 1, 3, 5, 9 and 11 and even degrees 2 and 8; the "8, 7" row repeats the p-value
    // of the 480-spin row above, tying the tail to fitTest.
    QTest::newRow("1, 0.5") << 1 << 0.5 << 0.47950012218695337;
    QTest::newRow("1, far tail") << 1 << 30.0 << 4.3204630578274955e-08;
    QTest::newRow("2, 3") << 2 << 3.0 << 0.22313016014842982;
    QTest::newRow("3, the 5 % point") << 3 << 7.81 << 0.05010605635000589;
    QTest::newRow("5, next to zero") << 5 << 1e-3 << 0.9999999983185123;
    QTest::newRow("8, 7") << 8 << 7.0 << 0.536632667900785;
    QTest::newRow("8, far tail") << 8 << 400.0 << 1.8731514627189038e-81;
    QTest::newRow("8, next to zero") << 8 << 1e-6 << 1.0;
    QTest::newRow("9, zero") << 9 << 0.0 << 1.0;
    QTest::newRow("11, the 5 % point") << 11 << 19.7 << 0.049628648114463395;
}

void TestFitTest::upperTailAgainstScipy()
{
    QFETCH(int, degrees);
    QFETCH(double, x);
    QFETCH(double, p);
    const double got = chiSquareUpperTail(x, degrees);
    // The 1e-10 relative bound still applies at 1.87e-81 in the far-tail row, so a far-tail result
    // must keep ten significant figures, not merely come out small.
    QVERIFY2(near(got, p, 1e-10), qPrintable(QString::number(got, 'g', 17)));
}

void TestFitTest::verdicts_data()
{
    QTest::addColumn<OutcomeCounts>("counts");
    QTest::addColumn<QString>("verdict");
    // An empty OutcomeCounts yields the too-few-spins verdict rather than any judgment of fit.
    QTest::newRow("no spins") << OutcomeCounts{} << "局数太少，无法判断";
    QTest::newRow("the odds") << OutcomeCounts{60, 70, 90, 20, 50, 80, 80, 20, 10} << "这台机器的结果与游戏赔率相符";
    QTest::newRow("equal odds") << OutcomeCounts{40, 40, 40, 40, 40, 40, 40, 40, 40}
                                << "这台机器的结果不太可能出自游戏赔率，p < 0.001";
    // The exact test speaks for small counts: five sharks are unlikely, though rare.
    QTest::newRow("five sharks") << OutcomeCounts{0, 0, 0, 0, 0, 0, 0, 0, 5}
                                 << "这台机器的结果不太可能出自游戏赔率，p < 0.001";
}

void TestFitTest::verdicts()
{
    QFETCH(OutcomeCounts, counts);
    QFETCH(QString, verdict);
    QCOMPARE(fitVerdict(fitTest(counts)), verdict);
    // pText gives three decimals below 0.01 (0.0094 becomes 0.009), two decimals above it (0.42),
    // and a fixed "p < 0.001" under 0.001.
    QCOMPARE(pText(0.003), QStringLiteral("p = 0.003"));
    QCOMPARE(pText(0.0094), QStringLiteral("p = 0.009"));
    QCOMPARE(pText(0.42), QStringLiteral("p = 0.42"));
    QCOMPARE(pText(0.0004), QStringLiteral("p < 0.001"));
    // Only spins and chiSquareP are set, so the verdict turns on chiSquareP: 0.003 is judged
    // unlikely and shows its p, 0.011 passes as fitting.
    FitResult borderline;
    borderline.spins = 100;
    borderline.chiSquareP = 0.003;
    QCOMPARE(fitVerdict(borderline), QStringLiteral("这台机器的结果不太可能出自游戏赔率，p = 0.003"));
    borderline.chiSquareP = 0.011;
    QCOMPARE(fitVerdict(borderline), QStringLiteral("这台机器的结果与游戏赔率相符"));
}

void TestFitTest::longestMiss_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<qint64>("longest");
    QTest::addColumn<qint64>("spins");
    QTest::addColumn<double>("chance");
    QTest::addColumn<double>("anyColumn");
    // anyColumn is eleven times chance, capped at 1: in the shark row, 0.00234028498768 × 11 =
    // 0.0257431348645, and most rows reach the cap.
    QTest::newRow("swallow 28 in a board of 46") << 1 << qint64(28) << qint64(46) << 0.132129550865 << 1.0;
    QTest::newRow("eagle 100 in 1000") << 4 << qint64(100) << qint64(1000) << 0.439864426498 << 1.0;
    QTest::newRow("birds 11 in 500") << 9 << qint64(11) << qint64(500) << 0.165380540307 << 1.0;
    QTest::newRow("shark 300 in 20000") << 10 << qint64(300) << qint64(20000) << 0.00234028498768 << 0.0257431348645;
    QTest::newRow("peacock 5 in 5: every spin") << 3 << qint64(5) << qint64(5) << 0.354092597961 << 1.0;
    QTest::newRow("peacock 5 in 6") << 3 << qint64(5) << qint64(6) << 0.420484960079 << 1.0;
    // A longest miss of 0 is certain, and one longer than the spins is impossible, in both
    // figures.
    QTest::newRow("no miss at all") << 5 << qint64(0) << qint64(10) << 1.0 << 1.0;
    QTest::newRow("longer than the spins") << 5 << qint64(11) << qint64(10) << 0.0 << 0.0;
    QTest::newRow("rabbit 400 in 2 million")
        << 8 << qint64(400) << qint64(2000000) << 0.00336235808026 << 0.0369859388829;
    QTest::newRow("monkey 60 in 100000") << 6 << qint64(60) << qint64(100000) << 0.255972071226 << 1.0;
}

void TestFitTest::longestMiss()
{
    QFETCH(int, column);
    QFETCH(qint64, longest);
    QFETCH(qint64, spins);
    QFETCH(double, chance);
    QFETCH(double, anyColumn);
    const double c = longestMissChance(column, longest, spins);
    QVERIFY2(std::fabs(c - chance) <= 1e-9, qPrintable(QString::number(c, 'g', 12)));
    const double any = longestMissChanceOfAnyColumn(column, longest, spins);
    QVERIFY2(std::fabs(any - anyColumn) <= 1e-8, qPrintable(QString::number(any, 'g', 12)));
}

// Separate runs: a miss never spans two, and each run is its own chance, so
// the figures are the single runs' ones above combined.
void TestFitTest::longestMissOverRuns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<qint64>("longest");
    QTest::addColumn<QList<qint64>>("runs");
    QTest::addColumn<double>("chance");
    QTest::newRow("one run: as above") << 4 << qint64(100) << QList<qint64>{1000} << 0.439864426498;
    // The single-run rows combined: 1 − (1 − 0.420484960079)(1 − 0.354092597961) = 0.6256869461.
    QTest::newRow("peacock 5 in runs of 5 and 6") << 3 << qint64(5) << QList<qint64>{6, 5} << 0.6256869461220995;
    // 1 − (1 − 0.132129550865)² = 0.2468008835, the 46-spin row taken twice.
    QTest::newRow("swallow 28 in two boards of 46") << 1 << qint64(28) << QList<qint64>{46, 46} << 0.2468008835182134;
    // Runs of 299 and 100 are shorter than the 300-spin miss and add nothing; the 20000-spin run
    // alone gives the single-run figure.
    QTest::newRow("runs too short count for nothing")
        << 10 << qint64(300) << QList<qint64>{299, 20000, 100} << 0.00234028498768;
    // QList<qint64>(11, 46) is eleven copies of 46; a 47-spin miss fits in none of them, whatever
    // their total.
    QTest::newRow("eleven runs of 46 are not one of 506") << 1 << qint64(47) << QList<qint64>(11, 46) << 0.0;
    QTest::newRow("no runs") << 5 << qint64(3) << QList<qint64>{} << 0.0;
}

void TestFitTest::longestMissOverRuns()
{
    QFETCH(int, column);
    QFETCH(qint64, longest);
    QFETCH(QList<qint64>, runs);
    QFETCH(double, chance);
    // Copied into std::int64_t lengths so the overload taking several runs is called.
    const std::vector<std::int64_t> lengths(runs.begin(), runs.end());
    const double c = longestMissChance(column, longest, lengths);
    QVERIFY2(std::fabs(c - chance) <= 1e-9, qPrintable(QString::number(c, 'g', 12)));
    // Over runs, too, the any-column figure is eleven times the single-column one, capped at 1,
    // and it must match exactly, not within a tolerance.
    QCOMPARE(longestMissChanceOfAnyColumn(column, longest, lengths), std::min(1.0, 11 * c));
}

QTEST_GUILESS_MAIN(TestFitTest)
#include "test_fit_test.moc"

#include <QtTest>

#include <cmath>
#include <map>
#include <set>

#include "logic/road/random_source.h"
#include "logic/road/result_kind.h"

using namespace rr;

namespace {

// The game's 48 slots, written out: slot n is character n of this list
// (A stands for the shark, 10).
constexpr const char* kSlots = "2222222"
                               "333333333"
                               "11111"
                               "44"
                               "A"
                               "66666666"
                               "77777777"
                               "55555"
                               "88"
                               "A";

ResultKind expectedForSlot(int n)
{
    const char c = kSlots[n - 1];
    return c == 'A' ? 10 : c - '0';
}

} // namespace

class TestResultKind : public QObject
{
    Q_OBJECT

private slots:
    void slotTable_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("kind");
        QCOMPARE(std::strlen(kSlots), std::size_t{48});
        // The boundaries named for the game's table first, then every slot.
        const std::pair<int, int> named[] = {{1, 2}, {16, 3}, {17, 1}, {24, 10}, {25, 6}, {45, 5}, {48, 10}};
        for (auto [n, k] : named)
            QTest::addRow("boundary n=%d", n) << n << k;
        for (int n = 1; n <= 48; ++n)
            QTest::addRow("n=%d", n) << n << expectedForSlot(n);
    }
    void slotTable()
    {
        QFETCH(int, n);
        QFETCH(int, kind);
        QCOMPARE(kindForSlot(n), kind);
    }

    void weights_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("weight");
        const std::pair<int, int> table[] = {{1, 5}, {2, 7}, {3, 9}, {4, 2}, {5, 5}, {6, 8}, {7, 8}, {8, 2}, {10, 2},
            {0, 0}, {9, 0}, {11, 0}, {-1, 0}, {12, 0}};
        for (auto [k, w] : table)
            QTest::addRow("kind %d", k) << k << w;
    }
    void weights()
    {
        QFETCH(int, kind);
        QFETCH(int, weight);
        QCOMPARE(slotWeight(kind), weight);
    }

    void groupsShareTheSlots()
    {
        int birds = 0, beasts = 0, shark = 0;
        for (int n = 1; n <= 48; ++n) {
            const ResultKind k = kindForSlot(n);
            birds += isBird(k);
            beasts += isBeast(k);
            shark += k == kind::Shark;
        }
        QCOMPARE(birds, 23);
        QCOMPARE(beasts, 23);
        QCOMPARE(shark, 2);
        QVERIFY(kindForSlot(23) != kind::Shark && kindForSlot(47) != kind::Shark); // the two shark slots stand alone
    }

    // Each slot is reached by the lowest number of its interval and by a number
    // just below the next one. (The very last double below n/48 may round up to
    // slot n + 1 in r * 48; that interval is one unit in the last place wide.)
    void drawAtSlotEdges_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("slot");
        for (int n = 1; n <= 48; ++n) {
            QTest::addRow("n=%d low", n) << (n - 1) / 48.0 << n;
            QTest::addRow("n=%d high", n) << n / 48.0 - 1e-12 << n;
        }
    }
    void drawAtSlotEdges()
    {
        QFETCH(double, r);
        QFETCH(int, slot);
        QVERIFY(r >= 0.0 && r < 1.0);
        QCOMPARE(slotFromUniform(r), slot);
        ScriptedRandom scripted({r});
        QCOMPARE(DrawWeightedKind(scripted), expectedForSlot(slot));
        QCOMPARE(scripted.calls(), 1); // one uniform number per draw
    }

    // 480,000 draws from a fixed seed: the result is the same on every run, so
    // the bounds below cannot flake; they are loose enough for any sound
    // generator and tight enough to catch a wrong slot or a skewed mapping.
    void frequenciesFollowTheWeights()
    {
        constexpr int draws = 480000;
        SeededRandom random(20240611);
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i)
            ++counts[DrawWeightedKind(random)];

        const std::set<int> outcomes{1, 2, 3, 4, 5, 6, 7, 8, 10};
        double chiSquare = 0;
        for (const auto& [k, count] : counts) {
            QVERIFY2(outcomes.count(k) == 1, qPrintable(QStringLiteral("kind %1 came out").arg(k)));
            const double expected = draws * slotWeight(k) / 48.0;
            chiSquare += (count - expected) * (count - expected) / expected;
            // Within 2 % of the expected count (a slot is 2.1 % of all draws).
            QVERIFY2(std::abs(count - expected) < 0.02 * expected,
                qPrintable(QStringLiteral("kind %1: %2 of %3 expected").arg(k).arg(count).arg(expected)));
        }
        QCOMPARE(counts.size(), outcomes.size());
        // 8 degrees of freedom: 37.3 is the 1-in-a-million tail.
        QVERIFY2(chiSquare < 37.3, qPrintable(QString::number(chiSquare)));
    }

    void clockSeededValuesStayInTheUnitInterval()
    {
        ClockSeededRandom random;
        std::set<double> seen;
        for (int i = 0; i < 100000; ++i) {
            const double r = random.uniform();
            QVERIFY2(r >= 0.0 && r < 1.0, qPrintable(QString::number(r, 'g', 17)));
            seen.insert(r);
        }
        // Reseeding on every call must not hand out the same number twice in a row.
        QVERIFY(seen.size() > 99000);
    }

    void clockSeededDrawGivesOnlyOutcomes()
    {
        ClockSeededRandom random;
        std::map<int, int> counts;
        for (int i = 0; i < 48000; ++i)
            ++counts[DrawWeightedKind(random)];
        for (const auto& [k, count] : counts)
            QVERIFY2(isOutcome(k), qPrintable(QString::number(k)));
        QCOMPARE(counts.size(), std::size_t{9});
    }
};

QTEST_GUILESS_MAIN(TestResultKind)
#include "test_result_kind.moc"

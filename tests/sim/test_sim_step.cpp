// The simulator's tick, driven without a timer.
#include <QTest>

#include "logic/road/random_source.h"
#include "logic/sim/sim_step.h"

#include "test_support.h"

using namespace rr;
using rr::test::uniformFor;

namespace {

// Runs ticks and writes one character per tick: F a flicker, O a flicker and
// the outcome, ! an outcome without flicker (never expected), - nothing;
// Dang as 1 shown, 0 hidden.
struct Trace
{
    // One character per tick, using the legend above.
    QString draws;
    QString dang;
    // 1-based tick numbers, so they match the "11th tick" wording used in the tests.
    QList<int> outcomeTicks;
};

// Ticks are numbered from 1, not 0.
Trace run(SimCounters& counters, RandomSource& random, int ticks)
{
    Trace trace;
    for (int i = 1; i <= ticks; ++i) {
        const SimTickResult r = simulatorTick(counters, random);
        if (r.outcome != kind::None)
            trace.outcomeTicks.append(i);
        QChar c = QLatin1Char('-');
        // An outcome tick also flickers, so 'O' is the normal outcome mark; '!' would mean the two
        // came apart.
        if (r.flicker != kind::None && r.outcome != kind::None)
            c = QLatin1Char('O');
        else if (r.flicker != kind::None)
            c = QLatin1Char('F');
        else if (r.outcome != kind::None)
            c = QLatin1Char('!');
        trace.draws.append(c);
        trace.dang.append(r.dangVisible ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return trace;
}

} // namespace

class TestSimStep : public QObject
{
    Q_OBJECT

private slots:
    void firstTickOfTheProcessDrawsNothing()
    {
        // SimStep 0 marks a fresh process: its first tick only moves the step to 1. It draws no
        // number, and an empty SimTickResult means no flicker, no outcome and the indicator
        // hidden.
        SimCounters counters;
        ScriptedRandom random({0.5});
        const SimTickResult r = simulatorTick(counters, random);
        QCOMPARE(r, SimTickResult{});
        QCOMPARE(counters.SimStep, 1);
        QCOMPARE(random.calls(), 0);
    }

    // One steady cycle, starting at the wrap: ten flickers, the tenth with the
    // outcome, then seven quiet ticks; the indicator off twice at the wrap.
    void cycleFromStep_data()
    {
        // Each tick moves SimStep on by one first and then acts on the new step. As the traces
        // show, step 1 is quiet, steps 2 to 11 flicker, step 11 also gives the outcome, and steps
        // 12 to 17 are quiet. The indicator is on at even steps only, so it is off twice in a row
        // at 17 and 1.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("dang");
        QTest::addColumn<int>("endStep");
        QTest::newRow("fresh process, 28 ticks") << 0 << "-FFFFFFFFFO-------FFFFFFFFFO"
                                                 << "0101010101010101001010101010" << 11;
        QTest::newRow("steady cycle from 1") << 1 << "FFFFFFFFFO-------"
                                             << "10101010101010100" << 1;
        // From 5, ticks run steps 6–11 (FFFFFO), then 12–17 and 1 quietly, then 2–5, ending back
        // at 5 after one whole cycle.
        QTest::newRow("resumed at 5") << 5 << "FFFFFO-------FFFF"
                                      << "10101010101001010" << 5;
        QTest::newRow("resumed right after the outcome") << 11 << "-------FFFFFFFFFO"
                                                         << "10101001010101010" << 11;
        QTest::newRow("resumed at the last step") << 17 << "-FFFFFFFFFO------"
                                                  << "01010101010101010" << 17;
    }

    void cycleFromStep()
    {
        QFETCH(int, start);
        QFETCH(QString, draws);
        QFETCH(QString, dang);
        QFETCH(int, endStep);
        SimCounters counters{.SimStep = start};
        SeededRandom random(7);
        const Trace trace = run(counters, random, static_cast<int>(draws.size()));
        QCOMPARE(trace.draws, draws);
        QCOMPARE(trace.dang, dang);
        QCOMPARE(counters.SimStep, endStep);
    }

    void dangIsOnForEightOfSeventeenTicks()
    {
        SimCounters counters{.SimStep = 1};
        SeededRandom random(3);
        const Trace trace = run(counters, random, kSimCycle);
        // The even steps 2, 4, …, 16 are eight of the seventeen.
        QCOMPARE(trace.dang.count(QLatin1Char('1')), 8);
    }

    void exactlyOneOutcomePerSeventeenTicks()
    {
        SimCounters counters;
        SeededRandom random(11);
        const int cycles = 200;
        // 10 + 17 × 200 = 3410 ticks. Outcomes fall on ticks 11, 28, …, 11 + 17 × 199 = 3394, and
        // the next one, 3411, is past the end, so there are exactly 200.
        const Trace trace = run(counters, random, 10 + kSimCycle * cycles);
        QCOMPARE(trace.outcomeTicks.size(), cycles);
        QCOMPARE(trace.outcomeTicks.first(), 11);
        for (int i = 1; i < trace.outcomeTicks.size(); ++i)
            QCOMPARE(trace.outcomeTicks[i] - trace.outcomeTicks[i - 1], kSimCycle);
        // Once started, the step stays between 1 and kSimCycle and never returns to 0.
        QVERIFY(counters.SimStep >= 1 && counters.SimStep <= kSimCycle);
    }

    // Flicker: floor(r * 8) + 1, any animal, never the shark.
    void flickerKind_data()
    {
        // 0.1249 × 8 = 0.9992 gives 1, while 0.125 × 8 = 1 gives 2, and 0.99999 × 8 = 7.99992
        // gives 8, the highest kind a flicker can produce.
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("kind");
        QTest::newRow("0") << 0.0 << 1;
        QTest::newRow("just below 1/8") << 0.1249 << 1;
        QTest::newRow("1/8") << 0.125 << 2;
        QTest::newRow("middle") << 0.5 << 5;
        QTest::newRow("just below 1") << 0.99999 << 8;
    }

    void flickerKind()
    {
        QFETCH(double, r);
        QFETCH(int, kind);
        // The tick moves SimStep from 3 to 4, a flicker step with no outcome, so exactly one
        // number is drawn.
        SimCounters counters{.SimStep = 3};
        ScriptedRandom random({r});
        QCOMPARE(simulatorTick(counters, random).flicker, kind);
        QCOMPARE(random.calls(), 1);
    }

    // The outcome tick flickers first, then draws the weighted kind from the next number.
    void outcomeIsTheWeightedDrawAfterTheFlicker_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("swallow") << int(kind::Swallow);
        QTest::newRow("eagle") << int(kind::Eagle);
        QTest::newRow("rabbit") << int(kind::Rabbit);
        QTest::newRow("shark") << int(kind::Shark);
    }

    void outcomeIsTheWeightedDrawAfterTheFlicker()
    {
        QFETCH(int, kind);
        // Starting one step before the outcome step, a single tick lands on it.
        SimCounters counters{.SimStep = kSimLastFlickerStep};
        // 0.0 gives flicker kind 1 (checked as Swallow below); the second number is used only for
        // the weighted outcome.
        ScriptedRandom random({0.0, uniformFor(kind)});
        const SimTickResult r = simulatorTick(counters, random);
        QCOMPARE(r.flicker, kind::Swallow);
        QCOMPARE(r.outcome, kind);
        QCOMPARE(random.calls(), 2);
        QCOMPARE(counters.SimStep, kSimOutcomeStep);
        // The outcome step is odd, so the indicator is off on it.
        QVERIFY(!r.dangVisible);
    }

    void elevenDrawsPerCycle()
    {
        SimCounters counters{.SimStep = 1};
        ScriptedRandom random({0.3});
        // Three whole cycles from step 1, each with ten flicker draws and one outcome draw: 3 × 11
        // = 33.
        run(counters, random, kSimCycle * 3);
        QCOMPARE(random.calls(), 33);
    }
};

QTEST_GUILESS_MAIN(TestSimStep)
#include "test_sim_step.moc"

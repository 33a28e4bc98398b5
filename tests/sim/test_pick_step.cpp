// The random pick's start and tick, driven without a timer.
#include <QTest>

#include "logic/road/random_source.h"
#include "logic/sim/pick_step.h"

#include "test_support.h"

using namespace rr;
using rr::test::uniformFor;

namespace {

// Ticks until the pick closes (at most 40). One character per tick: R a reel
// frame, A the picked animal, C close, - nothing, ? more than one at once.
struct PickTrace
{
    // One character per tick, up to and including the close.
    QString steps;
    // Only non-zero frames are appended; a frame of 0 means that no reel frame was shown on that
    // tick.
    QString frames; // the reel frames shown, as digits
    QList<ResultKind> outcomes;
};

// Calls pickTick until it reports a close, or 40 times at most; a schedule that never closes
// leaves steps without a 'C' instead of hanging the test.
PickTrace runPick(PickCounters& counters, RandomSource& random)
{
    PickTrace trace;
    for (int i = 0; i < 40; ++i) {
        const PickTickResult r = pickTick(counters, random);
        // Sums the three flags, each 0 or 1, so a tick that reports more than one event becomes
        // '?'; no expected string contains that character.
        const int events = (r.frame != 0) + (r.outcome != kind::None) + int(r.close);
        QChar c = QLatin1Char('-');
        if (events > 1)
            c = QLatin1Char('?');
        else if (r.frame != 0)
            c = QLatin1Char('R');
        else if (r.outcome != kind::None)
            c = QLatin1Char('A');
        else if (r.close)
            c = QLatin1Char('C');
        trace.steps.append(c);
        if (r.frame != 0)
            trace.frames.append(QString::number(r.frame));
        if (r.outcome != kind::None)
            trace.outcomes.append(r.outcome);
        // Stops right after the close, so the counters are left as the closing tick made them;
        // schedule checks this through PickTick.
        if (r.close)
            break;
    }
    return trace;
}

} // namespace

class TestPickStep : public QObject
{
    Q_OBJECT

private slots:
    void startPickDrawsTheLength_data()
    {
        // r is the only number startPick draws; the row edges fit length = floor(r × 3) + 1:
        // 0.3333 × 3 = 0.9999 gives 1, 0.3334 × 3 = 1.0002 gives 2, and 0.6667 × 3 = 2.0001 gives
        // 3.
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("length");
        QTest::newRow("0") << 0.0 << 1;
        QTest::newRow("just below 1/3") << 0.3333 << 1;
        QTest::newRow("just above 1/3") << 0.3334 << 2;
        QTest::newRow("just below 2/3") << 0.6666 << 2;
        QTest::newRow("just above 2/3") << 0.6667 << 3;
        QTest::newRow("just below 1") << 0.99999 << 3;
    }

    void startPickDrawsTheLength()
    {
        QFETCH(double, r);
        QFETCH(int, length);
        // Non-zero tick and length, so the checks show startPick resetting the tick and replacing
        // the length, while the frame is left alone.
        PickCounters counters{.PickTick = 17, .PickLength = 2, .PickFrame = 4};
        ScriptedRandom random({r});
        startPick(counters, random);
        QCOMPARE(counters.PickTick, 0);
        QCOMPARE(counters.PickLength, length);
        QCOMPARE(counters.PickFrame, 4); // never reset
        // Exactly one random number is used to start a pick.
        QCOMPARE(random.calls(), 1);
    }

    // 6, 8 or 10 frames from the first tick, the animal on the next tick, and
    // the close 15, 18 or 20 ticks after the start; one draw in all.
    void schedule_data()
    {
        // Ticks are counted from 0. For length 1 there are six R's at ticks 0–5, A at tick 6 and C
        // at tick 15, so the close comes on the 16th call; lengths 2 and 3 give A at 8 and 10 and
        // C at 18 and 20.
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("steps");
        QTest::newRow("length 1") << 1 << "RRRRRRA--------C";
        QTest::newRow("length 2") << 2 << "RRRRRRRRA---------C";
        QTest::newRow("length 3") << 3 << "RRRRRRRRRRA---------C";
    }

    void schedule()
    {
        QFETCH(int, length);
        QFETCH(QString, steps);
        // PickTick 0 is the state startPick leaves. The length is set directly, so the single
        // scripted number is the one used for the animal.
        PickCounters counters{.PickTick = 0, .PickLength = length, .PickFrame = 0};
        ScriptedRandom random({uniformFor(kind::Peacock)});
        const PickTrace trace = runPick(counters, random);
        QCOMPARE(trace.steps, steps);
        QCOMPARE(trace.outcomes, QList<ResultKind>{kind::Peacock});
        QCOMPARE(random.calls(), 1);
        // pickTick moves PickTick on by one per call, so after a run from 0 it equals the number
        // of ticks run.
        QCOMPARE(counters.PickTick, static_cast<int>(steps.size()));
        const PickSchedule s = pickSchedule(length);
        // pickSchedule must match what the ticks did: frames run from tick 0 to lastFrameTick, so
        // R count = lastFrameTick + 1; for length 1 that is 5 + 1 = 6, with outcomeTick 6 and
        // closeTick 15.
        QCOMPARE(s.lastFrameTick + 1, static_cast<int>(steps.count(QLatin1Char('R'))));
        QCOMPARE(s.outcomeTick, static_cast<int>(steps.indexOf(QLatin1Char('A'))));
        QCOMPARE(s.closeTick, static_cast<int>(steps.size()) - 1);
    }

    void pickedSharkIsShown()
    {
        // PickTick 6 with length 1 is that schedule's outcome tick, so a single call shows the
        // drawn animal.
        PickCounters counters{.PickTick = 6, .PickLength = 1, .PickFrame = 6};
        ScriptedRandom random({uniformFor(kind::Shark)});
        QCOMPARE(pickTick(counters, random).outcome, kind::Shark);
    }

    // Each pick continues the reel where the previous one stopped.
    void framesContinueAcrossPicks_data()
    {
        // Frames cycle 1 to 6, and each pick starts at the frame after the stored one: from 4, six
        // frames give 5,6,1,2,3,4 and leave 4 stored; from 6, eight frames give 1–6,1,2 and leave
        // 2.
        QTest::addColumn<int>("startFrame");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("frames");
        QTest::addColumn<int>("endFrame");
        QTest::newRow("first pick of the process") << 0 << 1 << "123456" << 6;
        QTest::newRow("after frame 4, short") << 4 << 1 << "561234" << 4;
        QTest::newRow("after frame 6, middle") << 6 << 2 << "12345612" << 2;
        QTest::newRow("after frame 2, long") << 2 << 3 << "3456123456" << 6;
    }

    void framesContinueAcrossPicks()
    {
        QFETCH(int, startFrame);
        QFETCH(int, length);
        QFETCH(QString, frames);
        QFETCH(int, endFrame);
        PickCounters counters{.PickTick = 0, .PickLength = length, .PickFrame = startFrame};
        // Any seed will do, since the frames do not depend on the drawn animal.
        SeededRandom random(5);
        QCOMPARE(runPick(counters, random).frames, frames);
        QCOMPARE(counters.PickFrame, endFrame);
    }

    void consecutivePicksChainTheirFrames()
    {
        PickCounters counters;
        // Lengths 2, 1, 3 (the picked animals in between do not matter).
        ScriptedRandom random({0.5, 0.1, 0.0, 0.1, 0.9, 0.1});
        QString frames;
        for (int pick = 0; pick < 3; ++pick) {
            startPick(counters, random);
            frames += runPick(counters, random).frames + QLatin1Char('|');
        }
        // Eight frames end on 2, so the next six run 3,4,5,6,1,2 and the last ten run 3 to 6 three
        // times over except the last, ending on 6; '|' marks each pick's end.
        QCOMPARE(frames, QStringLiteral("12345612|345612|3456123456|"));
    }
};

QTEST_GUILESS_MAIN(TestPickStep)
#include "test_pick_step.moc"

// The simulator and random-pick windows, driven through the recorder and the
// toolbar; what each window is and does alone, on a bare model. Timer ticks are
// called directly.
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "app/recorder.h"
#include "logic/road/random_source.h"
#include "logic/sim/pick_step.h"
#include "logic/sim/sim_step.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "windows/layout.h"
#include "windows/panels/badge_window.h"
#include "windows/panels/toolbar_window.h"
#include "windows/sim/random_pick_window.h"
#include "windows/sim/simulator_window.h"

#include "bare_window.h"
#include "recorder_fixture.h"
#include "test_support.h"

using namespace rr;
using rr::test::uniformFor;

namespace {

// Toolbar button indices taken from the shared layout, passed to Rig::press.
constexpr int kSimulate = layout::Simulate;
constexpr int kHide = layout::Hide;
constexpr int kRandomPick = layout::Pick;

// A length class for the pick's first draw.
double uniformForLength(int length)
{
    // The middle of each third of [0, 1): length 1 gives 0.5/3 ≈ 0.167, length 2 gives 0.5, and
    // length 3 gives 2.5/3 ≈ 0.833; each falls inside floor(r × 3) + 1 = length.
    return (length - 0.5) / 3.0;
}

bool samePicture(const QPixmap& a, const QPixmap& b)
{
    // A null pixmap never matches, so a picture that was never set cannot pass for an empty one;
    // the pixels are compared through QImage.
    return !a.isNull() && !b.isNull() && a.toImage() == b.toImage();
}

// The recorder started on a 1024-wide screen with a scripted random source.
struct Rig
{
    // recorder is a reference into fixture, so fixture must be declared, and so constructed,
    // first; the member order below keeps that.
    explicit Rig(std::vector<double> script) : fixture(std::move(script)), recorder(fixture.start())
    {
        started = fixture.started;
    }

    void press(int button, Qt::MouseButton mouse = Qt::LeftButton)
    {
        // Sends a press only, with no release; the toolbar tests expect the press alone to act.
        QTest::mousePress(recorder.Anfm0().buttons().An(button), mouse);
    }

    SimulatorWindow* sim() { return static_cast<SimulatorWindow*>(recorder.window(WindowId::zMn)); }
    RandomPickWindow* pick() { return static_cast<RandomPickWindow*>(recorder.window(WindowId::bl8)); }
    // The Simulating view flag as an int; the tests expect 1 while simulating and 0 otherwise.
    int simulating() const { return recorder.state().ViewFlags[view::Simulating]; }
    int records() const { return recorder.road().RecordCount; }

    /* Ticks the simulator n times; returns the tick (1-based) of each new record. */
    QList<int> tickSim(int n)
    {
        QList<int> recordTicks;
        for (int i = 1; i <= n; ++i) {
            const int before = records();
            sim()->TimSan_Timer();
            if (records() != before)
                recordTicks.append(i);
        }
        return recordTicks;
    }

    rr::test::RecorderFixture fixture;
    Recorder& recorder;
    bool started{false};
};

// Runs the deletions queued with deleteLater without an event loop, so a QPointer to a closed
// window becomes null.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestSimWindows : public QObject
{
    Q_OBJECT

private slots:
    // ---- simulator ------------------------------------------------------

    void startLoadsTheSimulator()
    {
        // A single scripted number is enough, since nothing here ticks the simulator.
        Rig rig({0.5});
        QVERIFY(rig.started);
        QVERIFY(!rig.recorder.isLoaded(WindowId::zMn));
        rig.press(kSimulate, Qt::RightButton); // any button acts
        SimulatorWindow* sim = rig.sim();
        QVERIFY(sim);
        QCOMPARE(rig.simulating(), 1);
        QVERIFY(sim->isVisible());
        QVERIFY(sim->timerEnabled());
    }

    // Loaded and simulating, as the toolbar's press leaves it.
    void simulatorAsDesigned()
    {
        // The window built on its own model; setting the Simulating flag is what shows it and
        // starts its timer.
        test::BareWindow<SimulatorWindow> bare({0.5});
        bare.model.setSimulating(true);
        SimulatorWindow* sim = &bare.window();
        QVERIFY(sim->isVisible());
        // On the 1024 px test screen the x is 1024 − 300 − 190 = 534.
        QCOMPARE(sim->geometry(), QRect(1024 - 300 - 190, 500, 183, 120));
        QVERIFY(sim->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(sim->backColour(), QColor::fromRgb(ColourKey));
        QVERIFY(sim->timerEnabled());
        // The timer is found among the window's children by its object name.
        QCOMPARE(test::child<QTimer>(*sim, "TimSan").interval(), 100);
        QCOMPARE(test::child<QTimer>(*sim, "TimSan").timerType(), Qt::PreciseTimer);
        QCOMPARE(sim->ImXs()->geometry(), QRect(65, 42, 53, 34));
        QVERIFY(sim->ImXs()->isHidden());
        QVERIFY(samePicture(sim->ImXs()->picture(), sim->Pc(kind::Swallow)));
        QCOMPARE(sim->Dang()->geometry(), QRect(53, 19, 79, 21));
        QVERIFY(sim->Dang()->isHidden());
        QCOMPARE(sim->ImEnd()->geometry(), QRect(71, 81, 38, 18));
        QVERIFY(sim->ImEnd()->isVisible());
        QCOMPARE(sim->ImEnd()->picture().size(), QSize(38, 18));
        QCOMPARE(sim->Dang()->picture().size(), QSize(79, 21));
        // Each listed kind has a 53 × 34 picture, the size of ImXs, and kind 9 has none.
        for (ResultKind k : {1, 2, 3, 4, 5, 6, 7, 8, 10})
            QCOMPARE(sim->Pc(k).size(), QSize(53, 34));
        QVERIFY(sim->Pc(9).isNull());
        // The stores are never part of the window: it is one opaque picture.
        QCOMPARE(sim->mask().boundingRect(), QRect(0, 0, 183, 120));
    }

    // The first outcome comes on the 11th tick, the next 17 ticks later; each
    // is shown in ImXs and recorded once, through CurrentResult.
    void simulatedSpinsReachTheBoard_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("swallow") << int(kind::Swallow);
        QTest::newRow("eagle") << int(kind::Eagle);
        QTest::newRow("rabbit") << int(kind::Rabbit);
        QTest::newRow("shark") << int(kind::Shark);
    }

    void simulatedSpinsReachTheBoard()
    {
        QFETCH(int, kind);
        // Ten flickers of the rabbit, then the outcome; repeated every cycle.
        std::vector<double> script(10, 0.99);
        script.push_back(uniformFor(kind));
        Rig rig(script);
        rig.press(kSimulate);
        SimulatorWindow* sim = rig.sim();
        // Tick 1 only starts the counter, and ticks 2 to 10 flicker while ImXs stays hidden, yet
        // its picture already changes (checked below).
        for (int tick = 1; tick <= 10; ++tick) {
            sim->TimSan_Timer();
            QCOMPARE(rig.records(), 0);
            QVERIFY(sim->ImXs()->isHidden()); // flicker unseen until the first outcome
            // The indicator follows the step's parity, as in the step tests.
            QCOMPARE(sim->Dang()->isVisible(), rig.recorder.model().simCounters().SimStep % 2 == 0);
        }
        QVERIFY(samePicture(sim->ImXs()->picture(), sim->Pc(kind::Rabbit)));
        sim->TimSan_Timer();
        QCOMPARE(rig.records(), 1);
        // ResultLog is read from index 1 for the first record.
        QCOMPARE(rig.recorder.road().ResultLog[1], kind);
        QCOMPARE(rig.recorder.state().CurrentResult, kind);
        QVERIFY(sim->ImXs()->isVisible());
        QVERIFY(samePicture(sim->ImXs()->picture(), sim->Pc(kind)));
        QVERIFY(sim->Dang()->isHidden());

        // Through the next cycle: the outcome stays until the flicker, which is now seen.
        QCOMPARE(rig.tickSim(7), QList<int>{});
        QVERIFY(samePicture(sim->ImXs()->picture(), sim->Pc(kind)));
        QCOMPARE(rig.tickSim(1), QList<int>{});
        QVERIFY(sim->ImXs()->isVisible());
        QVERIFY(samePicture(sim->ImXs()->picture(), sim->Pc(kind::Rabbit)));
        QCOMPARE(rig.tickSim(9), QList<int>{9});
        QCOMPARE(rig.records(), 2);
        QCOMPARE(rig.recorder.road().ResultLog[2], kind);
    }

    void stopAndStartResumeTheCycle()
    {
        Rig rig({0.3});
        rig.press(kSimulate);
        QPointer<SimulatorWindow> sim = rig.sim();
        rig.tickSim(6); // SimStep 6: indicator on
        QVERIFY(sim->Dang()->isVisible());
        // A second press stops the simulator: timer off and window hidden, but the window stays
        // loaded.
        rig.press(kSimulate);
        QCOMPARE(rig.simulating(), 0);
        QVERIFY(!sim->timerEnabled());
        QVERIFY(sim->isHidden());
        QVERIFY(rig.recorder.isLoaded(WindowId::zMn));

        rig.press(kSimulate);
        QCOMPARE(rig.sim(), sim.data()); // the same window: no load handler ran
        QCOMPARE(rig.simulating(), 1);
        QVERIFY(sim->timerEnabled());
        QVERIFY(sim->isVisible());
        QVERIFY(sim->Dang()->isVisible());
        // The step was not reset, so five more ticks run steps 7 to 11 and the fifth one records.
        QCOMPARE(rig.recorder.model().simCounters().SimStep, 6);
        QCOMPARE(rig.tickSim(5), QList<int>{5});
    }

    // Only a left click that starts and ends on the exit button closes the window.
    void exitButtonClick_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<bool>("closes");
        // The press is always at (20, 9); a release at (60, 9) falls outside the 38 px wide
        // button.
        QTest::newRow("left click") << Qt::LeftButton << QPoint(20, 9) << true;
        QTest::newRow("released off the button") << Qt::LeftButton << QPoint(60, 9) << false;
        QTest::newRow("right click") << Qt::RightButton << QPoint(20, 9) << false;
    }

    void exitButtonClick()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, closes);
        Rig rig({0.3});
        rig.press(kSimulate);
        QPointer<SimulatorWindow> sim = rig.sim();
        QTest::mousePress(sim->ImEnd(), button, {}, QPoint(20, 9));
        QVERIFY(rig.recorder.isLoaded(WindowId::zMn)); // nothing on the press alone
        QTest::mouseRelease(sim->ImEnd(), button, {}, releaseAt);
        // Closing both unloads the window and clears the Simulating flag; anything else leaves
        // both as they were.
        QCOMPARE(!rig.recorder.isLoaded(WindowId::zMn), closes);
        QCOMPARE(rig.simulating(), closes ? 0 : 1);
        flushDeletes();
        // The closed window is deleted later, so only after the flush is the pointer null.
        QCOMPARE(sim.isNull(), closes);
        if (!closes) {
            QVERIFY(sim->timerEnabled());
            QVERIFY(sim->isVisible());
        }
    }

    // Closed and started again: a fresh window from its load handler, but the
    // cycle carries on from the step where it was closed.
    void exitThenStartAgain()
    {
        // 0.0 flickers kind 1 on each flicker tick, and the eleventh number gives the monkey.
        std::vector<double> script(10, 0.0);
        script.push_back(uniformFor(kind::Monkey));
        Rig rig(script);
        rig.press(kSimulate);
        // The record comes on tick 11, and ticks 12 and 13 leave SimStep at 13.
        QCOMPARE(rig.tickSim(13), QList<int>{11});
        QPointer<SimulatorWindow> first = rig.sim();
        QVERIFY(first->ImXs()->isVisible());
        // A press and a release at the button's centre, the click that closes.
        QTest::mouseClick(first->ImEnd(), Qt::LeftButton);
        QCOMPARE(rig.simulating(), 0);
        QVERIFY(!rig.recorder.isLoaded(WindowId::zMn));
        flushDeletes();
        QVERIFY(first.isNull());

        rig.press(kSimulate); // starts, does not try to stop
        QCOMPARE(rig.simulating(), 1);
        SimulatorWindow* second = rig.sim();
        QVERIFY(second);
        QVERIFY(second->timerEnabled());
        QVERIFY(second->ImXs()->isHidden());
        QVERIFY(second->Dang()->isHidden());
        // The counters live in the model, so they outlast the deleted window.
        QCOMPARE(rig.recorder.model().simCounters().SimStep, 13);
        // Steps 13 to 17, then 1 to 10: the next spin on the 15th tick.
        QCOMPARE(rig.tickSim(15), QList<int>{15});
        QVERIFY(second->ImXs()->isVisible());
        QCOMPARE(rig.recorder.road().ResultLog[2], kind::Monkey);
    }

    // The window against the model alone: shown and ticking exactly while it simulates.
    void simulatorFollowsTheModelsFlag()
    {
        RecorderModel model;
        ScriptedRandom random({0.3});
        // The window is given the model, the model's counters and a random source; Form_Load alone
        // leaves it hidden and stopped while the flag is off.
        SimulatorWindow sim(model, model.simCounters(), random);
        sim.Form_Load();
        QVERIFY(sim.isHidden());
        QVERIFY(!sim.timerEnabled());
        model.setSimulating(true);
        QVERIFY(sim.isVisible());
        QVERIFY(sim.timerEnabled());
        // Toggling a different view flag must not change the window; it follows only Simulating.
        model.toggleView(view::Colour); // another flag leaves it as it is
        QVERIFY(sim.isVisible());
        QVERIFY(sim.timerEnabled());
        model.setSimulating(false);
        QVERIFY(sim.isHidden());
        QVERIFY(!sim.timerEnabled());
        model.toggleView(view::Colour);
        QVERIFY(sim.isHidden());
        QVERIFY(!sim.timerEnabled());
    }

    void hideStopsTheSimulatorAndRestoreKeepsItStopped()
    {
        Rig rig({0.3});
        rig.press(kSimulate);
        QPointer<SimulatorWindow> sim = rig.sim();
        rig.tickSim(3);
        // Hide clears Simulating; the badge press restores the other windows but leaves the
        // simulator stopped.
        rig.press(kHide);
        QCOMPARE(rig.simulating(), 0);
        QVERIFY(!sim->timerEnabled());
        QVERIFY(sim->isHidden());
        QTest::mousePress(&rig.recorder.Max(), Qt::LeftButton); // the badge restores
        QCOMPARE(rig.simulating(), 0);
        QVERIFY(!sim->timerEnabled());
        QVERIFY(sim->isHidden());
        rig.press(kSimulate);
        // Still the same window, with its step kept at 3.
        QCOMPARE(rig.sim(), sim.data());
        QCOMPARE(rig.simulating(), 1);
        QVERIFY(sim->timerEnabled());
        QCOMPARE(rig.recorder.model().simCounters().SimStep, 3);
    }

    void hideBeforeAnyStartLoadsTheSimulatorHidden()
    {
        Rig rig({0.3});
        // Hide with no simulator yet loads one hidden and stopped, and never advances the
        // counters.
        rig.press(kHide);
        SimulatorWindow* sim = rig.sim();
        QVERIFY(sim);
        QVERIFY(sim->isHidden());
        QVERIFY(!sim->timerEnabled());
        QCOMPARE(rig.simulating(), 0);
        QCOMPARE(rig.recorder.model().simCounters().SimStep, 0);
    }

    // The timer itself drives the tick (about 1.1 s to the first record).
    void runningTimerRecords()
    {
        SeededRandom seeded(1);
        test::RecorderFixture fixture;
        // A seeded source is put into the environment in place of the scripted one, so real timer
        // ticks draw from it.
        Recorder& recorder = fixture.start([&](RecorderEnvironment& env) { env.random = &seeded; }, false);
        QVERIFY(fixture.started);
        QTest::mousePress(recorder.Anfm0().buttons().An(kSimulate), Qt::LeftButton);
        // Waits, processing events, up to 5 s; the first record needs 11 ticks of 100 ms, about
        // 1.1 s.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.road().RecordCount, 1, 5000);
        QTest::mousePress(recorder.Anfm0().buttons().An(kSimulate), Qt::LeftButton);
        QVERIFY(!recorder.zMn().timerEnabled());
    }

    void draggedByItsSurfaceWhileAButtonIsHeld_data()
    {
        QTest::addColumn<Qt::MouseButtons>("held");
        QTest::addColumn<QPoint>("moved");
        // Either button drags by the same offset as the mouse; with no button the window stays
        // put.
        QTest::newRow("left held") << Qt::MouseButtons(Qt::LeftButton) << QPoint(-40, 25);
        QTest::newRow("right held") << Qt::MouseButtons(Qt::RightButton) << QPoint(-40, 25);
        QTest::newRow("no button") << Qt::MouseButtons(Qt::NoButton) << QPoint(0, 0);
    }

    void draggedByItsSurfaceWhileAButtonIsHeld()
    {
        QFETCH(Qt::MouseButtons, held);
        QFETCH(QPoint, moved);
        test::BareWindow<SimulatorWindow> bare({0.3});
        bare.model.setSimulating(true); // shown, as the toolbar's press leaves it
        SimulatorWindow* sim = &bare.window();
        const QPoint start = sim->pos();
        auto moveTo = [&](QPoint local) {
            // The move carries the held buttons as its button state, with no button changing
            // during the move.
            QMouseEvent e(QEvent::MouseMove, local, sim->mapToGlobal(local), Qt::NoButton, held, Qt::NoModifier);
            QApplication::sendEvent(sim, &e);
        };
        // The press on the bare surface arms the drag; moves without it never drag.
        if (held != Qt::NoButton)
            QTest::mousePress(sim, Qt::MouseButton(held.toInt()), {}, QPoint(10, 10));
        moveTo(QPoint(10, 10));
        moveTo(QPoint(10, 10) + QPoint(-40, 25));
        QCOMPARE(sim->pos() - start, moved);
    }

    // ---- random pick ----------------------------------------------------

    void randomPickOpens()
    {
        // The first number gives length 2 and the second the animal; a middle press opens the pick
        // too.
        Rig rig({uniformForLength(2), uniformFor(kind::Lion)});
        QVERIFY(!rig.recorder.isLoaded(WindowId::bl8));
        rig.press(kRandomPick, Qt::MiddleButton);
        RandomPickWindow* pick = rig.pick();
        QVERIFY(pick);
        QVERIFY(pick->isVisible());
        QVERIFY(pick->TimZP().isActive());
    }

    // Loaded and shown, as the toolbar's press leaves it.
    void randomPickAsDesigned()
    {
        test::BareWindow<RandomPickWindow> bare({uniformForLength(2), uniformFor(kind::Lion)});
        RandomPickWindow* pick = &bare.shown();
        // On the 1024 px screen the x is 1024 − 300 − 164 = 560.
        QCOMPARE(pick->geometry(), QRect(1024 - 300 - 164, 350, 144, 98));
        QVERIFY(pick->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(pick->backColour(), QColor::fromRgb(ColourKey));
        QCOMPARE(pick->Imzp()->geometry(), QRect(55, 32, 35, 35));
        QVERIFY(pick->Imzp()->isHidden());
        QVERIFY(pick->TimZP().isActive());
        QCOMPARE(pick->TimZP().interval(), 100);
        // Loading ran startPick: tick 0, and length 2 from the first scripted number.
        QCOMPARE(bare.model.pickCounters().PickTick, 0);
        QCOMPARE(bare.model.pickCounters().PickLength, 2);
        for (ResultKind k : {1, 2, 3, 4, 5, 6, 7, 8, 10})
            QCOMPARE(pick->PcXs(k).size(), QSize(35, 35));
        // Reel frames 1 to 6 have pictures; frame 0 has none.
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(pick->Pc_Z(i).size(), QSize(35, 35));
        QVERIFY(pick->Pc_Z(0).isNull());
        QCOMPARE(pick->mask().boundingRect(), QRect(0, 0, 144, 98));
    }

    // Per tick: R a reel frame (the next one each tick), A the picked animal,
    // C the window closed itself.
    void pickPlaysItsScheduleAndCloses_data()
    {
        // Unlike pickTick, which reports the animal on one tick, the window keeps it on show from
        // the outcome tick until it closes itself on the closing call (the 16th, 19th or 21st).
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("steps");
        QTest::newRow("length 1, swallow") << 1 << int(kind::Swallow) << "RRRRRRAAAAAAAAAC";
        QTest::newRow("length 2, shark") << 2 << int(kind::Shark) << "RRRRRRRRAAAAAAAAAAC";
        QTest::newRow("length 3, panda") << 3 << int(kind::Panda) << "RRRRRRRRRRAAAAAAAAAAC";
    }

    void pickPlaysItsScheduleAndCloses()
    {
        QFETCH(int, length);
        QFETCH(int, kind);
        QFETCH(QString, steps);
        Rig rig({uniformForLength(length), uniformFor(kind)});
        rig.press(kRandomPick);
        QPointer<RandomPickWindow> pick = rig.pick();
        QString trace;
        int expectedFrame = 0;
        // 30 is above the longest schedule, 21 calls; the loop also stops as soon as the window
        // unloads.
        for (int tick = 0; tick < 30 && rig.recorder.isLoaded(WindowId::bl8); ++tick) {
            pick->TimZP_Timer();
            if (!rig.recorder.isLoaded(WindowId::bl8)) {
                trace += QLatin1Char('C');
                QVERIFY(!pick->TimZP().isActive());
                QVERIFY(pick->isHidden());
                break;
            }
            const ImageControl* reel = pick->Imzp();
            // Cycles 1 to 6; a fresh model's first pick starts at frame 1.
            expectedFrame = expectedFrame % 6 + 1;
            if (reel->isHidden())
                trace += QLatin1Char('h');
            else if (samePicture(reel->picture(), pick->Pc_Z(expectedFrame)))
                trace += QLatin1Char('R');
            else if (samePicture(reel->picture(), pick->PcXs(kind)))
                trace += QLatin1Char('A');
            else
                trace += QLatin1Char('?');
        }
        QCOMPARE(trace, steps);
        // No number is drawn after the animal.
        QCOMPARE(rig.fixture.scripted.calls(), 2); // the length and the animal
        flushDeletes();
        QVERIFY(pick.isNull());
    }

    void secondPressWhileOpenChangesNothing()
    {
        Rig rig({uniformForLength(1), uniformFor(kind::Eagle)});
        rig.press(kRandomPick);
        RandomPickWindow* pick = rig.pick();
        for (int i = 0; i < 3; ++i)
            pick->TimZP_Timer();
        // After three ticks of a length-1 pick, only the length has been drawn; the animal comes
        // on tick 6.
        const PickCounters before = rig.recorder.model().pickCounters();
        // Pressing while the pick is loaded keeps the same window, leaves its counters alone and
        // draws nothing.
        rig.press(kRandomPick);
        QCOMPARE(rig.pick(), pick);
        const PickCounters& after = rig.recorder.model().pickCounters();
        QCOMPARE(after.PickTick, before.PickTick);
        QCOMPARE(after.PickLength, before.PickLength);
        QCOMPARE(after.PickFrame, before.PickFrame);
        QCOMPARE(rig.fixture.scripted.calls(), 1);
        QVERIFY(pick->TimZP().isActive());
        QVERIFY(pick->Imzp()->isVisible());
    }

    void nextPickContinuesTheReel()
    {
        // First pick of length 2 ends on frame 2; the second starts at frame 3.
        Rig rig({uniformForLength(2), uniformFor(kind::Pigeon), uniformForLength(1), uniformFor(kind::Lion)});
        rig.press(kRandomPick);
        QPointer<RandomPickWindow> first = rig.pick();
        for (int i = 0; i < 30 && rig.recorder.isLoaded(WindowId::bl8); ++i)
            first->TimZP_Timer();
        QVERIFY(!rig.recorder.isLoaded(WindowId::bl8));
        flushDeletes();
        QVERIFY(first.isNull());
        // Eight frames from 0 end on frame 2.
        QCOMPARE(rig.recorder.model().pickCounters().PickFrame, 2);

        rig.press(kRandomPick);
        RandomPickWindow* second = rig.pick();
        QVERIFY(second);
        QCOMPARE(rig.recorder.model().pickCounters().PickTick, 0);
        // A new pick starts with the reel hidden until its first tick, which shows frame 3.
        QVERIFY(second->Imzp()->isHidden());
        second->TimZP_Timer();
        QVERIFY(second->Imzp()->isVisible());
        QVERIFY(samePicture(second->Imzp()->picture(), second->Pc_Z(3)));
    }

    void pickLeavesBoardLogAndSimulatorAlone()
    {
        Rig rig({uniformForLength(3), uniformFor(kind::Rabbit), 0.2, 0.7});
        // Two records first, so the road being compared is not empty.
        rig.recorder.RecordResult(kind::Eagle);
        rig.recorder.RecordResult(kind::Shark);
        rig.press(kSimulate);
        rig.tickSim(4);
        rig.press(kSimulate); // stopped mid-cycle
        // Set by hand, so it shows whether the pick writes CurrentResult.
        rig.recorder.model().setCurrentResult(kind::Monkey);
        const Road road = rig.recorder.road();
        const ViewFlagArray flags = rig.recorder.state().ViewFlags;
        const int simStep = rig.recorder.model().simCounters().SimStep;
        // Counts roadChanged for the pick alone; the records above came before the spy.
        QSignalSpy roadChanged(&rig.recorder, &Recorder::roadChanged);

        rig.press(kRandomPick);
        RandomPickWindow* pick = rig.pick();
        for (int i = 0; i < 30 && rig.recorder.isLoaded(WindowId::bl8); ++i)
            pick->TimZP_Timer();
        QVERIFY(!rig.recorder.isLoaded(WindowId::bl8));

        QVERIFY(rig.recorder.road() == road);
        QCOMPARE(rig.recorder.state().ViewFlags, flags);
        QCOMPARE(rig.recorder.state().CurrentResult, kind::Monkey);
        QCOMPARE(rig.recorder.model().simCounters().SimStep, simStep);
        QVERIFY(rig.sim()->isHidden());
        QVERIFY(!rig.sim()->timerEnabled());
        QCOMPARE(roadChanged.count(), 0);
    }

    // The user has no control inside the pick: presses and drags do nothing.
    void pickIgnoresTheMouse_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("at");
        // (140, 94) is near the bottom-right corner of the 144 × 98 window, and (70, 50) falls on
        // the reel.
        QTest::newRow("left on the frame") << Qt::LeftButton << QPoint(5, 5);
        QTest::newRow("right on the frame") << Qt::RightButton << QPoint(140, 94);
        QTest::newRow("left on the reel") << Qt::LeftButton << QPoint(70, 50);
    }

    void pickIgnoresTheMouse()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, at);
        test::BareWindow<RandomPickWindow> bare({uniformForLength(1), uniformFor(kind::Eagle)});
        RandomPickWindow* pick = &bare.shown();
        QSignalSpy over(pick, &RandomPickWindow::unloadRequested);
        pick->TimZP_Timer(); // the reel is showing
        const QPoint start = pick->pos();
        // The reel when the point is on it, otherwise the window itself; the point is then mapped
        // into that widget's coordinates.
        QWidget* target = pick->childAt(at) ? pick->childAt(at) : pick;
        const QPoint local = target->mapFrom(pick, at);
        QTest::mousePress(target, button, {}, local);
        QMouseEvent drag(QEvent::MouseMove, local + QPoint(-30, 20), target->mapToGlobal(local + QPoint(-30, 20)),
            Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(target, &drag);
        QTest::mouseRelease(target, button, {}, local + QPoint(-30, 20));
        QCOMPARE(over.count(), 0);
        QCOMPARE(pick->pos(), start);
        QVERIFY(pick->isVisible());
        QVERIFY(pick->TimZP().isActive());
        // Only the one explicit tick moved PickTick; no mouse event advanced it.
        QCOMPARE(bare.model.pickCounters().PickTick, 1);
    }
};

// A full application object, unlike the other test files, because these tests show widgets and
// send them mouse events.
QTEST_MAIN(TestSimWindows)
#include "test_sim_windows.moc"

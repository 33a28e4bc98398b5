#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "logic/model/recorder_model.h"
#include "logic/stats/run_tracker.h"

using namespace rr;

class TestRunTracker : public QObject
{
    Q_OBJECT

private slots:
    void followsTheModelWithSources();
    void alertsCrossOnceAndClearOnAHit();
    void restoredRunComesBackWhole();
    void aSpinThatReachesALevelSoundsItOnce();
};

void TestRunTracker::followsTheModelWithSources()
{
    RecorderModel model;
    RunTracker tracker(model);
    model.recordSpin(kind::Peacock, SpinSource::Pad);
    model.recordSpin(kind::Lion, SpinSource::Simulator);
    model.recordSpin(kind::Eagle, SpinSource::GlobalKey);
    model.recordSpin(kind::Shark, SpinSource::Key);
    QCOMPARE(tracker.run(), (std::vector<ResultKind>{3, 5, 4, 10}));
    tracker.setWithSimulated(false);
    QCOMPARE(tracker.run(), (std::vector<ResultKind>{3, 4, 10}));
    QVERIFY(model.undoLastSpin());
    QCOMPARE(tracker.run(), (std::vector<ResultKind>{3, 4}));
    model.clearRecord();
    QVERIFY(tracker.run().empty());
    // An undo on an empty board takes nothing back from the run either.
    model.recordSpin(kind::Monkey, SpinSource::Pad);
    QVERIFY(model.undoLastSpin());
    QVERIFY(!model.undoLastSpin());
    QVERIFY(tracker.run().empty());
}

void TestRunTracker::alertsCrossOnceAndClearOnAHit()
{
    RecorderModel model;
    RunTracker tracker(model);
    QSignalSpy alerts(&tracker, &RunTracker::alertsChanged);
    // Lions only: the birds group reaches "unusual" at 5 misses, "rare" at 11.
    for (int i = 0; i < 4; ++i)
        model.recordSpin(kind::Lion, SpinSource::Pad);
    QCOMPARE(tracker.alerts().columns[kind::Birds], MissAlert::None);
    QCOMPARE(alerts.count(), 0);
    model.recordSpin(kind::Lion, SpinSource::Pad);
    QCOMPARE(tracker.alerts().columns[kind::Birds], MissAlert::Unusual);
    QCOMPARE(tracker.alerts().level, MissAlert::Unusual);
    QCOMPARE(tracker.alerts().misses[kind::Birds], 5);
    QCOMPARE(alerts.count(), 1);
    model.recordSpin(kind::Lion, SpinSource::Pad); // still unusual: no new signal
    QCOMPARE(alerts.count(), 1);
    // Simulated lions left out: the birds miss drops back below the level.
    for (int i = 0; i < 5; ++i)
        model.recordSpin(kind::Lion, SpinSource::Simulator);
    QCOMPARE(tracker.alerts().columns[kind::Birds], MissAlert::Rare);
    tracker.setWithSimulated(false);
    QCOMPARE(tracker.alerts().columns[kind::Birds], MissAlert::Unusual);
    QCOMPARE(tracker.alerts().misses[kind::Birds], 6);
    model.recordSpin(kind::Swallow, SpinSource::Pad);
    QCOMPARE(tracker.alerts().columns[kind::Birds], MissAlert::None);
    QCOMPARE(tracker.alerts().level, MissAlert::None);
    QVERIFY(model.undoLastSpin());
    QCOMPARE(tracker.alerts().columns[kind::Birds], MissAlert::Unusual);
}

// What the alert sound hears: a level each time a spin first takes a column to it.
void TestRunTracker::aSpinThatReachesALevelSoundsItOnce()
{
    RecorderModel model;
    RunTracker tracker(model);
    QSignalSpy reached(&tracker, &RunTracker::alertReached);
    const auto levels = [&reached] {
        QList<MissAlert> out;
        for (const QList<QVariant>& args : std::as_const(reached))
            out << args.at(0).value<MissAlert>();
        reached.clear();
        return out;
    };
    // Lions: the birds (and the beasts never) reach unusual at 5, rare at 11.
    for (int i = 0; i < 4; ++i)
        model.recordSpin(kind::Lion, SpinSource::Pad);
    QCOMPARE(levels(), QList<MissAlert>{});
    model.recordSpin(kind::Lion, SpinSource::Pad);
    QCOMPARE(levels(), QList<MissAlert>{MissAlert::Unusual});
    for (int i = 0; i < 5; ++i) // still unusual: nothing new
        model.recordSpin(kind::Lion, SpinSource::Pad);
    QCOMPARE(levels(), QList<MissAlert>{});
    model.recordSpin(kind::Lion, SpinSource::Pad);
    QCOMPARE(levels(), QList<MissAlert>{MissAlert::Rare});
    // An undo and the same spin again: the level is reached again.
    QVERIFY(model.undoLastSpin());
    QCOMPARE(levels(), QList<MissAlert>{});
    model.recordSpin(kind::Lion, SpinSource::Pad);
    QCOMPARE(levels(), QList<MissAlert>{MissAlert::Rare});
    // A bird ends it; the next misses count from there.
    model.recordSpin(kind::Eagle, SpinSource::Pad);
    QCOMPARE(levels(), QList<MissAlert>{});
    // Lower levels chosen mid-run light columns without a spin: no sound.
    tracker.setAlertLevels(AlertLevels{0.5, 0.4});
    QVERIFY(tracker.alerts().level != MissAlert::None);
    QCOMPARE(levels(), QList<MissAlert>{});
    // Nor does a restored run that comes in with its alerts on.
    model.clearRecord();
    tracker.setAlertLevels({});
    reached.clear();
    QVERIFY(model.restoreRun(std::vector<ResultKind>(20, kind::Lion)));
    QCOMPARE(tracker.alerts().columns[kind::Birds], MissAlert::Rare);
    QCOMPARE(levels(), QList<MissAlert>{});
}

void TestRunTracker::restoredRunComesBackWhole()
{
    RecorderModel model;
    RunTracker tracker(model);
    std::vector<ResultKind> run;
    for (int i = 0; i < 50; ++i)
        run.push_back(i % 2 ? kind::Panda : kind::Pigeon);
    QVERIFY(model.restoreRun(run));
    // Every spin of the run counts, also those that scrolled off the board.
    QCOMPARE(tracker.run(), run);
    QCOMPARE(tracker.run().size(), std::size_t{50});
}

QTEST_GUILESS_MAIN(TestRunTracker)
#include "test_run_tracker.moc"

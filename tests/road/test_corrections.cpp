#include <QSignalSpy>
#include <QtTest>

#include "logic/model/recorder_model.h"
#include "logic/stats/run_tracker.h"
#include "road_text.h"

using namespace rr;
using namespace rr::test;

Q_DECLARE_METATYPE(rr::CorrectionKind)

namespace {

// n spins from a fixed cycle, so that every spin's place shows.
QString cycle(int n, int from = 0)
{
    const QString all = repeat(QStringLiteral("1 2 3 4 5 6 7 8 10 3 6 2 5 1"), from + n);
    return from + n == 0 ? QString() : slice(all, from + 1, from + n);
}

// The same run with spin `index` (0 = oldest) changed, removed (kind 0) or with
// a spin put before it (insert).
QString edited(const QString& spins, int index, int kind, bool insert = false)
{
    std::vector<ResultKind> v = kinds(spins);
    const auto at = v.begin() + index;
    if (insert)
        v.insert(at, kind);
    else if (kind == 0)
        v.erase(at);
    else
        *at = kind;
    return text(v);
}

// A history: "3" a spin from the pad, "a3" one the watcher recorded, "s3" the
// simulator's, "u" the pad's undo, "c" the confirmed clear.
void play(RecorderModel& model, const QString& history)
{
    for (const QString& step : history.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("u"))
            model.undoLastSpin();
        else if (step == QLatin1String("c"))
            model.clearRecord();
        else if (step.startsWith(QLatin1Char('a')))
            model.recordSpin(step.mid(1).toInt(), SpinSource::Auto);
        else if (step.startsWith(QLatin1Char('s')))
            model.recordSpin(step.mid(1).toInt(), SpinSource::Simulator);
        else
            model.recordSpin(step.toInt(), SpinSource::Pad);
    }
}

// restored: a run put back first (with boardRows of it on the board), then the history.
void build(RecorderModel& model, const QString& restored, int boardRows, const QString& history)
{
    if (!restored.isEmpty())
        QVERIFY(model.restoreRun(kinds(restored), boardRows));
    play(model, history);
}

QString sourcesOfRows(const RecorderModel& model)
{
    QStringList out;
    for (int r = 1; r <= model.road().RecordCount; ++r)
        out << sourceName(model.rowSource(r));
    return out.join(QLatin1Char(' '));
}

QString runKinds(const RecorderModel& model)
{
    std::vector<ResultKind> out;
    for (const RunSpin& s : model.runSpins())
        out.push_back(s.kind);
    return text(out);
}

// Everything a correction must leave as entering the run would have.
void compareModels(const RecorderModel& got, const RecorderModel& want)
{
    QCOMPARE(rows(got.road()), rows(want.road()));
    QCOMPARE(totals(got.road()), totals(want.road()));
    QCOMPARE(got.road().RecordCount, want.road().RecordCount);
    QCOMPARE(got.road().GridRow, want.road().GridRow);
    QVERIFY(got.road() == want.road()); // grids, miss counts, the log past the rows
    QCOMPARE(got.session().size(), want.session().size());
    QVERIFY(got.session().statistics() == want.session().statistics());
    QCOMPARE(runKinds(got), runKinds(want));
    QCOMPARE(sourcesOfRows(got), sourcesOfRows(want));
    QCOMPARE(got.boardText(), want.boardText());
}

} // namespace

class TestCorrections : public QObject
{
    Q_OBJECT

private slots:
    void correctionEqualsEnteringTheCorrectedRun_data()
    {
        QTest::addColumn<QString>("restored"); // a run put back before the history
        QTest::addColumn<int>("boardRows"); // of the restored run
        QTest::addColumn<QString>("history");
        QTest::addColumn<CorrectionKind>("what");
        QTest::addColumn<int>("spin"); // the run's index, 0 = oldest
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("wantRestored");
        QTest::addColumn<int>("wantBoardRows");
        QTest::addColumn<QString>("wantHistory"); // the corrected run, entered from scratch

        const auto change = CorrectionKind::Change;
        const auto remove = CorrectionKind::Remove;
        const auto insert = CorrectionKind::Insert;
        const QString c10 = cycle(10), c30 = cycle(30), c60 = cycle(60), c100 = cycle(100);
        const QString none;

        QTest::newRow("change the newest row")
            << none << 0 << c10 << change << 9 << 5 << none << 0 << edited(c10, 9, 5);
        QTest::newRow("remove the newest row")
            << none << 0 << c10 << remove << 9 << 0 << none << 0 << edited(c10, 9, 0);
        QTest::newRow("insert before the newest row")
            << none << 0 << c30 << insert << 29 << 10 << none << 0 << edited(c30, 29, 10, true);
        QTest::newRow("insert after the newest spin")
            << none << 0 << c10 << insert << 10 << 4 << none << 0 << c10 + " 4";
        // c60 on a full board: row r shows spin 14 + r - 1.
        QTest::newRow("change a middle row of a full board")
            << none << 0 << c60 << change << 33 << 8 << none << 0 << edited(c60, 33, 8);
        QTest::newRow("remove a middle row of a full board")
            << none << 0 << c60 << remove << 33 << 0 << none << 0 << edited(c60, 33, 0);
        QTest::newRow("insert before a middle row of a full board")
            << none << 0 << c60 << insert << 33 << 1 << none << 0 << edited(c60, 33, 1, true);
        QTest::newRow("change the oldest row shown")
            << none << 0 << c60 << change << 14 << 7 << none << 0 << edited(c60, 14, 7);
        QTest::newRow("remove the oldest row shown")
            << none << 0 << c60 << remove << 14 << 0 << none << 0 << edited(c60, 14, 0);
        QTest::newRow("insert before the oldest row shown")
            << none << 0 << c60 << insert << 14 << 6 << none << 0 << edited(c60, 14, 6, true);
        QTest::newRow("change beyond the board's rows")
            << none << 0 << c100 << change << 5 << 10 << none << 0 << edited(c100, 5, 10);
        QTest::newRow("remove the run's first spin")
            << none << 0 << c100 << remove << 0 << 0 << none << 0 << edited(c100, 0, 0);
        QTest::newRow("insert before the run's first spin")
            << none << 0 << c100 << insert << 0 << 2 << none << 0 << edited(c100, 0, 2, true);
        // Three undos on a full board leave 43 rows, the older ones.
        QTest::newRow("change a row after undos on a full board")
            << none << 0 << c60 + " u u u" << change << 20 << 4 << none << 0 << edited(c60, 20, 4) + " u u u";
        QTest::newRow("remove a row after undos on a full board")
            << none << 0 << c60 + " u u u" << remove << 20 << 0 << none << 0 << edited(c60, 20, 0) + " u u u";
        QTest::newRow("insert before a row after undos on a full board")
            << none << 0 << c60 + " u u u" << insert << 20 << 8 << none << 0 << edited(c60, 20, 8, true) + " u u u";
        QTest::newRow("change beyond the board after undos on a full board")
            << none << 0 << c60 + " u u u" << change << 2 << 1 << none << 0 << edited(c60, 2, 1) + " u u u";
        // Spins 48 and 49 taken back, then two more: the run's spins 48 and 49 are 3 and 4.
        QTest::newRow("change a spin entered after undos")
            << none << 0 << cycle(50) + " u u 3 4" << change << 49 << 10 << none << 0 << cycle(50) + " u u 3 10";
        QTest::newRow("change the spin before undos") << none << 0 << cycle(50) + " u u 3 4" << change << 47 << 5
                                                      << none << 0 << edited(cycle(50), 47, 5) + " u u 3 4";
        // An undo on an empty board leaves the row count below 0 until the next spin.
        QTest::newRow("change after undos on an empty board")
            << none << 0 << "3 u u 4 5" << change << 0 << 6 << none << 0 << "3 u u 6 5";
        QTest::newRow("remove the only spin left") << none << 0 << "3 4 u" << remove << 0 << 0 << none << 0 << "4 u";
        QTest::newRow("remove the only spin") << none << 0 << "7" << remove << 0 << 0 << none << 0 << "";
        // The restored run keeps its 40 board rows; three spins entered since.
        QTest::newRow("change a restored spin beyond the board")
            << cycle(80) << 40 << "3 4 5" << change << 10 << 8 << edited(cycle(80), 10, 8) << 40 << "3 4 5";
        QTest::newRow("change a restored spin on the board")
            << cycle(80) << 40 << "3 4 5" << change << 60 << 8 << edited(cycle(80), 60, 8) << 40 << "3 4 5";
        QTest::newRow("remove a restored spin on the board")
            << cycle(80) << 40 << "3 4 5" << remove << 60 << 0 << edited(cycle(80), 60, 0) << 40 << "3 4 5";
        QTest::newRow("insert before a restored spin on the board")
            << cycle(80) << 40 << "3 4 5" << insert << 60 << 1 << edited(cycle(80), 60, 1, true) << 40 << "3 4 5";
        QTest::newRow("change a spin entered after the restore")
            << cycle(80) << 40 << "3 4 5" << change << 81 << 8 << cycle(80) << 40 << "3 8 5";
        QTest::newRow("remove from a short restored run")
            << cycle(10) << 10 << "u" << remove << 2 << 0 << edited(cycle(10), 2, 0) << 10 << "u";
        QTest::newRow("change a watcher-recorded spin")
            << none << 0 << c30 + " a3 " + cycle(5) << change << 30 << 7 << none << 0 << c30 + " 7 " + cycle(5);
        QTest::newRow("remove a watcher-recorded spin")
            << none << 0 << c60 + " a3 a4 " + cycle(5) << remove << 60 << 0 << none << 0 << c60 + " a4 " + cycle(5);
        QTest::newRow("insert before a watcher-recorded spin")
            << none << 0 << c60 + " a3 " + cycle(5) << insert << 60 << 2 << none << 0 << c60 + " 2 a3 " + cycle(5);
    }

    void correctionEqualsEnteringTheCorrectedRun()
    {
        QFETCH(QString, restored);
        QFETCH(int, boardRows);
        QFETCH(QString, history);
        QFETCH(CorrectionKind, what);
        QFETCH(int, spin);
        QFETCH(int, kind);
        QFETCH(QString, wantRestored);
        QFETCH(int, wantBoardRows);
        QFETCH(QString, wantHistory);

        RecorderModel got;
        build(got, restored, boardRows, history);
        const qint64 sizeBefore = got.runSize();
        QSignalSpy corrected(&got, &RecorderModel::spinCorrected);
        QVERIFY(got.correctSpin(Correction{what, spin, kind, SpinSource::Pad}));
        QCOMPARE(corrected.count(), 1);

        RecorderModel want;
        build(want, wantRestored, wantBoardRows, wantHistory);
        compareModels(got, want);

        const qint64 grown = what == CorrectionKind::Insert ? 1 : what == CorrectionKind::Remove ? -1 : 0;
        QCOMPARE(got.runSize(), sizeBefore + grown);
        if (what != CorrectionKind::Remove) {
            const RunSpin s = got.runSpin(spin);
            QCOMPARE(s.kind, kind);
            QCOMPARE(s.mark, what == CorrectionKind::Insert ? SpinMark::Inserted : SpinMark::Corrected);
        }

        // Taking the correction back gives the run as it was.
        RecorderModel original;
        build(original, restored, boardRows, history);
        QVERIFY(got.undoCorrection());
        compareModels(got, original);
        QVERIFY(!got.undoCorrection());
    }

    void refusesWhatIsOutsideTheRun_data()
    {
        QTest::addColumn<CorrectionKind>("what");
        QTest::addColumn<int>("spin");
        QTest::addColumn<int>("kind");

        QTest::newRow("change past the newest") << CorrectionKind::Change << 5 << 3;
        QTest::newRow("remove past the newest") << CorrectionKind::Remove << 5 << 0;
        QTest::newRow("insert two past the newest") << CorrectionKind::Insert << 6 << 3;
        QTest::newRow("negative index") << CorrectionKind::Change << -1 << 3;
        QTest::newRow("change to no outcome") << CorrectionKind::Change << 2 << 0;
        QTest::newRow("change to the birds' group mark") << CorrectionKind::Change << 2 << 9;
        QTest::newRow("insert no outcome") << CorrectionKind::Insert << 2 << 11;
    }

    void refusesWhatIsOutsideTheRun()
    {
        QFETCH(CorrectionKind, what);
        QFETCH(int, spin);
        QFETCH(int, kind);
        RecorderModel model;
        play(model, QStringLiteral("1 2 3 4 5"));
        const Road before = model.road();
        QSignalSpy changed(&model, &RecorderModel::roadChanged);
        QVERIFY(!model.correctSpin(Correction{what, spin, kind, SpinSource::Pad}));
        QVERIFY(model.road() == before);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!model.canUndoCorrection());
    }

    // Corrections are taken back newest first, across spins entered between them.
    void takesBackCorrectionsInTurn()
    {
        RecorderModel model;
        play(model, cycle(70));
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Change, 3, 10, SpinSource::Pad}));
        play(model, QStringLiteral("1 2"));
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Remove, 50, 0, SpinSource::Key}));
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Insert, 60, 8, SpinSource::Key}));

        QSignalSpy corrected(&model, &RecorderModel::spinCorrected);
        QVERIFY(model.undoCorrection()); // the insert
        QVERIFY(model.undoCorrection()); // the remove
        QCOMPARE(corrected.count(), 2);
        QCOMPARE(corrected.at(0).at(0).value<Correction>().what, CorrectionKind::Remove);
        QCOMPARE(corrected.at(0).at(0).value<Correction>().spin, 60);
        QCOMPARE(corrected.at(1).at(0).value<Correction>().what, CorrectionKind::Insert);
        QCOMPARE(corrected.at(1).at(0).value<Correction>().spin, 50);
        QVERIFY(corrected.at(1).at(2).toBool());

        RecorderModel want;
        play(want, edited(cycle(70), 3, 10) + " 1 2");
        compareModels(model, want);
        QVERIFY(model.undoCorrection());
        RecorderModel original;
        play(original, cycle(70) + " 1 2");
        compareModels(model, original);
    }

    // The player's entry with a spin picked: what it becomes, whatever was
    // recorded, undone or cleared between the pick and the entry. An earlier
    // run's pick (run 5, 10 spins, 10 on its board) goes to the journal's signal.
    void entryGoesWhereThePickIs_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<qint64>("run");
        QTest::addColumn<qint64>("spin"); // -1: nothing picked
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("inHistory");
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("want"); // the current run's spins after the entry
        QTest::addColumn<bool>("earlier"); // the entry corrected the earlier run

        const QString ten = cycle(10);
        QTest::newRow("nothing picked") << ten << 0LL << -1LL << false << false << "" << 7 << ten + " 7" << false;
        QTest::newRow("change a row") << ten << 0LL << 3LL << false << false << "" << 7 << edited(ten, 3, 7) << false;
        QTest::newRow("insert before a row")
            << ten << 0LL << 3LL << true << false << "" << 7 << edited(ten, 3, 7, true) << false;
        QTest::newRow("stays on its spin as spins come")
            << ten << 0LL << 3LL << false << false << "s5 a6" << 7 << edited(ten, 3, 7) + " 5 6" << false;
        QTest::newRow("its spin undone: a new spin")
            << ten << 0LL << 9LL << false << false << "u" << 7 << slice(ten, 1, 9) + " 7" << false;
        QTest::newRow("another spin undone: still picked")
            << ten << 0LL << 3LL << false << false << "u" << 7 << edited(slice(ten, 1, 9), 3, 7) << false;
        QTest::newRow("scrolled off the board: a new spin")
            << ten << 0LL << 0LL << false << false << cycle(46, 10) << 7 << cycle(56) + " 7" << false;
        QTest::newRow("picked in the history: kept off the board")
            << ten << 0LL << 0LL << false << true << cycle(46, 10) << 7 << edited(cycle(56), 0, 7) << false;
        QTest::newRow("cleared: a new spin") << ten << 0LL << 3LL << false << false << "c" << 7 << "7" << false;
        QTest::newRow("an earlier run's spin") << ten << 5LL << 3LL << false << true << "" << 7 << ten << true;
        QTest::newRow("an earlier run's, across a clear")
            << ten << 5LL << 3LL << true << true << "c 1" << 7 << "1" << true;
    }

    void entryGoesWhereThePickIs()
    {
        QFETCH(QString, history);
        QFETCH(qint64, run);
        QFETCH(qint64, spin);
        QFETCH(bool, insert);
        QFETCH(bool, inHistory);
        QFETCH(QString, between);
        QFETCH(int, kind);
        QFETCH(QString, want);
        QFETCH(bool, earlier);

        RecorderModel model;
        QSignalSpy toJournal(&model, &RecorderModel::earlierRunCorrected);
        play(model, history);
        if (spin >= 0) {
            model.pickSpin(SpinPick{run, spin, insert, inHistory, 10, 10});
            QCOMPARE(model.pick().spin, spin);
        }
        play(model, between);
        model.enterSpin(kind, SpinSource::Key);
        QCOMPARE(model.pick().spin, -1); // an entry is the end of any pick
        QCOMPARE(runKinds(model), want);
        QCOMPARE(model.state().CurrentResult, kind);
        QCOMPARE(toJournal.count(), earlier ? 1 : 0);
        if (earlier) {
            const auto c = toJournal.at(0).at(1).value<Correction>();
            QCOMPARE(toJournal.at(0).at(0).toLongLong(), run);
            QCOMPARE(
                c, (Correction{insert ? CorrectionKind::Insert : CorrectionKind::Change, spin, kind, SpinSource::Key}));
        }
        // The current run is what entering it as it now stands gives.
        RecorderModel fresh;
        play(fresh, want);
        QCOMPARE(rows(model.road()), rows(fresh.road()));
        QCOMPARE(model.session().size(), fresh.session().size());
    }

    // Delete removes the picked spin; an earlier run's board loses a row only
    // when it showed every spin. Nothing picked, or a pick that cannot be, removes nothing.
    void removesThePickedSpin()
    {
        RecorderModel model;
        QSignalSpy toJournal(&model, &RecorderModel::earlierRunCorrected);
        play(model, cycle(60));
        QVERIFY(!model.removePicked());
        model.pickSpin(SpinPick{.spin = 5}); // off the board: the board cannot pick it
        QCOMPARE(model.pick().spin, -1);
        model.pickSpin(SpinPick{.spin = 60, .inHistory = true}); // past the run
        QCOMPARE(model.pick().spin, -1);
        model.pickSpin(SpinPick{.spin = 5, .inHistory = true});
        QVERIFY(model.removePicked());
        QCOMPARE(runKinds(model), edited(cycle(60), 5, 0));
        QCOMPARE(model.pick().spin, -1);

        model.pickSpin(SpinPick{.run = 4, .spin = 2, .inHistory = true, .runSpins = 8, .runBoardRows = 8});
        QVERIFY(model.removePicked());
        model.pickSpin(SpinPick{.run = 4, .spin = 2, .inHistory = true, .runSpins = 50, .runBoardRows = 46});
        QVERIFY(model.removePicked());
        QCOMPARE(toJournal.count(), 2);
        QCOMPARE(toJournal.at(0).at(2).toInt(), 7);
        QCOMPARE(toJournal.at(1).at(2).toInt(), 46);
        QCOMPARE(toJournal.at(1).at(1).value<Correction>().what, CorrectionKind::Remove);
        QCOMPARE(model.runSize(), 59);
    }

    // Ctrl+Z's order: the newest correction first, whichever run it was made
    // on; an earlier run's goes back to the journal with its board rows before,
    // a restored run's leave the order, a clear ends the current run's only.
    void takesBackCorrectionsAcrossRuns()
    {
        RecorderModel model;
        QSignalSpy earlier(&model, &RecorderModel::earlierRunCorrected);
        QSignalSpy current(&model, &RecorderModel::spinCorrected);
        play(model, cycle(20));
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Change, 2, 10, SpinSource::Pad}));
        model.correctEarlierRun(7, Correction{CorrectionKind::Remove, 4, 0, SpinSource::Key}, 12, 11);
        model.correctEarlierRun(9, Correction{CorrectionKind::Insert, 0, 5, SpinSource::Key}, 46, 46);
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Remove, 0, 0, SpinSource::Pad}));
        model.correctEarlierRun(7, Correction{CorrectionKind::Change, 1, 8, SpinSource::Key}, 11, 11);
        QCOMPARE(earlier.count(), 3);
        QCOMPARE(earlier.at(0).at(2).toInt(), 11); // the rows after it
        QVERIFY(!earlier.at(0).at(3).toBool());
        model.forgetEarlierRun(9); // run 9 came back as the current run

        // Which run each Ctrl+Z reached: 0 the current one.
        QList<qint64> order;
        const qsizetype currentBefore = current.count();
        for (qsizetype seen = earlier.count(); model.undoCorrection(); seen = earlier.count())
            order << (earlier.count() > seen ? earlier.last().at(0).toLongLong() : 0);
        QCOMPARE(order, (QList<qint64>{7, 0, 7, 0}));
        QCOMPARE(current.count() - currentBefore, 2);
        QVERIFY(earlier.last().at(3).toBool());
        QCOMPARE(earlier.last().at(2).toInt(), 12); // the rows before the removal
        QCOMPARE(earlier.at(earlier.count() - 2).at(2).toInt(), 11);
        QVERIFY(!model.canUndoCorrection());
        RecorderModel original;
        play(original, cycle(20));
        compareModels(model, original);

        // A clear ends the current run's corrections, not an earlier run's.
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Change, 5, 10, SpinSource::Pad}));
        model.correctEarlierRun(3, Correction{CorrectionKind::Change, 0, 1, SpinSource::Key}, 5, 5);
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Change, 6, 10, SpinSource::Pad}));
        model.clearRecord();
        const qsizetype afterClear = earlier.count();
        QVERIFY(model.undoCorrection());
        QCOMPARE(earlier.count(), afterClear + 1);
        QCOMPARE(earlier.last().at(0).toLongLong(), 3);
        QVERIFY(!model.undoCorrection());
    }

    // A correction of a spin that the pad's undo took back since has nothing left to take back.
    void skipsCorrectionsOfSpinsTakenBack()
    {
        RecorderModel model;
        play(model, cycle(20));
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Change, 2, 10, SpinSource::Pad}));
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Change, 19, 10, SpinSource::Pad}));
        model.undoLastSpin(); // takes back spin 19, the corrected one
        QVERIFY(model.undoCorrection()); // the older one, of spin 2
        RecorderModel want; // the taken-back spin keeps its correction
        play(want, edited(cycle(20), 19, 10) + " u");
        compareModels(model, want);
        QVERIFY(!model.undoCorrection());
    }

    // The figures of the whole run follow a correction, simulated spins included.
    void runTrackerFollows()
    {
        RecorderModel got;
        RunTracker tracker(got);
        play(got, cycle(100) + " s5 s6 " + cycle(3));
        QVERIFY(got.correctSpin(Correction{CorrectionKind::Change, 1, 10, SpinSource::Pad}));
        QVERIFY(got.correctSpin(Correction{CorrectionKind::Remove, 40, 0, SpinSource::Pad}));

        RecorderModel want;
        RunTracker wantTracker(want);
        play(want, edited(edited(cycle(100), 1, 10), 40, 0) + " s5 s6 " + cycle(3));
        QCOMPARE(tracker.run(), wantTracker.run());
        tracker.setWithSimulated(false);
        wantTracker.setWithSimulated(false);
        QCOMPARE(tracker.run(), wantTracker.run());
        QCOMPARE(tracker.alerts().misses, wantTracker.alerts().misses);
    }

    // A restored run's simulated spins stay simulated, before and after a correction.
    void runTrackerReadsARestoredRunWithItsSources()
    {
        RecorderModel model;
        RunTracker tracker(model);
        const std::vector<ResultKind> spins = kinds(cycle(60));
        std::vector<SpinSource> sources(spins.size(), SpinSource::Pad);
        sources[10] = sources[59] = SpinSource::Simulator;
        QVERIFY(model.restoreRun(spins, 46, sources));
        tracker.setWithSimulated(false);
        QCOMPARE(tracker.run().size(), 58u);
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Remove, 0, 0, SpinSource::Pad}));
        QCOMPARE(tracker.run().size(), 57u);
        tracker.setWithSimulated(true);
        QCOMPARE(tracker.run().size(), 59u);
    }

    // A clear starts a new run: nothing of the old one can be corrected or taken back.
    void clearEndsTheRun()
    {
        RecorderModel model;
        play(model, cycle(10));
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Change, 2, 10, SpinSource::Pad}));
        model.clearRecord();
        QCOMPARE(model.runSize(), 0);
        QVERIFY(!model.undoCorrection());
        play(model, QStringLiteral("3 4"));
        QVERIFY(model.correctSpin(Correction{CorrectionKind::Change, 0, 5, SpinSource::Pad}));
        QCOMPARE(rows(model.road()), QStringLiteral("5 4"));
    }
};

QTEST_GUILESS_MAIN(TestCorrections)
#include "test_corrections.moc"

#include <QSignalSpy>
#include <QtTest>

#include "logic/model/recorder_model.h"
#include "road_text.h"

using namespace rr;
using namespace rr::test;

// Rules the windows' requests rely on, against the model alone.
class TestRecorderModel : public QObject
{
    Q_OBJECT

private slots:
    // The clear looks at the board's first logged row, not at the row count.
    void clearIsOfferedWhileTheLogHoldsARow_data()
    {
        QTest::addColumn<QString>("restored"); // a run put back first ("": none)
        QTest::addColumn<int>("boardRows"); // of the restored run
        QTest::addColumn<QString>("spins"); // then entered; "u" the pad's undo
        QTest::addColumn<bool>("canClear");
        QTest::newRow("fresh") << QString() << 0 << QString() << false;
        QTest::newRow("one spin") << QString() << 0 << "3" << true;
        QTest::newRow("a shark alone") << QString() << 0 << "10" << true;
        QTest::newRow("the only spin undone: still logged") << QString() << 0 << "3 u" << true;
        QTest::newRow("two spins, one undone") << QString() << 0 << "3 5 u" << true;
        QTest::newRow("a full board scrolled") << QString() << 0 << repeat("1 2 3 10", 60) << true;
        QTest::newRow("a run put back") << "1 2 3" << 3 << QString() << true;
        QTest::newRow("a run put back without rows") << "1 2 3" << 0 << QString() << false;
    }
    void clearIsOfferedWhileTheLogHoldsARow()
    {
        QFETCH(QString, restored);
        QFETCH(int, boardRows);
        QFETCH(QString, spins);
        QFETCH(bool, canClear);
        RecorderModel model;
        if (!restored.isEmpty())
            QVERIFY(model.restoreRun(kinds(restored), boardRows));
        for (const QString& step : spins.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("u"))
                model.undoLastSpin();
            else
                model.enterSpin(step.toInt(), SpinSource::Pad);
        }
        QCOMPARE(model.canClear(), canClear);
        model.clearRecord();
        QVERIFY(!model.canClear()); // nothing left to clear
    }

    // The hide to the badge and the restore: the simulator stops with the hide
    // and the restore does not start it again; the road and the views stay.
    void hideAndRestore_data()
    {
        QTest::addColumn<bool>("hiddenBefore");
        QTest::addColumn<bool>("simulatingBefore");
        QTest::addColumn<bool>("hide"); // false: the restore
        QTest::addColumn<bool>("simulatingAfter");
        QTest::addColumn<int>("changes"); // recorderHiddenChanged
        QTest::addColumn<int>("viewChanges");
        QTest::newRow("hide, the simulator running") << false << true << true << false << 1 << 1;
        QTest::newRow("hide, the simulator idle") << false << false << true << false << 1 << 0;
        QTest::newRow("hide when hidden") << true << false << true << false << 0 << 0;
        QTest::newRow("restore") << true << false << false << false << 1 << 0;
        QTest::newRow("restore leaves a flag set meanwhile") << true << true << false << true << 1 << 0;
        QTest::newRow("restore when shown") << false << true << false << true << 0 << 0;
    }
    void hideAndRestore()
    {
        QFETCH(bool, hiddenBefore);
        QFETCH(bool, simulatingBefore);
        QFETCH(bool, hide);
        QFETCH(bool, simulatingAfter);
        QFETCH(int, changes);
        QFETCH(int, viewChanges);
        RecorderModel model;
        model.enterSpin(kind::Lion, SpinSource::Pad);
        model.toggleView(view::Colour);
        model.setRecorderHidden(hiddenBefore);
        model.setSimulating(simulatingBefore);
        const ModuleState before = model.state();
        QSignalSpy hiddenChanged(&model, &RecorderModel::recorderHiddenChanged);
        QSignalSpy viewChanged(&model, &RecorderModel::viewChanged);
        QSignalSpy roadChanged(&model, &RecorderModel::roadChanged);
        // Whoever hears of the hide finds the simulator stopped already.
        bool simulatingWhenTold = false;
        connect(&model, &RecorderModel::recorderHiddenChanged, this, [&] { simulatingWhenTold = model.simulating(); });

        model.setRecorderHidden(hide);

        QCOMPARE(model.recorderHidden(), hide);
        QCOMPARE(model.simulating(), simulatingAfter);
        QCOMPARE(hiddenChanged.size(), changes);
        if (changes > 0) {
            QCOMPARE(hiddenChanged[0][0].toBool(), hide);
            QCOMPARE(simulatingWhenTold, simulatingAfter);
        }
        QCOMPARE(viewChanged.size(), viewChanges);
        QCOMPARE(roadChanged.size(), 0);
        QCOMPARE(model.road().RecordCount, 1);
        for (int flag = view::Standard; flag <= view::Omission; ++flag)
            QCOMPARE(model.viewFlags()[flag], before.ViewFlags[flag]);
    }
};

QTEST_GUILESS_MAIN(TestRecorderModel)
#include "test_recorder_model.moc"

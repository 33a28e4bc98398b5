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
};

QTEST_GUILESS_MAIN(TestRecorderModel)
#include "test_recorder_model.moc"

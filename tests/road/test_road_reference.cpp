// The road model against a plain transcription of the recording rules, which
// recomputes the whole board on every record. The model works out only what a
// record can change; after any sequence of records, undos, replays and clears
// both must hold exactly the same grids, totals, log and counters.
#include <QTest>

#include "logic/road/random_source.h"
#include "logic/road/road_model.h"

using namespace rr;

namespace {

void referenceRecord(Road& road, ResultKind kind)
{
    auto fill = [&](int row) {
        for (int c = 1; c <= 8; ++c)
            road.RowKindGrid[row][c] = kind;
        if (kind >= 1 && kind <= 8)
            road.HitGrid[row][kind] = kind;
        if (kind >= 1 && kind <= 4)
            road.HitGrid[row][9] = 9;
        if (kind >= 5 && kind <= 8)
            road.HitGrid[row][11] = 11;
        if (kind == 10)
            road.HitGrid[row][10] = 10;
    };
    auto misses = [&](int last) {
        for (int c = 1; c <= 8; ++c) {
            int counter = 0;
            for (int r = 1; r <= last; ++r) {
                if (road.HitGrid[r][c] != 0)
                    counter = 0;
                else
                    counter += 1;
                road.MissGrid[r][c] = counter;
            }
        }
    };
    if (road.GridRow <= 46) {
        fill(road.GridRow);
        misses(road.GridRow);
        road.RecordCount = road.GridRow;
    } else {
        for (int r = 1; r <= 45; ++r) {
            for (int c = 1; c <= 11; ++c) {
                road.RowKindGrid[r][c] = road.RowKindGrid[r + 1][c];
                road.HitGrid[r][c] = road.HitGrid[r + 1][c];
            }
        }
        for (int c = 1; c <= 11; ++c) {
            road.RowKindGrid[46][c] = 0;
            road.HitGrid[46][c] = 0;
        }
        fill(46);
        misses(46);
        road.RecordCount = 46;
    }
    for (int r = 1; r <= 46; ++r) {
        for (int c = 1; c <= 8; ++c) {
            if (road.HitGrid[r][c] > 0)
                road.ResultLog[r] = road.HitGrid[r][c];
        }
        if (road.HitGrid[r][10] == 10)
            road.ResultLog[r] = 10;
    }
    for (int c = 1; c <= 11; ++c)
        road.HitTotals[c] = 0;
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 46; ++r) {
            if (road.HitGrid[r][c] > 0)
                road.HitTotals[c] += 1;
        }
    }
    road.painted = true;
    road.GridRow += 1;
}

void referenceReplay(Road& road, int n)
{
    Qing0(road);
    for (int i = 1; i <= n; ++i)
        referenceRecord(road, road.ResultLog[i]);
}

} // namespace

class TestRoadReference : public QObject
{
    Q_OBJECT

private slots:
    void randomSessionsMatch_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<bool>("oddKinds"); // rows of 0, 9 and 11 that leave no marks
        for (quint64 seed : {1ull, 2ull, 3ull, 42ull, 20261213ull})
            QTest::addRow("seed %llu", seed) << seed << false;
        QTest::addRow("seed 7, unmarked rows") << quint64{7} << true;
        QTest::addRow("seed 8, unmarked rows") << quint64{8} << true;
    }

    void randomSessionsMatch()
    {
        QFETCH(quint64, seed);
        QFETCH(bool, oddKinds);
        SeededRandom random(seed);
        Road model;
        Road reference;
        Qing0(model);
        Qing0(reference);
        for (int step = 0; step < 4000; ++step) {
            const double op = random.uniform();
            QString what;
            if (op < 0.70) {
                ResultKind kind = DrawWeightedKind(random);
                if (oddKinds && random.uniform() < 0.1)
                    kind = std::array<ResultKind, 3>{0, 9, 11}[static_cast<std::size_t>(uniformPick(random, 3) - 1)];
                TimZj_Loop1(model, kind);
                referenceRecord(reference, kind);
                what = QStringLiteral("record %1").arg(kind);
            } else if (op < 0.85) {
                undoLastSpin(model);
                reference.RecordCount -= 1;
                referenceReplay(reference, reference.RecordCount);
                what = QStringLiteral("undo");
            } else if (op < 0.97) {
                ReplayRoad(model, model.RecordCount);
                referenceReplay(reference, reference.RecordCount);
                what = QStringLiteral("view change");
            } else {
                clearRecord(model);
                Qing0(reference);
                for (int r = 1; r <= 46; ++r)
                    reference.ResultLog[r] = 0;
                reference.RecordCount = 0;
                what = QStringLiteral("clear");
            }
            if (!(model == reference))
                QFAIL(qPrintable(QStringLiteral("boards differ after step %1 (%2)").arg(step).arg(what)));
        }
    }
};

QTEST_GUILESS_MAIN(TestRoadReference)
#include "test_road_reference.moc"

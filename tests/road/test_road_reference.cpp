// The road model against the plain reference of the recording rules, which
// works the whole board out again from its list of rows. The model works out
// only what a record can change; after any sequence of records, undos,
// replays, view changes and clears both must hold exactly the same grids,
// totals, log and counters, and every cell and footer label must show what the
// reference says.
#include <QTest>

#include "logic/road/cell_view.h"
#include "logic/road/random_source.h"
#include "logic/road/road_model.h"
#include "road_reference.h"

using namespace rr;
using rr::test::RoadReference;

namespace {

constexpr int kCellsEvery = 7; // a full sweep of the cells is the slow part

QString cellsMismatch(const Road& road, const RoadReference& reference)
{
    ViewFlagArray flags{};
    for (int f = 1; f <= 5; ++f)
        flags[static_cast<std::size_t>(f)] = reference.flag(f);
    for (int r = 1; r <= test::kBoardRows; ++r) {
        for (int c = 1; c <= test::kBoardColumns; ++c) {
            const CellView shown = cellView(road, flags, r, c);
            const test::ExpectedCell want = reference.cell(r, c);
            if (shown.picture != want.picture || shown.background != want.background || shown.caption != want.caption
                || shown.textColour != want.textColour || shown.fontSize != want.fontSize)
                return QStringLiteral("cell (%1,%2) shows picture %3 caption %4, expected %5 %6")
                    .arg(r)
                    .arg(c)
                    .arg(shown.picture)
                    .arg(shown.caption)
                    .arg(want.picture)
                    .arg(want.caption);
        }
    }
    for (int c = 1; c <= test::kBoardColumns; ++c) {
        const FooterView shown = footerView(road, c);
        const test::ExpectedFooter want = reference.footer(c);
        if (shown.caption != want.caption || shown.textColour != want.textColour)
            return QStringLiteral("footer %1 shows %2, expected %3").arg(c).arg(shown.caption).arg(want.caption);
    }
    return {};
}

QString gridsMismatch(const Road& model, const Road& expected)
{
    if (model.RecordCount != expected.RecordCount || model.GridRow != expected.GridRow)
        return QStringLiteral("RecordCount %1 GridRow %2, expected %3 %4")
            .arg(model.RecordCount)
            .arg(model.GridRow)
            .arg(expected.RecordCount)
            .arg(expected.GridRow);
    if (model.ResultLog != expected.ResultLog)
        return QStringLiteral("ResultLog differs");
    if (model.HitTotals != expected.HitTotals)
        return QStringLiteral("HitTotals differ");
    if (model.painted != expected.painted)
        return QStringLiteral("painted %1").arg(model.painted);
    if (model.RowKindGrid != expected.RowKindGrid || model.HitGrid != expected.HitGrid
        || model.MissGrid != expected.MissGrid)
        return QStringLiteral("grids differ");
    return model == expected ? QString() : QStringLiteral("roads differ");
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
        RoadReference reference;
        int scrolls = 0;
        for (int step = 0; step < 4000; ++step) {
            const double op = random.uniform();
            QString what;
            if (op < 0.70) {
                ResultKind kind = DrawWeightedKind(random);
                if (oddKinds && random.uniform() < 0.1)
                    kind = std::array<ResultKind, 3>{0, 9, 11}[static_cast<std::size_t>(uniformPick(random, 3) - 1)];
                TimZj_Loop1(model, kind);
                reference.record(kind);
                scrolls += reference.gridRow() > test::kBoardRows + 1 ? 1 : 0;
                what = QStringLiteral("record %1").arg(kind);
            } else if (op < 0.85) {
                undoLastSpin(model);
                reference.undo();
                what = QStringLiteral("undo");
            } else if (op < 0.97) {
                // A view button replays the road; the reference also shows the new view.
                const int flag = uniformPick(random, 4);
                ReplayRoad(model, model.RecordCount);
                reference.toggleView(flag);
                what = QStringLiteral("view %1").arg(flag);
            } else {
                clearRecord(model);
                reference.clear();
                what = QStringLiteral("clear");
            }
            QString problem = gridsMismatch(model, reference.grids());
            if (problem.isEmpty() && step % kCellsEvery == 0)
                problem = cellsMismatch(model, reference);
            if (!problem.isEmpty())
                QFAIL(qPrintable(QStringLiteral("after step %1 (%2): %3").arg(step).arg(what, problem)));
        }
        QVERIFY2(scrolls > 0, "the session never filled the board");
    }
};

QTEST_GUILESS_MAIN(TestRoadReference)
#include "test_road_reference.moc"

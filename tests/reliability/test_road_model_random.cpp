// Random user sessions against a plain reference of the road: presses on every
// pad button with every mouse button, undo, the view buttons, clear with yes
// and no, hide and restore, simulator and pick ticks, pointer moves. After
// every step the board, the footer, the log, the counters, the open windows
// and the toolbar plates must be what the reference says.
//
// RR_STEPS sets the total number of steps over all rows (default 20000);
// RR_SEED replays the "fresh" row with a given seed. A failure prints its seed
// and the shortest sequence of steps that still fails.
#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <vector>

#include "session_driver.h"

// Registers the step vector with the meta-type system so it can be used as a QTest data column for
// the named sequences.
Q_DECLARE_METATYPE(std::vector<rr::reliability::Step>)

using namespace rr;
using namespace rr::reliability;

namespace {

constexpr int kDefaultSteps = 20000;
// The slow full-board grab runs only on every 500th step (indexes 499, 999, …) and once at the end
// of a run.
constexpr int kPaintEvery = 500; // a full grab of the board is the slow part

int totalSteps()
{
    // A missing, unparsable, zero or negative RR_STEPS falls back to the default.
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("RR_STEPS", &ok);
    return ok && steps > 0 ? steps : kDefaultSteps;
}

std::uint64_t freshSeed()
{
    bool ok = false;
    // RR_SEED must parse as an unsigned integer. Otherwise the seed is derived from the current
    // time in milliseconds multiplied by a fixed constant.
    const qulonglong seed = qEnvironmentVariable("RR_SEED").toULongLong(&ok);
    if (ok)
        return seed;
    return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 2654435761ull;
}

// What a run went through, so a run that never scrolled cannot pass quietly.
struct Coverage
{
    int scrolls{0};
    int belowZero{0};
    int clears{0};
    int simOutcomes{0};
    int pickOutcomes{0};
    int omissionFullBoard{0};
    int doublePresses{0};
};

struct Failure
{
    int step{-1};
    QString message;
};

void note(Coverage& cov, const Step& step, const SessionReference& before, const SessionReference& after)
{
    // A step counts as a scroll when it moved the grid row further past the last board row.
    if (after.road.gridRow() > kBoardRows + 1 && after.road.gridRow() > before.road.gridRow())
        ++cov.scrolls;
    if (after.road.recordCount() < 0)
        ++cov.belowZero;
    if (step.action == Action::ClearYes)
        ++cov.clears;
    if (step.action == Action::SimTick && after.simStep == 11)
        ++cov.simOutcomes;
    // After the outcome tick (last+1 = 2*length+4) the tick counter is 2*length+5, so this counts
    // each drawn pick outcome once.
    if (step.action == Action::PickTick && after.pickTick == 2 * after.pickLength + 5)
        ++cov.pickOutcomes;
    // View flag 4 on while the reference holds a full board's worth of rows.
    if (after.road.flag(4) == 1 && after.road.rows().size() == kBoardRows)
        ++cov.omissionFullBoard;
    if (step.action == Action::PadDoublePress)
        ++cov.doublePresses;
}

std::optional<Failure> check(SessionDriver& driver, int index)
{
    // The reference comparison runs every step, and the pixel comparison is added only when that
    // passes on a sampled step.
    QString problem = driver.mismatch();
    if (problem.isEmpty() && (index + 1) % kPaintEvery == 0)
        problem = driver.paintMismatch();
    if (problem.isEmpty())
        return std::nullopt;
    return Failure{index, problem};
}

// Replays steps on a fresh recorder; the first difference, if any.
std::optional<Failure> replay(std::uint64_t seed, const std::vector<Step>& steps)
{
    // Each replay builds a new session from the seed, so draws repeat exactly. A step that is not
    // possible is skipped, but its index still counts.
    Session session(seed);
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        session.driver->apply(steps[static_cast<std::size_t>(i)]);
        if (auto failure = check(*session.driver, i))
            return failure;
    }
    if (QString problem = session.driver->paintMismatch(); !problem.isEmpty())
        return Failure{static_cast<int>(steps.size()) - 1, problem};
    return std::nullopt;
}

// Drops chunks of steps, halving the chunk, while the sequence still fails.
std::vector<Step> shrink(std::uint64_t seed, std::vector<Step> steps)
{
    QElapsedTimer clock;
    clock.start();
    // Example: with 8 steps the chunk starts at 4 and steps 0-3 are dropped. If the rest still
    // fails, it is cut just after the new failing step, and the same position is tried again.
    // Otherwise the position moves on by 4. A pass that drops nothing halves the chunk, and the
    // whole search stops after 120 seconds.
    std::size_t chunk = steps.size() / 2;
    while (chunk >= 1 && clock.elapsed() < 120000) {
        bool dropped = false;
        for (std::size_t at = 0; at < steps.size() && clock.elapsed() < 120000;) {
            std::vector<Step> shorter(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
            const std::size_t end = std::min(steps.size(), at + chunk);
            shorter.insert(shorter.end(), steps.begin() + static_cast<std::ptrdiff_t>(end), steps.end());
            if (auto failure = replay(seed, shorter)) {
                // Everything after the step that failed is cut, so the sequence shrinks faster
                // than chunk removal alone would manage.
                shorter.resize(static_cast<std::size_t>(failure->step) + 1);
                steps = std::move(shorter);
                dropped = true;
            } else {
                at += chunk;
            }
        }
        if (!dropped)
            chunk /= 2;
    }
    return steps;
}

QString report(std::uint64_t seed, int totalSteps, const std::vector<Step>& steps, const Failure& failure)
{
    // Only the steps up to and including the failing one are shrunk. The shortest sequence is then
    // replayed to get its own failure message, and "?" is printed if that replay passes.
    std::vector<Step> failing(steps.begin(), steps.begin() + failure.step + 1);
    const std::vector<Step> shortest = shrink(seed, failing);
    const std::optional<Failure> last = replay(seed, shortest);
    return QStringLiteral("seed %1 (replay: RR_SEED=%1 RR_STEPS=%2, row \"fresh\") failed at step %3: %4\n"
                          "shortest failing sequence (%5 steps, fails with: %6):\n%7")
        .arg(seed)
        .arg(totalSteps)
        .arg(failure.step + 1)
        .arg(failure.message)
        .arg(shortest.size())
        .arg(last ? last->message : QStringLiteral("?"))
        .arg(describe(shortest));
}

} // namespace

class TestRoadModelRandom : public QObject
{
    Q_OBJECT

private slots:
    void randomSessions_data();
    void randomSessions();
    void namedSequences_data();
    void namedSequences();
};

void TestRoadModelRandom::randomSessions_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("seed 1") << quint64{1} << true;
    QTest::newRow("seed 2") << quint64{2} << true;
    QTest::newRow("seed 3") << quint64{3} << true;
    QTest::newRow("seed 4") << quint64{4} << true;
    QTest::newRow("seed 20250101") << quint64{20250101} << true;
    QTest::newRow("fresh") << quint64{freshSeed()} << false;
}

void TestRoadModelRandom::randomSessions()
{
    QFETCH(quint64, seed);
    QFETCH(bool, fixed);
    const int total = totalSteps();
    // The total is split over the six rows, so the default gives each row 3333 steps.
    const int count = total / 6;
    qInfo("seed %llu, %d steps", seed, count);

    Coverage cov;
    std::vector<Step> steps;
    steps.reserve(static_cast<std::size_t>(count));
    std::optional<Failure> failure;
    {
        Session session(seed);
        StepChooser chooser(seed);
        for (int i = 0; i < count && !failure; ++i) {
            const Step step = chooser.next(session.driver->reference());
            // A copy of the reference before the step, so note() can see what the step changed.
            const SessionReference before = session.driver->reference();
            // The chooser only gives weight to steps possible() allows, so a skipped step here
            // means the two disagree.
            QVERIFY(session.driver->apply(step));
            steps.push_back(step);
            note(cov, step, before, session.driver->reference());
            failure = check(*session.driver, i);
        }
        if (!failure) {
            if (QString problem = session.driver->paintMismatch(); !problem.isEmpty())
                failure = Failure{count - 1, problem};
        }
    }
    if (failure)
        QFAIL(qPrintable(report(seed, total, steps, *failure)));

    qInfo("scrolls %d, below zero %d, clears %d, simulated spins %d, picks %d, omission on a full board %d, "
          "double presses %d",
        cov.scrolls, cov.belowZero, cov.clears, cov.simOutcomes, cov.pickOutcomes, cov.omissionFullBoard,
        cov.doublePresses);
    // The coverage requirement applies only to the fixed seeds, and only when a row runs at least
    // 3000 steps, so RR_STEPS below 18000 turns it off.
    if (fixed && count >= 3000) {
        // The fixed seeds must reach the states that matter, or they prove little.
        QVERIFY(cov.scrolls > 0);
        QVERIFY(cov.clears > 0);
        QVERIFY(cov.simOutcomes > 0);
        QVERIFY(cov.pickOutcomes > 0);
        QVERIFY(cov.omissionFullBoard > 0);
    }
}

// Short named sequences: the paths where a road goes wrong most easily.
void TestRoadModelRandom::namedSequences_data()
{
    QTest::addColumn<std::vector<Step>>("steps");
    auto pad = [](int i, int button = 0) {
        return Step{Action::PadPress, static_cast<std::int16_t>(i), static_cast<std::uint8_t>(button)};
    };
    auto view = [](int i) { return Step{Action::ViewButton, static_cast<std::int16_t>(i), 0}; };
    std::vector<Step> full;
    // Fifty presses cycling through animals 1-8, a shark at i = 8, 17, 26, 35 and 44, and the
    // mouse button cycling left, right, middle. That is enough rows to scroll the board.
    for (int i = 0; i < 50; ++i)
        full.push_back(pad(i % 9 == 8 ? 10 : i % 8 + 1, i % 3));

    std::vector<Step> undoFull = full;
    undoFull.push_back(pad(9));
    undoFull.push_back(pad(3));
    undoFull.push_back(pad(4));
    QTest::newRow("undo after a scroll, then two records") << undoFull;

    // Two undos on an empty board push the count below zero before the view change and the next
    // record.
    std::vector<Step> belowZero{pad(9), pad(9, 1), view(9), pad(2), pad(9), pad(9), pad(6)};
    QTest::newRow("undo below zero, view change, record") << belowZero;

    std::vector<Step> clearAfterUndo{
        pad(3), pad(9), {Action::ClearAsk, 0, 0}, {Action::ClearYes, 0, 2}, pad(9), view(7), pad(7)};
    QTest::newRow("clear after undo emptied the board") << clearAfterUndo;

    std::vector<Step> omissionScroll = full;
    omissionScroll.insert(omissionScroll.begin(), view(9));
    omissionScroll.push_back(view(8));
    omissionScroll.push_back(view(6));
    omissionScroll.push_back(view(9));
    QTest::newRow("omission on a scrolled board") << omissionScroll;

    // Trace: the toggle and 12 ticks leave simStep at 12 with one outcome, recorded on the 11th
    // tick. Hiding stops the simulator without resetting the step. After restoring and toggling
    // on, 6 ticks wrap it to 1, the 16th tick records the second outcome, and the 17th leaves
    // simStep at 12.
    std::vector<Step> simHidden{{Action::SimToggle, 0, 0}};
    for (int i = 0; i < 12; ++i)
        simHidden.push_back({Action::SimTick, 0, 0});
    simHidden.push_back({Action::Hide, 0, 1});
    simHidden.push_back({Action::PadTick, 0, 0});
    simHidden.push_back({Action::Restore, 0, 2});
    simHidden.push_back({Action::SimToggle, 0, 0});
    for (int i = 0; i < 17; ++i)
        simHidden.push_back({Action::SimTick, 0, 0});
    simHidden.push_back({Action::PadTick, 0, 0});
    QTest::newRow("simulator stopped by hide resumes its cycle") << simHidden;
}

void TestRoadModelRandom::namedSequences()
{
    QFETCH(std::vector<Step>, steps);
    // Each named sequence replays on a session seeded with 7, so its random draws are the same on
    // every run.
    const std::optional<Failure> failure = replay(7, steps);
    if (failure)
        QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3")
                             .arg(failure->step + 1)
                             .arg(describe(steps[static_cast<std::size_t>(failure->step)]))
                             .arg(failure->message)));
}

QTEST_MAIN(TestRoadModelRandom)
#include "test_road_model_random.moc"

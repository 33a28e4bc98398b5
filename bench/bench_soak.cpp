// A four-hour session as fast as it goes: the simulator spins about 8,500
// times (17 ticks each), and between spins the user enters spins on the pad,
// takes some back, switches views, clears, hides and restores, and asks for
// picks, all through the windows' own handlers. The board is painted whenever
// the road changed. Reported: resident memory growth from the first three
// minutes to the end (must stay under 1 MB; the growth from start-up is shown
// beside it) and whether the board still equals the reference at the end.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QObject>

#include <cstdint>

#include "bench_size.h"
#include "session_driver.h"

namespace {

using namespace rr;
using namespace rr::reliability;

const int kSpins = benchSize(8500, 30); // 4 h at one spin per 1.7 s
const int kWarmUpSpins = benchSize(100, 5); // about 3 minutes
constexpr std::int64_t kMaxGrowthKb = 1024;

std::int64_t residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files in /proc report no size, so read them whole rather than up to atEnd().
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// One simulated spin's worth of user activity; spin is the spin's number.
std::vector<Step> spinSteps(int spin)
{
    std::vector<Step> steps;
    auto add = [&steps](Action a, int index = 0, int button = 0) {
        steps.push_back({a, static_cast<std::int16_t>(index), static_cast<std::uint8_t>(button)});
    };
    for (int tick = 0; tick < 17; ++tick) {
        add(Action::SimTick);
        if (tick == 9)
            add(Action::PadTick); // once a second
    }
    if (spin % 3 == 0)
        add(Action::PadPress, spin % 11 == 0 ? 10 : spin % 8 + 1, (spin / 3) % 3); // an entry beside the simulator
    if (spin % 10 == 0)
        add(Action::PadPress, 9, (spin / 10) % 3); // undo
    if (spin % 50 == 0)
        add(Action::ViewButton, 6 + (spin / 50) % 4);
    if (spin % 40 == 0) {
        add(Action::PickOpen);
        for (int t = 0; t < 21; ++t)
            add(Action::PickTick);
    }
    if (spin % 700 == 70) {
        add(Action::ClearAsk);
        add(spin % 1400 == 70 ? Action::ClearYes : Action::ClearNo);
    }
    if (spin % 500 == 60) {
        add(Action::Hide);
        add(Action::PadTick);
        add(Action::Restore);
        add(Action::SimToggle); // hiding stopped the simulator
    }
    if (spin % 25 == 0) {
        add(Action::HoverToolbar, 1 + spin % 10);
        add(Action::HoverCell, spin % (kBoardRows * kBoardColumns));
    }
    return steps;
}

void BM_FourHourSession(benchmark::State& state)
{
    for (auto _ : state) {
        Session session(20250607);
        Recorder& recorder = *session.recorder;
        SessionDriver& driver = *session.driver;
        bool dirty = false;
        QObject::connect(&recorder, &Recorder::roadChanged, [&dirty] { dirty = true; });
        BoardWindow& board = recorder.Bl();
        board.repaint();

        const std::int64_t atStart = residentKb();
        std::int64_t before = atStart;
        std::int64_t steps = 0;
        std::int64_t spins = 0;
        driver.apply({Action::SimToggle, 0, 0});
        for (int spin = 1; spin <= kSpins; ++spin) {
            // The first minutes load every window and fill the text caches once.
            if (spin == kWarmUpSpins + 1)
                before = residentKb();
            for (const Step& step : spinSteps(spin)) {
                steps += driver.apply(step) ? 1 : 0;
                if (step.action == Action::SimTick && driver.reference().simStep == 11)
                    ++spins;
                if (dirty && board.isVisible()) {
                    board.repaint();
                    dirty = false;
                }
            }
        }
        const std::int64_t after = residentKb();

        const QString problem = driver.mismatch() + driver.paintMismatch();
        state.counters["rss_start_kB"] = static_cast<double>(atStart);
        state.counters["rss_growth_total_kB"] = static_cast<double>(after - atStart);
        state.counters["rss_growth_kB"] = static_cast<double>(after - before);
        state.counters["steps"] = static_cast<double>(steps);
        state.counters["simulated_spins"] = static_cast<double>(spins);
        state.counters["board_equal"] = problem.isEmpty() ? 1 : 0;
        if (!problem.isEmpty())
            state.SkipWithError(qPrintable(QStringLiteral("board differs from the reference: ") + problem));
        else if (after - before >= kMaxGrowthKb)
            state.SkipWithError(qPrintable(QStringLiteral("resident memory grew by %1 kB over the session (%2 kB from "
                                                          "start-up, %3 kB at start)")
                                               .arg(after - before)
                                               .arg(after - atStart)
                                               .arg(atStart)));
    }
}
BENCHMARK(BM_FourHourSession)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

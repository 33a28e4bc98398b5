#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "logic/model/module_state.h"
#include "logic/model/recorder_model.h"
#include "logic/road/random_source.h"
#include "logic/sim/sim_counters.h"
#include "logic/stats/run_tracker.h"

namespace rr::test {

// What the program hands its windows, without the program: the model as the
// start-up leaves it on a 1024-pixel screen, a scripted random source and the
// run tracker. Nothing answers a window's requests; a test that needs one
// answered connects it, or starts the program (recorder_fixture.h).
struct BareModel
{
    explicit BareModel(std::vector<double> script = {0.5}) : random(std::move(script))
    {
        model.setBoardLeft(boardLeftFor(1024));
    }

    RecorderModel model;
    ScriptedRandom random;
    RunTracker run{model};
};

// One window on a bare model, made with what its constructor asks for and
// loaded as its accessor in the program loads it; shown where the test shows it.
// `prepare` sets the model up first, as the start-up does before some loads
// (the diagnostics panel's release mode and folder).
template <class W> class BareWindow : public BareModel
{
public:
    explicit BareWindow(std::vector<double> script = {0.5}, const std::function<void(RecorderModel&)>& prepare = {}) :
        BareModel(std::move(script))
    {
        if (prepare)
            prepare(model);
        m_window = make();
        m_window->Form_Load();
    }

    W& window() { return *m_window; }
    /* The window shown, as the program shows it once loaded. */
    W& shown()
    {
        m_window->show();
        return *m_window;
    }

private:
    std::unique_ptr<W> make()
    {
        const RecorderModel& reading = model;
        if constexpr (std::is_constructible_v<W, const RecorderModel&, const RunTracker&>)
            return std::make_unique<W>(reading, std::as_const(run));
        else if constexpr (std::is_constructible_v<W, const RecorderModel&, SimCounters&, RandomSource&>)
            return std::make_unique<W>(reading, model.simCounters(), random);
        else if constexpr (std::is_constructible_v<W, const RecorderModel&, PickCounters&, RandomSource&>)
            return std::make_unique<W>(reading, model.pickCounters(), random);
        else if constexpr (std::is_constructible_v<W, const RecorderModel&, RandomSource&>)
            return std::make_unique<W>(reading, random);
        else if constexpr (std::is_constructible_v<W, const RecorderModel&>)
            return std::make_unique<W>(reading);
        else
            return std::make_unique<W>();
    }

    std::unique_ptr<W> m_window; // goes before the model it reads
};

} // namespace rr::test

// The watcher's per-capture work without the screen: a 200 x 200 capture boiled
// down to its thumb, and one capture through the session with nine kinds taught.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "logic/watch/watch_session.h"

namespace {

std::vector<std::uint32_t> noisePicture(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> px(std::size_t(w * h));
    for (auto& p : px)
        p = 0xFF000000u | (random() & 0xFFFFFFu);
    return px;
}

void BM_ThumbOf200x200(benchmark::State& state)
{
    const auto px = noisePicture(200, 200, 1);
    for (auto _ : state) {
        auto thumb = rr::watch::thumbOf({200, 200, 200, px.data()});
        benchmark::DoNotOptimize(thumb);
    }
}
BENCHMARK(BM_ThumbOf200x200);

void BM_SessionFeedSettling(benchmark::State& state)
{
    // Nine kinds taught (two samples each) and a picture that settles every third capture.
    rr::watch::WatchSession session;
    for (int i = 0; i < 9; ++i) {
        const auto px = noisePicture(200, 200, unsigned(100 + i));
        session.samples().teach(rr::watch::kWatchedKinds[i], rr::watch::thumbOf({200, 200, 200, px.data()}));
    }
    std::vector<rr::watch::Thumb> frames;
    for (unsigned i = 0; i < 16; ++i) {
        const auto px = noisePicture(200, 200, 200 + i);
        frames.push_back(rr::watch::thumbOf({200, 200, 200, px.data()}));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t n = i++;
        auto step = session.feed(frames[(n / 3) % frames.size()], std::int64_t(n) * 100);
        benchmark::DoNotOptimize(step);
    }
}
BENCHMARK(BM_SessionFeedSettling);

} // namespace

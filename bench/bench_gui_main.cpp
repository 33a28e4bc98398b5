// main() for the window benchmarks: a QApplication on the offscreen platform
// (on the platform of the environment where RR_BENCH_ANY_PLATFORM is
// defined, as for bench_paint), then Google Benchmark's runner.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "ui/platform.h"

int main(int argc, char** argv)
{
#if !defined(RR_BENCH_ANY_PLATFORM)
    // Before QApplication: the platform is chosen in its constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
#endif
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's own font, as main.cpp loads it.
    rr::platform::ensureFont();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

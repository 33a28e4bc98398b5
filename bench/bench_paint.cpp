// What a change on the board costs until its pixels are on screen, against
// putting the whole board on screen from a ready picture, measured the same way
// in the same run. Runs on whatever platform it is given: offscreen, or xcb on
// Xvfb, where each timed step ends with a round trip so the server has drawn
// it, and the server's CPU is read from /proc/$RR_XSERVER_PID/schedstat.
//
// Every timed step goes through the event loop's own path: the change posts an
// update, and everything posted is delivered, the update request (paint and
// flush) among it.
// Counters per step: client_us (the whole process's CPU), server_us, total_us,
// and what the board's paint covered: paint_rects (rectangles of the paint
// regions, one image request each when the X backing store flushes) and
// paint_px (their area).
//
// The X server's share wanders from run to run (the blit alone by up to 2x),
// so the figures are medians of repetitions run in random order, the blit's
// among the others':
//   bench_paint --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1
//
// Instructions of the timed steps alone (callgrind counts only inside
// timedStep, not the set-up of the board):
//   valgrind --tool=callgrind --toggle-collect='*timedStep*' bench_paint --benchmark_filter=...
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#if defined(RR_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "app/recorder.h"
#include "logic/road/cell_view.h"
#include "logic/road/random_source.h"
#include "paint_counter.h"
#include "ui/platform.h"
#include "windows/board/board_window.h"

namespace {

using namespace rr;

double processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double wallNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Run time of the X server in ns, 0 when there is none to read.
double serverNs()
{
    static const QByteArray pid = qgetenv("RR_XSERVER_PID");
    if (pid.isEmpty())
        return 0;
    std::ifstream in("/proc/" + pid.toStdString() + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns;
}

// Waits until the X server has handled everything sent so far.
void syncServer()
{
#if defined(RR_HAVE_XCB)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
#endif
}

// Delivers what is posted, update requests (paint and flush) included, as the
// event loop does, then waits for the server. Everything: events left waiting
// (the alert strip's, as it comes and goes) pile up, and each post and each
// delivery then walks the pile, which the user's event loop never lets grow.
int g_missedPaints = 0; // steps whose paint never came (a fault, reported)

template <typename PaintCount> void paintPending(PaintCount paints)
{
    const int before = paints();
    QCoreApplication::sendPostedEvents();
    if (paints() == before) {
        QDeadlineTimer deadline(2000);
        while (paints() == before && !deadline.hasExpired())
            QCoreApplication::processEvents();
        if (paints() == before)
            ++g_missedPaints;
    }
    syncServer();
}

// One frameless window that puts one ready 242 x 749 picture on screen.
class BlitWindow : public QWidget
{
public:
    BlitWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_picture = platform::asset(QStringLiteral("board/background.gif"));
        setFixedSize(242, 749);
    }
    int paints{0};

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

// Rectangles and area of the paint events a widget gets while counting.
struct PaintRegions : QObject
{
    bool counting{false};
    double rects{0};
    double area{0};
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (counting && event->type() == QEvent::Paint) {
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            rects += region.rectCount();
            for (const QRect& r : region)
                area += static_cast<double>(r.width()) * r.height();
        }
        return false;
    }
};

// Sums of one timed span per step; reported per step.
struct Meter
{
    PaintRegions regions;
    double client{0};
    double server{0};
    double wall{0};
    double s0{0}, c0{0}, w0{0};
    Meter() { g_missedPaints = 0; } // counts from the first timed step
    void start()
    {
        s0 = serverNs();
        w0 = wallNs();
        c0 = processCpuNs();
        regions.counting = true;
    }
    // Returns the span's wall time in s, for manual timing.
    double stop()
    {
        const double c1 = processCpuNs();
        const double w1 = wallNs();
        const double s1 = serverNs();
        regions.counting = false;
        client += c1 - c0;
        server += s1 - s0;
        wall += w1 - w0;
        return (w1 - w0) * 1e-9;
    }
    void report(benchmark::State& state) const
    {
        state.counters["missed_paints"] = g_missedPaints;
        const auto n = static_cast<double>(state.iterations());
        state.counters["client_us"] = client / n / 1e3;
        state.counters["server_us"] = server / n / 1e3;
        state.counters["total_us"] = (client + server) / n / 1e3;
        state.counters["paint_rects"] = regions.rects / n;
        state.counters["paint_px"] = regions.area / n;
    }
    // Starts counting paints of this widget.
    void watch(QWidget& widget) { widget.installEventFilter(&regions); }
};

// The timed span of one step; a function of its own so that callgrind can
// count it alone.
template <typename Step> [[gnu::noinline]] void timedStep(benchmark::State& state, Meter& meter, const Step& step)
{
    meter.start();
    step();
    state.SetIterationTime(meter.stop());
}

struct Fixture
{
    explicit Fixture(int rows)
    {
        RecorderEnvironment environment;
        environment.screenWidth = 1024;
        environment.random = &seeded;
        environment.singleInstance = false;
        // Each record is still written to a journal, as for the user, but to a
        // fresh file of this run: not into the user's own, which grows with
        // every run and is shared with whatever else runs on the machine.
        environment.journalFolder = journalFolder.path();
        recorder = std::make_unique<Recorder>(environment);
        recorder->Form_Load();
        paints = std::make_unique<rr::bench::PaintCounter>(board());
        if (!QTest::qWaitForWindowExposed(&board(), 20000))
            std::fputs("bench_paint: the board was never exposed\n", stderr);
        for (int i = 0; i < rows; ++i)
            recorder->RecordResult(rr::DrawWeightedKind(seeded));
        settle();
    }

    ~Fixture()
    {
        recorder.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        board().update();
        paint();
    }

    void paint()
    {
        paintPending([this] { return paintCount(); });
    }

    // Views on: bit 0 colour, bit 1 icon, bit 2 omission.
    void setViews(int bits)
    {
        const int flags[] = {view::Colour, view::Icon, view::Omission};
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            const bool want = (bits >> i & 1) != 0;
            if ((recorder->state().ViewFlags[flags[i]] != 0) != want) {
                recorder->model().toggleView(flags[i]);
                changed = true;
            }
        }
        if (changed)
            paint();
    }

    BoardWindow& board() { return recorder->Bl(); }
    int paintCount() const { return paints->count(); }

    QTemporaryDir journalFolder;
    SeededRandom seeded{7};
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<rr::bench::PaintCounter> paints;
};

void BM_FullBlit(benchmark::State& state)
{
    BlitWindow window;
    window.move(400, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 20000))
        std::fputs("bench_paint: the blit window was never exposed\n", stderr);
    Meter meter;
    meter.watch(window);
    for (auto _ : state) {
        timedStep(state, meter, [&] {
            window.update();
            paintPending([&window] { return window.paints; });
        });
    }
    meter.report(state);
}
BENCHMARK(BM_FullBlit)->UseManualTime()->ReportAggregatesOnly();

// range(0): views on, bit 0 colour, bit 1 icon, bit 2 omission.
void BM_RecordToPixels(benchmark::State& state)
{
    Fixture f(60);
    f.setViews(static_cast<int>(state.range(0)));
    Meter meter;
    meter.watch(f.board());
    const int before = f.paintCount();
    for (auto _ : state) {
        timedStep(state, meter, [&] {
            f.recorder->RecordResult(rr::DrawWeightedKind(f.seeded));
            f.paint();
        });
    }
    meter.report(state);
    state.counters["paints_per_iter"]
        = static_cast<double>(f.paintCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecordToPixels)->DenseRange(0, 7)->ArgName("views")->UseManualTime()->ReportAggregatesOnly();

void BM_UndoToPixels(benchmark::State& state)
{
    Fixture f(60);
    f.setViews(static_cast<int>(state.range(0)));
    Meter meter;
    meter.watch(f.board());
    int paints = 0;
    for (auto _ : state) {
        const int before = f.paintCount();
        timedStep(state, meter, [&] {
            f.recorder->model().undoLastSpin();
            f.paint();
        });
        paints += f.paintCount() - before;
        // Back to a full board for the next undo, outside the timing.
        f.recorder->RecordResult(rr::DrawWeightedKind(f.seeded));
        f.paint();
    }
    meter.report(state);
    state.counters["paints_per_iter"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UndoToPixels)->Arg(0)->Arg(7)->ArgName("views")->UseManualTime()->ReportAggregatesOnly();

// range(0): the view flag toggled (1 standard, 2 colour, 3 icon, 4 omission).
void BM_ViewChangeToPixels(benchmark::State& state)
{
    Fixture f(60);
    const int flag = static_cast<int>(state.range(0));
    Meter meter;
    meter.watch(f.board());
    int paints = 0;
    for (auto _ : state) {
        // The standard view changes the board only when other views are on.
        if (flag == view::Standard)
            f.setViews(7);
        const int before = f.paintCount();
        timedStep(state, meter, [&] {
            f.recorder->model().toggleView(flag);
            f.paint();
        });
        paints += f.paintCount() - before;
    }
    meter.report(state);
    state.counters["paints_per_iter"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewChangeToPixels)->DenseRange(1, 4)->ArgName("flag")->UseManualTime()->ReportAggregatesOnly();

} // namespace

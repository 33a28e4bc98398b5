#pragma once
// The end of a start-up benchmark: once the first complete frame is flushed,
// wait for the display server to have it, print what the process used so far
// and leave without teardown, so timing the process times the start-up alone.
//   first_frame cpu_us=<user+system> rss_kb=<resident now> hwm_kb=<peak resident>
//               at_ns=<CLOCK_MONOTONIC now: the frame's time, the exit's cost left out>

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

#if defined(RR_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace rr::bench {

inline long statusField(const char* name)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
            value = std::atol(line + n + 1);
            break;
        }
    }
    std::fclose(f);
    return value;
}

[[noreturn]] inline void endAtFirstFrame()
{
#if defined(RR_HAVE_XCB)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
#endif
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long cpu
        = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    std::printf("first_frame cpu_us=%ld rss_kb=%ld hwm_kb=%ld at_ns=%lld\n", cpu, statusField("VmRSS"),
        statusField("VmHWM"), static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    _exit(0);
}

} // namespace rr::bench

// What a key press costs from the X server's side, as a player pays it: a key
// sent through XTEST to a window that has the focus, until the X server reports
// the window's pixels changed (DAMAGE) and then stay unchanged for a while.
//   key_to_pixels --window ID --keys 1,2,3 --spins N --pids P1,P2,... [--settle-ms 150]
// One line per spin on stdout:
//   spin latency_us=.. done_us=.. cpu_ns=P1:..,P2:.. vcsw=P1:..,.. ivcsw=P1:..,..
// latency: press to the first damage; done: press to the last damage before the
// quiet span. CPU and context switches are summed over every thread of each
// process (/proc/PID/task/*), read before the press and after the quiet span,
// so the work a spin leaves to other threads (a journal write) counts.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct ProcessCost
{
    std::uint64_t cpuNs{0};
    std::uint64_t voluntary{0};
    std::uint64_t involuntary{0};
};

// Every thread's run time (schedstat, in ns) and context switches. A thread
// that ended between two readings takes its share with it: the programs
// measured here keep their threads.
ProcessCost readCost(int pid)
{
    ProcessCost cost;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return cost;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = base + "/" + entry->d_name;
        std::ifstream sched(task + "/schedstat");
        std::uint64_t ns = 0;
        if (sched >> ns)
            cost.cpuNs += ns;
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
            unsigned long long n = 0;
            if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %llu", &n) == 1)
                cost.voluntary += n;
            else if (std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %llu", &n) == 1)
                cost.involuntary += n;
        }
    }
    closedir(dir);
    return cost;
}

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep))
        if (!part.empty())
            out.push_back(part);
    return out;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "key_to_pixels: %s\n", what);
    std::exit(2);
}

struct Options
{
    xcb_window_t window{0};
    std::vector<std::string> keys;
    int spins{20};
    std::vector<int> pids;
    int settleMs{150};
};

Options parse(int argc, char* argv[])
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--window")
            o.window = static_cast<xcb_window_t>(std::strtoul(value.c_str(), nullptr, 0));
        else if (name == "--keys")
            o.keys = split(value, ',');
        else if (name == "--spins")
            o.spins = std::atoi(value.c_str());
        else if (name == "--pids")
            for (const std::string& p : split(value, ','))
                o.pids.push_back(std::atoi(p.c_str()));
        else if (name == "--settle-ms")
            o.settleMs = std::atoi(value.c_str());
        else
            fail("unknown option");
    }
    if (!o.window || o.keys.empty() || o.spins <= 0)
        fail("usage: --window ID --keys 1,2,3 --spins N [--pids P1,P2] [--settle-ms MS]");
    return o;
}

// The key code that gives the character without modifiers.
xcb_keycode_t keycodeFor(xcb_connection_t* c, char character)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto reply = std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)>(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr), &std::free);
    if (!reply)
        fail("no keyboard mapping");
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int per = reply->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
        if (syms[k * per] == static_cast<xcb_keysym_t>(static_cast<unsigned char>(character)))
            return static_cast<xcb_keycode_t>(setup->min_keycode + k);
    fail("no key code for a key");
}

class DamageWatch
{
public:
    DamageWatch(xcb_connection_t* c, xcb_window_t window) : m_c(c)
    {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
        if (!ext || !ext->present)
            fail("no DAMAGE extension");
        m_event = ext->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        m_damage = xcb_generate_id(c);
        xcb_damage_create(c, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c);
    }

    // Waits up to `ms` for the window's pixels to change; true when they did.
    // Each report is taken back at once, so the next change reports again.
    bool wait(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                const bool damage = (event->response_type & 0x7f) == m_event;
                std::free(event);
                if (damage) {
                    xcb_damage_subtract(m_c, m_damage, XCB_NONE, XCB_NONE);
                    xcb_flush(m_c);
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left));
            if (xcb_connection_has_error(m_c))
                fail("the X connection broke");
        }
    }

private:
    xcb_connection_t* m_c;
    xcb_damage_damage_t m_damage{0};
    std::uint8_t m_event{0};
};

} // namespace

int main(int argc, char* argv[])
{
    const Options o = parse(argc, argv);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        fail("no X display");
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present)
        fail("no XTEST extension");
    std::vector<xcb_keycode_t> codes;
    for (const std::string& k : o.keys)
        codes.push_back(keycodeFor(c, k.at(0)));
    DamageWatch damage(c, o.window);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, o.window, XCB_CURRENT_TIME);
    xcb_flush(c);
    while (damage.wait(o.settleMs)) { } // whatever the focus change repaints

    int missed = 0;
    for (int spin = 0; spin < o.spins; ++spin) {
        const xcb_keycode_t code = codes[static_cast<std::size_t>(spin) % codes.size()];
        std::vector<ProcessCost> before;
        for (const int pid : o.pids)
            before.push_back(readCost(pid));
        const auto pressed = Clock::now();
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        if (!damage.wait(2000)) {
            ++missed;
            continue;
        }
        const auto first = Clock::now();
        auto last = first;
        while (damage.wait(o.settleMs))
            last = Clock::now();
        std::printf("spin latency_us=%lld done_us=%lld",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(first - pressed).count()),
            static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(last - pressed).count()));
        std::string cpu, vol, invol;
        for (std::size_t i = 0; i < o.pids.size(); ++i) {
            const ProcessCost after = readCost(o.pids[i]);
            const std::string pid = std::to_string(o.pids[i]) + ":";
            const char* sep = i ? "," : "";
            cpu += sep + pid + std::to_string(after.cpuNs - before[i].cpuNs);
            vol += sep + pid + std::to_string(after.voluntary - before[i].voluntary);
            invol += sep + pid + std::to_string(after.involuntary - before[i].involuntary);
        }
        std::printf(" cpu_ns=%s vcsw=%s ivcsw=%s\n", cpu.c_str(), vol.c_str(), invol.c_str());
        std::fflush(stdout);
    }
    xcb_disconnect(c);
    if (missed) {
        std::fprintf(stderr, "key_to_pixels: %d of %d presses changed no pixels\n", missed, o.spins);
        return 1;
    }
    return 0;
}

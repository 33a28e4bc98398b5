#include "ui/global_keys.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <vector>

#if defined(RR_HAVE_XCB)
#include <xcb/xcb.h>
#endif
#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace rr {
namespace {

#if defined(RR_HAVE_XCB)
xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

constexpr uint16_t kMods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Num Lock is Mod2 on every usual layout; Caps Lock is Lock.
constexpr uint16_t kIgnoredMods[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t kCheckedMods = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// The keyboard's map, asked once: each question is a round trip to the X server.
class KeyboardMap
{
public:
    explicit KeyboardMap(xcb_connection_t* c) : m_min(xcb_get_setup(c)->min_keycode)
    {
        const int count = xcb_get_setup(c)->max_keycode - m_min + 1;
        m_reply = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, m_min, static_cast<uint8_t>(count)), nullptr);
        if (m_reply)
            m_count = count;
    }
    ~KeyboardMap() { free(m_reply); }
    KeyboardMap(const KeyboardMap&) = delete;
    KeyboardMap& operator=(const KeyboardMap&) = delete;

    // The first keycode whose map holds the keysym (digits and letters are their ASCII codes); 0: none.
    xcb_keycode_t keycodeFor(uint32_t keysym) const
    {
        if (!m_reply)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(m_reply);
        const int perCode = m_reply->keysyms_per_keycode;
        for (int i = 0; i < m_count; ++i) {
            // The first two are the plain and shifted symbols; later ones belong to other groups.
            for (int j = 0; j < std::min(perCode, 2); ++j) {
                if (syms[i * perCode + j] == keysym)
                    return static_cast<xcb_keycode_t>(m_min + i);
            }
        }
        return 0;
    }

private:
    xcb_keycode_t m_min;
    int m_count{0};
    xcb_get_keyboard_mapping_reply_t* m_reply{nullptr};
};
#endif

} // namespace

GlobalKeys::GlobalKeys(QObject* parent) : QObject(parent) { }

GlobalKeys::~GlobalKeys()
{
    stop();
}

bool GlobalKeys::start()
{
    if (m_active)
        return true;
#if defined(RR_HAVE_XCB)
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    const xcb_window_t root = rootWindow(c);
    const KeyboardMap map(c);
    // Every grab sent first, then every answer read: one wait on the server, not one per grab.
    struct Asked
    {
        Command command;
        xcb_keycode_t code; // 0: not on this keyboard
        std::array<xcb_void_cookie_t, std::size(kIgnoredMods)> cookies;
    };
    std::vector<Asked> asked;
    for (const CommandRow& combo : kCommands) {
        if (combo.global == 0)
            continue;
        // Letters by their lower-case keysym; digits are their ASCII codes.
        const auto keysym = static_cast<uint32_t>(QChar::toLower(static_cast<char32_t>(combo.global)));
        Asked& grab = asked.emplace_back(Asked{combo.id, map.keycodeFor(keysym), {}});
        if (grab.code == 0)
            continue;
        for (std::size_t i = 0; i < std::size(kIgnoredMods); ++i) {
            // Events go to the root window even when one of ours has the focus.
            grab.cookies[i] = xcb_grab_key_checked(
                c, 0, root, kMods | kIgnoredMods[i], grab.code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        }
    }
    for (const Asked& grab : asked) {
        if (grab.code == 0) {
            m_unavailable << globalKeyText(grab.command);
            continue;
        }
        bool held = false;
        for (const xcb_void_cookie_t cookie : grab.cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                held = true;
                free(error);
            }
        }
        if (held) {
            // Part of it belongs to someone else: leave all of it to them.
            for (uint16_t extra : kIgnoredMods)
                xcb_ungrab_key(c, grab.code, root, kMods | extra);
            m_unavailable << globalKeyText(grab.command);
        } else {
            m_grabs.push_back({grab.command, grab.code});
        }
    }
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_active = true;
    return true;
#elif defined(Q_OS_WIN)
    for (const CommandRow& combo : kCommands) {
        if (combo.global == 0)
            continue;
        // MOD_NOREPEAT: a held key sends one WM_HOTKEY; the id is the command.
        if (RegisterHotKey(nullptr, static_cast<int>(combo.id) + 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, combo.global))
            m_grabs.push_back({combo.id, static_cast<unsigned>(combo.global)});
        else
            m_unavailable << globalKeyText(combo.id);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_active = true;
    return true;
#else
    return false;
#endif
}

void GlobalKeys::stop()
{
    if (!m_active)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
#if defined(RR_HAVE_XCB)
    if (xcb_connection_t* c = x11Connection()) {
        const xcb_window_t root = rootWindow(c);
        for (const Grab& grab : m_grabs) {
            for (uint16_t extra : kIgnoredMods)
                xcb_ungrab_key(c, static_cast<xcb_keycode_t>(grab.keycode), root, kMods | extra);
        }
        xcb_flush(c);
    }
#elif defined(Q_OS_WIN)
    for (const Grab& grab : m_grabs)
        UnregisterHotKey(nullptr, static_cast<int>(grab.command) + 1);
#endif
    m_grabs.clear();
    m_unavailable.clear();
    m_repeat.clear();
    m_active = false;
}

bool GlobalKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#if defined(RR_HAVE_XCB)
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const auto grab
        = std::find_if(m_grabs.begin(), m_grabs.end(), [key](const Grab& g) { return g.keycode == key->detail; });
    if (grab == m_grabs.end())
        return false;
    // Ctrl and Alt may go up before the digit: its release counts either way.
    if (type == XCB_KEY_RELEASE) {
        if (!m_repeat.held(grab->keycode))
            return false;
        m_repeat.release(grab->keycode, key->time, false);
        return true;
    }
    if ((key->state & kCheckedMods) != kMods)
        return false;
    if (m_repeat.press(grab->keycode, key->time, false))
        emit commandPressed(grab->command);
    return true;
#elif defined(Q_OS_WIN)
    if (eventType != "windows_generic_MSG")
        return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY)
        return false;
    emit commandPressed(static_cast<Command>(static_cast<int>(msg->wParam) - 1));
    return true;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}

} // namespace rr

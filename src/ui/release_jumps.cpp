/*
 * Watches XInput 2 press, motion and release events of the master pointer to spot releases placed
 * away from the last seen point with no motion between. A native event filter on the xcb
 * connection decodes those events and feeds a ReleaseJumps. That object keeps the latest eight
 * such releases in a ring. releasesStoodInFor then asks it which buttons a Qt move at the same
 * timestamp shows held although they are already up. watchPointerReleases must run first. Without
 * xcb or the extension, no filter exists and no buttons are reported.
 */
#include "ui/release_jumps.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

#if defined(RR_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace rr {

void ReleaseJumps::pressed(const QPoint& root)
{
    // A press only sets the reference point; nothing is recorded.
    m_last = root;
}

void ReleaseJumps::moved(const QPoint& root)
{
    // A motion moves the reference point, so a release that follows at the same place is no jump.
    m_last = root;
}

void ReleaseJumps::released(Qt::MouseButton button, const QPoint& root, quint32 time)
{
    // A jump needs an earlier point that differs. Press at (10,10), then release at (40,10): jump.
    // Press, motion to (40,10), then release there: none.
    const bool jumped = m_last && *m_last != root;
    m_last = root;
    // Buttons qtButton maps to NoButton are never stored, since NoButton marks an empty slot.
    if (!jumped || button == Qt::NoButton)
        return;
    m_jumps[m_next] = {button, time};
    // A ring of eight: the ninth jump overwrites the first.
    m_next = (m_next + 1) % m_jumps.size();
}

Qt::MouseButtons ReleaseJumps::standIns(Qt::MouseButtons held, quint32 time) const
{
    Qt::MouseButtons out;
    for (const Jump& jump : m_jumps) {
        // A stored release matches only a move with exactly its timestamp, and only for buttons
        // that move also shows held.
        if (jump.button != Qt::NoButton && jump.time == time && (held & jump.button))
            out |= jump.button;
    }
    return out;
}

namespace platform {
namespace {

#if defined(RR_HAVE_XCB)
// The start of an XInput 2 device event as xcb hands it over (xcb puts the
// full sequence number after the first 32 bytes).
struct XiDeviceEvent
{
    uint8_t responseType;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t eventType;
    uint16_t deviceId;
    uint32_t time;
    uint32_t detail;
    uint32_t root;
    uint32_t event;
    uint32_t child;
    uint32_t fullSequence;
    int32_t rootX; // 16.16 fixed point
    int32_t rootY;
    int32_t eventX;
    int32_t eventY;
    uint16_t buttonsLength;
    uint16_t valuatorsLength;
    uint16_t sourceId;
    uint16_t pad;
};
// The first 60 bytes of each event are copied into this, so its layout must match byte for byte.
static_assert(sizeof(XiDeviceEvent) == 60);

constexpr uint8_t kGenericEvent = 35;
constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;
constexpr uint16_t kXiMotion = 6;

Qt::MouseButton qtButton(uint32_t detail)
{
    switch (detail) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    case 8:
        return Qt::BackButton;
    case 9:
        return Qt::ForwardButton;
    default:
        return Qt::NoButton; // the wheel's steps among them
    }
}

class XiReleaseFilter : public QAbstractNativeEventFilter
{
public:
    explicit XiReleaseFilter(uint8_t opcode) : m_opcode(opcode) { }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        // The top bit of response_type marks events sent by another client; masking it lets those
        // match too.
        if ((generic->response_type & 0x7f) != kGenericEvent || generic->extension != m_opcode)
            return false;
        if (generic->event_type != kXiButtonPress && generic->event_type != kXiButtonRelease
            && generic->event_type != kXiMotion)
            return false;
        XiDeviceEvent e;
        std::memcpy(&e, message, sizeof e); // device events are longer than this start
        // The master pointer's events are the ones Qt makes mouse events of; a
        // physical device's own copies come in an order of their own.
        if (e.deviceId == e.sourceId)
            return false;
        // The shift drops the 16.16 fraction and rounds toward minus infinity: -1.5 becomes -2.
        const QPoint root(e.rootX >> 16, e.rootY >> 16);
        switch (e.eventType) {
        case kXiButtonPress:
            jumps.pressed(root);
            break;
        case kXiMotion:
            jumps.moved(root);
            break;
        case kXiButtonRelease:
            jumps.released(qtButton(e.detail), root, e.time);
            break;
        default:
            break;
        }
        return false; // Qt handles every event as before
    }

    ReleaseJumps jumps;

private:
    uint8_t m_opcode;
};

// A single filter for the program; its presence is also what releasesStoodInFor checks.
XiReleaseFilter* g_filter = nullptr;
#endif

} // namespace

void watchPointerReleases()
{
#if defined(RR_HAVE_XCB)
    // Repeated calls do nothing, and platforms other than xcb are left alone.
    if (g_filter || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    static const char kName[] = "XInputExtension";
    // A blocking round trip asks the server for XInput. Its major opcode is what the filter
    // matches generic events by.
    xcb_query_extension_reply_t* reply
        = xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
    if (reply && reply->present) {
        // Kept for the program's life: never deleted, so Qt never holds a dangling filter.
        g_filter = new XiReleaseFilter(reply->major_opcode);
        QCoreApplication::instance()->installNativeEventFilter(g_filter);
    }
    // xcb replies are freed with free; a null reply is fine here.
    std::free(reply);
#endif
}

Qt::MouseButtons releasesStoodInFor(Qt::MouseButtons held, quint64 timestamp)
{
#if defined(RR_HAVE_XCB)
    if (g_filter)
        return g_filter->jumps.standIns(held, static_cast<quint32>(timestamp));
#endif
    Q_UNUSED(held);
    Q_UNUSED(timestamp);
    return {};
}

} // namespace platform
} // namespace rr

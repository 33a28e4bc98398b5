/*
 * Moves a window with the pointer and keeps it within reach of a screen. WindowDrag is a
 * three-state machine. press stores the press point and window corner while Idle. move turns Armed
 * into Moving past the threshold and returns a corner from the pointer's offset. A release, or a
 * move without the button, goes back to Idle. keepReachable and placeOnScreen pick one screen, by
 * nearness or by largest overlap, and clamp each axis on its own.
 */
#include "ui/window_drag.h"

#include <QtGlobal>

#include <limits>

namespace rr {
namespace {

int distance(const QRect& rect, const QPoint& point)
{
    // Gap outside the rectangle on each axis, summed; 0 inside. Rect (0,0)-(99,99) and point
    // (110,-5) give 11 + 5 = 16.
    const int dx = qMax(0, qMax(rect.left() - point.x(), point.x() - rect.right()));
    const int dy = qMax(0, qMax(rect.top() - point.y(), point.y() - rect.bottom()));
    return dx + dy;
}

const QRect* nearestScreen(const QPoint& point, const QList<QRect>& screens)
{
    const QRect* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    // Strict < keeps the first of equally near screens. The pointer returned points into the
    // caller's list.
    for (const QRect& screen : screens) {
        const int d = distance(screen, point);
        if (d < bestDistance) {
            best = &screen;
            bestDistance = d;
        }
    }
    return best;
}

// The range of one coordinate of a window's corner that keeps a part of it on
// the screen's span, and its grabbed point within that span.
int bound(int corner, int length, int grip, int screenStart, int screenLength)
{
    // Screen 0..1919, window 300 wide, grip 50: part 24, low = max(-276, -50) = -50, high =
    // min(1896, 1869) = 1869. Any corner in [-50, 1869] keeps the grip and 24 pixels on the
    // screen.
    const int part = qMin(kReachableMargin, length);
    const int screenEnd = screenStart + screenLength; // one past the last pixel
    const int low = qMax(screenStart - length + part, screenStart - grip);
    const int high = qMin(screenEnd - part, screenEnd - 1 - grip);
    // When the bounds cross, low wins.
    return low <= high ? qBound(low, corner, high) : low;
}

int fit(int corner, int length, int screenStart, int screenLength)
{
    // Screen 0..1079, window 400 high at y 900: fits from 0 to 680, so 680.
    if (length >= screenLength)
        return screenStart;
    return qBound(screenStart, corner, screenStart + screenLength - length);
}

} // namespace

void WindowDrag::press(Qt::MouseButton button, const QPoint& global, const QPoint& windowPos, const QSize& windowSize)
{
    // Only an idle drag arms, and a press with NoButton is ignored.
    if (m_state != State::Idle || button == Qt::NoButton)
        return;
    m_state = State::Armed;
    m_button = button;
    m_pressGlobal = global;
    m_windowAtPress = windowPos;
    m_windowSize = windowSize;
}

QPoint WindowDrag::target(const QPoint& global) const
{
    const QPoint wanted = m_windowAtPress + (global - m_pressGlobal);
    if (m_screens.isEmpty())
        return wanted;
    return keepReachable(wanted, m_windowSize, m_pressGlobal - m_windowAtPress, global, m_screens);
}

std::optional<QPoint> WindowDrag::move(Qt::MouseButtons held, const QPoint& global)
{
    if (m_state == State::Idle)
        return std::nullopt;
    if (!(held & m_button)) {
        // The release went elsewhere (another window took the pointer): never keep following.
        cancel();
        return std::nullopt;
    }
    if (m_state == State::Armed) {
        // A distance equal to the threshold is still a click: with 4, a move of (3,1) stays Armed
        // and (3,2) starts Moving.
        if ((global - m_pressGlobal).manhattanLength() <= m_threshold)
            return std::nullopt;
        m_state = State::Moving;
    }
    return target(global);
}

std::optional<QPoint> WindowDrag::release(Qt::MouseButton button, Qt::MouseButtons held, const QPoint& global)
{
    if (m_state == State::Idle)
        return std::nullopt;
    // Releasing another button while the drag's button is still held leaves the drag running.
    if (button != m_button && (held & m_button))
        return std::nullopt; // another button of the same gesture
    const bool moving = m_state == State::Moving;
    // cancel clears only the state and button, so target still has the press point and window
    // corner.
    cancel();
    // The last report may carry both the final place and the release.
    return moving ? std::optional<QPoint>(target(global)) : std::nullopt;
}

void WindowDrag::cancel()
{
    m_state = State::Idle;
    m_button = Qt::NoButton;
}

QPoint keepReachable(
    const QPoint& topLeft, const QSize& size, const QPoint& grip, const QPoint& pointer, const QList<QRect>& screens)
{
    const QRect* screen = nearestScreen(pointer, screens);
    if (!screen)
        return topLeft;
    return {bound(topLeft.x(), size.width(), grip.x(), screen->x(), screen->width()),
        bound(topLeft.y(), size.height(), grip.y(), screen->y(), screen->height())};
}

QRect placeOnScreen(const QRect& window, const QList<QRect>& screens)
{
    const QRect* best = nullptr;
    // bestArea starts at 0, so only a real overlap counts; a window on no screen falls back to the
    // screen nearest its centre.
    qint64 bestArea = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen & window;
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    if (!best)
        best = nearestScreen(window.center(), screens);
    if (!best)
        return window;
    return {QPoint(fit(window.x(), window.width(), best->x(), best->width()),
                fit(window.y(), window.height(), best->y(), best->height())),
        window.size()};
}

} // namespace rr

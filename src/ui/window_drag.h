#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace rr {

/* How a window follows the pointer once picked up by its bare surface. Kept
   free of widgets so every order of events can be tried without a display.

   A press arms it; the first move with that button held that leaves the
   drag distance picks the window up; from then on the window's place is the
   place at the press plus the pointer's way from the press point, so the
   grabbed point stays under the pointer whatever the speed and nothing adds
   up. The release of that button, or any move that shows it no longer held,
   ends it. */
class WindowDrag
{
public:
    /* A press with this button at a global point on a window whose top-left
       corner is windowPos. A press while a drag runs is another button of the
       same gesture and changes nothing. */
    void press(Qt::MouseButton button, const QPoint& global, const QPoint& windowPos, const QSize& windowSize);

    /* A move. Returns the window's new top-left corner when it is to move. */
    std::optional<QPoint> move(Qt::MouseButtons held, const QPoint& global);

    /* A release at a global point; the buttons still held after it. Returns the
       window's last top-left corner when a drag that had picked it up ends here. */
    std::optional<QPoint> release(Qt::MouseButton button, Qt::MouseButtons held, const QPoint& global);

    /* Forgets the gesture (the window hid, the grab was lost). */
    void cancel();

    bool armed() const { return m_state == State::Armed; }
    bool active() const { return m_state == State::Moving; }
    Qt::MouseButton button() const { return m_button; }

    /* Moves no farther than this from the press (Manhattan length) are a click. */
    void setThreshold(int pixels) { m_threshold = pixels; }
    /* The screens (global rectangles) the window must stay reachable on; none: no limit. */
    void setScreens(const QList<QRect>& screens) { m_screens = screens; }

private:
    QPoint target(const QPoint& global) const;

    enum class State { Idle, Armed, Moving };
    State m_state{State::Idle};
    Qt::MouseButton m_button{Qt::NoButton};
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
    QSize m_windowSize;
    int m_threshold{0};
    QList<QRect> m_screens;
};

// Least part of a dragged window, in pixels each way, that stays on a screen.
inline constexpr int kReachableMargin = 24;

/* Where a window whose top-left corner would be at topLeft may go so that at
   least kReachableMargin pixels of it each way, and its grabbed point (window
   coordinates), lie on the screen under the pointer (or the nearest screen). */
QPoint keepReachable(
    const QPoint& topLeft, const QSize& size, const QPoint& grip, const QPoint& pointer, const QList<QRect>& screens);

/* A window's rectangle moved just enough to lie wholly on the screen it
   mostly covers (the nearest when it covers none). Where it is larger than
   the screen its top-left corner goes to the screen's. */
QRect placeOnScreen(const QRect& window, const QList<QRect>& screens);

} // namespace rr

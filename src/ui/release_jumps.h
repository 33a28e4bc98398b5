#pragma once

#include <QPoint>
#include <Qt>

#include <array>
#include <cstddef>
#include <optional>

namespace rr {

/* Releases that the window system reports where the pointer went afterwards.

   A window manager that takes every click to focus or raise (openbox) holds
   the pointer frozen from a press until it hands the press on to us; a release
   and a move made meanwhile reach us with the release placed where the move
   went. Qt then sends a move to that place, the released button still shown
   held, just before the release: to a window that is dragged by a move with a
   button held, a plain click looks like a drag. The window system's own events,
   seen here in their order, tell that stand-in from a real move: a real move
   comes as a motion before the release, the stand-in has none.

   Kept free of the window system so every order of events can be tried. */
class ReleaseJumps
{
public:
    // Positions in the window system's pixels; times in its milliseconds.
    void pressed(const QPoint& root);
    void moved(const QPoint& root);
    void released(Qt::MouseButton button, const QPoint& root, quint32 time);

    /* Of the buttons held by a move at this time, those whose release the move
       stands in for: they are up already. */
    Qt::MouseButtons standIns(Qt::MouseButtons held, quint32 time) const;

private:
    struct Jump
    {
        Qt::MouseButton button{Qt::NoButton};
        quint32 time{0};
    };
    std::optional<QPoint> m_last; // where the last press, move or release was
    std::array<Jump, 8> m_jumps{}; // the latest few, oldest overwritten
    std::size_t m_next{0};
};

namespace platform {

/* Starts watching the window system's pointer events for releases that jumped
   (X11 only; elsewhere nothing to do). Call before the first press matters:
   each window that can be dragged calls it when made. */
void watchPointerReleases();

/* Of the buttons a mouse move shows held, those it merely stands in for the
   release of (see ReleaseJumps); none where nothing is watched. */
Qt::MouseButtons releasesStoodInFor(Qt::MouseButtons held, quint64 timestamp);

} // namespace platform
} // namespace rr

#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace rr::watch {

enum class RectProblem {
    None,
    Empty, // zero or negative width or height
    OffScreen, // meets no screen
    TooLarge, // wider or taller than the screen it is on
    Partly, // reaches past the edge of the screen it is on
};

/* screens: each screen's geometry in device-independent pixels. */
RectProblem checkWatchRect(const QRect& rect, const QList<QRect>& screens);
/* The message the watcher shows; empty for RectProblem::None. */
QString problemText(RectProblem problem);

/* "X,Y,W,H" in whole device-independent pixels; nullopt when it is not four integers. */
std::optional<QRect> parseWatchRect(const QString& text);

} // namespace rr::watch

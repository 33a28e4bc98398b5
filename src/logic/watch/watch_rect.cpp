/*
 * Checks a watched rectangle against the screen geometries, maps each problem to the message shown
 * for it, and parses "X,Y,W,H" text into a rectangle.
 */
#include "logic/watch/watch_rect.h"

#include <QStringList>

namespace rr::watch {

RectProblem checkWatchRect(const QRect& rect, const QList<QRect>& screens)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return RectProblem::Empty;
    const QRect* home = nullptr;
    int homeArea = 0;
    // The home screen is the one the rectangle overlaps most; on equal overlap the earlier screen
    // stays.
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(rect);
        const int area = common.isEmpty() ? 0 : common.width() * common.height();
        if (area > homeArea) {
            homeArea = area;
            home = &screen;
        }
    }
    if (!home)
        return RectProblem::OffScreen;
    // Checked before Partly, so a rectangle that could never fit on its screen is not reported as
    // merely crossing its edge.
    if (rect.width() > home->width() || rect.height() > home->height())
        return RectProblem::TooLarge;
    // One grab reads one screen.
    if (!home->contains(rect))
        return RectProblem::Partly;
    return RectProblem::None;
}

QString problemText(RectProblem problem)
{
    switch (problem) {
    case RectProblem::None:
        return {};
    case RectProblem::Empty:
        return QStringLiteral("选区是空的，请重新选区");
    case RectProblem::OffScreen:
        return QStringLiteral("选区不在任何屏幕上，请重新选区");
    case RectProblem::TooLarge:
        return QStringLiteral("选区比屏幕还大，请重新选区");
    case RectProblem::Partly:
        return QStringLiteral("选区超出了屏幕边缘，请重新选区");
    }
    return {};
}

std::optional<QRect> parseWatchRect(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // trimmed lets spaces around each number pass.
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Width and height are not checked here; checkWatchRect reports a zero or negative size as
    // Empty.
    return QRect(v[0], v[1], v[2], v[3]);
}

} // namespace rr::watch

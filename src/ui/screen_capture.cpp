/*
 * Reports whether the running Qt platform lets the screen be read, and copies the pixels of a
 * global rectangle from the screen under it. Problems come back as user-facing strings for the
 * caller to show.
 */
#include "ui/screen_capture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace rr::platform {

QString screenCaptureUnavailable()
{
    const QString platform = QGuiApplication::platformName();
    // Prefix match, as Wayland platform names can carry a suffix such as "wayland-egl".
    if (platform.startsWith(QLatin1String("wayland")))
        return QStringLiteral("Wayland 会话不许读取屏幕，请在 X11 会话中使用看屏，或照常手动记录");
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return QStringLiteral("没有可读取的屏幕（%1），请照常手动记录").arg(platform);
    return {};
}

QList<QRect> screenRects()
{
    QList<QRect> rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects << screen->geometry();
    return rects;
}

QImage grabScreenRect(const QRect& rect, QString* problem)
{
    // The screen is chosen by the rectangle's centre alone; a rectangle across two screens is
    // grabbed from that one.
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen) {
        *problem = QStringLiteral("选区不在任何屏幕上");
        return {};
    }
    // The desktop window (0) is grabbed in the screen's own coordinates.
    const QPoint origin = screen->geometry().topLeft();
    const QPixmap pixmap
        = screen->grabWindow(0, rect.x() - origin.x(), rect.y() - origin.y(), rect.width(), rect.height());
    if (pixmap.isNull()) {
        *problem = QStringLiteral("读取屏幕失败，请照常手动记录");
        return {};
    }
    QImage image = pixmap.toImage();
    // ARGB32 is kept as it is; any other format becomes RGB32.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

} // namespace rr::platform

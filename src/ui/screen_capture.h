#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace rr::platform {

/* Why the screen cannot be read on this platform (a Wayland session, the
   offscreen platform), or empty when it can. */
QString screenCaptureUnavailable();

/* Every screen's geometry in device-independent pixels. */
QList<QRect> screenRects();

/* The pixels of a global rectangle (device-independent pixels) in Format_RGB32,
   through the root window. A null image, and *problem set, when the grab failed. */
QImage grabScreenRect(const QRect& rect, QString* problem);

} // namespace rr::platform

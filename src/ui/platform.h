#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUrl>

class QWidget;

namespace rr::platform {

/* Width in pixels of the primary screen (device-independent). */
int primaryScreenWidth();

/* The primary screen's size less panels and docks (device-independent). */
QSize primaryScreenAvailableSize();

/* The screens' rectangles in global device-independent pixels, the primary first. */
QList<QRect> screenGeometries();

/* False where a program cannot place its own windows (Wayland): a drag must be
   left to the compositor there. */
bool clientPlacesWindows();

/* Companion windows get no task-bar or pager entry. Call before the window is mapped. */
void keepOffTaskbar(QWidget* window);

/* A dialog above the program's always-on-top windows: owned by `owner` (its
   window, or none), in the same band, and modal to it. Call before it is shown. */
void keepDialogAbove(QWidget* dialog, QWidget* owner);

/* The save-file dialog, Qt's own (in the language of Qt's translations), with
   its overwrite question; empty when the user cancels. */
QString saveFileName(QWidget* owner, const QString& caption, const QString& suggested, const QString& filter);

/* The open-file dialog, Qt's own, for an existing file; empty when the user cancels. */
QString openFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter);

/* Opens an address with the desktop's default handler without blocking.
   Returns false when no handler could be asked. */
bool openUrl(const QUrl& url);

/* The pointer's position on the screen. */
QPoint cursorPosition();

/* Colour of the screen pixel at a global position, as 0x00BBGGRR; all bits set
   (0xFFFFFFFF) when the point lies outside every screen or cannot be read. */
quint32 screenPixel(const QPoint& globalPos);

/* SIGTERM, SIGINT and SIGHUP end the event loop, so the program exits the
   normal way and frees its single-instance lock. No-op where there are none. */
void quitOnTerminationSignals();

/* Registers the program's font (the Noto Sans CJK subset) the first time it is
   called, and makes it the first font of Qt's own text (tooltips, dialogs).
   Whatever draws text calls it first: registering starts fontconfig, which a
   window of pictures never needs for its first frame. */
void ensureFont();

/* A picture of the program's resources, e.g. "board/background.gif". On a screen
   with more than one device pixel per pixel it is the double-size twin
   ("board/background@2x.gif") where there is one, with a device pixel ratio of 2,
   so its size in device-independent pixels stays that of the plain picture.
   A ".gif" name, as the generator draws it, loads the stored palette PNG. */
QPixmap asset(const QString& name);

/* The same for a given device pixel ratio. */
QPixmap asset(const QString& name, qreal deviceRatio);
/* A picture of white ink (e.g. "board/captions.png") as its coverage, Format_Alpha8,
   at one device pixel per pixel: compiled in ready (".ink") and used in place. */
QImage inkAsset(const QString& name);
/* A window icon of an asset, decoded only when the platform asks for it
   (never offscreen; on X11 when the window is made). */
QIcon assetIcon(const QString& name);

} // namespace rr::platform

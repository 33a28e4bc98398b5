#include "ui/platform.h"

#include "ui/picture_window.h"
#include "ui/ready_pixels.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QResource>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

#if defined(RR_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace rr::platform {

int primaryScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1024; // no screen at all: the common width
    return screen->geometry().width();
}

QSize primaryScreenAvailableSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

QList<QRect> screenGeometries()
{
    QList<QRect> out;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        out << primary->geometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            out << screen->geometry();
    }
    return out;
}

bool clientPlacesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

#if defined(RR_HAVE_XCB)
namespace {
xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}
} // namespace
#endif

void keepOffTaskbar([[maybe_unused]] QWidget* window)
{
#if defined(RR_HAVE_XCB)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted[]
        = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    // Merge with what is there; Qt adds its own states (above) when it maps the window.
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(data, data + xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t)));
        free(reply);
    }
    for (const xcb_atom_t a : wanted) {
        if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    }
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
#endif
}

bool openUrl(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

QPoint cursorPosition()
{
    return QCursor::pos();
}

quint32 screenPixel(const QPoint& globalPos)
{
    constexpr quint32 kInvalid = 0xFFFFFFFFu;
    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        return kInvalid;
    const QPoint local = globalPos - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull())
        return kInvalid;
    const QRgb rgb = pixel.pixel(0, 0);
    return static_cast<quint32>(qRed(rgb)) | static_cast<quint32>(qGreen(rgb)) << 8
        | static_cast<quint32>(qBlue(rgb)) << 16;
}

#if defined(Q_OS_UNIX)
namespace {
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
}
} // namespace
#endif

void quitOnTerminationSignals()
{
#if defined(Q_OS_UNIX)
    if (g_signalPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[1], &byte, 1);
        // exit(), not quit(): quit() does nothing outside the main loop, so a signal
        // arriving while a message box runs its own loop at start-up was lost.
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
#endif
}

void keepDialogAbove(QWidget* dialog, QWidget* owner)
{
    if (owner)
        dialog->setParent(owner->window(), dialog->windowFlags() | Qt::Dialog);
    // The owner's band: a plain dialog of a topmost window opens below every other topmost one.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
}

namespace {

// Qt's own file dialog, above the owner's windows and whole on a short screen;
// answers the file chosen, empty when cancelled.
QString askForFile(QWidget* owner, const QString& caption, const QString& where, const QString& filter, bool save)
{
    // On the heap: its owner may be unloaded while it waits (the program closed meanwhile).
    const QPointer<QFileDialog> dialog = new QFileDialog(nullptr, caption, where, filter);
    keepDialogAbove(dialog, owner);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt's own dialog, so its overwrite question is its child and stays above
    // with it; a desktop's dialog ignores the band.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    if (save)
        dialog->selectFile(where);
    // Whole on a short screen: its own size reaches below 600 px, name field and buttons too.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        if (dialog->minimumSizeHint().height() <= room.height() && dialog->minimumSizeHint().width() <= room.width())
            dialog->resize(dialog->sizeHint().boundedTo(room).expandedTo(dialog->minimumSizeHint()));
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {};
    QString chosen = accepted ? dialog->selectedFiles().value(0) : QString();
    delete dialog.data();
    return chosen;
}

} // namespace

QString saveFileName(QWidget* owner, const QString& caption, const QString& suggested, const QString& filter)
{
    return askForFile(owner, caption, suggested, filter, true);
}

QString openFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter)
{
    return askForFile(owner, caption, folder, filter, false);
}

void ensureFont()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/cjk-subset.otf"));
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    if (family.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Qt's own text (tooltips, dialogs) in it too, the system's fonts behind it
    // for what it lacks: without a Chinese system font they showed boxes. Only
    // theirs: the windows choose their fonts themselves.
    QFont font = QApplication::font();
    font.setFamilies({family, font.family()});
    QToolTip::setFont(font);
    // The file dialog and message boxes with what they hold; a theme may name
    // message boxes' font apart.
    for (const char* dialogs : {"QDialog", "QMessageBox"})
        QApplication::setFont(font, dialogs);
}

QPixmap asset(const QString& name)
{
    qreal ratio = 1.0;
    if (qGuiApp)
        ratio = qGuiApp->devicePixelRatio(); // the highest of all screens
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        ratio = screen->devicePixelRatio();
    // Windows drawn smaller than the layout reduce the twins: sharper lettering.
    if (PictureWindow::layoutScale() < 1.0)
        ratio = std::max(ratio, qreal(2.0));
    return asset(name, ratio);
}

QPixmap asset(const QString& name, qreal deviceRatio)
{
    const QFileInfo info(name);
    // The generator draws GIFs; they are stored as palette PNGs of the same
    // pixels (tools/art/to_png.py), which decode for much less.
    QString suffix = info.suffix();
    if (suffix == QLatin1String("gif"))
        suffix = QStringLiteral("png");
    const QString dir = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    QString path = QStringLiteral(":/") + dir + info.completeBaseName() + QLatin1Char('.') + suffix;
    qreal pictureRatio = 1.0;
    // Only a screen with more than one device pixel per pixel reads a twin.
    if (deviceRatio > 1.0) {
        const QString twin = QStringLiteral(":/") + dir + info.completeBaseName() + QStringLiteral("@2x.") + suffix;
        if (QFileInfo::exists(twin)) {
            path = twin;
            pictureRatio = 2.0;
        }
    }
    QPixmap pixmap;
    if (QPixmapCache::find(path, &pixmap))
        return pixmap;
    // The first frame's pictures are compiled in as ready pixels as well: no decoding.
    if (pictureRatio == 1.0) {
        const QResource ready(QStringLiteral(":/") + dir + info.completeBaseName() + QStringLiteral(".pixels"));
        if (ready.isValid() && ready.compressionAlgorithm() == QResource::NoCompression) {
            const QImage image = wrapReadyPixels(ready.data(), ready.size());
            if (!image.isNull()) {
                pixmap = QPixmap::fromImage(image);
                QPixmapCache::insert(path, pixmap);
                return pixmap;
            }
        }
    }
    // Naming the format spares Qt from probing every image plug-in.
    QImageReader reader(path, suffix.toLatin1());
    reader.setAutoDetectImageFormat(false);
    pixmap = QPixmap::fromImage(withoutUnusedAlpha(reader.read()));
    pixmap.setDevicePixelRatio(pictureRatio);
    QPixmapCache::insert(path, pixmap);
    return pixmap;
}

QImage inkAsset(const QString& name)
{
    const QFileInfo info(name);
    const QString base = QStringLiteral(":/")
        + (info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/')) + info.completeBaseName();
    const QResource ready(base + QStringLiteral(".ink"));
    if (ready.isValid() && ready.compressionAlgorithm() == QResource::NoCompression) {
        QImage image = wrapReadyPixels(ready.data(), ready.size());
        if (image.format() == QImage::Format_Alpha8)
            return image;
    }
    QImageReader reader(base + QStringLiteral(".png"), "png");
    reader.setAutoDetectImageFormat(false);
    return asInk(reader.read());
}

namespace {

class AssetIconEngine : public QIconEngine
{
public:
    explicit AssetIconEngine(QString name) : m_name(std::move(name)) { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->drawPixmap(rect, picture());
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QPixmap& p = picture();
        return p.size() == size || size.isEmpty() ? p : p.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return picture().size().scaled(size, Qt::KeepAspectRatio).boundedTo(picture().size());
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {picture().size()}; }
    QIconEngine* clone() const override { return new AssetIconEngine(m_name); }
    QString key() const override { return QStringLiteral("rr-asset"); }

private:
    const QPixmap& picture()
    {
        if (m_picture.isNull())
            m_picture = asset(m_name);
        return m_picture;
    }

    QString m_name;
    QPixmap m_picture;
};

} // namespace

QIcon assetIcon(const QString& name)
{
    return QIcon(new AssetIconEngine(name));
}

} // namespace rr::platform

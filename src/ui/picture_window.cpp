#include "ui/picture_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstring>

#include "ui/image_control.h"
#include "ui/platform.h"
#include "ui/release_jumps.h"

namespace rr {

PictureWindow::PictureWindow(const Chrome& chrome, QWidget* parent) : QWidget(parent), m_chrome(chrome)
{
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    flags |= m_chrome.role == WindowRole::Main ? Qt::Window : Qt::Tool;
    if (m_chrome.band == WindowBand::Topmost)
        flags |= Qt::WindowStaysOnTopHint; // for the window's life
    setWindowFlags(flags);
    if (m_chrome.role == WindowRole::Companion)
        setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("记路器"));
    if (m_chrome.colourKey)
        ApplyColourKey();
    if (m_chrome.drag != DragTrigger::None)
        platform::watchPointerReleases();
}

PictureWindow::~PictureWindow() = default;

void PictureWindow::setBackground(const QPixmap& picture)
{
    // paintEvent paints every pixel: the back colour under the picture's holes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_background = picture;
    m_backgroundShapeSize = {};
    if (m_chrome.sizeFromBackground && !picture.isNull())
        resize(picture.deviceIndependentSize().toSize());
    updateShape();
    update();
}

void PictureWindow::setBackColour(const QColor& colour)
{
    m_backColour = colour;
    m_backgroundShapeSize = {};
    updateShape();
    update();
}

void PictureWindow::ApplyColourKey()
{
    m_backColour = QColor::fromRgb(ColourKey);
    m_backgroundShapeSize = {};
    m_colourKeyed = true;
    updateShape();
}

void PictureWindow::moveTo(const QPoint& topLeft)
{
    if (topLeft != pos())
        move(topLeft);
}

QImage PictureWindow::logicalPixels(const QPixmap& picture)
{
    QImage device = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal ratio = picture.devicePixelRatio();
    if (ratio == 1.0)
        return device;
    const QSize size = picture.deviceIndependentSize().toSize();
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(device.constScanLine(qMin(device.height() - 1, int(y * ratio))));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = in[qMin(device.width() - 1, int(x * ratio))];
    }
    return out;
}

QImage PictureWindow::composedImage() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(m_backColour);
    QPainter painter(&image);
    painter.drawImage(0, 0, logicalPixels(m_background));
    for (const QObject* child : children()) {
        const auto* control = qobject_cast<const ImageControl*>(child);
        if (!control || control->isHidden() || control->picture().isNull())
            continue;
        painter.save();
        painter.setClipRect(control->geometry());
        painter.drawImage(control->pos(), logicalPixels(control->picture()));
        painter.restore();
    }
    return image;
}

QRegion PictureWindow::regionOfNonKeyPixels(const QImage& source)
{
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
        ? source
        : source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Rows with the same runs as the row above extend its band instead of
    // adding one: every paint is clipped by this region and every X flush sends
    // one request per rectangle, so the count matters more than the building.
    std::vector<QRect> runs;
    std::vector<QRect> row;
    std::size_t bandStart = 0; // first rectangle of the last band in runs
    int bandEnd = -1; // the last row the last band covers
    const QRgb key = ColourKey & 0x00FFFFFF;
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // A row of the same pixels as the one above has its runs: most rows of
        // a window's ground repeat the row above, and comparing is far cheaper.
        if (y > 0 && std::memcmp(line, image.constScanLine(y - 1), rowBytes) == 0) {
            if (bandEnd == y - 1) {
                for (auto it = runs.begin() + static_cast<std::ptrdiff_t>(bandStart); it != runs.end(); ++it)
                    it->setBottom(y);
                bandEnd = y;
            }
            continue; // under an empty row, an empty row
        }
        row.clear();
        int x = 0;
        while (x < width) {
            while (x < width && (line[x] & 0x00FFFFFF) == key)
                ++x;
            const int start = x;
            while (x < width && (line[x] & 0x00FFFFFF) != key)
                ++x;
            if (x > start)
                row.emplace_back(start, y, x - start, 1);
        }
        if (row.empty())
            continue;
        const bool sameAsBand = bandEnd == y - 1 && runs.size() - bandStart == row.size()
            && std::equal(row.begin(), row.end(), runs.begin() + static_cast<std::ptrdiff_t>(bandStart),
                [](const QRect& a, const QRect& b) { return a.left() == b.left() && a.right() == b.right(); });
        if (sameAsBand) {
            for (auto it = runs.begin() + static_cast<std::ptrdiff_t>(bandStart); it != runs.end(); ++it)
                it->setBottom(y);
        } else {
            bandStart = runs.size();
            runs.insert(runs.end(), row.begin(), row.end());
        }
        bandEnd = y;
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

void PictureWindow::updateShape()
{
    if (!m_colourKeyed || size().isEmpty() || m_background.isNull())
        return; // the load handler has not given the window its picture yet
    if (m_backgroundShapeSize != size()) {
        QImage ground(size(), QImage::Format_RGB32);
        ground.fill(m_backColour);
        QPainter painter(&ground);
        painter.drawImage(0, 0, logicalPixels(m_background)); // the shape is kept in device-independent pixels
        painter.end();
        m_backgroundShape = regionOfNonKeyPixels(ground);
        m_backgroundHoles = QRegion(rect()) - m_backgroundShape;
        m_backgroundShapeSize = size();
        m_shapeSize = {};
        m_groundFits.clear();
    }
    // Pictures of controls never hold the key colour, so their opaque pixels
    // simply add to the ground's shape.
    // A control whose pixels lie inside the ground's shape (the pad's blinking
    // marker) changes nothing: the shape is kept and the mask is left alone.
    std::vector<ShapeControl> adding;
    for (const QObject* child : children()) {
        const auto* control = qobject_cast<const ImageControl*>(child);
        if (!control || control->isHidden() || control->picture().isNull())
            continue;
        const ShapeControl key{control, control->geometry(), control->picture().cacheKey()};
        auto fit = std::find_if(
            m_groundFits.begin(), m_groundFits.end(), [&](const GroundFit& f) { return f.control.control == control; });
        if (fit == m_groundFits.end())
            fit = m_groundFits.insert(m_groundFits.end(), {key, false});
        if (!(fit->control == key) || !fit->known) {
            fit->control = key;
            fit->inside = (control->opaqueRegion().translated(control->pos()) - m_backgroundShape).isEmpty();
            fit->known = true;
        }
        if (!fit->inside)
            adding.push_back(key);
    }
    if (m_shapeSize == size() && adding == m_shapeControls && !mask().isEmpty())
        return;
    QRegion shape = m_backgroundShape;
    for (const ShapeControl& c : adding) {
        const auto* control = static_cast<const ImageControl*>(c.control);
        shape += control->opaqueRegion().translated(control->pos());
    }
    shape &= rect();
    m_shapeControls = std::move(adding);
    m_shapeSize = size();
    if (!mask().isEmpty() && (shape ^ mask()).isEmpty())
        return;
    setMask(shape);
}

ImageControl* PictureWindow::addImage(const QRect& rect, const QPixmap& picture, bool visible)
{
    auto* control = new ImageControl(this);
    control->setGeometry(rect);
    control->setPicture(picture);
    control->setVisible(visible);
    return control;
}

Hotspot* PictureWindow::addHotspot(int index, const QRect& rect)
{
    auto* hotspot = new Hotspot(this, index);
    hotspot->setGeometry(rect);
    hotspot->show();
    hotspot->raise();
    return hotspot;
}

void PictureWindow::An_MouseDown(int, Qt::MouseButton) { }

void PictureWindow::An_MouseMove(int) { }

void PictureWindow::Form_MouseMove(QMouseEvent*) { }

void PictureWindow::Form_MouseDown(QMouseEvent*) { }

void PictureWindow::paintContent(QPainter&) { }

void PictureWindow::focusInEvent(QFocusEvent*) { }

void PictureWindow::focusOutEvent(QFocusEvent*) { }

QRect PictureWindow::contentCover(const QPainter&) const
{
    return {};
}

void PictureWindow::controlVisibilityChanged(const ImageControl* control)
{
    // A control already known to lie inside the ground's shape (the pad's
    // blinking marker) leaves the shape as it is, shown or hidden.
    if (m_shapeSize == size() && m_backgroundShapeSize == size() && !mask().isEmpty()) {
        const auto fit = std::find_if(
            m_groundFits.begin(), m_groundFits.end(), [&](const GroundFit& f) { return f.control.control == control; });
        if (fit != m_groundFits.end() && fit->known && fit->inside
            && fit->control == ShapeControl{control, control->geometry(), control->picture().cacheKey()})
            return;
    }
    updateShape();
}

void PictureWindow::paintEvent(QPaintEvent* event)
{
    m_paintRegion = event->region();
    QPainter painter(this);
    // The back colour shows only where the picture is transparent or absent,
    // which is outside the ground's shape: no fill under its opaque pixels.
    if (m_backgroundShapeSize == size() && !m_background.isNull()) {
        if (m_paintRegion.intersects(m_backgroundHoles)) {
            for (const QRect& r : m_paintRegion& m_backgroundHoles)
                painter.fillRect(r, m_backColour);
        }
    } else {
        painter.fillRect(rect(), m_backColour);
    }
    const QRect cover = contentCover(painter);
    if (cover.isEmpty() || !m_paintRegion.intersects(cover)) {
        painter.drawPixmap(0, 0, m_background);
    } else {
        // The picture is drawn only where the content leaves it visible.
        const qreal ratio = m_background.devicePixelRatio();
        for (const QRect& r : m_paintRegion - cover) {
            painter.drawPixmap(
                QRectF(r), m_background, QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
        }
    }
    paintContent(painter);
    m_paintRegion = QRegion();
}

void PictureWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The press only arms the drag: a move beyond the drag distance with the
    // button held picks the window up, so a click never moves it.
    if (m_chrome.drag != DragTrigger::None) {
        m_drag.setThreshold(QApplication::startDragDistance());
        m_drag.setScreens(platform::screenGeometries());
        // Where the press says the window is: Qt's remembered place can be
        // stale (openbox reparenting a new window can leave it at 0,0).
        const QPoint at = (event->globalPosition() - event->position()).toPoint();
        m_drag.press(event->button(), event->globalPosition().toPoint(), at, size());
    }
    Form_MouseDown(event);
}

void PictureWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second press is still a press.
    mousePressEvent(event);
}

void PictureWindow::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const bool wasActive = m_drag.active();
    // A move that only stands in for the release right behind it (a click
    // under a window manager that holds the pointer) is no step of a drag: the
    // release ends an armed drag there as a click, or places a moving one.
    const bool standIn = platform::releasesStoodInFor(event->buttons(), event->timestamp()) != Qt::NoButton;
    if (const auto to = standIn ? std::nullopt : m_drag.move(event->buttons(), event->globalPosition().toPoint())) {
        if (!platform::clientPlacesWindows()) {
            // Where a program may not place its windows (Wayland), only the
            // compositor's move works; it ends with the left button only.
            m_drag.cancel();
            if (QWindow* handle = windowHandle())
                handle->startSystemMove();
            return;
        }
        // We move the window ourselves, from global positions: the window
        // manager's move names button 1 whatever is held and starts late.
        moveTo(*to);
        return;
    }
    if (wasActive)
        return;
    Form_MouseMove(event);
}

void PictureWindow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (const auto to = m_drag.release(event->button(), event->buttons(), event->globalPosition().toPoint()))
        moveTo(*to);
}

void PictureWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_chrome.role == WindowRole::Companion)
        platform::keepOffTaskbar(this);
    if (!event->spontaneous()) {
        // The layout's place where it fits; otherwise just far enough in to be whole.
        const QRect placed = placeOnScreen(geometry(), platform::screenGeometries());
        moveTo(placed.topLeft());
    }
}

void PictureWindow::hideEvent(QHideEvent* event)
{
    m_drag.cancel();
    QWidget::hideEvent(event);
}

void PictureWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateShape();
}

} // namespace rr

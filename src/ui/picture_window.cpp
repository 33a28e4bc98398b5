#include "ui/picture_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/image_control.h"
#include "ui/platform.h"
#include "ui/release_jumps.h"

namespace rr {
namespace {

qreal g_layoutScale = 1.0;

// Pictures are drawn from their double-size twins at a scale below 1.
constexpr qreal kCanvasRatio = 2.0;

int scaledBy(int length, qreal scale)
{
    return static_cast<int>(std::floor(length * scale + 0.5));
}

QRect scaledBy(const QRect& rect, qreal scale)
{
    const QPoint topLeft(scaledBy(rect.x(), scale), scaledBy(rect.y(), scale));
    const QPoint end(scaledBy(rect.x() + rect.width(), scale), scaledBy(rect.y() + rect.height(), scale));
    return {topLeft, end - QPoint(1, 1)};
}

// For each target pixel from `first` on, the source pixels under it and how much of each.
struct Taps
{
    std::vector<int> start; // per target pixel, its first entry in index and weight
    std::vector<int> index;
    std::vector<float> weight;
};

Taps tapsFor(int first, int count, qreal factor, int sourceLength)
{
    Taps taps;
    taps.start.reserve(static_cast<std::size_t>(count) + 1);
    for (int u = first; u < first + count; ++u) {
        taps.start.push_back(static_cast<int>(taps.index.size()));
        const qreal from = u / factor;
        const qreal to = (u + 1) / factor;
        const int last = std::min(sourceLength - 1, static_cast<int>(std::ceil(to)) - 1);
        for (int i = std::max(0, static_cast<int>(std::floor(from))); i <= last; ++i) {
            const qreal part = std::min(to, qreal(i + 1)) - std::max(from, qreal(i));
            if (part > 0) {
                taps.index.push_back(i);
                taps.weight.push_back(static_cast<float>(part));
            }
        }
    }
    taps.start.push_back(static_cast<int>(taps.index.size()));
    return taps;
}

} // namespace

qreal PictureWindow::fitScale(const QSize& available, const QSize& needed)
{
    if (needed.isEmpty() || available.isEmpty())
        return 1.0;
    const qreal across = qreal(available.width()) / needed.width();
    const qreal down = qreal(available.height()) / needed.height();
    return std::min({qreal(1.0), across, down});
}

void PictureWindow::setLayoutScale(qreal scale)
{
    Q_ASSERT(scale > 0 && scale <= 1);
    g_layoutScale = scale;
}

qreal PictureWindow::layoutScale()
{
    return g_layoutScale;
}

int PictureWindow::scaled(int length)
{
    return scaledBy(length, g_layoutScale);
}

QPoint PictureWindow::scaled(const QPoint& point)
{
    return {scaled(point.x()), scaled(point.y())};
}

QSize PictureWindow::scaled(const QSize& size)
{
    return {scaled(size.width()), scaled(size.height())};
}

QRect PictureWindow::scaled(const QRect& rect)
{
    return scaledBy(rect, g_layoutScale);
}

QSize PictureWindow::layoutSize() const
{
    return m_scale == 1.0 ? size() : m_layoutSize;
}

void PictureWindow::setLayoutSize(const QSize& size)
{
    m_layoutSize = size;
    resize(m_scale == 1.0 ? size : QSize(scaledBy(size.width(), m_scale), scaledBy(size.height(), m_scale)));
}

QPoint PictureWindow::toLayout(const QPointF& windowPoint) const
{
    if (m_scale == 1.0)
        return windowPoint.toPoint();
    return {static_cast<int>(std::floor(windowPoint.x() / m_scale)),
        static_cast<int>(std::floor(windowPoint.y() / m_scale))};
}

QPoint PictureWindow::layoutPos(const QMouseEvent* event) const
{
    return toLayout(event->position());
}

QRect PictureWindow::toWindow(const QRect& layoutRect) const
{
    if (m_scale == 1.0)
        return layoutRect;
    const QPoint topLeft(
        static_cast<int>(std::floor(layoutRect.x() * m_scale)), static_cast<int>(std::floor(layoutRect.y() * m_scale)));
    const QPoint end(static_cast<int>(std::ceil((layoutRect.x() + layoutRect.width()) * m_scale)),
        static_cast<int>(std::ceil((layoutRect.y() + layoutRect.height()) * m_scale)));
    return {topLeft, end - QPoint(1, 1)};
}

void PictureWindow::updateLayout(const QRect& rect)
{
    update(toWindow(rect));
}

void PictureWindow::updateLayout(const QRegion& region)
{
    if (m_scale == 1.0) {
        update(region);
        return;
    }
    QRegion out;
    for (const QRect& r : region)
        out += toWindow(r);
    update(out);
}

QRegion PictureWindow::scaledRegion(const QRegion& region, const QSize& layoutSize, qreal scale)
{
    if (scale == 1.0)
        return region;
    QImage inLayout(layoutSize, QImage::Format_RGB32);
    inLayout.fill(ColourKey);
    {
        QPainter painter(&inLayout);
        for (const QRect& r : region)
            painter.fillRect(r, Qt::black);
    }
    const QSize size(scaledBy(layoutSize.width(), scale), scaledBy(layoutSize.height(), scale));
    QImage inWindow(size, QImage::Format_RGB32);
    std::vector<int> column(static_cast<std::size_t>(size.width()));
    for (int x = 0; x < size.width(); ++x)
        column[static_cast<std::size_t>(x)] = std::min(layoutSize.width() - 1, static_cast<int>((x + 0.5) / scale));
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(
            inLayout.constScanLine(std::min(layoutSize.height() - 1, static_cast<int>((y + 0.5) / scale))));
        auto* to = reinterpret_cast<QRgb*>(inWindow.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            to[x] = from[column[static_cast<std::size_t>(x)]];
    }
    return regionOfNonKeyPixels(inWindow);
}

QImage PictureWindow::reduced(const QImage& picture, qreal factor, const QRect& target)
{
    // One pixel more each way, so the edges below see their neighbours.
    const QImage wide = reducedByArea(picture, factor, target.adjusted(-1, -1, 1, 1));
    QImage out(target.size(), QImage::Format_ARGB32_Premultiplied);
    // A pixel with nothing under it takes an opaque neighbour's colour: the
    // shape is scaled by the window system at fractional device ratios and may
    // keep a device pixel the reduction left empty, which would show the key.
    for (int y = 0; y < target.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            QRgb pixel = wide.pixel(x + 1, y + 1);
            for (int n = 0; qAlpha(pixel) == 0 && n < 8; ++n) {
                static constexpr int dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
                static constexpr int dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
                pixel = wide.pixel(x + 1 + dx[n], y + 1 + dy[n]);
            }
            line[x] = pixel;
        }
    }
    return out;
}

QImage PictureWindow::reducedByArea(const QImage& picture, qreal factor, const QRect& target)
{
    const QImage source = picture.format() == QImage::Format_ARGB32_Premultiplied
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(target.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (source.isNull() || target.isEmpty())
        return out;
    const Taps across = tapsFor(target.x(), target.width(), factor, source.width());
    const Taps down = tapsFor(target.y(), target.height(), factor, source.height());
    std::vector<float> sums(static_cast<std::size_t>(target.width()) * 4);
    for (int v = 0; v < target.height(); ++v) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int t = down.start[static_cast<std::size_t>(v)]; t < down.start[static_cast<std::size_t>(v) + 1]; ++t) {
            const auto* line
                = reinterpret_cast<const QRgb*>(source.constScanLine(down.index[static_cast<std::size_t>(t)]));
            const float wy = down.weight[static_cast<std::size_t>(t)];
            for (int u = 0; u < target.width(); ++u) {
                float* sum = &sums[static_cast<std::size_t>(u) * 4];
                for (int s = across.start[static_cast<std::size_t>(u)];
                     s < across.start[static_cast<std::size_t>(u) + 1]; ++s) {
                    const QRgb p = line[across.index[static_cast<std::size_t>(s)]];
                    const float w = wy * across.weight[static_cast<std::size_t>(s)];
                    sum[0] += w * static_cast<float>(qRed(p));
                    sum[1] += w * static_cast<float>(qGreen(p));
                    sum[2] += w * static_cast<float>(qBlue(p));
                    sum[3] += w * static_cast<float>(qAlpha(p));
                }
            }
        }
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(v));
        for (int u = 0; u < target.width(); ++u) {
            const float* sum = &sums[static_cast<std::size_t>(u) * 4];
            if (sum[3] <= 0.0f)
                continue;
            // Premultiplied sums over the alpha: the colour of the opaque part alone.
            const auto channel
                = [&](float c) { return std::min(255, static_cast<int>(std::lround(c * 255.0f / sum[3]))); };
            line[u] = qRgb(channel(sum[0]), channel(sum[1]), channel(sum[2]));
        }
    }
    return out;
}

PictureWindow::PictureWindow(const Chrome& chrome, QWidget* parent) :
    QWidget(parent), m_chrome(chrome), m_scale(chrome.scalable ? g_layoutScale : 1.0)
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
        setLayoutSize(picture.deviceIndependentSize().toSize());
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
    QImage image(layoutSize(), QImage::Format_RGB32);
    image.fill(m_backColour);
    QPainter painter(&image);
    painter.drawImage(0, 0, logicalPixels(m_background));
    for (const QObject* child : children()) {
        const auto* control = qobject_cast<const ImageControl*>(child);
        if (!control || control->isHidden() || control->picture().isNull())
            continue;
        painter.save();
        painter.setClipRect(control->layoutGeometry());
        painter.drawImage(control->layoutGeometry().topLeft(), logicalPixels(control->picture()));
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
    // The shape is worked out in layout pixels and scaled once at the end.
    const QSize layout = layoutSize();
    if (!m_colourKeyed || layout.isEmpty() || m_background.isNull())
        return; // the load handler has not given the window its picture yet
    if (m_backgroundShapeSize != layout) {
        QImage ground(layout, QImage::Format_RGB32);
        ground.fill(m_backColour);
        QPainter painter(&ground);
        painter.drawImage(0, 0, logicalPixels(m_background)); // the shape is kept in device-independent pixels
        painter.end();
        m_backgroundShape = regionOfNonKeyPixels(ground);
        m_backgroundHoles = QRegion(QRect(QPoint(0, 0), layout)) - m_backgroundShape;
        m_backgroundShapeSize = layout;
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
        const ShapeControl key{control, control->layoutGeometry(), control->picture().cacheKey()};
        auto fit = std::find_if(
            m_groundFits.begin(), m_groundFits.end(), [&](const GroundFit& f) { return f.control.control == control; });
        if (fit == m_groundFits.end())
            fit = m_groundFits.insert(m_groundFits.end(), {key, false});
        if (!(fit->control == key) || !fit->known) {
            fit->control = key;
            fit->inside = (control->opaqueRegion().translated(control->layoutGeometry().topLeft()) - m_backgroundShape)
                              .isEmpty();
            fit->known = true;
        }
        if (!fit->inside)
            adding.push_back(key);
    }
    if (m_shapeSize == layout && adding == m_shapeControls && !mask().isEmpty())
        return;
    QRegion shape = m_backgroundShape;
    for (const ShapeControl& c : adding) {
        const auto* control = static_cast<const ImageControl*>(c.control);
        shape += control->opaqueRegion().translated(control->layoutGeometry().topLeft());
    }
    shape &= QRect(QPoint(0, 0), layout);
    m_shapeControls = std::move(adding);
    m_shapeSize = layout;
    shape = scaledRegion(shape, layout, m_scale);
    if (!mask().isEmpty() && (shape ^ mask()).isEmpty())
        return;
    setMask(shape);
}

ImageControl* PictureWindow::addImage(const QRect& rect, const QPixmap& picture, bool visible)
{
    auto* control = new ImageControl(this);
    control->setLayoutGeometry(rect, m_scale == 1.0 ? rect : scaledBy(rect, m_scale));
    control->setPicture(picture);
    control->setVisible(visible);
    return control;
}

Hotspot* PictureWindow::addHotspot(int index, const QRect& rect)
{
    auto* hotspot = new Hotspot(this, index);
    hotspot->setGeometry(m_scale == 1.0 ? rect : scaledBy(rect, m_scale));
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
    if (m_shapeSize == layoutSize() && m_backgroundShapeSize == layoutSize() && !mask().isEmpty()) {
        const auto fit = std::find_if(
            m_groundFits.begin(), m_groundFits.end(), [&](const GroundFit& f) { return f.control.control == control; });
        if (fit != m_groundFits.end() && fit->known && fit->inside
            && fit->control == ShapeControl{control, control->layoutGeometry(), control->picture().cacheKey()})
            return;
    }
    updateShape();
}

bool PictureWindow::event(QEvent* event)
{
    // The window's own tooltip (the board's footer): the font first, as a hotspot's.
    if (event->type() == QEvent::ToolTip)
        platform::ensureFont();
    return QWidget::event(event);
}

void PictureWindow::paintEvent(QPaintEvent* event)
{
    if (m_scale != 1.0) {
        paintScaled(event);
        return;
    }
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

void PictureWindow::paintScaled(QPaintEvent* event)
{
    // Drawn in layout pixels at 2x, as on a double-density screen (the 2x
    // pictures, text at twice the size), then reduced by area: the lettering
    // stays sharp at any factor, and every subclass paints as it always does.
    const QSize layout = layoutSize();
    if (m_canvas.size() != layout * kCanvasRatio) {
        m_canvas = QImage(layout * kCanvasRatio, QImage::Format_ARGB32_Premultiplied);
        m_canvas.setDevicePixelRatio(kCanvasRatio);
        // Point sizes give the window's pixel sizes.
        m_canvas.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        m_canvas.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    }
    // The layout pixels under the asked-for part, one more each way for the reduction.
    QRegion inLayout;
    for (const QRect& r : event->region()) {
        const QPoint topLeft(
            static_cast<int>(std::floor(r.x() / m_scale)) - 1, static_cast<int>(std::floor(r.y() / m_scale)) - 1);
        const QPoint end(static_cast<int>(std::ceil((r.x() + r.width()) / m_scale)) + 1,
            static_cast<int>(std::ceil((r.y() + r.height()) / m_scale)) + 1);
        inLayout += QRect(topLeft, end - QPoint(1, 1)) & QRect(QPoint(0, 0), layout);
    }
    {
        QPainter canvas(&m_canvas);
        canvas.setClipRegion(inLayout);
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        // Keyed holes stay empty: the reduction takes no colour from them.
        canvas.fillRect(inLayout.boundingRect(), m_colourKeyed ? QColor(Qt::transparent) : m_backColour);
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.drawPixmap(0, 0, m_background);
        m_paintRegion = inLayout;
        paintContent(canvas);
        m_paintRegion = QRegion();
    }
    const qreal device = devicePixelRatioF();
    const qreal factor = m_scale * device / kCanvasRatio;
    QPainter painter(this);
    for (const QRect& r : event->region()) {
        const QRect target(QPoint(qRound(r.x() * device), qRound(r.y() * device)),
            QPoint(qRound((r.x() + r.width()) * device) - 1, qRound((r.y() + r.height()) * device) - 1));
        QImage part = reduced(m_canvas, factor, target);
        part.setDevicePixelRatio(device);
        painter.fillRect(r, m_backColour);
        painter.drawImage(r.topLeft(), part);
    }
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

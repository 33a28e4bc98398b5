#include "ui/picture_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ui/image_control.h"
#include "ui/platform.h"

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
}

PictureWindow::~PictureWindow() = default;

void PictureWindow::setBackground(const QPixmap& picture)
{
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

bool PictureWindow::BeginWindowDrag(const QPoint& globalPos)
{
    if (m_systemMoveAllowed) {
        if (QWindow* handle = windowHandle(); handle && handle->startSystemMove()) {
            m_systemMoveStarted = true;
            return true;
        }
    }
    // No window manager to move us: follow the pointer while the button is held.
    m_manualDrag = true;
    m_dragOffset = globalPos - pos();
    return true;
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
    std::vector<QRect> runs;
    runs.reserve(static_cast<std::size_t>(height) * 2);
    const QRgb key = ColourKey & 0x00FFFFFF;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && (line[x] & 0x00FFFFFF) == key)
                ++x;
            const int start = x;
            while (x < width && (line[x] & 0x00FFFFFF) != key)
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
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
        m_backgroundShapeSize = size();
    }
    // Pictures of controls never hold the key colour, so their opaque pixels
    // simply add to the ground's shape.
    QRegion shape = m_backgroundShape;
    for (const QObject* child : children()) {
        const auto* control = qobject_cast<const ImageControl*>(child);
        if (control && !control->isHidden() && !control->picture().isNull())
            shape += control->opaqueRegion().translated(control->pos());
    }
    shape &= rect();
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

void PictureWindow::controlVisibilityChanged()
{
    updateShape();
}

void PictureWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColour);
    painter.drawPixmap(0, 0, m_background);
    paintContent(painter);
}

void PictureWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A press on the bare surface arms the drag; the first move with the button
    // still held starts it. Starting on the press itself lets a quick click
    // leave the window stuck to the pointer under a window manager.
    m_dragArmed = m_chrome.drag != DragTrigger::None;
    m_systemMoveStarted = false;
    m_pressGlobal = event->globalPosition().toPoint();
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
    const QPoint global = event->globalPosition().toPoint();
    if (event->buttons() == Qt::NoButton) {
        m_manualDrag = false;
        m_dragArmed = false;
    } else if (m_manualDrag) {
        move(global - m_dragOffset);
        return;
    } else if (m_dragArmed && !m_systemMoveStarted) {
        // One move per press: moves queued before the window manager took the
        // pointer must not ask again, or the window sticks after the release.
        m_dragArmed = false;
        BeginWindowDrag(m_pressGlobal);
        if (m_manualDrag) {
            move(global - m_dragOffset);
            return;
        }
    }
    Form_MouseMove(event);
}

void PictureWindow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->buttons() == Qt::NoButton) {
        m_manualDrag = false;
        m_dragArmed = false;
    }
}

void PictureWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_chrome.role == WindowRole::Companion)
        platform::keepOffTaskbar(this);
}

void PictureWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateShape();
}

} // namespace rr

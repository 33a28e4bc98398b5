#include "ui/image_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include "ui/picture_window.h"
#include "ui/platform.h"

namespace rr {

ImageControl::ImageControl(PictureWindow* window) : QWidget(window), m_window(window)
{
    setMouseTracking(true);
}

void ImageControl::setPicture(const QPixmap& picture)
{
    m_pendingAsset.clear();
    m_picture = picture;
    m_opaqueSize = {};
    updateOpaquePaint();
    update();
    if (!isHidden())
        m_window->controlVisibilityChanged(this);
}

void ImageControl::setPictureAsset(const QString& name)
{
    m_pendingAsset = name;
    m_picture = QPixmap();
    m_opaqueSize = {};
    updateOpaquePaint();
    update();
    if (!isHidden())
        m_window->controlVisibilityChanged(this);
}

const QPixmap& ImageControl::picture() const
{
    if (!m_pendingAsset.isEmpty()) {
        m_picture = platform::asset(m_pendingAsset);
        m_pendingAsset.clear();
        const_cast<ImageControl*>(this)->updateOpaquePaint();
    }
    return m_picture;
}

void ImageControl::setLayoutGeometry(const QRect& layoutRect, const QRect& windowRect)
{
    if (layoutRect != windowRect)
        m_layoutRect = layoutRect;
    else
        m_layoutRect.reset();
    setGeometry(windowRect);
}

QRect ImageControl::layoutGeometry() const
{
    return m_layoutRect.value_or(geometry());
}

void ImageControl::updateOpaquePaint()
{
    // A picture that covers the control with opaque pixels is all there is to
    // paint there: the window under it is left alone (the marker's blink).
    const bool opaque = !m_layoutRect && m_pendingAsset.isEmpty() && !m_picture.isNull() && !m_picture.hasAlphaChannel()
        && m_picture.deviceIndependentSize().width() >= width()
        && m_picture.deviceIndependentSize().height() >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void ImageControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateOpaquePaint();
}

void ImageControl::setVisible(bool visible)
{
    // Hiding a hidden control still posts Qt's layout and hide events to the
    // window: the toolbar's state plates are set every second.
    if (!visible && isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    const bool changed = visible == isHidden();
    QWidget::setVisible(visible);
    // A picture over a keyed area changes the window's shape.
    if (changed && m_window && !picture().isNull())
        m_window->controlVisibilityChanged(this);
}

const QRegion& ImageControl::opaqueRegion() const
{
    const QSize layout = layoutGeometry().size();
    if (m_opaqueSize != layout) {
        QImage image(layout, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(ColourKey));
        QPainter painter(&image);
        painter.drawImage(0, 0, PictureWindow::logicalPixels(picture()));
        painter.end();
        m_opaque = PictureWindow::regionOfNonKeyPixels(image);
        m_opaqueSize = layout;
    }
    return m_opaque;
}

void ImageControl::paintEvent(QPaintEvent*)
{
    if (picture().isNull())
        return;
    QPainter painter(this);
    if (!m_layoutRect) {
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    // The window is drawn smaller: the picture reduced by area, as the window's ground.
    const qreal device = devicePixelRatioF();
    if (m_reducedKey != m_picture.cacheKey() || m_reducedRatio != device) {
        const qreal factor = m_window->scale() * device / m_picture.devicePixelRatio();
        const QSize size = m_picture.deviceIndependentSize().toSize();
        const QRect target(0, 0, qCeil(size.width() * factor * m_picture.devicePixelRatio()),
            qCeil(size.height() * factor * m_picture.devicePixelRatio()));
        m_reduced = PictureWindow::reduced(m_picture.toImage(), factor, target);
        m_reduced.setDevicePixelRatio(device);
        m_reducedKey = m_picture.cacheKey();
        m_reducedRatio = device;
    }
    painter.drawImage(0, 0, m_reduced);
}

// Image controls without handlers still take the mouse over their rectangle.
void ImageControl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
void ImageControl::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}
void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
void ImageControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

Hotspot::Hotspot(PictureWindow* window, int index) : QWidget(window), m_window(window), m_index(index)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

bool Hotspot::event(QEvent* event)
{
    // A tooltip may be the first text the program shows: its font goes in
    // before Qt makes the tooltip, or a system without a Chinese font shows boxes.
    if (event->type() == QEvent::ToolTip)
        platform::ensureFont();
    return QWidget::event(event);
}

void Hotspot::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_window->An_MouseDown(m_index, event->button());
}

void Hotspot::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second of two quick presses as a double-click: it is a press too.
    mousePressEvent(event);
}

void Hotspot::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    m_window->An_MouseMove(m_index);
}

void Hotspot::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace rr

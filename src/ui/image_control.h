#pragma once

#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <optional>

namespace rr {

class PictureWindow;

// An image control: draws its picture at natural size from its top-left
// corner, clipped to its rectangle. It takes the mouse over its rectangle, so
// the window's bare-surface handlers do not run there.
class ImageControl : public QWidget
{
    Q_OBJECT

public:
    explicit ImageControl(PictureWindow* window);

    void setPicture(const QPixmap& picture);
    /* The picture of a named asset, decoded the first time it is shown or
       asked for: most plates light only under the pointer, and decoding them
       all would hold up the first frame. */
    void setPictureAsset(const QString& name);
    const QPixmap& picture() const;
    void setVisible(bool visible) override;
    /* Its rectangle in the window's layout pixels, and in the window's pixels. */
    void setLayoutGeometry(const QRect& layoutRect, const QRect& windowRect);
    QRect layoutGeometry() const;
    /* Pixels of the picture that show, in the control's layout pixels. */
    const QRegion& opaqueRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateOpaquePaint();

    PictureWindow* m_window;
    mutable QPixmap m_picture;
    mutable QString m_pendingAsset; // set: m_picture is still to be decoded from it
    mutable QRegion m_opaque;
    mutable QSize m_opaqueSize; // the size m_opaque was worked out for; empty: not yet
    std::optional<QRect> m_layoutRect; // none: the window is not scaled, its geometry is this
    QImage m_reduced; // the picture at the window's scale below 1
    qint64 m_reducedKey{0};
    qreal m_reducedRatio{0};
};

// An invisible hotspot (An): no picture, receives the mouse over a button drawn
// in the window's background. Every press acts, a quick second one included.
class Hotspot : public QWidget
{
    Q_OBJECT

public:
    Hotspot(PictureWindow* window, int index);
    int index() const { return m_index; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PictureWindow* m_window;
    int m_index;
};

} // namespace rr

#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <vector>

#include "ui/window_drag.h"

namespace rr {

class ImageControl;
class Hotspot;

inline constexpr QRgb ColourKey = 0xFFFF00FF; // #FF00FF, the one transparent colour

enum class DragTrigger {
    None,
    // Both pick the window up by a press of any button on the bare surface
    // and a move beyond the platform's drag distance with it held, so a
    // plain click never moves the window.
    PressOnSurface, // the press is what the user aims at (the entry pad)
    MoveWithButtonHeld, // the move is (the board, the simulator)
};

enum class WindowBand {
    Topmost, // kept above ordinary windows
    Ordinary,
};

enum class WindowRole {
    Main, // has a task-bar entry and may take focus
    Companion, // no task-bar entry; never takes focus when shown
};

// Set once at construction; the window applies all of it itself.
struct Chrome
{
    bool colourKey{true}; // back colour ColourKey, shape of the non-key pixels
    WindowBand band{WindowBand::Topmost};
    DragTrigger drag{DragTrigger::None};
    WindowRole role{WindowRole::Companion};
    bool sizeFromBackground{true}; // each background picture sets the window's size
    bool scalable{true}; // drawn at the layout scale (the diagnostics panel is not)
};

// A frameless window whose look is its background picture and its image
// controls. With a colour key, the window takes the shape of every pixel that
// is not #FF00FF; the rest shows the desktop and lets clicks through.
class PictureWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PictureWindow(const Chrome& chrome, QWidget* parent = nullptr);
    ~PictureWindow() override;

    const Chrome& chrome() const { return m_chrome; }

    /* The factor that fits a layout of `needed` pixels into `available` ones:
       1 where it fits, otherwise the largest that fits it both ways. */
    static qreal fitScale(const QSize& available, const QSize& needed);
    /* The one factor every picture window is drawn at, layout pixels to the
       screen's; set before the first window is made. 0 < scale <= 1. */
    static void setLayoutScale(qreal scale);
    static qreal layoutScale();
    // Layout pixels to the screen's at layoutScale(); rectangles by their edges.
    static int scaled(int length);
    static QPoint scaled(const QPoint& point);
    static QSize scaled(const QSize& size);
    static QRect scaled(const QRect& rect);
    // This window's factor: layoutScale() when it was made, 1 if not scalable.
    qreal scale() const { return m_scale; }
    // The window's own size in layout pixels: its picture's.
    QSize layoutSize() const;
    void setLayoutSize(const QSize& size);
    /* A point of the window in layout pixels. */
    QPoint toLayout(const QPointF& windowPoint) const;
    QPoint layoutPos(const QMouseEvent* event) const;
    /* A rectangle of layout pixels in the window's pixels, covering it. */
    QRect toWindow(const QRect& layoutRect) const;
    // Repaints a part given in layout pixels.
    void updateLayout(const QRect& rect);
    void updateLayout(const QRegion& region);
    /* The shape of a region of layout pixels in window pixels at `scale`: a
       window pixel is in it when the layout pixel under its centre is. */
    static QRegion scaledRegion(const QRegion& region, const QSize& layoutSize, qreal scale);
    /* An area-averaged reduction of a picture: the pixels of `target` at
       `factor` target pixels per source pixel, opaque in the colour of the
       source's opaque part under each (so no colour of the ground bleeds into
       an edge), or of an opaque neighbour where nothing is under it;
       transparent where neither. */
    static QImage reduced(const QImage& source, qreal factor, const QRect& target);

    void setBackground(const QPixmap& picture);
    const QPixmap& background() const { return m_background; }
    void setBackColour(const QColor& colour);
    QColor backColour() const { return m_backColour; }

    // The window as painted, transparent pixels in the back colour.
    QImage composedImage() const;
    // Exact shape: runs of pixels that are not the colour key.
    static QRegion regionOfNonKeyPixels(const QImage& image);
    /* A picture with one pixel per device-independent pixel (the top-left device
       pixel of each): a 2x twin's pixels come in opaque or transparent 2 x 2
       blocks, so this keeps its footprint exactly. */
    static QImage logicalPixels(const QPixmap& picture);
    void updateShape();

    // A drag has picked the window up and it follows the pointer.
    bool manualDragActive() const { return m_drag.active(); }
    // Pressed on the bare surface; a move beyond the drag distance picks it up.
    bool dragArmed() const { return m_drag.armed(); }

    // Builders for the window's controls.
    ImageControl* addImage(const QRect& rect, const QPixmap& picture, bool visible);
    Hotspot* addHotspot(int index, const QRect& rect);

    // Events from hotspots (An) of this window; the index is the button's.
    virtual void An_MouseDown(int index, Qt::MouseButton button);
    virtual void An_MouseMove(int index);

protected:
    // The bare surface: the window itself, not one of its controls.
    virtual void Form_MouseMove(QMouseEvent* event);
    virtual void Form_MouseDown(QMouseEvent* event);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // No focus is drawn: gaining or losing it (another window shown or
    // clicked) must not repaint the whole window, as QWidget's handlers do.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Extra painting of a subclass, drawn after the background (the board's cells).
    virtual void paintContent(QPainter& painter);
    /* During paintContent: the part of the window being painted. */
    const QRegion& paintRegion() const { return m_paintRegion; }
    /* A rectangle that paintContent covers with opaque pixels in this paint:
       the background is not drawn under it. None by default. */
    virtual QRect contentCover(const QPainter& painter) const;

private:
    friend class ImageControl;
    void controlVisibilityChanged(const ImageControl* control);
    // Below 1: the window is drawn at 2x into m_canvas and reduced onto the screen.
    void paintScaled(QPaintEvent* event);
    static QImage reducedByArea(const QImage& source, qreal factor, const QRect& target);
    void moveTo(const QPoint& topLeft);
    void ApplyColourKey();

    Chrome m_chrome;
    qreal m_scale{1.0};
    QSize m_layoutSize;
    QImage m_canvas; // at a scale below 1: the window in layout pixels at 2x
    QPixmap m_background;
    QColor m_backColour{Qt::white};
    bool m_colourKeyed{false};
    WindowDrag m_drag;
    QRegion m_backgroundShape; // shape of the ground alone, for m_backgroundShapeSize
    QSize m_backgroundShapeSize;
    QRegion m_paintRegion;
    // The controls reaching outside the ground when the mask was last set.
    struct ShapeControl
    {
        const QObject* control;
        QRect geometry;
        qint64 picture;
        friend bool operator==(const ShapeControl&, const ShapeControl&) = default;
    };
    std::vector<ShapeControl> m_shapeControls;
    // Whether each control's pixels lie inside the ground's shape, as last worked out.
    struct GroundFit
    {
        ShapeControl control;
        bool inside{false};
        bool known{false};
    };
    std::vector<GroundFit> m_groundFits;
    QRegion m_backgroundHoles; // the window less the ground's shape: where the back colour shows
    QSize m_shapeSize; // empty: no mask set from the current ground
};

} // namespace rr

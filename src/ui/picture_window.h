#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <vector>

namespace rr {

class ImageControl;
class Hotspot;

inline constexpr QRgb ColourKey = 0xFFFF00FF; // #FF00FF, the one transparent colour

enum class DragTrigger {
    None,
    // Both start once per press on the bare surface, at the first move with the
    // button still held, so a plain click never moves the window.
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

    void setBackground(const QPixmap& picture);
    const QPixmap& background() const { return m_background; }
    void setBackColour(const QColor& colour);
    QColor backColour() const { return m_backColour; }

    /* Call while a mouse button is held. Returns true: the system move starts,
       or where the platform refuses it, the manual fallback that follows the
       pointer, which cannot fail. */
    bool BeginWindowDrag(const QPoint& globalPos);

    // The window as painted, transparent pixels in the back colour.
    QImage composedImage() const;
    // Exact shape: runs of pixels that are not the colour key.
    static QRegion regionOfNonKeyPixels(const QImage& image);
    /* A picture with one pixel per device-independent pixel (the top-left device
       pixel of each): a 2x twin's pixels come in opaque or transparent 2 x 2
       blocks, so this keeps its footprint exactly. */
    static QImage logicalPixels(const QPixmap& picture);
    void updateShape();

    bool manualDragActive() const { return m_manualDrag; }
    bool dragArmed() const { return m_dragArmed; }
    // Tests force the fallback path that follows the pointer by hand.
    void setSystemMoveAllowed(bool allowed) { m_systemMoveAllowed = allowed; }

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

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Extra painting of a subclass, drawn after the background (the board's cells).
    virtual void paintContent(QPainter& painter);

private:
    friend class ImageControl;
    void controlVisibilityChanged();
    void ApplyColourKey();

    Chrome m_chrome;
    QPixmap m_background;
    QColor m_backColour{Qt::white};
    bool m_colourKeyed{false};
    bool m_systemMoveAllowed{true};
    bool m_manualDrag{false};
    bool m_systemMoveStarted{false}; // one system move per press
    QPoint m_dragOffset;
    bool m_dragArmed{false}; // pressed on the bare surface, not yet moved
    QPoint m_pressGlobal;
    QRegion m_backgroundShape; // shape of the ground alone, for m_backgroundShapeSize
    QSize m_backgroundShapeSize;
};

} // namespace rr

#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace rr {

// "选区": a picture of the whole screen over the screen, on which the user drags
// the rectangle to watch. Esc or a press without a drag cancels.
class SelectionOverlay : public QWidget
{
    Q_OBJECT

public:
    SelectionOverlay();

    /* Shows the overlay over the screen under the pointer. */
    void begin();
    /* The rectangle dragged so far, in global device-independent pixels. */
    QRect selection() const;

signals:
    void chosen(const QRect& globalRect);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_screen;
    QPoint m_from;
    QPoint m_to;
    bool m_dragging{false};
};

} // namespace rr

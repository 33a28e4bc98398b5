#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

class QScreen;

namespace rr {

// "选区": over each screen a still picture of it, on which the user drags the
// rectangle to watch. The game may be on another screen than the watcher, so
// every screen is covered; a drag stays on the screen it began on. Esc or a
// press without a drag cancels.
class SelectionOverlay : public QWidget
{
    Q_OBJECT

public:
    SelectionOverlay();
    ~SelectionOverlay() override;

    /* Shows this overlay over the screen under the pointer (it takes the
       keyboard) and one more over each other screen. */
    void begin();
    /* The rectangle dragged so far, in global device-independent pixels. */
    QRect selection() const;
    /* The overlays over the other screens while shown (begin() makes them). */
    std::vector<SelectionOverlay*> others() const;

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
    explicit SelectionOverlay(SelectionOverlay* lead);
    void cover(QScreen* screen);
    /* Hides every overlay, then says chosen(area) or, for a null area, cancelled(). */
    void finish(const QRect& area);

    SelectionOverlay* m_lead; // the overlay that speaks for all; this one for itself
    std::vector<std::unique_ptr<SelectionOverlay>> m_others;
    QImage m_screen;
    QPoint m_from;
    QPoint m_to;
    bool m_dragging{false};
};

} // namespace rr

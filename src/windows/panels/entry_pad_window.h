#pragma once

#include <QPixmap>
#include <QTimer>

#include "logic/road/result_kind.h"
#include "ui/hover_buttons.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;

// The entry pad Sr: eight animals, the shark and the undo (输错). Its one-second
// timer blinks the marker and ticks the toolbar's state plates into step.
class EntryPadWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit EntryPadWindow(const RecorderModel& model);

    void Form_Load();
    void TimSan_Timer();

    HoverButtons& buttons() { return m_buttons; }
    /* The marker ImSan, lit or dark; it stands at layout::kPadMarker. */
    bool ImSanVisible() const { return m_ImSanVisible; }

    void An_MouseDown(int index, Qt::MouseButton button) override;
    void An_MouseMove(int index) override;

signals:
    /* kind: 1-8 or 10, pressed on the pad. */
    void spinEntered(rr::ResultKind kind);
    void undoRequested();
    // Once a second, after the marker blinked.
    void ticked();

protected:
    void Form_MouseMove(QMouseEvent* event) override;
    void paintContent(QPainter& painter) override;
    QRect contentCover(const QPainter& painter) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool overLitMarker(const QMouseEvent* event) const;

    const RecorderModel& m_model;
    HoverButtons m_buttons{this};
    /* The marker is painted by the pad itself rather than shown and hidden
       as a child: a child of a shaped window has the shape moved and clipped
       for every one of its paints, once a second for the program's life. */
    QPixmap m_ImSanPicture;
    bool m_ImSanVisible{false};
    bool m_ImSanHeld{false}; // a press on the lit marker holds the mouse until every button is up
    QTimer m_TimSan{this}; // found by its name
};

} // namespace rr

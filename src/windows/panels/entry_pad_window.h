#pragma once

#include <QTimer>

#include "logic/road/result_kind.h"
#include "ui/hover_buttons.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;
class ImageControl;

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
    ImageControl* ImSan() const { return m_ImSan; }
    QTimer& TimSan() { return m_TimSan; }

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

private:
    const RecorderModel& m_model;
    HoverButtons m_buttons{this};
    ImageControl* m_ImSan{nullptr};
    QTimer m_TimSan;
};

} // namespace rr

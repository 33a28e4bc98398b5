#pragma once

#include <QTimer>

#include "ui/hover_buttons.h"
#include "ui/picture_window.h"

namespace rr {

class Recorder;
class ImageControl;

// The entry pad Sr: eight animals, the shark and the undo (输错). Its one-second
// timer blinks the marker and keeps the toolbar's state plates in step.
class EntryPadWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit EntryPadWindow(Recorder& recorder);

    void Form_Load();
    void TimSan_Timer();

    HoverButtons& buttons() { return m_buttons; }
    ImageControl* ImSan() const { return m_ImSan; }
    QTimer& TimSan() { return m_TimSan; }

    void An_MouseDown(int index, Qt::MouseButton button) override;
    void An_MouseMove(int index) override;

protected:
    void Form_MouseMove(QMouseEvent* event) override;

private:
    Recorder& m_recorder;
    HoverButtons m_buttons{this};
    ImageControl* m_ImSan{nullptr};
    QTimer m_TimSan;
};

} // namespace rr

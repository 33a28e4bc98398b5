#pragma once

#include "ui/hover_buttons.h"
#include "ui/picture_window.h"

namespace rr {

class Recorder;

// The toolbar Anfm0: ten plate buttons on the board's right edge. Plates 4 and
// 6-9 show the state of their toggle; the others light while hovered.
class ToolbarWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit ToolbarWindow(Recorder& recorder);

    void Form_Load();
    /* The five state plates follow ViewFlags(1..5). */
    void ShowToolbarStates();
    /* hovered: 1-10, or 0 for none. */
    void RefreshToolbarHighlights(int hovered);

    HoverButtons& buttons() { return m_buttons; }
    static int buttonTop(int index);

    void An_MouseDown(int index, Qt::MouseButton button) override;
    void An_MouseMove(int index) override;

protected:
    void Form_MouseMove(QMouseEvent* event) override;

private:
    Recorder& m_recorder;
    HoverButtons m_buttons{this};
};

} // namespace rr

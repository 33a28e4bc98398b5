#pragma once

#include "ui/hover_buttons.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;

// The toolbar Anfm0: ten plate buttons on the board's right edge. Plates 4 and
// 6-9 show the state of their toggle; the others light while hovered.
class ToolbarWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit ToolbarWindow(const RecorderModel& model);

    void Form_Load();
    /* The five state plates follow ViewFlags(1..5). */
    void ShowToolbarStates();
    /* hovered: 1-10, or 0 for none. */
    void RefreshToolbarHighlights(int hovered);

    HoverButtons& buttons() { return m_buttons; }
    static int buttonTop(int index);

    void An_MouseDown(int index, Qt::MouseButton button) override;
    void An_MouseMove(int index) override;

signals:
    void quitRequested();
    void hideRequested();
    void helpRequested();
    void simulatorToggled();
    // The clear button: the confirmation is asked for, nothing is cleared yet.
    void clearRequested();
    /* flag 1-4: standard, colour, icon, omission. */
    void viewToggled(int flag);
    void pickRequested();

protected:
    void Form_MouseMove(QMouseEvent* event) override;

private:
    const RecorderModel& m_model;
    HoverButtons m_buttons{this};
};

} // namespace rr

#pragma once

#include "ui/hover_buttons.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;

// The help page ZHlp over the board's home place: two links that open the
// shipped pages, the settings button; a press anywhere else hides it.
class HelpWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit HelpWindow(const RecorderModel& model);

    void Form_Load();
    static constexpr int kSettingsButton = 3; // the hotspot's index
    HoverButtons& buttons() { return m_buttons; }

    void An_MouseDown(int index, Qt::MouseButton button) override;
    void An_MouseMove(int index) override;

signals:
    /* page 1: the user guide, 2: the about page. */
    void pageRequested(int page);
    void settingsRequested();

protected:
    void Form_MouseMove(QMouseEvent* event) override;
    void Form_MouseDown(QMouseEvent* event) override;

private:
    const RecorderModel& m_model;
    HoverButtons m_buttons{this};
};

} // namespace rr

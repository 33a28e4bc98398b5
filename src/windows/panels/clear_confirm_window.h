#pragma once

#include "ui/hover_buttons.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;

// The clear confirmation Qc: yes (是) empties the board and the log, no (否)
// changes nothing; either choice closes the window.
class ClearConfirmWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit ClearConfirmWindow(const RecorderModel& model);

    void Form_Load();
    HoverButtons& buttons() { return m_buttons; }

    void An_MouseDown(int index, Qt::MouseButton button) override;
    void An_MouseMove(int index) override;

signals:
    void clearConfirmed();
    // After either answer.
    void unloadRequested();

protected:
    void Form_MouseMove(QMouseEvent* event) override;

private:
    const RecorderModel& m_model;
    HoverButtons m_buttons{this};
};

} // namespace rr

#pragma once

#include <QTimer>

#include "ui/picture_window.h"

namespace rr {

class ImageControl;

// The badge Max: stands in for the hidden recorder at the board's corner, its
// lamp blinking; any press brings the recorder back.
class BadgeWindow : public PictureWindow
{
    Q_OBJECT

public:
    BadgeWindow();

    void Form_Load();
    void TimDeng_Timer();

signals:
    // Any press on the badge.
    void restoreRequested();

protected:
    void Form_MouseDown(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ImageControl* m_Deng{nullptr};
    QTimer m_TimDeng{this}; // found by its name, as the lamp
};

} // namespace rr

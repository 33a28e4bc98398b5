#pragma once

#include <QTimer>

#include "app/picture_window.h"

namespace rr {

class Recorder;

// The simulator zMn: one weighted spin every 1.7 s onto the board.
class SimulatorWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit SimulatorWindow(Recorder& recorder);

    void Form_Load();
    void setTimerEnabled(bool enabled);
    bool timerEnabled() const { return m_TimSan.isActive(); }
    QTimer& TimSan() { return m_TimSan; }

private:
    Recorder& m_recorder;
    QTimer m_TimSan;
};

} // namespace rr

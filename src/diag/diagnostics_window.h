#pragma once

#include <QTimer>

#include "app/picture_window.h"

namespace rr {

class Recorder;

// The diagnostics panel Mn: hidden and inert unless ReleaseMode is 0.
class DiagnosticsWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit DiagnosticsWindow(Recorder& recorder);

    void Form_Load();
    QTimer& TimZj() { return m_TimZj; }

private:
    Recorder& m_recorder;
    QTimer m_TimZj;
};

} // namespace rr

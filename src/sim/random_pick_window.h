#pragma once

#include <QTimer>

#include "app/picture_window.h"

namespace rr {

class Recorder;

// The random pick bl8: spins a small reel, shows a suggested animal, closes itself.
class RandomPickWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit RandomPickWindow(Recorder& recorder);

    void Form_Load();
    QTimer& TimZP() { return m_TimZP; }

private:
    Recorder& m_recorder;
    QTimer m_TimZP;
};

} // namespace rr

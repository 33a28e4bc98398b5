#pragma once

#include <QObject>

#include "ui/commands.h"
#include "ui/key_repeat.h"

namespace rr {

// The keys of kCommands, installed on each of the recorder's windows as it
// loads, so they act only while one of them has the keyboard focus. A held key
// is one press, as a held mouse button is.
class KeyboardEntry : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void commandPressed(rr::Command command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyRepeat m_repeat; // by Qt key code
};

} // namespace rr

#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QStringList>

#include <vector>

#include "ui/commands.h"
#include "ui/key_repeat.h"

namespace rr {

// Keys that reach the recorder while another program has the focus: the
// commands of kCommands that have a global key (Ctrl+Alt+1 to 8 the pad's
// animals, Ctrl+Alt+0 the shark, Ctrl+Alt+Z the undo).
// X11 grabs them on the root window (with and without Num Lock and Caps Lock);
// Windows registers them as hot keys. A combination another program holds is
// left to it and listed; the others still work. A held key gives one press.
class GlobalKeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalKeys(QObject* parent = nullptr);
    ~GlobalKeys() override;

    /* Grabs every combination it can; false where the platform has no global keys
       (Qt's offscreen platform, Wayland, macOS). Calling it again does nothing. */
    bool start();
    void stop();
    bool active() const { return m_active; }

    /* The combinations another program holds, e.g. "Ctrl+Alt+5". */
    QStringList unavailable() const { return m_unavailable; }

    /* Presses dropped as the key's own repeat, since start. */
    int ignoredRepeats() const { return m_repeat.repeats(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void commandPressed(rr::Command command);

private:
    struct Grab
    {
        Command command{};
        unsigned keycode{0};
    };
    bool m_active{false};
    QStringList m_unavailable;
    std::vector<Grab> m_grabs;
    KeyRepeat m_repeat; // by keycode: a held key's repeat is no new press
};

} // namespace rr

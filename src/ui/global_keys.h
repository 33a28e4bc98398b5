#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QStringList>

#include <vector>

#include "ui/key_repeat.h"

namespace rr {

// Keys that reach the recorder while another program has the focus:
// Ctrl+Alt+1 to 8 the pad's animals, Ctrl+Alt+0 the shark, Ctrl+Alt+Z the undo.
// X11 grabs them on the root window (with and without Num Lock and Caps Lock);
// Windows registers them as hot keys. A combination another program holds is
// left to it and listed; the others still work. A held key gives one press.
class GlobalKeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // The pad's button numbers: 1-8 the animals, 9 the undo, 10 the shark.
    static constexpr int kUndoButton = 9;
    static constexpr int kSharkButton = 10;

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

    /* "Ctrl+Alt+3" for a pad button (1-10). */
    static QString comboName(int button);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void buttonPressed(int button);

private:
    struct Grab
    {
        int button{0};
        unsigned keycode{0};
    };
    bool m_active{false};
    QStringList m_unavailable;
    std::vector<Grab> m_grabs;
    KeyRepeat m_repeat; // by keycode: a held key's repeat is no new press
};

} // namespace rr

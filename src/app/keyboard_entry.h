#pragma once

#include <QObject>

namespace rr {

class Recorder;

// Keys for the recorder's windows, installed on each window as it loads, so
// they act only while one of them has the keyboard focus: 1-8 the animals in
// pad order, 0 the shark, Backspace or Ctrl+Z the undo (all through the pad's
// own buttons), Ctrl+C the board's rows to the clipboard; Ctrl+R the previous
// run back onto an empty board, Ctrl+Shift+C the whole run as CSV, Ctrl+H the
// list of runs.
class KeyboardEntry : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardEntry(Recorder& recorder, QObject* parent = nullptr);

    /* The pad button a key stands for (1-8, 9 undo, 10 shark), 0 for none. */
    static int padButtonForKey(int key, Qt::KeyboardModifiers modifiers);
    static bool isCopyKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Recorder& m_recorder;
};

} // namespace rr

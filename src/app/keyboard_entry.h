#pragma once

#include <QObject>

#include "ui/key_repeat.h"

namespace rr {

class RecorderModel;

// Keys for the recorder's windows, installed on each window as it loads, so
// they act only while one of them has the keyboard focus: 1-8 the animals in
// pad order, 0 the shark, Backspace or Ctrl+Z the undo (each reported as the
// pad button it stands for; Ctrl+Z takes back the newest correction first), Ctrl+C the board's rows to the clipboard,
// F2 the watcher; Ctrl+R the previous run back onto an empty board, Ctrl+Shift+C the whole run as CSV, Ctrl+H the list
// of runs; F1 the statistics.
class KeyboardEntry : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardEntry(const RecorderModel& model, QObject* parent = nullptr);

    /* The pad button a key stands for (1-8, 9 undo, 10 shark), 0 for none. */
    static int padButtonForKey(int key, Qt::KeyboardModifiers modifiers);
    static bool isCopyKey(int key, Qt::KeyboardModifiers modifiers);

signals:
    // Ctrl+H: the list of runs.
    void historyKeyPressed();
    // F1: the statistics window, as the board's footer.
    void statisticsKeyPressed();
    // Ctrl+R: the previous run back; Ctrl+Shift+C: the run as CSV.
    void restoreKeyPressed();
    void exportKeyPressed();
    // F2: show or hide the watcher.
    void watcherKeyPressed();
    // Ctrl+Z while a correction can be taken back.
    void correctionUndoKeyPressed();
    /* button: the pad button the key stands for, 1-10 (see padButtonForKey). */
    void padKeyPressed(int button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const RecorderModel& m_model;
    KeyRepeat m_repeat; // the pad's keys, by Qt key code
};

} // namespace rr

#pragma once

#include <QPixmap>
#include <QTimer>

#include <array>

#include "logic/road/result_kind.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;
class RandomSource;
struct SimCounters;
class ImageControl;

// The simulator zMn: one weighted spin every 1.7 s onto the board. Its step
// counters live outside the window, so a reloaded window carries on the cycle.
class SimulatorWindow : public PictureWindow
{
    Q_OBJECT

public:
    SimulatorWindow(const RecorderModel& model, SimCounters& counters, RandomSource& random);

    void Form_Load();
    void TimSan_Timer();
    void ImEnd_Click();
    void setTimerEnabled(bool enabled);
    bool timerEnabled() const { return m_TimSan.isActive(); }

    ImageControl* ImXs() const { return m_ImXs; }
    ImageControl* Dang() const { return m_Dang; }
    ImageControl* ImEnd() const { return m_ImEnd; }
    /* The tile of kind k (1-8, or 10 for the shark); a null picture for any other k. */
    QPixmap Pc(ResultKind k) const;

signals:
    // The animal in the window (not the shark), while flickering and when drawn.
    void kindShown(rr::ResultKind kind);
    /* kind: 1-8 or 10, the outcome of one simulated spin. */
    void spinDrawn(rr::ResultKind kind);
    // The exit button.
    void stopRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const RecorderModel& m_model;
    SimCounters& m_counters;
    RandomSource& m_random;
    QTimer m_TimSan{this}; // found by its name
    ImageControl* m_ImXs{nullptr};
    ImageControl* m_Dang{nullptr};
    ImageControl* m_ImEnd{nullptr};
    std::array<QPixmap, 11> m_Pc{}; // indexed by kind; the shark's tile at 10
    bool m_endPressed{false};
    bool m_following{false}; // the model's simulating flag as last shown
};

} // namespace rr

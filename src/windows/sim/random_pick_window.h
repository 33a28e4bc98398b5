#pragma once

#include <QPixmap>
#include <QTimer>

#include <array>

#include "logic/road/result_kind.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;
class RandomSource;
struct PickCounters;
class ImageControl;

// The random pick bl8: spins a small reel, shows a suggested animal, closes
// itself. The user has no control inside it. Its counters outlive it.
class RandomPickWindow : public PictureWindow
{
    Q_OBJECT

public:
    RandomPickWindow(const RecorderModel& model, PickCounters& counters, RandomSource& random);

    void Form_Load();
    void JiXuanLoop();
    void TimZP_Timer();
    QTimer& TimZP() { return m_TimZP; }

    ImageControl* Imzp() const { return m_Imzp; }
    /* The tile of kind k (1-8, or 10 for the shark); a null picture for any other k. */
    QPixmap PcXs(ResultKind k) const;
    /* Reel frame i, 1-6; a null picture for any other i. */
    QPixmap Pc_Z(int i) const;

signals:
    // The pick is over.
    void unloadRequested();

private:
    const RecorderModel& m_model;
    PickCounters& m_counters;
    RandomSource& m_random;
    QTimer m_TimZP;
    ImageControl* m_Imzp{nullptr};
    std::array<QPixmap, 11> m_PcXs{}; // indexed by kind; the shark's tile at 10
    std::array<QPixmap, 7> m_Pc_Z{}; // element 0 stays empty
};

} // namespace rr

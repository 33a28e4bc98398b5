#pragma once

#include <QObject>
#include <QString>

#include "logic/model/recorder_model.h"
#include "logic/stats/miss_odds.h"

namespace rr {

// Keeps every spin of the run with its source, beside the model's session (which
// forgets sources), so the figures and alerts can leave simulated spins out.
class RunTracker : public QObject
{
    Q_OBJECT

public:
    explicit RunTracker(const RecorderModel& model, QObject* parent = nullptr);

    const SpinLog& log() const { return m_log; }
    /* The run the figures read: every spin, or all but the simulator's. */
    std::vector<ResultKind> run() const { return m_log.run(m_withSimulated); }
    bool withSimulated() const { return m_withSimulated; }
    void setWithSimulated(bool on);

    /* The current misses of the run and their alert levels. */
    const AlertSummary& alerts() const { return m_alerts; }
    const AlertLevels& alertLevels() const { return m_levels; }
    /* levels valid */
    void setAlertLevels(const AlertLevels& levels);

signals:
    // After every change of the run or of what it reads.
    void changed();
    // When a column's alert level changes.
    void alertsChanged();
    // A new spin took a column to an alert level it was not at (the highest
    // such level); not for a restored run, a change of levels or of what is read.
    void alertReached(rr::MissAlert level);

private:
    void update();
    void reread();

    const RecorderModel& m_model;
    SpinLog m_log;
    bool m_withSimulated{true};
    AlertLevels m_levels;
    AlertSummary m_alerts;
};

} // namespace rr

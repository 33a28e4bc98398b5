#include "logic/stats/run_tracker.h"

#include <algorithm>

namespace rr {

RunTracker::RunTracker(const RecorderModel& model, QObject* parent) : QObject(parent), m_model(model)
{
    connect(&model, &RecorderModel::spinRecorded, this, [this](ResultKind kind, SpinSource source) {
        m_log.record(kind, source == SpinSource::Simulator);
        update();
    });
    connect(&model, &RecorderModel::spinUndone, this, [this] {
        m_log.undo();
        update();
    });
    connect(&model, &RecorderModel::recordCleared, this, [this] {
        m_log.clear();
        update();
    });
    connect(&model, &RecorderModel::runRestored, this, [this](int spins) {
        const Road& road = m_model.road();
        const int rows = std::clamp(road.RecordCount, 0, kRows);
        for (int row = std::max(1, rows - spins + 1); row <= rows; ++row) {
            if (isOutcome(road.ResultLog[static_cast<std::size_t>(row)]))
                m_log.record(road.ResultLog[static_cast<std::size_t>(row)], false);
        }
        update();
    });
}

void RunTracker::setWithSimulated(bool on)
{
    if (on == m_withSimulated)
        return;
    m_withSimulated = on;
    update();
}

void RunTracker::update()
{
    const AlertSummary alerts = alertsFor(m_log.currentMisses(m_withSimulated));
    const bool levelsChanged = alerts.columns != m_alerts.columns;
    m_alerts = alerts;
    emit changed();
    if (levelsChanged)
        emit alertsChanged();
}

} // namespace rr

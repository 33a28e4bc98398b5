/*
 * Mirrors the model's run in a SpinLog with each spin's source and recomputes the alert summary
 * after every change. Each model signal edits the log and then calls update, which emits changed,
 * plus alertsChanged when a column's level moved. Only a newly recorded spin compares the
 * summaries before and after to emit alertReached. A correction or a restore rebuilds the log from
 * the model's runSpins.
 */
#include "logic/stats/run_tracker.h"

#include <algorithm>

namespace rr {

RunTracker::RunTracker(const RecorderModel& model, QObject* parent) : QObject(parent), m_model(model)
{
    connect(&model, &RecorderModel::spinRecorded, this, [this](ResultKind kind, SpinSource source) {
        // Copied before update overwrites m_alerts, since newlyReached needs the old levels.
        const AlertSummary before = m_alerts;
        m_log.record(kind, source == SpinSource::Simulator);
        update();
        if (const MissAlert reached = newlyReached(before, m_alerts); reached != MissAlert::None)
            emit alertReached(reached);
    });
    connect(&model, &RecorderModel::spinUndone, this, [this] {
        // An undo or a clear recomputes the alerts but never emits alertReached.
        m_log.undo();
        update();
    });
    connect(&model, &RecorderModel::recordCleared, this, [this] {
        m_log.clear();
        update();
    });
    // A correction rewrites the run, and a restore puts a whole run back with
    // its sources: the model's run is read again.
    connect(&model, &RecorderModel::spinCorrected, this, &RunTracker::reread);
    connect(&model, &RecorderModel::runRestored, this, &RunTracker::reread);
}

void RunTracker::reread()
{
    // Cleared first so the model's spins are not added on top of the old log.
    m_log.clear();
    for (const RunSpin& s : m_model.runSpins())
        m_log.record(s.kind, s.source == SpinSource::Simulator);
    update();
}

void RunTracker::setWithSimulated(bool on)
{
    // An unchanged setting returns early, so no changed signal fires.
    if (on == m_withSimulated)
        return;
    m_withSimulated = on;
    update();
}

void RunTracker::setAlertLevels(const AlertLevels& levels)
{
    Q_ASSERT(levels.valid());
    if (levels == m_levels)
        return;
    m_levels = levels;
    update();
}

void RunTracker::update()
{
    const AlertSummary alerts = alertsFor(m_log.currentMisses(m_withSimulated), m_levels);
    // Only the per-column levels are compared, not the misses: changed fires on every update,
    // alertsChanged only when a level moves.
    const bool levelsChanged = alerts.columns != m_alerts.columns;
    m_alerts = alerts;
    emit changed();
    if (levelsChanged)
        emit alertsChanged();
}

} // namespace rr

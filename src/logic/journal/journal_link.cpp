/*
 * Keeps a Journal in step with a RecorderModel by wiring the model's signals (spins recorded,
 * undone, cleared, corrected) to journal calls, and puts the previous run back onto an empty board
 * once. Corrections to earlier runs go to correctRun or takeBackRunCorrection by their takenBack
 * flag. restore reads the journal through a callback, hands the road to the model, and only once
 * the model accepts it marks itself restored and has the journal go on with that run. m_asking
 * refuses a second request while one is pending.
 */
#include "logic/journal/journal_link.h"

#include <algorithm>
#include <vector>

namespace rr::journal {

JournalLink::JournalLink(RecorderModel& model, Journal& journal, QObject* parent) :
    QObject(parent), m_model(model), m_journal(journal)
{
    connect(&m_model, &RecorderModel::spinRecorded, &m_journal, &Journal::recordSpin);
    connect(&m_model, &RecorderModel::spinUndone, &m_journal, &Journal::takeBack);
    connect(&m_model, &RecorderModel::recordCleared, &m_journal, &Journal::endRun);
    connect(&m_model, &RecorderModel::spinCorrected, &m_journal,
        [this](const Correction& correction, const RunSpin&, bool takenBack) {
            // The model's record count is bounded to 0..kRows, so a count past kRows is passed as
            // kRows.
            m_journal.correct(correction, std::clamp(m_model.road().RecordCount, 0, kRows), takenBack);
        });
    connect(&m_model, &RecorderModel::earlierRunCorrected, &m_journal,
        [this](std::int64_t run, const Correction& correction, std::int32_t boardRows, bool takenBack) {
            if (takenBack)
                m_journal.takeBackRunCorrection(run, boardRows);
            else
                m_journal.correctRun(run, correction, boardRows);
        });
}

void JournalLink::restore(std::function<void(bool)> done)
{
    // Lets every exit path report without checking for an empty callback.
    const auto finish = [done = std::move(done)](bool ok) {
        if (done)
            done(ok);
    };
    // Refused at once if already restored, a read is pending, or the board already has spins.
    if (m_restored || m_asking || m_model.road().RecordCount > 0) {
        finish(false);
        return;
    }
    m_asking = true;
    m_journal.previousRun([this, finish](const RunRoad& road) {
        m_asking = false;
        // The board may have been filled while the journal was read.
        std::vector<SpinSource> sources;
        sources.reserve(road.sources.size());
        for (const QString& name : road.sources)
            sources.push_back(sourceOfName(name));
        // A runId of 0 means the journal found no run; a refusal by restoreRun also ends in
        // done(false).
        if (m_restored || road.runId == 0 || !m_model.restoreRun(road.spins, road.boardRows, sources)) {
            finish(false);
            return;
        }
        m_restored = true;
        // Corrected from now on through the model, as the current run.
        m_model.forgetEarlierRun(road.runId);
        m_journal.continueRun(road.runId, road.boardRows);
        finish(true);
    });
}

void JournalLink::exportCurrentRun(qsizetype maxSpins, std::function<void(const QString&, qsizetype)> done)
{
    m_journal.currentRunCsv(maxSpins, std::move(done));
}

} // namespace rr::journal

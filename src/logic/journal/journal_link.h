#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "logic/journal/journal.h"
#include "logic/model/recorder_model.h"

namespace rr::journal {

// Keeps a journal in step with the model (each spin, undo and clear) and puts
// the previous run back on request. One restore per start: a restored road
// goes on from there, and asking again does nothing.
class JournalLink : public QObject
{
    Q_OBJECT

public:
    JournalLink(RecorderModel& model, Journal& journal, QObject* parent = nullptr);

    /* The previous run onto an empty board; done(true) once it is there. */
    void restore(std::function<void(bool)> done = {});
    bool restored() const { return m_restored; }
    /* The current run as CSV; empty text when it has no spin, or when it has
       more than maxSpins (spins says how many). */
    void exportCurrentRun(qsizetype maxSpins, std::function<void(const QString& csv, qsizetype spins)> done);

private:
    RecorderModel& m_model;
    Journal& m_journal;
    bool m_restored{false};
    bool m_asking{false};
};

} // namespace rr::journal

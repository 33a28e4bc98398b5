#include "logic/model/recorder_model.h"

#include <algorithm>
#include <array>

namespace rr {

QString sourceName(SpinSource source)
{
    switch (source) {
    case SpinSource::Pad:
        return QStringLiteral("pad");
    case SpinSource::Key:
        return QStringLiteral("key");
    case SpinSource::GlobalKey:
        return QStringLiteral("global-key");
    case SpinSource::Simulator:
        return QStringLiteral("simulator");
    case SpinSource::Diagnostics:
        return QStringLiteral("diagnostics");
    case SpinSource::Auto:
        return QStringLiteral("auto");
    }
    return {};
}

SpinSource sourceOfName(const QString& name)
{
    for (SpinSource s :
        {SpinSource::Key, SpinSource::GlobalKey, SpinSource::Simulator, SpinSource::Diagnostics, SpinSource::Auto}) {
        if (sourceName(s) == name)
            return s;
    }
    return SpinSource::Pad;
}

RecorderModel::RecorderModel(QObject* parent) : QObject(parent) { }

void RecorderModel::keepRowSource(SpinSource source)
{
    // The board scrolled when it was full: its top row's source goes with it.
    m_rowSources.push_back(source);
    while (m_rowSources.size() > static_cast<std::size_t>(std::clamp(m_state.road.RecordCount, 0, kRows)))
        m_rowSources.pop_front();
}

SpinSource RecorderModel::rowSource(int row) const
{
    Q_ASSERT(row >= 1 && row <= m_state.road.RecordCount);
    // The sources are the newest rows': count from the newest end.
    const auto fromEnd = static_cast<std::size_t>(m_state.road.RecordCount - row);
    if (fromEnd >= m_rowSources.size())
        return SpinSource::Pad;
    return m_rowSources[m_rowSources.size() - 1 - fromEnd];
}

QString RecorderModel::boardText() const
{
    std::array<bool, kRows> watched{};
    const int rows = std::clamp(m_state.road.RecordCount, 0, kRows);
    for (int r = 1; r <= rows; ++r)
        watched[static_cast<std::size_t>(r - 1)] = rowSource(r) == SpinSource::Auto;
    return roadText(m_state.road, watched);
}

void RecorderModel::recordSpin(ResultKind kind, SpinSource source)
{
    Q_ASSERT(isOutcome(kind));
    m_session.record(kind);
    TimZj_Loop1(m_state.road, kind);
    keepRowSource(source);
    emit spinRecorded(kind, source);
    emit roadChanged();
}

void RecorderModel::enterSpin(ResultKind kind, SpinSource source)
{
    // CurrentResult is the animal last chosen; the shark leaves it.
    if (kind != kind::Shark)
        setCurrentResult(kind);
    recordSpin(kind, source);
}

bool RecorderModel::undoLastSpin()
{
    // An empty board has nothing to take back, whatever scrolled off it before.
    const bool hadRow = m_state.road.RecordCount > 0;
    if (hadRow) {
        m_session.undo();
        m_rowSources.pop_back();
    }
    rr::undoLastSpin(m_state.road);
    if (hadRow)
        emit spinUndone();
    emit roadChanged();
    return hadRow;
}

void RecorderModel::clearRecord()
{
    m_session.clear();
    m_rowSources.clear();
    rr::clearRecord(m_state.road);
    emit recordCleared();
    emit roadChanged();
}

void RecorderModel::replayRoad(int n)
{
    rr::ReplayRoad(m_state.road, n);
    emit roadChanged();
}

void RecorderModel::toggleView(int flag)
{
    Q_ASSERT(flag >= view::Standard && flag <= view::Omission);
    auto& flags = m_state.ViewFlags;
    flags[flag] = flags[flag] == 0 ? 1 : 0;
    if (flag == view::Standard) {
        for (int i = view::Colour; i <= view::Omission; ++i)
            flags[i] = 0;
    }
    // The cells are worked out again from the log, as a replay does.
    rr::ReplayRoad(m_state.road, m_state.road.RecordCount);
    emit viewChanged();
    emit roadChanged();
}

void RecorderModel::setSimulating(bool on)
{
    setViewFlag(view::Simulating, on ? 1 : 0);
}

void RecorderModel::setViewFlag(int flag, std::int32_t value)
{
    Q_ASSERT(flag >= view::Standard && flag <= view::Simulating);
    if (m_state.ViewFlags[flag] == value)
        return;
    m_state.ViewFlags[flag] = value;
    emit viewChanged();
}

bool RecorderModel::restoreRun(std::span<const ResultKind> spins)
{
    return restoreRun(spins, kRows);
}

bool RecorderModel::restoreRun(std::span<const ResultKind> spins, int boardRows)
{
    return restoreRun(spins, boardRows, {});
}

bool RecorderModel::restoreRun(std::span<const ResultKind> spins, int boardRows, std::span<const SpinSource> sources)
{
    if (m_state.road.RecordCount > 0)
        return false;
    const auto firstOnBoard = static_cast<std::ptrdiff_t>(spins.size()) - std::clamp(boardRows, 0, kRows);
    QList<ResultKind> restored;
    restored.reserve(static_cast<qsizetype>(spins.size()));
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(spins.size()); ++i) {
        const ResultKind k = spins[static_cast<std::size_t>(i)];
        if (!isOutcome(k))
            continue;
        restored.append(k);
        m_session.record(k);
        if (i >= firstOnBoard) {
            TimZj_Loop1(m_state.road, k);
            keepRowSource(
                static_cast<std::size_t>(i) < sources.size() ? sources[static_cast<std::size_t>(i)] : SpinSource::Pad);
        }
    }
    emit runRestored(restored);
    emit roadChanged();
    return true;
}

} // namespace rr

/*
 * Holds taught thumbs with their result kinds, recognises a new thumb against them and edits the
 * list. match finds the nearest sample and the nearest one of any other kind. It names a kind only
 * when a closeness test and a separation test both pass. teach adds a picture unless a sample of
 * its kind is already near. Once a kind has perKind samples, its last one is replaced.
 */
#include "logic/watch/sample_set.h"

#include <algorithm>
#include <limits>

namespace rr::watch {

Match SampleSet::match(const Thumb& thumb, const CellMask* ignored) const
{
    const auto distance = [ignored](const Thumb& a, const Thumb& b) {
        return ignored ? watch::distance(a, b, *ignored) : watch::distance(a, b);
    };
    Match m;
    if (m_samples.empty())
        return m;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < int(m_samples.size()); ++i) {
        const double d = distance(thumb, m_samples[static_cast<std::size_t>(i)].thumb);
        // Strict less-than: on a tie the earlier sample stays the nearest.
        if (d < best) {
            best = d;
            m.sample = i;
        }
    }
    const ResultKind nearest = m_samples[static_cast<std::size_t>(m.sample)].kind;
    // Stays infinite when every sample is of the nearest kind, so the separation test then always
    // passes.
    double other = std::numeric_limits<double>::infinity();
    for (const Sample& s : m_samples) {
        if (s.kind != nearest)
            other = std::min(other, distance(thumb, s.thumb));
    }
    m.best = best;
    m.otherBest = other;
    const bool close = best <= m_params.close;
    // With best 10, ratio 2 and margin 10, another kind must be at least 20 away. With best 0 the
    // margin alone asks for 10.
    const bool clear = other >= best * m_params.ratio && other >= best + m_params.margin;
    if (close && clear)
        m.kind = nearest;
    return m;
}

bool SampleSet::teach(ResultKind kind, const Thumb& thumb)
{
    std::vector<int> ofKind;
    for (int i = 0; i < int(m_samples.size()); ++i) {
        const Sample& s = m_samples[static_cast<std::size_t>(i)];
        if (s.kind != kind)
            continue;
        if (distance(s.thumb, thumb) <= m_params.same)
            return false;
        ofKind.push_back(i);
    }
    // The newest slot of the kind is overwritten, so the earlier samples, the first among them,
    // are kept.
    if (int(ofKind.size()) >= m_params.perKind)
        m_samples[static_cast<std::size_t>(ofKind.back())].thumb = thumb;
    else
        m_samples.push_back({kind, thumb});
    return true;
}

void SampleSet::forget(ResultKind kind)
{
    std::erase_if(m_samples, [kind](const Sample& s) { return s.kind == kind; });
}

void SampleSet::remove(int index)
{
    m_samples.erase(m_samples.begin() + index);
}

bool SampleSet::taught(ResultKind kind) const
{
    return firstOf(kind) != nullptr;
}

const Sample* SampleSet::firstOf(ResultKind kind) const
{
    for (const Sample& s : m_samples) {
        if (s.kind == kind)
            return &s;
    }
    return nullptr;
}

int SampleSet::countOf(ResultKind kind) const
{
    return int(std::count_if(m_samples.begin(), m_samples.end(), [kind](const Sample& s) { return s.kind == kind; }));
}

int SampleSet::indexOf(ResultKind kind, int nth) const
{
    for (int i = 0; i < int(m_samples.size()); ++i) {
        // nth counts down once per sample of the kind; the sample seen when it reaches zero is
        // returned.
        if (m_samples[static_cast<std::size_t>(i)].kind == kind && nth-- == 0)
            return i;
    }
    return -1;
}

} // namespace rr::watch

#pragma once

#include <vector>

#include "logic/road/result_kind.h"
#include "logic/watch/thumb.h"

namespace rr::watch {

struct Sample
{
    ResultKind kind{kind::None}; // 1-8 or 10
    Thumb thumb;
    friend bool operator==(const Sample&, const Sample&) = default;
};

struct Match
{
    ResultKind kind{kind::None}; // none: not clear enough to record
    int sample{-1}; // index of the nearest sample, -1 when there is none
    double best{0.0}; // distance to the nearest sample
    double otherBest{0.0}; // distance to the nearest sample of another kind
};

// The taught pictures of one rectangle size, and the rule that says when a
// picture is clearly one of them. It never guesses: a picture is recognised only
// when it is close to a sample and clearly closer to it than to any other kind.
class SampleSet
{
public:
    struct Params
    {
        double close{16.0}; // at most this far from a sample
        double ratio{2.0}; // other kinds at least this many times as far
        double margin{10.0}; // and at least this much further
        double same{8.0}; // a taught picture this close to a sample of its kind adds nothing
        int perKind{4}; // samples kept per kind (the first stays, the newest replaces the rest)
    };

    SampleSet() = default;
    explicit SampleSet(Params params) : m_params(params) { }

    /* ignored: cells left out of the comparison, nullptr for none. */
    Match match(const Thumb& thumb, const CellMask* ignored = nullptr) const;
    /* kind: 1-8 or 10. Returns true when the picture became a new sample. */
    bool teach(ResultKind kind, const Thumb& thumb);
    void forget(ResultKind kind);
    void forgetAll() { m_samples.clear(); }
    /* 0 <= index < size() */
    void remove(int index);

    const std::vector<Sample>& samples() const { return m_samples; }
    void setSamples(std::vector<Sample> samples) { m_samples = std::move(samples); }
    bool taught(ResultKind kind) const;
    /* The first sample of a kind, or nullptr. */
    const Sample* firstOf(ResultKind kind) const;
    int countOf(ResultKind kind) const;
    /* The index of a kind's nth sample (0 the first), -1 when it has fewer. */
    int indexOf(ResultKind kind, int nth) const;
    const Params& params() const { return m_params; }

private:
    Params m_params;
    std::vector<Sample> m_samples;
};

} // namespace rr::watch

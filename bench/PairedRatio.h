#pragma once
// Benchmarks against a peer run the two sides in turn, iteration by
// iteration, in one process: a load that comes and goes on the machine then
// falls on both sides of a pair alike. Each pair gives one ratio, ours over
// the peer's; the report is their median and the spread between the quartiles.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// The value at `share` (0..1) of the sorted values; 0 when there are none.
inline double PairedQuantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

inline double PairedMedian(const std::vector<double>& values) { return PairedQuantile(values, 0.5); }

// Sets `<name>` to the median of ours[i] / theirs[i], `<name>_q1` and
// `<name>_q3` to the quartiles, and `pairs` to the number of pairs.
inline void ReportPairedRatio(benchmark::State& state, const std::string& name, const std::vector<double>& ours,
                              const std::vector<double>& theirs)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
        if (theirs[i] > 0)
            ratios.push_back(ours[i] / theirs[i]);
    }
    state.counters[name] = PairedMedian(ratios);
    state.counters[name + "_q1"] = PairedQuantile(ratios, 0.25);
    state.counters[name + "_q3"] = PairedQuantile(ratios, 0.75);
    state.counters["pairs"] = static_cast<double>(ratios.size());
}

// Whether the peer goes first in pair `i`: the sides take turns at going
// first, so that neither always meets the caches the other left.
inline bool PeerFirstInPair(size_t i) { return i % 2 == 1; }

// Milliseconds `work` takes.
template <class Work>
double MillisecondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs one pair, the peer first in every other pair, and appends each side's
// time to `ours` and `theirs`. Each side returns its time (negative when it
// failed); false when either failed.
template <class Ours, class Peer>
bool RunTimedPair(std::vector<double>& ours, std::vector<double>& theirs, Ours&& runOurs, Peer&& runPeer)
{
    const bool peerFirst = PeerFirstInPair(ours.size());
    const double before = peerFirst ? runPeer() : 0;
    ours.push_back(runOurs());
    theirs.push_back(peerFirst ? before : runPeer());
    return ours.back() >= 0 && theirs.back() >= 0;
}

// The check that every benchmark peer passes before it is timed: its output against ours.
#pragma once

#include <benchmark/benchmark.h>

// Records err under counter and returns true when it is within bound. Otherwise (NaN
// included) the run is marked failed, so that a peer giving another result is reported
// as such and its timing loop runs no iteration.
inline bool peer_agrees(benchmark::State& state, const char* counter, double err, double bound) {
    state.counters[counter] = err;
    if (err <= bound) return true;
    state.SkipWithError("the output differs from ours or from the reference");
    return false;
}

#pragma once
// Two sides of a ratio measured alternately in one process: each iteration runs a,
// then b, timing each; the row reports the best of each side in milliseconds
// (counters aName_ms and bName_ms) and "ratio", the best a over the best b. Load on
// a shared machine then falls on both sides alike, and the best of the iterations
// is the figure least disturbed by it. The row's time is a and b together.

#include "foundation/BVectorStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace vexil::bench {

// The seconds run() takes, by the steady clock.
template <class Run>
double SecondsOf(Run&& run)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// prepare, when given, runs untimed before a in each iteration (a fresh output, say).
template <class A, class B, class Prepare = void (*)()>
void RunAlternated(benchmark::State& state, const std::string& aName, A&& a, const std::string& bName, B&& b,
                   Prepare&& prepare = [] {})
{
    double bestA = 1e300, bestB = 1e300;
    for (auto _ : state)
    {
        prepare();
        const double ta = SecondsOf(a);
        const double tb = SecondsOf(b);
        bestA = std::min(bestA, ta);
        bestB = std::min(bestB, tb);
        state.SetIterationTime(ta + tb);
    }
    state.counters[aName + "_ms"] = bestA * 1e3;
    state.counters[bName + "_ms"] = bestB * 1e3;
    state.counters["ratio"] = bestA / bestB;
}

// A document's first save (into a fresh output stream, as a first save has) against
// a warm one (into the stream of the save before), alternated; write(stream) writes
// the whole document from the stream's start. The fresh streams are made and freed
// untimed.
template <class Write>
void RunFirstOverWarmSave(benchmark::State& state, Write&& write)
{
    BVectorStream warm;
    write(warm);
    std::unique_ptr<BVectorStream> fresh;
    RunAlternated(
        state, "first",
        [&] {
            write(*fresh);
            benchmark::DoNotOptimize(fresh->GetData().items.data());
        },
        "warm",
        [&] {
            write(warm);
            benchmark::DoNotOptimize(warm.GetData().items.data());
        },
        [&] { fresh = std::make_unique<BVectorStream>(); });
    state.counters["MB"] = double(warm.GetLength()) / 1e6;
}

// A document's first save into a file against a warm one, both through the save the
// user starts, alternated with the floor of such a save: the same bytes put into a
// file with one write call and made durable the same way. resetFirst runs untimed
// before each first save and gives the process back the state a first save finds;
// save() saves the whole document; oneWrite() writes its bytes at once. Counters:
// each side's best in milliseconds, "ratio" first over warm, and the two saves over
// the one write.
template <class Reset, class Save, class OneWrite>
void RunFirstOverWarmFileSave(benchmark::State& state, Reset&& resetFirst, Save&& save, OneWrite&& oneWrite)
{
    save();
    double bestFirst = 1e300, bestWarm = 1e300, bestOne = 1e300;
    for (auto _ : state)
    {
        resetFirst();
        const double first = SecondsOf(save);
        const double warm = SecondsOf(save);
        const double one = SecondsOf(oneWrite);
        bestFirst = std::min(bestFirst, first);
        bestWarm = std::min(bestWarm, warm);
        bestOne = std::min(bestOne, one);
        state.SetIterationTime(first + warm + one);
    }
    state.counters["first_ms"] = bestFirst * 1e3;
    state.counters["warm_ms"] = bestWarm * 1e3;
    state.counters["one_write_ms"] = bestOne * 1e3;
    state.counters["ratio"] = bestFirst / bestWarm;
    state.counters["first_over_one_write"] = bestFirst / bestOne;
    state.counters["warm_over_one_write"] = bestWarm / bestOne;
}

} // namespace vexil::bench

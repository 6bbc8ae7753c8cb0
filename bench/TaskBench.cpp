// The costs a worker's inner loop pays: a poll of an empty command queue (once
// per ticker in a scan), a message round trip, and an uncontended scoped lock.

#include "foundation/BMPQueue.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/MPDuration.h"
#include "foundation/StSemaphoreLock.h"

#include <benchmark/benchmark.h>

static void BM_PollEmptyQueue(benchmark::State& state)
{
    BMPQueue queue;
    intptr_t code = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.Poll(&code));
}
BENCHMARK(BM_PollEmptyQueue);

static void BM_NotifyThenWait(benchmark::State& state)
{
    BMPQueue queue;
    intptr_t code = 0;
    for (auto _ : state) {
        queue.Notify(2222);
        benchmark::DoNotOptimize(queue.Wait(&code, nullptr, nullptr, vexil::kDurationForever));
    }
}
BENCHMARK(BM_NotifyThenWait);

static void BM_ScopedLock(benchmark::State& state)
{
    BMPSemaphore semaphore;
    for (auto _ : state) {
        StSemaphoreLock lock(semaphore);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScopedLock);

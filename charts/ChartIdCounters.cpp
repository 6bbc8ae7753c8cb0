/*
 * Hands out ids from atomic counters held by the process context. Taking an id reads and advances
 * in one step, so two threads cannot receive the same one; relaxed order is enough because the
 * counters guard no other data.
 */
#include "charts/ChartIdCounters.h"

#include "foundation/ProcessContext.h"

#include <atomic>

namespace {

struct ChartIdCounters
{
    std::atomic<int32_t> lineStudy{1};
    std::atomic<int32_t> textItem{1};
    std::atomic<int32_t> yAxis{1};
};

ChartIdCounters& Counters()
{
    return vexil::ProcessContext::Current().Get<ChartIdCounters>();
}

// A failed exchange reloads current, so the loop compares again with what another thread stored.
// With the counter at 5, next 9 makes it 9 and next 3 leaves it.
void Raise(std::atomic<int32_t>& counter, int32_t next)
{
    int32_t current = counter.load(std::memory_order_relaxed);
    while (current < next && !counter.compare_exchange_weak(current, next, std::memory_order_relaxed))
    {
    }
}

} // namespace

namespace vexil {

int32_t TakeLineStudyId() { return Counters().lineStudy.fetch_add(1, std::memory_order_relaxed); }
int32_t TakeTextItemId() { return Counters().textItem.fetch_add(1, std::memory_order_relaxed); }
int32_t TakeYAxisId() { return Counters().yAxis.fetch_add(1, std::memory_order_relaxed); }

int32_t PeekLineStudyId() { return Counters().lineStudy.load(std::memory_order_relaxed); }
int32_t PeekTextItemId() { return Counters().textItem.load(std::memory_order_relaxed); }
int32_t PeekYAxisId() { return Counters().yAxis.load(std::memory_order_relaxed); }

void RaiseLineStudyId(int32_t next) { Raise(Counters().lineStudy, next); }
void RaiseTextItemId(int32_t next) { Raise(Counters().textItem, next); }

} // namespace vexil

/*
 * Hands out running content ids from one process-wide atomic counter and streams the records that
 * carry them. Reading a record leaves the counter alone, so RaiseContentIdCounter has to be called
 * for ids that were read.
 */
#include "charts/CChartWindowContentRec.h"

#include "foundation/BStream.h"
#include "foundation/ProcessContext.h"

#include <atomic>
#include <climits>

namespace {

// Atomic: the upgrade makes contents on its own thread while windows make theirs.
struct ContentIdCounter
{
    std::atomic<int32_t> value{1};
};

ContentIdCounter& Counter()
{
    return vexil::ProcessContext::Current().Get<ContentIdCounter>();
}

} // namespace

namespace vexil {

int32_t TakeContentId()
{
    // fetch_add returns the old value, so 1 is added again to match the new counter: 1 gives id 2.
    return Counter().value.fetch_add(1, std::memory_order_relaxed) + 1;
}

void RaiseContentIdCounter(int32_t storedId)
{
    // The successor of this id would overflow int32.
    if (storedId == INT32_MAX)
        return;
    std::atomic<int32_t>& counter = Counter().value;
    int32_t current = counter.load(std::memory_order_relaxed);
    // A failed exchange reloads current, so the test runs again on a fresh value. With the counter
    // at 3, a stored 7 makes it 8 and the next new id 9.
    while (storedId >= current && !counter.compare_exchange_weak(current, storedId + 1, std::memory_order_relaxed))
    {
    }
}

int32_t PeekContentIdCounter()
{
    return Counter().value.load(std::memory_order_relaxed);
}

} // namespace vexil

CChartWindowContentRec::CChartWindowContentRec(const CTickerID& ticker)
    : name(ticker.GetTicker()), ticker(ticker), id(vexil::TakeContentId())
{
}

void CChartWindowContentRec::StreamOut(BStream& stream) const
{
    name.StreamOut(stream);
    ticker.StreamOut(stream);
    stream.WriteBytes(&flag, 1);
    stream.WriteLong(value);
    stream.WriteLong(id);
}

void CChartWindowContentRec::StreamIn(BStream& stream)
{
    name.StreamIn(stream);
    ticker.StreamIn(stream);
    stream.ReadBytes(&flag, 1);
    value = stream.ReadLong();
    id = stream.ReadLong();
}

#include "charts/CChartWindowContentRec.h"

#include "foundation/BStream.h"
#include "foundation/ProcessContext.h"

namespace {

struct ContentIdCounter
{
    int32_t value = 1;
};

ContentIdCounter& Counter()
{
    return vexil::ProcessContext::Current().Get<ContentIdCounter>();
}

} // namespace

namespace vexil {

int32_t TakeContentId()
{
    return ++Counter().value;
}

void RaiseContentIdCounter(int32_t storedId)
{
    int32_t& counter = Counter().value;
    if (storedId >= counter && storedId < INT32_MAX)
        counter = storedId + 1;
}

int32_t PeekContentIdCounter()
{
    return Counter().value;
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

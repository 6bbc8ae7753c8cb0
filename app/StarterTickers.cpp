/*
 * Fills the starter ticker set from the compiled-in table on first use and keeps it in the current
 * process context, where a non-empty set marks the filling as done.
 */
#include "app/StarterTickers.h"

#include "app/StarterDataGenerator.h"
#include "foundation/ProcessContext.h"

namespace {

struct StarterTickerSet
{
    BVectorSorted<CTickerID> tickers;
};

} // namespace

const BVectorSorted<CTickerID>& GetStarterTickers()
{
    BVectorSorted<CTickerID>& tickers = vexil::ProcessContext::Current().Get<StarterTickerSet>().tickers;
    if (tickers.size() > 0)
        return tickers;
    for (const vexil::StarterTickerEntry& entry : vexil::kStarterTickerTable)
        tickers.Insert(MakeTickerIDFromText(BCFString(entry.ticker), entry.type));
    return tickers;
}

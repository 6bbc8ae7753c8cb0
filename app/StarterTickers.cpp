#include "app/StarterTickers.h"

#include "foundation/ProcessContext.h"

namespace {

constexpr int16_t kStock = 1;
constexpr int16_t kIndex = 3;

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
    tickers.Insert(MakeTickerIDFromText(BCFString("AAPL"), kStock));
    tickers.Insert(MakeTickerIDFromText(BCFString("SPX"), kIndex));
    static constexpr const char* kStocks[] = {"AA",  "AIG", "AXP", "BA",   "C",   "CAT", "DD",  "DIS",
                                              "GE",  "GM",  "HD",  "HON",  "HPQ", "IBM", "INTC", "JNJ",
                                              "JPM", "KO",  "MCD", "MMM",  "MO",  "MRK", "MSFT", "PFE",
                                              "PG",  "T",   "UTX", "VZ",   "WMT", "XOM"};
    for (const char* ticker : kStocks)
        tickers.Insert(MakeTickerIDFromText(BCFString(ticker), kStock));
    return tickers;
}

#pragma once
// Charts and listed quote files of a temporary data tree for the kinds that read other
// tickers: dated rows in plain units, a chart of them, and a fixture that writes them
// as the quote file of a ticker.

#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileWriteHandle.h"
#include "tests/indicators/engine/KernelTestSeries.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <vector>

namespace vexil::test {

// Weekdays of January 2005 at midnight: the 3rd is a Monday.
inline uint32_t Jan(int day)
{
    return kJan3 + uint32_t(day - 3) * 86400u;
}

struct DatedPrices
{
    uint32_t date;
    Prices prices;
};

inline CQuoteLineRec LineOf(const DatedPrices& row)
{
    CQuoteLineRec line;
    line.date = row.date;
    line.open = BPrice::FromDouble(row.prices.open);
    line.high = BPrice::FromDouble(row.prices.high);
    line.low = BPrice::FromDouble(row.prices.low);
    line.close = BPrice::FromDouble(row.prices.close);
    line.volume = BPrice::FromDouble(row.prices.volume);
    line.openInterest = BPrice::FromDouble(row.prices.openInterest);
    return line;
}

// A chart series of the rows, whole range valid, zero-is-missing set.
inline CIndicatorData Chart(const std::vector<DatedPrices>& rows, int16_t periodicity = kPeriodicityDaily)
{
    CIndicatorData data;
    for (const DatedPrices& row : rows)
        data.series.GetLines().items.push_back(LineOf(row));
    data.SetWholeSeries(periodicity);
    return data;
}

class QuoteKindTest : public QuoteDatabaseTest
{
protected:
    // A listed ticker whose quote file holds the rows.
    void AddQuotes(const char* ticker, int16_t secType, const std::vector<DatedPrices>& rows)
    {
        CQFileRec spec;
        spec.ticker = Ticker(ticker, secType);
        QFileReadCache::GetQFileReadCache().CreateQuoteFile(spec);
        CVadovuRurozeRec record;
        record.InitFromTickerID(spec.ticker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        QFileWriteHandle writer(spec.ticker);
        for (const DatedPrices& row : rows)
            writer.GetFile().lines.InsertLine(LineOf(row));
    }
};

} // namespace vexil::test

/*
 * Turns a fixed table of ten series into settings records for quote files, and requests a file for
 * each chosen series that is not listed yet. One index runs through it all: choice i, table row i
 * and the record made from it are the same series, so rows cannot be reordered without the flags.
 */
#include "quotes/MarketDataQuoteFiles.h"

#include "foundation/BCFString.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"

#include <algorithm>
#include <cstring>

namespace vexil {

namespace {

constexpr std::array<const char*, 4> kAdvanceDecline{"Advance", "Decline", "Unch", "Total"};
constexpr std::array<const char*, 4> kVolume{"Up", "Down", "Total", ""};
constexpr std::array<const char*, 4> kHighLow{"Highs", "Lows", "", ""};

constexpr std::array<MarketDataSeries, kMarketDataSeriesCount> kSeries{{
    {1000, "NYSE A/D", "NYSE Advance-Decline Data", kAdvanceDecline},
    {1001, "NYSE VOL", "NYSE Volume Data", kVolume},
    {1002, "NYSE H/L", "NYSE High-Low Data", kHighLow},
    {1100, "NASD A/D", "NASDAQ Advance-Decline Data", kAdvanceDecline},
    {1101, "NASD VOL", "NASDAQ Volume Data", kVolume},
    {1102, "NASD H/L", "NASDAQ High-Low Data", kHighLow},
    {1200, "AMEX A/D", "AMEX Advance-Decline Data", kAdvanceDecline},
    {1201, "AMEX VOL", "AMEX Volume Data", kVolume},
    {1202, "AMEX H/L", "AMEX High-Low Data", kHighLow},
    {1300, "PUT/CALL", "OEX Put/Call Data", {"Put Vol", "Call Vol", "Put OI", "Call OI"}},
}};

// The names are plain ASCII well within a field's 25 bytes.
void StoreFieldName(FieldNameBytes& field, const char* text)
{
    // The first byte holds the length, so the text gets one byte less than the field. "Up" is
    // stored as 2, 'U', 'p' and then zeros.
    const size_t length = std::min(std::strlen(text), field.size() - 1);
    field = {};
    field[0] = uint8_t(length);
    std::memcpy(field.data() + 1, text, length);
}

} // namespace

const std::array<MarketDataSeries, kMarketDataSeriesCount>& GetMarketDataSeries()
{
    return kSeries;
}

CQFileRec MakeMarketDataSpec(int32_t index)
{
    // at() throws std::out_of_range outside 0..9; a negative index becomes a huge size_t and fails
    // the same way.
    const MarketDataSeries& series = kSeries.at(size_t(index));
    CQFileRec spec;
    spec.ticker.Set(MakeTickerSymbol(BCFString(series.ticker)), kMarketDataSecType);
    spec.SetName(BCFString(series.name));
    spec.namedFieldCount = 4;
    spec.decimalPlaces = kDefaultDecimalPlaces;
    spec.columnBits = 0;
    for (size_t i = 0; i < series.fieldNames.size(); ++i)
        StoreFieldName(spec.fieldNames[i], series.fieldNames[i]);
    return spec;
}

int32_t CreateMarketDataQuoteFiles(const MarketDataChoices& choices)
{
    int32_t posted = 0;
    for (int32_t i = 0; i < kMarketDataSeriesCount; ++i)
    {
        if (!choices[size_t(i)])
            continue;
        const CQFileRec spec = MakeMarketDataSpec(i);
        if (CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(spec.ticker))
            continue;
        CQuotesDBProcessor::CreateQuoteFile(spec, nullptr);
        // Counts requests, not finished files: three chosen series of which one is already listed
        // give 2.
        ++posted;
    }
    return posted;
}

} // namespace vexil

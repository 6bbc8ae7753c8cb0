// Feeds arbitrary bytes as a captured reply of the quote service and reads every
// line the way the session does: fields, symbol, date and values, market-data and
// index rules, option symbols.

#include "download/CaptureLines.h"
#include "foundation/BTextParserFixedWidths.h"
#include "foundation/ProcessContext.h"
#include "quotes/CQuoteLineRec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for every later one, so the runs share one context.
    static vexil::ProcessContext context;
    using namespace vexil::download;
    BVector<char> bytes;
    bytes.items.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    // An empty vector's data() may be null, so empty input takes a default-built string instead.
    BTextParserFixedWidths parser(bytes.items.empty() ? BCFString() : BCFString::FromMacRoman(std::string_view(
                                                                          bytes.items.data(), bytes.items.size())),
                                  8, kStandardWidths, nullptr);
    while (parser.NextRecord(true))
    {
        const LStr255& field = parser.fields[0];
        // The first byte holds the length, so the text starts one past it; the view points into
        // the parser's field and copies nothing.
        const std::string_view line(reinterpret_cast<const char*>(field.ConstTextPtr() + 1), field.Length());
        CaptureFields fields;
        (void)SplitCaptureLine(line, line.size() > kLongLineAbove ? kLongWidths : kStandardWidths, fields);
        const BCFString symbol = ServiceOptionSymbolToTicker(BCFString::FromMacRoman(fields[0]));
        (void)GuessCaptureSecType(symbol.ToMacRoman());
        // Shorter lines have still had their fields split and symbol mapped; only the value steps
        // below need this length.
        if (line.size() < kShortestReplyLine)
            continue;
        CQuoteLineRec quote;
        (void)ParseCaptureValues(line, quote);
        // Copied before either rule runs, so index rounding and market-data conversion both start
        // from the same parsed values.
        CQuoteLineRec index = quote;
        RoundIndexPrices(index);
        ConvertMarketDataLine(quote, symbol);
        (void)MakeRequestLine(symbol, BDate(quote.date), BDate(quote.date));
    }
    return 0;
}

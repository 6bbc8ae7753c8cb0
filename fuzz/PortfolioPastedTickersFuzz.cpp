// Feeds arbitrary text to the reader of tickers pasted from another program:
// every security it answers has a ticker of 1 to 17 upper-case characters.

#include "portfolio/PortfolioPastedTickers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const BCFString text = BCFString::FromMacRoman(std::string_view(reinterpret_cast<const char*>(data), size));
    const vexil::PastedTickerRules rules{[](const CTickerID&) { return int16_t(1); },
                                         [](const CTickerID& ticker) { return ticker.GetSecType() != 0; }};
    for (const CTickerID& ticker : vexil::ParsePastedTickers(text, rules)) {
        const std::string_view shown = ticker.GetTickerView();
        if (shown.empty() || shown.size() > 17)
            std::abort();
        for (char c : shown)
            if (c >= 'a' && c <= 'z')
                std::abort();
    }
    return 0;
}

// Feeds arbitrary text to the quote editor's paste reader: it must give lines with
// a date each, in date order and one per date, never crash or read past the text.
// What it gives is copied as the editor copies lines and pasted again, which must
// give no more lines than were copied.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "fuzz/FuzzDataFolder.h"
#include "fuzz/FuzzText.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/QuoteClipboardText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Pastes longer than this add nothing but time.
constexpr size_t kMaxUnits = 1 << 16;

} // namespace

// The date order and the price markers are preferences of a process context.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    return 0;
}

// The first byte chooses how the rest reads as text (see TextUnits).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CQuoteLineVector pasted =
        vexil::ParseQuoteLinesText(BCFString(vexil::fuzz::TextUnits(data, size, kMaxUnits)));
    for (int32_t i = 0; i < pasted.GetCount(); ++i) {
        if (pasted[i].date == 0 || (i > 0 && pasted[i - 1].date >= pasted[i].date))
            std::abort();
    }
    const BCFString copied = vexil::FormatQuoteLinesText(BVector<CQuoteLineRec>(pasted.items, 1));
    const CQuoteLineVector again = vexil::ParseQuoteLinesText(copied);
    if (again.GetCount() > pasted.GetCount())
        std::abort();
    return 0;
}

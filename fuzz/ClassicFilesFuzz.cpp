// Feeds arbitrary bytes to every reader of the older product's files: each either
// reads its record or refuses the bytes with a BException, and never reads or
// allocates past what the bytes can hold. The first byte picks the reader.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "upgrade/FBClassicChartFile.h"
#include "upgrade/FBClassicFormulaFiles.h"
#include "upgrade/FBClassicListFiles.h"
#include "upgrade/FBClassicPortfolioFile.h"
#include "upgrade/FBClassicQuoteFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    BDataStream in;
    in.SetReadOnlyBuffer(data + 1, int32_t(size - 1));
    try
    {
        switch (data[0] % 9) {
        case 0: { FB::QuoteFile file(in); break; }
        case 1: FB::ChartFile().StreamIn(in); break;
        case 2: FB::ChartSuiteFile().StreamIn(in); break;
        case 3: FB::PortfolioFile().StreamIn(in, (data[0] & 0x80) != 0); break;
        case 4: FB::HolidaysFile().StreamIn(in); break;
        case 5: {
            std::vector<FB::mapEntry> entries;
            ReadClassicMappings(entries, in);
            break;
        }
        case 6: FB::CustomIndicatorFile().StreamIn(in); break;
        case 7: FB::ScanFile().StreamIn(in); break;
        default: FB::TradingSystemFile().StreamIn(in); break;
        }
    }
    catch (const BException&)
    {
    }
    if (in.GetPosition() > in.GetLength())
        __builtin_trap();
    return 0;
}

// Feeds arbitrary bytes to the quote-file reader: it must read or throw BException,
// never crash or allocate beyond what the bytes can hold; what it reads is in order.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "quotes/CQuoteFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    try
    {
        CQuoteFile file;
        file.StreamIn(stream);
        const CQuoteLineVector& lines = file.lines.GetLines();
        for (size_t i = 1; i < lines.items.size(); ++i)
            if (!(lines.items[i - 1].date < lines.items[i].date))
                std::abort();
    }
    catch (const BException&)
    {
    }
    return 0;
}

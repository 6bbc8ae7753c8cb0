// Feeds arbitrary bytes to the 'VXLv' view reader: it must read or throw
// BException, never crash or allocate beyond what the bytes can hold.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "portfolio/PortfolioViewFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    try {
        const vexil::PortfolioView view = vexil::ReadPortfolioView(stream);
        (void)view;
    } catch (const BException&) {
    }
    return 0;
}

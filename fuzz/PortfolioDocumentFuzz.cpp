// Feeds arbitrary bytes to the 'VXLp' reader and the window state after it:
// they must read or throw BException, never crash or allocate beyond what the
// bytes can hold. What is read is written again.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/CPortfolioWindowStateRec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CPortfolioDocRec doc;
    CPortfolioWindowStateRec state;
    try {
        doc.StreamIn(stream);
        state.StreamIn(stream);
    } catch (const BException&) {
    }
    BVectorStream out;
    doc.StreamOut(out, vexil::kPortfolioFileType);
    state.StreamOut(out);
    return 0;
}

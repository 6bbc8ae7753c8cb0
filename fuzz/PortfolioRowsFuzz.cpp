// Feeds arbitrary bytes to the clipboard's row-list reader: a damaged list
// throws BException and adds nothing; a list read is written again.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "portfolio/CPortfolioDocRec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CPortfolioDocRec doc;
    std::vector<int32_t> added;
    try {
        doc.ReadRows(stream, &added);
    } catch (const BException&) {
        if (doc.rowsInUse != 0)
            std::abort();
        return 0;
    }
    BVectorStream out;
    doc.WriteRows(out, added);
    return 0;
}

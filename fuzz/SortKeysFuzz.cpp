// Feeds arbitrary bytes to the stream reader of a list's sort keys: it must read
// the keys or throw BException, never crash or allocate beyond what the bytes can
// hold; what it read must write and read back to the same keys and maximum.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    BBrowserSortKeys keys;
    try {
        keys.StreamIn(stream);
    } catch (const BException&) {
        if (keys.size() != 0)
            std::abort();   // a failed read leaves no keys
        return 0;
    }
    BVectorStream image;
    keys.StreamOut(image);
    image.SetPosition(0);
    BBrowserSortKeys again;
    again.StreamIn(image);
    if (again.items != keys.items || again.GetMaxKeys() != keys.GetMaxKeys())
        std::abort();
    return 0;
}

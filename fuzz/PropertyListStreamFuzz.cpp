// Feeds arbitrary bytes to the embedded property-list reader: a list, null or a
// BException, never a crash or an allocation beyond the bytes; a list read must
// write and read back to a list again.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "foundation/PropertyListStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    vexil::PrefRef list;
    try {
        list = StreamInPropertyList(stream);
    } catch (const BException&) {
        return 0;
    }
    if (!list)
        return 0;
    BVectorStream image;
    StreamOutPropertyList(image, list);
    image.SetPosition(0);
    if (!StreamInPropertyList(image))
        std::abort();
    return 0;
}

// Feeds arbitrary bytes to the reader of a saved window position: it must read the
// 9-byte form or throw BException leaving its outputs alone; what it read must
// write back to the same bytes (any non-zero flag byte as 1).

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "foundation/WindowPosition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    const Rect untouched{1, 2, 3, 4};
    Rect rect = untouched;
    bool zoomed = false;
    try {
        StreamInWindowPosition(stream, rect, zoomed);
    } catch (const BException&) {
        if (size >= 9 || rect.top != 1 || rect.left != 2 || rect.bottom != 3 || rect.right != 4 || zoomed)
            std::abort();
        return 0;
    }
    BVectorStream image;
    StreamOutWindowPosition(image, rect, zoomed);
    const BVector<char>& bytes = image.GetData();
    if (bytes.size() != 9 || std::memcmp(bytes.data(), data, 8) != 0 || uint8_t(bytes[8]) != (data[8] != 0 ? 1 : 0))
        std::abort();
    return 0;
}

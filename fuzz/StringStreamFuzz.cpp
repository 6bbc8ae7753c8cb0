// Feeds arbitrary bytes to the string stream form, counted and whole-stream.

#include "foundation/BCFString.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return 0;
    for (const bool wholeStream : {false, true}) {
        BDataStream stream;
        stream.SetReadOnlyBuffer(data, int32_t(size));
        try {
            while (stream.GetBytesLeft() > 0) {
                BCFString s;
                s.StreamIn(stream, wholeStream);
                // What was read must survive a write and read back unchanged.
                const std::string utf8 = s.ToUTF8();
                if (BCFString::FromUTF8(utf8).ToUTF8() != utf8)
                    __builtin_trap();
                if (wholeStream)
                    break;
            }
        } catch (const BException&) {
        }
    }
    return 0;
}

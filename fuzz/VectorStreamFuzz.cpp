// Feeds arbitrary bytes to every vector stream form, the handle form and the
// nested vector stream. A damaged stream may only throw BException; it must
// never crash, read out of bounds or allocate beyond what the bytes can hold.

#include "foundation/BCFString.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "foundation/VectorStreamForms.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A raw record of the quote line's size for the bulk form.
struct Record56
{
    uint8_t bytes[56];
};

void Run(const uint8_t* data, size_t size, const std::function<void(BStream&)>& read)
{
    BDataStream s;
    s.SetReadOnlyBuffer(data, int32_t(size));
    try {
        read(s);
    } catch (const BException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Run(data, size, [](BStream& s) { std::vector<BCFString> v; StreamInItems(v, s, 0); });
    Run(data, size, [](BStream& s) { std::vector<BCFString> v; StreamInItems(v, s, 1); });
    Run(data, size, [](BStream& s) { std::vector<int32_t> v; StreamInFlipped(v, s); });
    Run(data, size, [](BStream& s) { std::vector<int16_t> v; StreamInFlipped(v, s); });
    Run(data, size, [](BStream& s) { std::vector<uint8_t> v; StreamInFlipped(v, s); });
    Run(data, size, [](BStream& s) { std::vector<Record56> v; StreamInBulk(v, s); });
    Run(data, size, [](BStream& s) {
        Handle h = nullptr;
        s.ReadHandle(&h);
        DisposeHandle(h);
    });
    Run(data, size, [](BStream& s) {
        BVectorStream nested;
        nested.StreamIn(s);
        std::vector<int32_t> v;
        StreamInFlipped(v, nested);
    });
    return 0;
}

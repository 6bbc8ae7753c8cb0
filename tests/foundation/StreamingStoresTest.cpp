#include "foundation/StreamingStores.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every byte arrives, and none beside them changes, whatever the target's alignment
// against the 64-byte blocks and whatever is left over at either end.
TEST(StreamingStoresTest, StreamCopyWritesExactlyTheBytesGiven)
{
    struct Case
    {
        size_t offset, bytes;
    };
    const Case cases[] = {{0, 0}, {0, 64}, {1, 63}, {3, 64}, {5, 200}, {63, 1}, {64, 130}, {17, 1000}};
    std::vector<uint8_t> source(1200);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 7 + 1);
    for (const Case& c : cases) {
        std::vector<uint8_t> target(1300, 0xEE);
        uint8_t* base = target.data() + (64 - reinterpret_cast<uintptr_t>(target.data()) % 64);
        vexil::StreamCopy(base + c.offset, source.data() + 2, c.bytes);
        vexil::StreamFence();
        int32_t wrong = 0;
        for (size_t i = 0; i < target.size(); ++i) {
            const size_t at = size_t(&target[i] - base);
            const bool copied = &target[i] >= base + c.offset && at < c.offset + c.bytes;
            wrong += target[i] != (copied ? source[at - c.offset + 2] : 0xEE);
        }
        EXPECT_EQ(wrong, 0) << c.offset << " " << c.bytes;
    }
}

} // namespace

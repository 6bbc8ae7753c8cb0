#include "scans/BatchExportText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vexil::test {
namespace {

// Writes bytes as the next piece of item, as a worker would.
void Write(BatchExportText& text, int32_t worker, int32_t item, const std::string& bytes, size_t room = 64)
{
    char* limit = nullptr;
    char* out = text.GetRoom(worker, room, &limit);
    ASSERT_GE(size_t(limit - out), bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    text.Commit(worker, item, out + bytes.size());
}

TEST(BatchExportText, ItemsJoinInListOrderWhoeverWroteThem)
{
    BatchExportText text;
    text.Start(2, 4);
    Write(text, 1, 1, "b1");
    Write(text, 0, 0, "a");
    Write(text, 1, 1, "b2");   // goes on where its last piece ended
    Write(text, 0, 2, "dropped");
    text.DropItem(2);
    Write(text, 0, 3, "d");
    text.Finish(4);
    EXPECT_EQ(text.ToString(), "ab1b2d");
    EXPECT_EQ(text.GetSize(), 6u);

    // A run ended early keeps only the items published before the end.
    text.Finish(1);
    EXPECT_EQ(text.ToString(), "a");
}

TEST(BatchExportText, AppendedBytesArriveWhateverTheirAlignment)
{
    BatchExportText text;
    text.Start(1, 1);
    std::string expected;
    // Sizes around the 64-byte lines the copy streams whole, each piece starting
    // where the last one ended.
    for (const size_t size : {0, 1, 15, 63, 64, 65, 127, 200, 1000, 4097}) {
        std::string bytes(size, ' ');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char('a' + (expected.size() + i) % 26);
        text.Append(0, 0, bytes.data(), bytes.size());
        expected += bytes;
    }
    text.Finish(1);
    EXPECT_EQ(text.ToString(), expected);
}

TEST(BatchExportText, ARunsBlocksServeTheNextWhicheverWorkerWrites)
{
    // Pieces of three megabytes take a block each, and the next run's share goes
    // to another worker: it writes into the blocks the first one kept.
    const std::string piece(size_t(3) << 20, 'p');
    BatchExportText text;
    size_t held = 0;
    for (const int32_t worker : {0, 1, 0})
    {
        text.Start(2, 2);
        Write(text, worker, 0, piece, piece.size());
        Write(text, worker, 1, "q" + piece, piece.size() + 1);
        text.Finish(2);
        EXPECT_EQ(text.GetSize(), 2 * piece.size() + 1) << "worker " << worker;
        if (held == 0)
            held = text.GetHeldBytes();
        EXPECT_EQ(text.GetHeldBytes(), held) << "worker " << worker;
    }
    EXPECT_GE(held, 2 * piece.size());
    EXPECT_TRUE(text.ToString() == piece + "q" + piece);
}

TEST(BatchExportText, ANewRunStartsEmptyAndAPieceMaySpanBlocks)
{
    BatchExportText text;
    text.Start(1, 1);
    Write(text, 0, 0, "old");
    text.Finish(1);

    text.Start(1, 2);
    text.Finish(2);
    EXPECT_TRUE(text.IsEmpty());

    text.Start(1, 1);
    Write(text, 0, 0, "x");
    // Asking for more room than any block holds moves on to a larger block.
    const size_t large = size_t(8) << 20;
    Write(text, 0, 0, "y", large);
    Write(text, 0, 0, "z");
    text.Finish(1);
    int32_t pieces = 0;
    text.ForEachPiece([&pieces](std::string_view) { ++pieces; });
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(text.ToString(), "xyz");
}

} // namespace
} // namespace vexil::test

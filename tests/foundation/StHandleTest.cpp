/*
 * Exercises StHandle through copying, self-assignment, streaming and sorting, then checks what the
 * alias functions give for bytes they cannot resolve. HandleOf turns a byte list into a handle and
 * BytesOf reads one back, so the tests can compare contents apart from handle identity.
 */
#include "foundation/StHandle.h"

#include "FileTestTools.h"
#include "containers/BVectorSorted.h"
#include "foundation/AliasRecord.h"
#include "foundation/BVectorStream.h"

#include <cstring>

using vexil::test::Bytes;

namespace
{
class StHandleTest : public vexil::test::FileTest
{
};

Handle HandleOf(const Bytes& bytes)
{
    Handle h = NewHandle(Size(bytes.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(HandleBytes(h), bytes.data(), bytes.size());
    return h;
}

// Null and zero-size handles both come back as empty Bytes, so a test that must tell them apart
// also checks IsNull.
Bytes BytesOf(Handle h)
{
    return h ? Bytes(HandleBytes(h), HandleBytes(h) + GetHandleSize(h)) : Bytes();
}
} // namespace

TEST_F(StHandleTest, CopiesDuplicateAndNullStaysNull)
{
    StHandle null(nullptr, true);
    StHandle nullCopy(null);
    EXPECT_TRUE(nullCopy.IsNull());

    StHandle held(HandleOf({1, 2, 3}), false);
    StHandle copy(held);
    EXPECT_NE(copy.Get(), held.Get());
    EXPECT_EQ(BytesOf(copy.Get()), (Bytes{1, 2, 3}));

    const Handle before = held.Get();
    StHandle& self = held; // through a reference, so the compiler lets the self-assignment stand
    held = self;
    EXPECT_EQ(held.Get(), before);
    held.AssignCopy(held.Get()); // its own handle: replaced by a copy, the old one freed
    EXPECT_EQ(BytesOf(held.Get()), (Bytes{1, 2, 3}));
}

TEST_F(StHandleTest, StreamForm)
{
    const struct
    {
        Bytes contents;
        bool null;
        Bytes stream;
    } cases[] = {
        {{}, true, {0xFF, 0xFF, 0xFF, 0xFF}},                       // size -1: no handle
        {{7, 8, 9}, false, {0x00, 0x00, 0x00, 0x03, 7, 8, 9}},       // size 3, then the bytes
        {{}, false, {0x00, 0x00, 0x00, 0x00}},                        // an empty handle
    };
    for (const auto& c : cases)
    {
        StHandle h(c.null ? nullptr : HandleOf(c.contents), false);
        BVectorStream out;
        h.StreamOut(out);
        EXPECT_EQ(Bytes(out.GetData().begin(), out.GetData().end()), c.stream);
        out.SetPosition(0);
        // Starts with a byte of its own, so StreamIn has to replace or drop it; a leftover 5 would
        // show in the comparison below.
        StHandle back(HandleOf({5}), false);
        back.StreamIn(out);
        EXPECT_EQ(back.IsNull(), c.null);
        EXPECT_EQ(BytesOf(back.Get()), c.contents);
    }
}

TEST_F(StHandleTest, AliasesOrderByTargetPathIgnoringCase)
{
    StHandle beta(vexil::NewAliasRecordHandle(Put("beta/file")), false);
    StHandle alpha(vexil::NewAliasRecordHandle(Put("Alpha/file")), false);
    BVectorSorted<StHandle> sorted;
    // beta goes in first, so finding Alpha/file at index 0 shows that insertion order did not
    // decide.
    sorted.Insert(beta);
    sorted.Insert(alpha);
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_TRUE(GetAliasTargetPath(sorted[0].Get()).HasSuffix(BCFString("Alpha/file")));
    // Only the ordering ignores case: a path spelled in other case than the file put above must
    // give no alias.
    EXPECT_TRUE(StHandle(vexil::NewAliasRecordHandle(Root() / "ALPHA" / "FILE"), false).IsNull());
}

TEST_F(StHandleTest, ForeignAliasBytesResolveToNothing)
{
    StHandle old(HandleOf({0, 0, 0, 0, 'a', 'l', 'i', 's'}), false);
    EXPECT_TRUE(ResolveAliasToFSRef(old.Get()).empty());
    EXPECT_TRUE(GetAliasTargetPath(old.Get()).GetLength() == 0);
}

// Text items: the stored form, equality, assignment and the inspector's menus.
#include "charts/CChartTextItem.h"
#include "charts/ChartIdCounters.h"
#include "charts/TextItemMenus.h"
#include "foundation/EventTarget.h"
#include "foundation/MenuModel.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using TextItemTest = TestEnvironment;

// Spells out the stored form of a default item field by field, in stream order. The id is the only
// part that varies, so a caller can pass in the one its item was given.
Bytes DefaultTextItemBytes(int32_t id)
{
    return ByteWriter()
        .I32(1).I32(id)                            // version, id
        .U8(1).U8(0)                               // text shown, symbol shown
        .Text("BUY")
        .I32(2).I32(6).I32(12)                     // no enclosure, no pointer, 12 points
        .U8(1).Rgba(1, 1, 1, 1).Rgba(0, 0, 0, 1)   // text colour set, text colour
        .U8(1).Rgba(0, 0, 0, 1).Rgba(1, 1, 1, 1)   // fill
        .U8(1).Grey(0.4f).Grey(0.6f)               // frame
        .U16(0x2191).I32(14).Grey(0.7f).Grey(0.3f) // up arrow, 14 points, its colour
        .I32(1)                                    // symbol above
        .U8(1).U32(0).F64(0).I32(0)                // anchored, date, price, reserved
        .F32(0).F32(0)                             // offsets
        .Zeros(240)
        .bytes;
}

TEST_F(TextItemTest, DefaultItemIs435Bytes)
{
    const CChartTextItem item(nullptr);
    const Bytes expected = DefaultTextItemBytes(item.id);
    ASSERT_EQ(expected.size(), 435u);
    EXPECT_EQ(Written([&](BStream& s) { item.StreamOut(s); }), expected);

    // With true as the last argument, the item read back equals the one written. With false, the
    // stored id 77 is dropped and the next id from the counter is used.
    BVectorStream kept = StreamOf(expected);
    EXPECT_TRUE(CChartTextItem(kept, nullptr, true).IsEqual(item));
    BVectorStream fresh = StreamOf(DefaultTextItemBytes(77));
    // Peeked before the item is built, because building it uses up this id.
    const int32_t next = PeekTextItemId();
    CChartTextItem read(fresh, nullptr, false);
    EXPECT_EQ(read.id, next);
}

TEST_F(TextItemTest, EqualityAndAssignment)
{
    // Declared before the items, so it outlives them and their pointers to it.
    QueuedEventTarget target;
    CChartTextItem a(nullptr);
    CChartTextItem b(a);
    b.eventTarget = &target;
    b.text = BCFString("buy");
    // Neither the event target nor the case of the text counts as a difference, so the assignment
    // below reports that nothing changed.
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.AssignFrom(b, false));

    b.enclosure = kEnclosureRectangle;
    b.date = 1234;
    b.xOffset = 5.5f;
    EXPECT_TRUE(a.AssignFrom(b, true));
    EXPECT_EQ(a.enclosure, kEnclosureRectangle);
    // The date and offset keep their old values although b's differ, while the enclosure and the
    // event target are taken over.
    EXPECT_EQ(a.date, 0u);
    EXPECT_EQ(a.xOffset, 0.0f);
    EXPECT_EQ(a.eventTarget, &target);
}

TEST_F(TextItemTest, StyleMenu)
{
    MenuModel menu;
    BuildTextItemStyleMenu(menu);
    // Menu positions count from 1. The count is asserted first because the items at 1 and 7 are
    // dereferenced below.
    ASSERT_EQ(menu.GetCount(), 10);
    CChartTextItem item(nullptr);
    item.pointer = kPointerDown;
    EXPECT_FALSE(ApplyTextItemStyleMenuChoice(item, 2));
    EXPECT_EQ(item.pointer, kPointerDown);
    MarkTextItemStyleMenu(item, menu);
    EXPECT_TRUE(menu.GetItem(1)->checked);
    EXPECT_TRUE(menu.GetItem(7)->checked);
    // Position 7 stands for the downward pointer. It keeps its check mark but is disabled while
    // the item has no enclosure.
    EXPECT_FALSE(menu.GetItem(7)->enabled);
    EXPECT_TRUE(ApplyTextItemStyleMenuChoice(item, 4));
    // Applying a choice changes only the item, which is all it is given, so the menu has to be
    // marked again to follow.
    MarkTextItemStyleMenu(item, menu);
    EXPECT_TRUE(menu.GetItem(7)->enabled);
}

TEST_F(TextItemTest, SymbolMenu)
{
    MenuModel menu;
    for (const char16_t* text : {u"\u2190", u"\u2193", u"ab", u"*"})
        menu.AppendItem(BCFString(std::u16string(text)));
    CChartTextItem item(nullptr);
    EXPECT_EQ(FindSymbolMenuItem(menu, 0x2193), 2);
    // Zero means not found, which is free to use because positions start at 1.
    EXPECT_EQ(FindSymbolMenuItem(menu, 0x2191), 0);
    EXPECT_TRUE(ApplyTextItemSymbolMenuChoice(item, menu, 1));
    EXPECT_EQ(item.symbol, 0x2190);
    EXPECT_EQ(item.symbolSide, kSymbolLeft);
    // The arrow chosen before set both the symbol and its side. The asterisk has no direction, so
    // the side stays left.
    EXPECT_TRUE(ApplyTextItemSymbolMenuChoice(item, menu, 4));
    EXPECT_EQ(item.symbolSide, kSymbolLeft);
    // An entry of more than one character, here "ab", removes the symbol. Choosing it again
    // returns false, as there is nothing left to change.
    EXPECT_TRUE(ApplyTextItemSymbolMenuChoice(item, menu, 3));
    EXPECT_EQ(item.symbol, 0);
    EXPECT_FALSE(ApplyTextItemSymbolMenuChoice(item, menu, 3));
}

} // namespace
} // namespace vexil::test

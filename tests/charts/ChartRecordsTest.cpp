// The chart settings records: byte-exact default forms, round trips, equality and the
// date axis's small rules.
#include "charts/CChartPaneHeadRec.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartSpecsRec.h"
#include "charts/CChartXAxisRec.h"
#include "charts/CChartYAxisRecSpecs.h"
#include "foundation/BUPrefs.h"
#include "foundation/MenuModel.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using ChartRecordsTest = TestEnvironment;

// The byte count is 8 colours of 16 bytes, 128 in all, then two single bytes, and 4 bytes for an
// empty text. A new, dropped or reordered field changes the stored form, and charts already saved
// would no longer read correctly.
TEST_F(ChartRecordsTest, DefaultChartSpecsAre134Bytes)
{
    const Bytes expected = ByteWriter()
                               .Rgba(1, 1, 1, 1)                 // background
                               .Rgba(1, 1, 1, 1)                 // pane background
                               .Rgba(1, 1, 1, 1).Rgba(0, 0, 0, 1)   // text: dark, light
                               .Grey(0.55f).Grey(0.45f)          // frame
                               .Grey(0.1f).Grey(0.9f)            // grid
                               .U8(0)                            // template options
                               .U8(0x3F)                         // heading switches
                               .Text("")                         // chart text
                               .bytes;
    // The expectation's own size is checked first, so a slip in building it is not mistaken for a
    // fault in the record.
    ASSERT_EQ(expected.size(), 134u);
    const CChartSpecsRec specs;
    EXPECT_EQ(Written([&](BStream& s) { specs.StreamOut(s); }), expected);

    // Reading the expected bytes, not the written ones, tests the reader independently of the
    // writer.
    BVectorStream in = StreamOf(ByteWriter().Append(expected).bytes);
    CChartSpecsRec read(in);
    EXPECT_TRUE(read.IsEqual(specs));
}

TEST_F(ChartRecordsTest, DefaultDateAxisIs55Bytes)
{
    // The fields take 8 + 8 + 6 + 1 + 12 + 8 + 12 = 55 bytes, with no padding after the single
    // byte. Prices are stored as doubles scaled by 100,000, so 1.0 is written as 100000 and 5.0 as
    // 500000.
    const Bytes expected = ByteWriter()
                               .I16(4).I16(1).I16(2).I16(-2)   // spacing, periodicity, label choice, range mode
                               .U32(0).U32(0)                  // begin and end dates
                               .I16(0).I16(5).I16(4)           // bars back, gridlines, saved spacing
                               .U8(0)                          // point and figure
                               .I32(0).F64(100000.0)           // box method, box size 1.0
                               .I32(0).I32(3)                  // reversal method, boxes
                               .F64(500000.0).I32(1)           // percent 5.0, price basis
                               .bytes;
    ASSERT_EQ(expected.size(), 55u);
    const CChartXAxisRec axis;
    EXPECT_EQ(Written([&](BStream& s) { axis.StreamOut(s); }), expected);
}

TEST_F(ChartRecordsTest, StoredBarSpacingIsKeptWithinItsBounds)
{
    const struct
    {
        int16_t stored;
        // Stored spacings come back within 1 to 100: 0 and -7 become 1, 250 becomes 100, and both
        // bounds are allowed. Without the lower bound a damaged file could put all bars on one
        // spot.
        int16_t read;
    } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {57, 57}, {100, 100}, {250, 100}};
    for (const auto& c : cases)
    {
        CChartXAxisRec axis;
        axis.barSpacing = c.stored;
        BVectorStream s = StreamOf(Written([&](BStream& out) { axis.StreamOut(out); }));
        EXPECT_EQ(CChartXAxisRec(s).barSpacing, c.read) << c.stored;
    }
}

TEST_F(ChartRecordsTest, PointAndFigureSpacing)
{
    const struct
    {
        int16_t spacing;
        // Switching on multiplies the spacing by four, up to 100: 4 becomes 16, 25 just reaches
        // 100 and 30 would be 120. Because of that limit, dividing by four could not bring 30
        // back, so the old spacing is saved and restored.
        int16_t on;
    } cases[] = {{4, 16}, {25, 100}, {30, 100}};
    for (const auto& c : cases)
    {
        CChartXAxisRec axis;
        axis.barSpacing = c.spacing;
        axis.SetPointAndFigureSpacing(true);
        EXPECT_EQ(axis.barSpacing, c.on);
        EXPECT_EQ(axis.savedBarSpacing, c.spacing);
        axis.SetPointAndFigureSpacing(false);
        EXPECT_EQ(axis.barSpacing, c.spacing);
    }
}

TEST_F(ChartRecordsTest, PeriodicityMenu)
{
    MenuModel menu;
    BuildPeriodicityMenu(menu);
    ASSERT_EQ(menu.GetCount(), 7);
    // A null text marks the separator. It takes a place in the menu, which is why "Calendar" is
    // the seventh item.
    const char* texts[] = {"Daily", "Weekly", "Monthly", "Quarterly", "Yearly", nullptr, "Calendar"};
    for (int32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(menu.GetItem(i)->separator, texts[i] == nullptr) << i;
        if (texts[i])
        {
            EXPECT_EQ(menu.GetItem(i)->text.ToUTF8(), texts[i]);
        }
    }
    // Menu items count from 1 here, while GetItem counts from 0. Item 6 is the separator and gives
    // 0, as do 0 and 8, which lie outside the menu. The same table serves both directions because
    // each valid item equals its periodicity.
    const int16_t periodicity[] = {0, 1, 2, 3, 4, 5, 0, 7, 0};
    for (int32_t item = 0; item <= 8; ++item)
    {
        EXPECT_EQ(PeriodicityFromMenuItem(item), periodicity[item]) << item;
        EXPECT_EQ(MenuItemFromPeriodicity(item), periodicity[item]) << item;
    }
    // Values without a menu text have an empty name.
    EXPECT_TRUE(CChartXAxisRec::GetPeriodicityName(6).GetLength() == 0);
    EXPECT_TRUE(CChartXAxisRec::GetPeriodicityName(0).GetLength() == 0);
}

TEST_F(ChartRecordsTest, ValueAxisSettingsFormAndPreferences)
{
    CChartYAxisRecSpecs specs;
    // The groups take 7 + 20 + 18 + 4 = 49 bytes.
    const Bytes expected = ByteWriter()
                               .I16(999).I16(2).U8(0).I16(1)   // decimals, location, log, range mode
                               .F64(0).I16(2).F64(0).I16(1)    // top pad, its type, maximum, setting word
                               .F64(0).I16(2).F64(0)           // bottom pad, its type, minimum
                               .I16(4).I16(1)                  // grid frequency, style
                               .bytes;
    ASSERT_EQ(expected.size(), 49u);
    EXPECT_EQ(Written([&](BStream& s) { specs.StreamOut(s); }), expected);

    // The preferences are saved after the default form has been checked, since a new record takes
    // its starting values from them. Saving them earlier would change the 49 bytes expected above.
    BUPrefs::SaveShort(BCFString("ChartYALocation"), 1);
    BUPrefs::SaveDouble(BCFString("ChartYAMaxPadAmt"), 2.5);
    CChartYAxisRecSpecs fromPrefs;
    EXPECT_EQ(fromPrefs.location, 1);
    EXPECT_TRUE(fromPrefs.topPad == 2.5);
}

TEST_F(ChartRecordsTest, EqualityIgnoresCaseOfTexts)
{
    CChartSpecsRec a;
    CChartSpecsRec b;
    a.text = BCFString("My Chart");
    b.text = BCFString("MY CHART");
    // Texts that differ in case alone count as equal, so such an edit is no change to code that
    // relies on IsEqual.
    EXPECT_TRUE(a.IsEqual(b));
    // The default switches are 0x3F, so 0x7F differs by a single bit, and that must be enough to
    // make the records unequal.
    b.headingSwitches = 0x7F;
    EXPECT_FALSE(a.IsEqual(b));

    CChartPaneHeadRec head;
    CChartPaneHeadRec other;
    head.customText = BCFString("abc");
    other.customText = BCFString("ABC");
    EXPECT_TRUE(head.IsEqual(other));
}

TEST_F(ChartRecordsTest, PaneSizeEntryIsEightBytes)
{
    // A 4-byte height and a 1-byte flag are followed by three zero bytes, which fill the entry to
    // 8.
    const CChartPaneSizeRec size{0.25f, 1};
    EXPECT_EQ(Written([&](BStream& s) { size.StreamOut(s); }), ByteWriter().F32(0.25f).U8(1).Zeros(3).bytes);
}

} // namespace
} // namespace vexil::test

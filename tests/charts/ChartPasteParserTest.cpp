// The paste parser reads what a copy writes, and refuses bytes that do not read whole.
#include "charts/CChartTextItem.h"
#include "charts/ChartContextMenus.h"
#include "charts/ChartPasteParser.h"
#include "charts/LineStudyKinds.h"
#include "foundation/MenuModel.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using ChartPasteParserTest = ChartTest;

// The parsers take unsigned bytes while the stream holds char, so the whole buffer is copied
// across.
std::vector<uint8_t> BytesOf(const BVectorStream& stream)
{
    const BVector<char>& data = stream.GetData();
    return std::vector<uint8_t>(data.items.begin(), data.items.end());
}

// Works for any record with StreamOut, so the parsers are fed exactly the bytes the record itself
// writes.
template <class Item>
std::vector<uint8_t> Streamed(const Item& item)
{
    BVectorStream stream;
    item.StreamOut(stream);
    return BytesOf(stream);
}

TEST_F(ChartPasteParserTest, EachFlavourReadsBackUnderANewId)
{
    // The unusual scale group 110 and, below, the price 42.25 are there to be recognised, which
    // shows that the values come from the bytes.
    const std::shared_ptr<CIndicator> indicator = MakeScaleGroupIndicator(110);
    const std::vector<uint8_t> specBytes = Streamed(*indicator->GetSpec());
    const std::shared_ptr<CIndicatorSpec> spec = ParsePastedIndicatorSpec(specBytes, false);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->GetTypeCode(), kTestKind);
    EXPECT_EQ(spec->GetScaleGroup(), 110);
    // A paste can land beside its original. Keeping the id would leave two items that a lookup by
    // id could not tell apart.
    EXPECT_NE(spec->id, indicator->GetSpec()->id);

    CHorizontalLineStudy study(nullptr);
    study.prices[0] = BPrice::FromDouble(42.25);
    // The item is parsed without an owner here, so reading and the new id must not depend on one.
    const std::shared_ptr<CLineStudy> pastedStudy = ParsePastedLineStudy(Streamed(study), nullptr);
    ASSERT_NE(pastedStudy, nullptr);
    EXPECT_EQ(pastedStudy->typeCode, FourCharCode("HrzL"));
    EXPECT_TRUE(pastedStudy->prices[0] == 42.25);
    EXPECT_NE(pastedStudy->id, study.id);

    CChartTextItem item(nullptr);
    item.text = BCFString("Breakout");
    const std::shared_ptr<CChartTextItem> pastedItem = ParsePastedTextItem(Streamed(item), nullptr);
    ASSERT_NE(pastedItem, nullptr);
    EXPECT_EQ(pastedItem->text, BCFString("Breakout"));
    EXPECT_NE(pastedItem->id, item.id);
}

// Each proper prefix is tried, from no bytes at all to one byte short. The full length is left out
// because it is valid. A failure prints the length, which points to the field whose end went
// unchecked.
TEST_F(ChartPasteParserTest, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> spec = Streamed(*MakeScaleGroupIndicator(100)->GetSpec());
    CHorizontalLineStudy study(nullptr);
    const std::vector<uint8_t> line = Streamed(study);
    const std::vector<uint8_t> text = Streamed(CChartTextItem(nullptr));
    for (size_t n = 0; n < spec.size(); ++n)
        ASSERT_EQ(ParsePastedIndicatorSpec({spec.begin(), spec.begin() + ptrdiff_t(n)}, false), nullptr) << n;
    for (size_t n = 0; n < line.size(); ++n)
        ASSERT_EQ(ParsePastedLineStudy({line.begin(), line.begin() + ptrdiff_t(n)}, nullptr), nullptr) << n;
    for (size_t n = 0; n < text.size(); ++n)
        ASSERT_EQ(ParsePastedTextItem({text.begin(), text.begin() + ptrdiff_t(n)}, nullptr), nullptr) << n;
}

TEST_F(ChartPasteParserTest, UnknownKindsAndInsaneValuesAreRefused)
{
    // An indicator whose identity names no kind, a study of no kind.
    std::vector<uint8_t> spec = Streamed(*MakeScaleGroupIndicator(100)->GetSpec());
    // Version and id take four bytes each, so the code starts at offset 8. Changing one byte keeps
    // the length right, and the refusal can come from the unknown kind alone.
    spec[8] = 'Z';   // the identity's type code follows version and id
    EXPECT_EQ(ParsePastedIndicatorSpec(spec, false), nullptr);
    CHorizontalLineStudy study(nullptr);
    std::vector<uint8_t> line = Streamed(study);
    line[8] = 'Z';
    EXPECT_EQ(ParsePastedLineStudy(line, nullptr), nullptr);

    CChartTextItem huge(nullptr);
    // From here on the streams are complete and well formed, so a length check cannot catch them.
    // The parser has to judge the values.
    huge.textSize = 1'000'000;
    EXPECT_EQ(ParsePastedTextItem(Streamed(huge), nullptr), nullptr);
    CChartTextItem adrift(nullptr);
    // NaN compares false with every number, so a test for "below the minimum or above the maximum"
    // lets it through. It has to be refused explicitly.
    adrift.xOffset = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ParsePastedTextItem(Streamed(adrift), nullptr), nullptr);
}

TEST_F(ChartPasteParserTest, MenusOfTheChartItems)
{
    MenuModel snap;
    BuildTrendLineSnapMenu(snap);
    ASSERT_EQ(snap.GetCount(), 3);
    // The order matters as well as the content, because commands and texts are compared position
    // by position.
    const OSType commands[] = {FourCharCode("STLH"), FourCharCode("STLL"), FourCharCode("STLC")};
    const char* texts[] = {"High", "Low", "Close"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(snap.GetItem(i)->command, commands[i]);
        EXPECT_EQ(snap.GetItem(i)->text, BCFString(texts[i]));
    }
    EXPECT_EQ(snap.FindCommand(FourCharCode("STLO")), -1);

    // The last two kinds share one menu name. Each name must also build a menu, which keeps the
    // table of names and the builder in step when a kind is added.
    const std::pair<int32_t, const char*> names[] = {{1, "MainHeading CM"}, {10, "XAxis CM"}, {100, "YAxis CM"},
                                                     {1000, "Pane CM"},     {10000, "Plot CM"}, {100000, "PLT CM"},
                                                     {1000000, "PLT CM"}};
    for (const auto& [kind, name] : names) {
        ASSERT_STREQ(GetChartContextualMenuName(kind), name);
        EXPECT_NE(MakeChartContextualMenu(name), nullptr) << name;
    }
    // Kind 0 has no menu and an unknown name builds none. Both give null, so callers have to check
    // before use.
    EXPECT_EQ(GetChartContextualMenuName(0), nullptr);
    EXPECT_EQ(MakeChartContextualMenu("Other CM"), nullptr);
}

} // namespace
} // namespace vexil::test

// Old plots to chart indicators, on hand-made data bytes: which kinds come out,
// how many, and the members the old values land in.

#include "charts/CChartXAxisRec.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/foundation/TestEnvironment.h"
#include "upgrade/ClassicIndicatorConversion.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Each test pokes values into a plot's data bytes, sends them through Convert and looks at the
// resulting specs. The conversion can also write to the shared xAxis, which is new for each test
// because gtest builds a new fixture object every time.
class ClassicIndicatorTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so the base has to be called by hand, and before
        // the kinds are registered.
        TestEnvironment::SetUp();
        RegisterAllIndicatorKinds();
    }

    // The plot's data bytes, zeros unless poked.
    static std::vector<uint8_t> Data(size_t size) { return std::vector<uint8_t>(size, 0); }
    // Stores the value high byte first, as the old data has it: 70 becomes 00 46 and -1 becomes FF
    // FF. The caller must keep at + 1 inside the data, since nothing here grows it.
    static void Poke(std::vector<uint8_t>& data, size_t at, int16_t v)
    {
        data[at] = uint8_t(uint16_t(v) >> 8);
        data[at + 1] = uint8_t(v);
    }

    std::vector<std::shared_ptr<CIndicatorSpec>> Convert(int16_t id, std::vector<uint8_t> data,
                                                         BRGBAColorRec background = kWhite)
    {
        FB::plotInfoRec plot;
        plot.typeId = id;
        plot.data = std::move(data);
        // The null entry makes a missing clear visible: if the conversion only appended, the loop
        // below would call GetSpec through a null pointer.
        std::vector<std::shared_ptr<CIndicator>> made{nullptr};   // emptied first
        ConvertClassicIndicator(made, plot, background, xAxis);
        std::vector<std::shared_ptr<CIndicatorSpec>> specs;
        for (const auto& indicator : made)
            specs.push_back(indicator->GetSpec());
        return specs;
    }
    static std::vector<uint32_t> Codes(const std::vector<std::shared_ptr<CIndicatorSpec>>& specs)
    {
        std::vector<uint32_t> codes;
        for (const auto& spec : specs)
            codes.push_back(uint32_t(spec->identity.typeCode));
        return codes;
    }

    // Convert uses this as a default argument above its declaration, which works because default
    // arguments are looked up in the complete class.
    static constexpr BRGBAColorRec kWhite{1, 1, 1, 1};
    CChartXAxisRec xAxis;
};

TEST_F(ClassicIndicatorTest, KindsAndCounts)
{
    // Gives zeroed data with a single 16-bit word set, for the kinds whose outcome hangs on one
    // mask or selector.
    const auto withWord = [](size_t size, size_t at, int16_t v) {
        auto data = Data(size);
        Poke(data, at, v);
        return data;
    };
    // For 105 the word at 0 is a mask: 0x0A has bits 1 and 3 and gives two averages, while bit 0
    // alone gives none. For 197 the mask is at 32: 6 is bits 1 and 2, so both indicators come out,
    // and 4 is bit 2, so only the second. For 700 the word at 508 is a selector, not a mask: 3
    // gives one indicator of its own and 4 gives none.
    const struct
    {
        int16_t id;
        std::vector<uint8_t> data;
        std::vector<uint32_t> codes;
    } cases[] = {
        {2, {}, {FourCharCode("Clos")}},
        {181, Data(66), {FourCharCode("Clos")}},
        {244, {}, {FourCharCode("Clos")}},
        {15, Data(42), {FourCharCode("Volu")}},
        {105, withWord(258, 0, 0x0A), {FourCharCode("MovA"), FourCharCode("MovA")}},
        {105, withWord(258, 0, 1), {}},
        {197, withWord(80, 32, 6), {FourCharCode("BulP"), FourCharCode("BerP")}},
        {197, withWord(80, 32, 4), {FourCharCode("BerP")}},
        {197, withWord(80, 32, 0), {}},
        {700, withWord(856, 508, 1), {FourCharCode("TSPl")}},
        {700, withWord(856, 508, 2), {FourCharCode("BWav")}},
        {700, withWord(856, 508, 3), {FourCharCode("EqLn")}},
        {700, withWord(856, 508, 4), {}},
        {600, Data(388), {FourCharCode("CstI")}},
        {187, Data(6), {FourCharCode("RSIn")}},   // data cut short: the rest reads as zeros
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // An empty list of codes is a valid result here: a plot with nothing switched on converts
        // to no indicators and does not throw.
        EXPECT_EQ(Codes(Convert(c.id, c.data)), c.codes);
    }
}

TEST_F(ClassicIndicatorTest, MovingAveragesTakeTheirSubRecords)
{
    auto data = Data(258);
    // Bits 1 and 3 switch on the first and third sub-records. These start at 6 and 86, so they lie
    // 40 bytes apart, and the second, at 46, is skipped.
    Poke(data, 0, 0x0A);
    Poke(data, 2, 3);          // shared MA type
    Poke(data, 4, 1);          // shared price field
    Poke(data, 6, 10);         // first sub-record: period
    Poke(data, 8, 2);          // its bar shift
    Poke(data, 86, 30);        // third sub-record: period
    const auto specs = Convert(105, data);
    // An assertion that stops the test, because the lines below index both specs.
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[0]->calcParams.longs[1], 10);
    EXPECT_EQ(specs[1]->calcParams.longs[1], 30);
    // The type and price field are stored once, ahead of the sub-records, and must reach each
    // average made from them.
    EXPECT_EQ(specs[0]->calcParams.longs[2], 3);
    EXPECT_EQ(specs[1]->calcParams.longs[0], 1);
    EXPECT_EQ(specs[0]->shifts[0].barShift, 2);
    // The shift of 2 at offset 8 belongs to the first sub-record alone. The third has its own
    // word, still zero, so a shift leaking from one average to the next would show here.
    EXPECT_EQ(specs[1]->shifts[0].barShift, 0);
}

TEST_F(ClassicIndicatorTest, OscillatorDisplayCodes)
{
    // Converted from all-zero data, this is the baseline for the drop line members that a code
    // without both styles must leave alone.
    const auto defaults = Convert(182, Data(66)).at(0);
    const struct
    {
        int16_t code;
        int32_t displayType;
        bool bothStyles;
    } cases[] = {{5, 4, true}, {16, 3, false}, {0, 1, false}, {33, 1, false}};
    // Code 5 gives display type 4 and draws the line and its drop lines together, 16 gives 3, and
    // 33 ends at 1 just as 0 does.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        auto data = Data(66);
        Poke(data, 2, c.code);
        Poke(data, 4, 20);        // period
        // Old colour channels are 16 bits wide, so -1 is stored as 0xFFFF, the full 65,535, and
        // comes out as 1.0.
        Poke(data, 16, -1);       // line 1: red 1.0
        const auto spec = Convert(182, data).at(0);
        EXPECT_EQ(spec->calcParams.longs[2], c.displayType);
        EXPECT_EQ(spec->calcParams.longs[0], 20);
        const CIndicatorLineRec& line = spec->lines[1];
        EXPECT_EQ(line.lineShown, 1);
        EXPECT_EQ(line.line.colors.light.red, 1.0f);
        if (c.bothStyles)
        {
            EXPECT_EQ(line.dropLinesShown, 1);
            // With both styles on, the one old colour has to be copied to the drop line as well.
            EXPECT_EQ(line.dropLine.colors.light, line.line.colors.light);
        }
        else
        {
            EXPECT_EQ(line.dropLinesShown, defaults->lines[1].dropLinesShown);
            EXPECT_EQ(line.dropLine.colors.light, defaults->lines[1].dropLine.colors.light);
        }
    }
}

TEST_F(ClassicIndicatorTest, PriceFields)
{
    // The old codes are renumbered, not copied: 6 becomes 8 and 9 becomes 11, though 1 stays 1.
    // Codes 0 and 12 end at 4, the same field as code 5.
    const std::pair<int16_t, int32_t> cases[] = {{5, 4}, {0, 4}, {12, 4}, {1, 1}, {6, 8}, {9, 11}};
    for (const auto& [old, field] : cases)
    {
        SCOPED_TRACE(old);
        auto data = Data(80);
        Poke(data, 20, old);
        EXPECT_EQ(Convert(110, data).at(0)->calcParams.longs[0], field);
    }
}

TEST_F(ClassicIndicatorTest, BandLinesEndHiddenWithTheirColours)
{
    auto data = Data(60);
    // The four line records are 8 bytes each from offset 2, with green as their second word, so
    // the pokes land at 4, 12, 20 and 28.
    for (int k = 0; k < 4; ++k)
        Poke(data, size_t(2 + 8 * k + 2), -1);   // line k: green 1.0
    const auto spec = Convert(239, data).at(0);
    ASSERT_GE(spec->lines.GetCount(), 4);
    for (int k = 0; k < 4; ++k)
    {
        // The lines are hidden, yet the colour must still be carried over, so it is there if a
        // line is shown later.
        EXPECT_EQ(spec->lines[k].lineShown, 0);
        EXPECT_EQ(spec->lines[k].line.colors.light.green, 1.0f);
    }
}

TEST_F(ClassicIndicatorTest, ColourGoesToTheBackgroundsSlot)
{
    auto data = Data(80);
    Poke(data, 2, -1);   // colour 0: red 1.0, green and blue 0
    CIndicatorIdentityRec bars;
    bars.typeCode = int32_t(FourCharCode("Bars"));
    // A spec has a light and a dark colour but the old plot only one. These defaults show what the
    // slot that was not chosen must still hold.
    const auto defaults = CreateDefaultIndicator(bars, nullptr, false)->GetSpec();
    const auto onWhite = Convert(1, data, kWhite).at(0);
    // A white background picks the light slot. The old colour has three channels, and the alpha of
    // 1 is supplied by the conversion.
    EXPECT_EQ(onWhite->colors[0].light, (BRGBAColorRec{1, 0, 0, 1}));
    EXPECT_EQ(onWhite->colors[0].dark, defaults->colors[0].dark);
    const auto onBlack = Convert(1, data, BRGBAColorRec{0, 0, 0, 1}).at(0);
    EXPECT_EQ(onBlack->colors[0].dark, (BRGBAColorRec{1, 0, 0, 1}));
    EXPECT_EQ(onBlack->colors[0].light, defaults->colors[0].light);
    // The old bar style 0 is stored as it comes, one below.
    EXPECT_EQ(onWhite->calcParams.longs[2], -1);
}

TEST_F(ClassicIndicatorTest, ReferenceLineAndPointAndFigure)
{
    auto rsi = Data(78);
    Poke(rsi, 32, 70);   // level
    Poke(rsi, 34, 1);    // shown
    Poke(rsi, 38, 2);    // MA type
    const auto spec = Convert(187, rsi).at(0);
    EXPECT_EQ(spec->horzLines[0].level, 70.0);
    EXPECT_EQ(spec->horzLines[0].shown, 1);
    // No byte was poked for the mirror mode, so the conversion must end with 1 here without any
    // help from the data.
    EXPECT_EQ(spec->horzLines[0].mirrorMode, 1);
    EXPECT_EQ(spec->calcParams.longs[4], 2);

    auto pnf = Data(100);
    Poke(pnf, 22, 2);
    const uint8_t half[] = {0x7F, 0x50, 0x00, 0x00};   // 0.5
    std::copy(std::begin(half), std::end(half), pnf.begin() + 24);
    Poke(pnf, 30, 4);
    // This call has to come before the checks below: besides returning the indicator it fills the
    // fixture's xAxis, where the box method, size and reversal end up.
    EXPECT_EQ(Codes(Convert(50, pnf)), std::vector<uint32_t>{FourCharCode("PntF")});
    EXPECT_EQ(xAxis.pointAndFigure, 1);
    EXPECT_EQ(xAxis.pointFigure.boxMethod, 2);
    EXPECT_EQ(xAxis.pointFigure.boxSize, 0.5);
    EXPECT_EQ(xAxis.pointFigure.reversalBoxes, 4);
}

} // namespace
} // namespace vexil::test

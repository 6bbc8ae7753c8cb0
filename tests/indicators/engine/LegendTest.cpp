// Legend texts, value readouts and plot descriptions of the common display types.
#include "indicators/engine/IndicatorLegends.h"

#include "indicators/engine/CIndicatorShiftRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Checks the coloured legend strings and plot defaults that an indicator specification yields on a
// light background. A small test kind fills in parameters, two line colour pairs and one
// horizontal level; the helpers under test turn it into coloured text, which is cut into
// text-and-colour runs and compared with lists of expected runs. Because the background is white,
// a line is expected in the second colour of its pair, made opaque or inverted where the text
// calls for it. Shift texts are compared as plain strings, without a kind or colours.
const BRGBAColorRec kLegendRed{1, 0, 0, 1};
// The alpha of 0.5 separates two results: digits written in this line's colour are expected fully
// opaque, while the "___" swatch keeps the half transparency.
const BRGBAColorRec kLegendBlue{0, 0, 1, 0.5f};
const BRGBAColorRec kGreen{0, 1, 0, 1};
const BRGBAColorRec kOlive{0.5f, 0.5f, 0, 1};
const BRGBAColorRec kLegendGrey{0.25f, 0.25f, 0.25f, 1};
// Light background: the second colour of each pair.
const BRGBAColorRec kBackground = kOpaqueWhite;
const CChartDualRGBARec kTextColors{kOpaqueWhite, kLegendGrey};

// A kind whose parameter text is the common one (mode 1).
class LegendKind : public CIndicatorSpec
{
public:
    LegendKind(int32_t displayType, int32_t period, int32_t maLength)
    {
        // Comes before the assignments so that whatever it initialises cannot overwrite them; the
        // indexing below also relies on two lines and one level being present.
        InitCommon();
        calcParams.longs[vexil::kCalcLongPeriod] = period;
        calcParams.longs[vexil::kCalcLongDisplayType] = displayType;
        calcParams.longs[vexil::kCalcLongMALength] = maLength;
        CIndicatorLineRec::SetColors(lines[0].line, kLegendRed, kLegendBlue);
        CIndicatorLineRec::SetColors(lines[1].line, kGreen, kOlive);
        // Display types 1 to 3 report this level, while the oscillator (type 4) is expected to
        // report 0 instead, so 50 shows which source was used.
        horzLines[0].level = BPrice::FromDouble(50);
    }
    // Takes the background first, whereas MakeParamsText takes the text colours first, so the two
    // arguments change places here.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override
    {
        return MakeParamsText(*this, textColors, background, 1, nullptr);
    }
};

struct ColorRun
{
    std::string text;
    BRGBAColorRec color;
    bool operator==(const ColorRun&) const = default;
};

// The text cut into its runs; neighbouring runs of one colour read as one, since
// appending in the last run's colour may or may not start a run of its own.
std::vector<ColorRun> Runs(const BColorString& text)
{
    std::vector<ColorRun> runs;
    const std::u16string_view units = text.GetText().View();
    size_t at = 0;
    for (const BColorStringRec& run : text.GetRuns())
    {
        // Run lengths count UTF-16 units, so the cut is made before the conversion; offsets into
        // UTF-8 would drift after a non-ASCII character.
        const std::string part = BCFString(std::u16string(units.substr(at, size_t(run.length)))).ToUTF8();
        // With a black main colour, for example, the leading " " and the "14" come back as the
        // single run " 14".
        if (!runs.empty() && runs.back().color == run.color)
            runs.back().text += part;
        else
            runs.push_back({part, run.color});
        at += size_t(run.length);
    }
    return runs;
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, where a run
// reads like "9" (0.5,0.5,0,1).
void PrintTo(const ColorRun& run, std::ostream* os)
{
    *os << '"' << run.text << "\" (" << run.color.red << ',' << run.color.green << ',' << run.color.blue << ','
        << run.color.alpha << ')';
}

using LegendTest = vexil::test::TestEnvironment;

TEST_F(LegendTest, ParamsTextAndLegend)
{
    const BRGBAColorRec blueOpaque{0, 0, 1, 1};
    const LegendKind withMA(3, 14, 9);
    EXPECT_EQ(Runs(withMA.GetParamsText(kBackground, kTextColors)),
              (std::vector<ColorRun>{{" ", kOpaqueBlack}, {"14", blueOpaque}, {" : ", kLegendGrey}, {"9", kOlive}}));
    EXPECT_EQ(
        Runs(withMA.GetLegendText(kBackground, kTextColors, true)),
        (std::vector<ColorRun>{
            {"Ind: ", kLegendGrey}, {" ", kOpaqueBlack}, {"14", blueOpaque}, {" : ", kLegendGrey}, {"9", kOlive}}));

    // The oscillator's main colour is line 1's.
    const LegendKind oscillator(4, 14, 9);
    EXPECT_EQ(Runs(oscillator.GetParamsText(kBackground, kTextColors)),
              (std::vector<ColorRun>{{" ", kOpaqueBlack}, {"14", kOlive}, {" - ", kLegendGrey}, {"9", kOlive}}));

    // Mode 2 with an extra text, and mode 0 (the swatch of line 0).
    LegendKind two(1, 14, 9);
    // Mode 2 joins the second parameter to the period with a comma, then adds the extra text after
    // a blank: 14 and 3 with "Closes" give "14,3 Closes".
    two.calcParams.longs[vexil::kCalcLongSecond] = 3;
    const BCFString extra("Closes");
    EXPECT_EQ(Runs(MakeParamsText(two, kTextColors, kBackground, 2, &extra)),
              (std::vector<ColorRun>{{" ", kOpaqueBlack}, {"14,3 Closes", blueOpaque}}));
    EXPECT_EQ(Runs(MakeParamsText(two, kTextColors, kBackground, 0, nullptr)),
              (std::vector<ColorRun>{{" ", kOpaqueBlack}, {"___", kLegendBlue}}));
}

TEST_F(LegendTest, LineColours)
{
    // Drawn only as drop lines: "|||" and the drop-line colour.
    LegendKind kind(1, 14, 9);
    kind.lines[0].lineShown = 0;
    kind.lines[0].dropLinesShown = 1;
    CIndicatorLineRec::SetColors(kind.lines[0].dropLine, kGreen, kOlive);
    EXPECT_EQ(Runs(MakeSeparatorText(kind, 0, kBackground)), (std::vector<ColorRun>{{"|||", kOlive}}));
    EXPECT_EQ(GetLineColorAt(kind, 0, kBackground), kOlive);

    // A white line on a white background is written in the inverse.
    CIndicatorLineRec::SetColors(kind.lines[1].line, kOpaqueWhite, kOpaqueWhite);
    EXPECT_EQ(GetLineColorAt(kind, 1, kBackground), kOpaqueBlack);

    // A kind with one line: the missing line reads as a default (black) line.
    kind.lines.items.resize(1);
    EXPECT_EQ(GetLineColorAt(kind, 1, kBackground), kOpaqueBlack);
    kind.calcParams.longs[vexil::kCalcLongDisplayType] = 4;
    EXPECT_EQ(Runs(MakeParamsText(kind, kTextColors, kBackground, 1, nullptr)),
              (std::vector<ColorRun>{{" 14", kOpaqueBlack}, {" - ", kLegendGrey}, {"9", kOpaqueBlack}}));
}

TEST_F(LegendTest, PlotDescriptionAndValues)
{
    CQuoteLineRec line;
    line.close = BPrice::FromDouble(12.5);
    line.volume = BPrice::FromDouble(1234);
    line.openInterest = BPrice::FromDouble(-1.5);
    const BRGBAColorRec blueOpaque{0, 0, 1, 1};
    struct Case
    {
        int32_t displayType;
        std::vector<int32_t> fieldBits;
        double level;
        int32_t mask;
        std::vector<ColorRun> value;
    };
    // The readouts tie the bits to the quote fields: 16 is the close, 32 the volume, 64 the open
    // interest. Type 3 plots two of them, so its mask is 16 + 32 = 48, and the blank between the
    // values belongs to the first run. Type 2 has no field and gives an empty text, yet still
    // reports its level of 50.
    const Case cases[] = {
        {1, {16}, 50, 16, {{"12.50", blueOpaque}}},
        {3, {16, 32}, 50, 48, {{"12.50 ", blueOpaque}, {"1,234.00", kOlive}}},
        {4, {64}, 0, 64, {{"-1.50", kOlive}}},
        {2, {}, 50, 0, {}},
    };
    for (const Case& c : cases)
    {
        const LegendKind kind(c.displayType, 14, 9);
        const CIndicatorPlotLinesRec plot = GetDefaultHorzLinesFor(kind, true);
        EXPECT_EQ(plot.shown, 1);
        EXPECT_EQ(plot.fieldBits.items, c.fieldBits) << c.displayType;
        EXPECT_EQ(plot.lines.GetCount(), int32_t(c.fieldBits.size()));
        EXPECT_TRUE(plot.breakFields.items.empty());
        // Fatal on failure, because the next check reads element 0.
        ASSERT_EQ(plot.horzLines.GetCount(), 1);
        EXPECT_EQ(plot.horzLines[0].level.Nearest(), BPrice::FromDouble(c.level).Nearest()) << c.displayType;
        EXPECT_EQ(GetDefaultHorzLinesFor(kind, false).horzLines.GetCount(), 0);
        EXPECT_EQ(GetFieldMaskForDisplayType(kind), c.mask);
        EXPECT_EQ(Runs(MakeValueText(kind, line, kBackground, 2)), c.value) << c.displayType;
    }
    // The oscillator draws line 1.
    const LegendKind oscillator(4, 14, 9);
    EXPECT_EQ(GetDefaultHorzLinesFor(oscillator, false).lines[0].line.colors.light, kOlive);
}

TEST_F(LegendTest, ShiftTexts)
{
    struct Case
    {
        int32_t bars;
        double value;
        int32_t unit, blanks;
        bool lower;
        const char* text;
    };
    // A zero part is left out, and with both parts zero the result is empty, without even the 3
    // requested leading blanks. Unit 1 is written as "%" and unit 2 as "Pts"; the flag chooses x
    // and y over X and Y.
    const Case cases[] = {
        {-2, 0, 1, 1, true, " x-2"},
        {0, 1.5, 2, 1, false, " Y+1.5Pts"},
        {3, -5, 1, 0, false, "X+3 Y-5%"},
        {0, 0, 2, 3, true, ""},
    };
    for (const Case& c : cases)
    {
        CIndicatorShiftRec shift;
        shift.barShift = c.bars;
        shift.valueShift = BPrice::FromDouble(c.value);
        shift.valueUnit = c.unit;
        EXPECT_EQ(MakeShiftText(shift, c.blanks, c.lower).ToUTF8(), c.text);
    }
}

} // namespace

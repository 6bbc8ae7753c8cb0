// The price plot: bar-pattern marks, candlestick marks, styles and point-and-figure
// switching, names, texts and preference-driven defaults. Values worked out by hand.
#include "indicators/CPricePlotIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/BUPrefs.h"
#include "foundation/PrefValue.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeData;
using vexil::test::Prices;
using vexil::test::Units;

using PricePlotTest = vexil::test::TestEnvironment;

// Short local names for the four style codes. The same values go into the constructor, come back
// from GetTypeCode and fill the first two slots of calcParams.longs.
constexpr int32_t kBars = CPricePlotIndicatorSpec::kBars;
constexpr int32_t kCand = CPricePlotIndicatorSpec::kCandles;
constexpr int32_t kClos = CPricePlotIndicatorSpec::kCloses;
constexpr int32_t kPntF = CPricePlotIndicatorSpec::kPointAndFigure;
// The plot returns its pattern marks in the open interest field of each line, so most checks on
// Calculate read this field.
constexpr int16_t kOI = vexil::kQuoteFieldOpenInterest;

// The first half is used on a black background and the second on a white one, hence white text
// first and black text second.
const CChartDualRGBARec kPlotTextColors(kOpaqueWhite, kOpaqueBlack);

// Open, High, Low, Close; Open Interest 5 so that a cleared mark shows.
Prices PlotBar(double open, double high, double low, double close)
{
    // Volume is 0 and open interest 5. A result of 0 or 1 can therefore only come from the plot,
    // while a 5 means the input value was left alone.
    return Prices{open, high, low, close, 0, 5};
}

// Stores an opaque colour as a dictionary of four doubles. The callers pass 0, 0.25 and 0.5, which
// float and double both hold exactly, so the stored colour has no rounding error.
void SaveColor(const char* key, float red, float green, float blue)
{
    BUPrefs::SaveValue(BCFString(key), vexil::PrefValue(vexil::PrefDictionary{
                                           {BCFString("Alpha"), vexil::PrefValue(1.0)},
                                           {BCFString("Blue"), vexil::PrefValue(double(blue))},
                                           {BCFString("Green"), vexil::PrefValue(double(green))},
                                           {BCFString("Red"), vexil::PrefValue(double(red))},
                                       }));
}

TEST_F(PricePlotTest, BarPatternMarks)
{
    // Bar 0 for every case: high 12, low 9, close 10. For example, the outside day passes because
    // 13 > 12 and 8 < 9, and the gap below because its high of 8.5 is under 9.
    const Prices previous = PlotBar(10, 12, 9, 10);
    struct Case
    {
        std::string name;
        int32_t code;
        Prices bar;
        // Expected mark on bar 1 in plain units; Units converts it to the stored scale for the
        // comparison.
        double mark;
    };
    // Equal prices are tested on purpose, since the comparisons are strict. The last two rows use
    // bars that other codes do mark: the code 5 bar closes higher and is an outside day (codes 3
    // and 6), and the code 102 bar is the gap down of codes 8 and 101. Their 0 thus comes from the
    // code, not the prices.
    const std::vector<Case> cases = {
        {"lower close", 2, PlotBar(10, 11, 9, 9), 1},
        {"same close is not lower", 2, PlotBar(10, 11, 9, 10), 0},
        {"higher close", 3, PlotBar(10, 11, 9, 11), 1},
        {"same close", 4, PlotBar(11, 11, 9, 10), 1},
        {"outside day", 6, PlotBar(10, 13, 8, 10), 1},
        {"inside day", 7, PlotBar(10, 11, 9.5, 10), 1},
        {"an equal high is not inside", 7, PlotBar(10, 12, 9.5, 10), 0},
        {"gap above", 8, PlotBar(13, 13.5, 12.5, 13), 1},
        {"gap below", 8, PlotBar(8, 8.5, 7, 8), 1},
        {"key reversal down", 9, PlotBar(11, 13, 8.5, 8), 1},
        {"key reversal up", 9, PlotBar(9, 13, 8, 12.5), 1},
        {"a close inside is no key reversal", 9, PlotBar(11, 13, 8.5, 10), 0},
        {"gap up", 100, PlotBar(13, 13.5, 12.5, 13), 1},
        {"a gap down is no gap up", 100, PlotBar(8, 8.5, 7, 8), 0},
        {"gap down", 101, PlotBar(8, 8.5, 7, 8), 1},
        {"code 5 marks nothing", 5, PlotBar(10, 13, 8, 11), 0},
        {"code 102 marks nothing", 102, PlotBar(8, 8.5, 7, 8), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPricePlotIndicatorSpec spec(kBars, c.code);
        const CIndicatorData result = spec.Calculate(MakeData({previous, c.bar}), nullptr);
        // Bar 0 has no earlier bar to compare with, so its 5 is replaced by 0 in every case.
        EXPECT_EQ(FieldUnits(result, kOI), (std::vector<double>{0, Units(c.mark)}));
    }
    // Without a pattern code the input's open interest passes through.
    CPricePlotIndicatorSpec plain(kBars);
    // The bar is the outside day that code 6 marks above, yet both lines keep their 5.
    EXPECT_EQ(FieldUnits(plain.Calculate(MakeData({previous, PlotBar(10, 13, 8, 10)}), nullptr), kOI),
              (std::vector<double>{Units(5), Units(5)}));
}

TEST_F(PricePlotTest, CandlestickMarks)
{
    // A doji inside a falling big candle: a bullish harami cross at bar 1 (average
    // range of both bars 0.85).
    const CIndicatorData input = MakeData({PlotBar(11, 11.2, 9.9, 10), PlotBar(10.5, 10.7, 10.3, 10.5)});
    // The ranges are 11.2 - 9.9 = 1.3 and 10.7 - 10.3 = 0.4, which average 0.85. Bar 1 opens and
    // closes at 10.5, inside the first body from 11 down to 10.
    CPricePlotIndicatorSpec cross(kCand, 21);
    EXPECT_EQ(FieldUnits(cross.Calculate(input, nullptr), kOI), (std::vector<double>{0, Units(1)}));
    // Unlike bars without a code, candles without one clear the field: the 5s become 0.
    CPricePlotIndicatorSpec none(kCand);
    const CIndicatorData result = none.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(result, kOI), (std::vector<double>{0, 0}));
    // The cleared marks must go into lines of the result's own, or the caller's open interest
    // would be overwritten.
    EXPECT_FALSE(result.series.SharesLinesWith(input.series));
    // The readout names the first pattern found, not the chosen one (the doji also completes).
    EXPECT_EQ(none.GetValueText(1, result, kOpaqueBlack, kPlotTextColors, 2).GetText(),
              BCFString("O:10.50 H:10.70 L:10.30 C:10.50  [Bullish Harami Cross]"));
}

TEST_F(PricePlotTest, StylesAndPointAndFigure)
{
    CPricePlotIndicatorSpec bars(kBars, 8);
    EXPECT_EQ(bars.calcParams.longs.items, (std::vector<int32_t>{kBars, kBars, 8, 8}));

    // Has to be saved before the candles are built, because the constructor reads it. It fills the
    // third slot, while the code passed for candles, 24, goes to the fourth.
    BUPrefs::SaveLong(BCFString("IndBarsSecondaryFlag"), 6);
    CPricePlotIndicatorSpec candles(kCand, 24);
    EXPECT_EQ(candles.calcParams.longs.items, (std::vector<int32_t>{kCand, kCand, 6, 24}));
    EXPECT_EQ(candles.GetTypeCode(), kCand);

    EXPECT_TRUE(candles.SetPointAndFigure(true));
    EXPECT_EQ(candles.GetTypeCode(), kPntF);
    EXPECT_EQ(candles.identity.typeCode, kPntF);
    // The second slot remembers the style to return to when point and figure is switched off.
    EXPECT_EQ(candles.calcParams.longs[1], kCand);
    // A repeated call reports no change and must not store the current style again. Otherwise the
    // second slot would become point and figure and the way back to candles would be lost.
    EXPECT_FALSE(candles.SetPointAndFigure(true));
    EXPECT_EQ(candles.calcParams.longs[1], kCand);
    EXPECT_TRUE(candles.SetPointAndFigure(false));
    EXPECT_EQ(candles.GetTypeCode(), kCand);
    EXPECT_EQ(candles.identity.typeCode, kCand);
    EXPECT_FALSE(candles.SetPointAndFigure(false));

    // Built directly as point and figure, the plot has no earlier style to return to, so switching
    // off falls back to bars.
    CPricePlotIndicatorSpec direct(kPntF);
    EXPECT_TRUE(direct.SetPointAndFigure(false));
    EXPECT_EQ(direct.GetTypeCode(), kBars);

    struct NameCase
    {
        int32_t style;
        const char* shortName;
        const char* longName;
        int32_t mask;
    };
    for (const NameCase& c : {NameCase{kBars, "Bars", "Bars", -30}, NameCase{kCand, "Candles", "Candlesticks", -30},
                              NameCase{kClos, "Closes", "Closes", 16}, NameCase{kPntF, "P&F", "Point & Figure", -16}})
    {
        const CPricePlotIndicatorSpec spec(c.style);
        EXPECT_EQ(spec.GetName(true), BCFString(c.shortName));
        EXPECT_EQ(spec.GetName(false), BCFString(c.longName));
        EXPECT_EQ(spec.GetPlottedFieldMask(), c.mask);
    }

    // The factory finds a kind by its type code, so registration comes first; this one call covers
    // all four styles.
    vexil::RegisterPricePlotKind();
    for (int32_t style : {kBars, kCand, kClos, kPntF})
    {
        // Starts as true so that the check for false proves the factory wrote it.
        bool ownTask = true;
        CIndicatorIdentityRec identity;
        identity.typeCode = style;
        const std::shared_ptr<CIndicatorSpec> made = CreateIndicatorSpec(identity, &ownTask, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeCode(), style);
        EXPECT_FALSE(ownTask);
    }
}

TEST_F(PricePlotTest, PreferenceDrivenDefaults)
{
    // Built before any preference is saved, so it shows the built-in defaults.
    const CPricePlotIndicatorSpec plain;
    EXPECT_TRUE(plain.colors[0].IsEqual(CChartDualRGBARec({0, 1, 0, 1}, {0, 0.45f, 0, 1})));
    EXPECT_EQ(plain.displayParams.flags.items, (std::vector<uint8_t>{1, 0, 1, 1, 0}));
    EXPECT_EQ(plain.displayParams.longs.items, (std::vector<int32_t>{100}));

    // Without the light half the pair takes both defaults.
    SaveColor("IndBarsColorBlack", 0.5f, 0.5f, 0.5f);
    // Without the dark half, the dark half is opaque black.
    SaveColor("IndBarsSecondaryColorWhite", 0.25f, 0, 0);
    // With both halves saved, the key ending in Black fills the first half of the pair and the one
    // ending in White the second.
    SaveColor("IndBarsTickColorBlack", 0, 0, 0.5f);
    SaveColor("IndBarsTickColorWhite", 0, 0.5f, 0);
    BUPrefs::SaveBoolean(BCFString("IndBarsUseTickColor"), false);
    BUPrefs::SaveBoolean(BCFString("IndBarsShowOpenTick"), true);
    BUPrefs::SaveString(BCFString("IndBarsSecondaryStr"), BCFString("up days"));
    // Must follow the saves above, since the preferences are read during construction.
    const CPricePlotIndicatorSpec spec;
    // The saved grey is dropped entirely: a lone Black key does not change even its own half.
    EXPECT_TRUE(spec.colors[0].IsEqual(CChartDualRGBARec({0, 1, 0, 1}, {0, 0.45f, 0, 1})));
    EXPECT_TRUE(spec.colors[1].IsEqual(CChartDualRGBARec(kOpaqueBlack, {0.25f, 0, 0, 1})));
    EXPECT_TRUE(spec.colors[2].IsEqual(CChartDualRGBARec({0, 0, 0.5f, 1}, {0, 0.5f, 0, 1})));
    // Compared with the defaults, the first flag went from 1 to 0 with the tick colour switched
    // off, and the second from 0 to 1 with the open tick switched on.
    EXPECT_EQ(spec.displayParams.flags.items, (std::vector<uint8_t>{0, 1, 1, 1, 0}));
    EXPECT_EQ(spec.calcParams.texts[0], BCFString("up days"));

    // The bars legend draws its tick in the bar colour when the tick colour is off.
    const BColorString legend = spec.GetParamsText(kOpaqueBlack, kPlotTextColors);
    // All runs must be the default green for a black background, not the saved tick colour of 0.5
    // blue.
    EXPECT_EQ(legend.GetText(), BCFString("|-"));
    for (const BColorStringRec& run : legend.GetRuns())
        EXPECT_EQ(run.color, (BRGBAColorRec{0, 1, 0, 1}));
}

TEST_F(PricePlotTest, Texts)
{
    CPricePlotIndicatorSpec candles(kCand, 24);
    // The legend names the chosen pattern, code 24, whereas the readout of a bar names the pattern
    // found there.
    EXPECT_EQ(candles.GetParamsText(kOpaqueBlack, kPlotTextColors).GetText(), BCFString("Up, Down  [Morning Star]"));
    EXPECT_EQ(CPricePlotIndicatorSpec(kPntF).GetParamsText(kOpaqueBlack, kPlotTextColors).GetText(),
              BCFString(" X  O"));

    // A marked bar shows in the secondary colour.
    CPricePlotIndicatorSpec bars(kBars, 3);
    // Code 3 marks bar 1, as 11 is above the previous close of 10; bar 0 stays unmarked and keeps
    // the main colour.
    const CIndicatorData result = bars.Calculate(MakeData({PlotBar(10, 12, 9, 10), PlotBar(10, 12, 9, 11)}), nullptr);
    const BColorString marked = bars.GetValueText(1, result, kOpaqueBlack, kPlotTextColors, 2);
    EXPECT_EQ(marked.GetText(), BCFString("O:10.00 H:12.00 L:9.00 C:11.00"));
    ASSERT_EQ(marked.GetRuns().size(), 1u);
    EXPECT_EQ(marked.GetRuns()[0].color, (BRGBAColorRec{0, 0, 1, 1}));
    EXPECT_EQ(bars.GetValueText(0, result, kOpaqueBlack, kPlotTextColors, 2).GetRuns()[0].color,
              (BRGBAColorRec{0, 1, 0, 1}));
    EXPECT_TRUE(bars.GetValueText(2, result, kOpaqueBlack, kPlotTextColors, 2).IsEmpty());

    // Point and figure: a falling column in line 2's colour.
    const BColorString column = CPricePlotIndicatorSpec(kPntF).GetValueText(0, MakeData({PlotBar(11, 11, 9, 9)}),
                                                                            kOpaqueWhite, kPlotTextColors, 1);
    // The column runs from the open of 11 to the close of 9, with the one decimal asked for by the
    // last argument.
    EXPECT_EQ(column.GetText(), BCFString(" 11.0 ---> 9.0"));
    EXPECT_EQ(column.GetRuns()[0].color, (BRGBAColorRec{0.7f, 0, 0, 1}));
}

} // namespace

namespace {

// Every indicator names the price plot beneath it: a default bars plot from the
// kind table, or, for a price plot, a copy of itself.
TEST_F(PricePlotTest, PricePlotBeneathAnIndicator)
{
    CIndicatorSpec base;
    EXPECT_EQ(base.GetPricePlotSpec(), nullptr);  // no price-plot kind registered yet

    // The kind is looked up on each call, so the same base object that just returned null now gets
    // a plot.
    vexil::RegisterPricePlotKind();
    const std::shared_ptr<CIndicatorSpec> bars = base.GetPricePlotSpec();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->GetTypeCode(), kBars);

    CPricePlotIndicatorSpec candles(kCand);
    const std::shared_ptr<CIndicatorSpec> own = candles.GetPricePlotSpec();
    ASSERT_NE(own, nullptr);
    // The copy must be a separate object: candles lives on the stack and cannot be handed over to
    // a shared pointer that would delete it.
    EXPECT_NE(own.get(), static_cast<CIndicatorSpec*>(&candles));
    EXPECT_EQ(own->GetTypeCode(), kCand);
    EXPECT_TRUE(own->IsEqual(candles));
}

} // namespace

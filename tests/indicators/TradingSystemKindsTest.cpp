// The kinds that run a trading-system document: Binary Wave, Equity Line and
// the trading-system indicator, over systems saved in a temporary data tree.
// Expected values by hand.
#include "indicators/CBinaryWaveIndicatorSpec.h"
#include "indicators/CEquityLineIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BMPTask.h"
#include "foundation/MenuModel.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemDocument.h"
#include "indicators/TradingSystemIndicatorKinds.h"
#include "indicators/TradingSystemRun.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/EquivalenceSeries.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using vexil::test::IdleTask;
using vexil::test::MakeData;
using vexil::test::Prices;

// Saves small trading systems as documents, hands their aliases to the three indicator kinds and
// checks what comes back against values worked by hand. In the usual path Save writes a
// CTradingSystemRec, a spec reads its formulas' constants into docData (count and names) and
// calcParams (values), and Calculate runs the system over a short made-up quote series. Further
// tests cover legends, settings, defaults, cloning, cancelling and the reuse of result series. The
// kinds must be registered first, which SetUp does for each test.
const CChartDualRGBARec kSystemTextColors(BRGBAColorRec{1, 1, 1, 1}, BRGBAColorRec{0, 0, 0, 1});

// Reads one price field of each bar into plain doubles. Both bounds are inclusive and a negative
// `to` stands for the last bar, so bounds 3 and 6 give four values.
std::vector<double> KindField(const CIndicatorData& d, BPrice CQuoteLineRec::*field, int32_t from = 0, int32_t to = -1)
{
    std::vector<double> out;
    for (int32_t i = from; i <= (to < 0 ? d.GetCount() - 1 : to); ++i)
        out.push_back((d.series[i].*field).Nearest() / BPrice::kScale);
    return out;
}

// Bars of equal prices with the closes given.
CIndicatorData FlatCloses(const std::vector<double>& closes)
{
    std::vector<Prices> rows;
    // With Open, High, Low and Close equal, bar ranges add no prices of their own, and the
    // expected results can be worked out from the closes alone.
    for (double c : closes)
        rows.push_back({c, c, c, c, 0, 0});
    return MakeData(rows);
}

// Closes 10 on bars 0-9, 11 on bars 10-19, 12 from bar 20: long from the close
// of bar 10, reversed short at the close of bar 20.
CIndicatorData WaveQuotes()
{
    std::vector<double> closes;
    for (int i = 0; i < 25; ++i)
        closes.push_back(i < 10 ? 10 : i < 20 ? 11 : 12);
    return FlatCloses(closes);
}

// Each formula declares one constant, so the system has two inputs: Level, 11, and Top, 12. On
// WaveQuotes the first rule first holds on bar 10 and the second on bar 20, where it both closes
// the long and opens the short.
CTradingSystemRec WaveSystem()
{
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString("Level : 11; C = Level");
    rec.ExitLongFormula = BCFString("Top : 12; C = Top");
    return rec;   // Enter Short same as Exit Long, Exit Short same as Enter Long
}

// Registers the formula and trading-system kinds on top of the shared environment, and gives the
// tests a way to put a system on disk.
class TradingSystemKindsTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        vexil::RegisterFormulaIndicatorKinds();
        vexil::RegisterTradingSystemIndicatorKinds();
    }

    // Writes the system with a default window state and returns an alias to it. The alias is made
    // only after the document has been written, from a new BFile on the same path.
    StHandle Save(const char* name, CTradingSystemRec rec)
    {
        BFile file(GetDataFolders().tradingSystems, BCFString::FromUTF8(name));
        vexil::SaveTradingSystemDocument(file, rec, CTradingSystemWindowStateRec());
        return BFile(GetDataFolders().tradingSystems / name).NewAliasHandle();
    }
};

TEST_F(TradingSystemKindsTest, BinaryWaveMarksThePosition)
{
    const StHandle alias = Save("Wave.tradingsystem", WaveSystem());
    // A count of 0 with a null pointer means no chosen input values, so the constants written in
    // the document apply.
    CBinaryWaveIndicatorSpec wave(alias, 0, nullptr);
    EXPECT_EQ(wave.GetName(true).ToUTF8(), "Wave");
    EXPECT_EQ(wave.docData.longs[0], 2);
    EXPECT_EQ(wave.docData.texts[1].ToUTF8(), "Top");
    const CIndicatorData result = wave.Calculate(WaveQuotes(), nullptr);
    // One value for each state: 0 while flat on bars 0-9, 1 while long on bars 10-19 and -1 while
    // short on bars 20-24. The bar whose close makes the trade already carries the new position.
    std::vector<double> expected(25, 0);
    for (int i = 10; i < 25; ++i)
        expected[size_t(i)] = i < 20 ? 1 : -1;
    EXPECT_EQ(KindField(result, &CQuoteLineRec::close), expected);
}

TEST_F(TradingSystemKindsTest, UnreadableDocumentGivesZerosAndKeepsValues)
{
    const StHandle alias = Save("Broken.tradingsystem", WaveSystem());
    // The alias was made from a good document. Truncating the file afterwards keeps the alias
    // pointing at an existing file whose contents can no longer be read as a system.
    std::ofstream(GetDataFolders().tradingSystems / "Broken.tradingsystem", std::ios::trunc) << "not a system";
    CBinaryWaveIndicatorSpec wave;
    wave.identity.fileRef = alias;
    // Imitates a spec that read two inputs earlier and had their values set to 7 and 8, since this
    // one is built without a document.
    wave.docData.longs[0] = 2;
    wave.calcParams.prices[0] = BPrice::FromDouble(7);
    wave.calcParams.prices[1] = BPrice::FromDouble(8);
    const CIndicatorData result = wave.Calculate(WaveQuotes(), nullptr);
    EXPECT_EQ(KindField(result, &CQuoteLineRec::close), std::vector<double>(25, 0));
    // The failed read drops the input count to 0 but leaves the values 7 and 8 in their slots.
    // Calculate returns a full series of 25 zeros instead of throwing.
    EXPECT_EQ(wave.docData.longs[0], 0);
    EXPECT_EQ(wave.calcParams.prices[0].GetDouble(), 7);
    EXPECT_EQ(wave.calcParams.prices[1].GetDouble(), 8);
}

TEST_F(TradingSystemKindsTest, InputsAreTheFirstFiveDistinctConstants)
{
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString("A1 : 1; A2 : 2; A3 : 3; C > A1 + A2 + A3");
    // a3 repeats A3 in another case, so it adds no input and its 9 is ignored. A4 and A5 fill the
    // fourth and fifth places, which leaves A6 and A7 out.
    rec.ExitLongFormula = BCFString("a3 : 9; A4 : 4; A5 : 5; A6 : 6; A7 : 7; C < A4 + A5 + A6 + A7");
    // Chosen values replace defaults by position: the single 14 takes the place of A1's 1, while
    // the other four inputs keep 2, 3, 4 and 5.
    const BPrice chosen[] = {BPrice::FromDouble(14)};
    CBinaryWaveIndicatorSpec wave(Save("Seven.tradingsystem", rec), 1, chosen);
    ASSERT_EQ(wave.docData.longs[0], 5);
    std::vector<std::string> names;
    std::vector<double> values;
    for (int32_t i = 0; i < 5; ++i) {
        names.push_back(wave.docData.texts[i].ToUTF8());
        values.push_back(wave.calcParams.prices[i].GetDouble());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5"}));
    EXPECT_EQ(values, (std::vector<double>{14, 2, 3, 4, 5}));

    // A changed value survives the document's re-reading at the next calculation.
    wave.calcParams.prices[2] = BPrice::FromDouble(30);
    wave.Calculate(WaveQuotes(), nullptr);
    EXPECT_EQ(wave.calcParams.prices[2].GetDouble(), 30);
}

TEST_F(TradingSystemKindsTest, LegendsAndNames)
{
    CBinaryWaveIndicatorSpec wave;
    EXPECT_EQ(wave.GetName(true).ToUTF8(), "Trading System Not Found");
    EXPECT_EQ(wave.GetName(false).ToUTF8(), "Trading System File Not Found");
    // Without inputs the Binary Wave's parameter text is this placeholder; the Equity Line has its
    // own, checked further down.
    EXPECT_EQ(wave.GetParamsText(kOpaqueWhite, kSystemTextColors).GetText().ToUTF8(), "|||");
    // No document is read here, so the input count is set by hand; the two values then take the
    // place of the placeholder.
    wave.docData.longs[0] = 2;
    // The constructor argument is not a starting length: the vector begins empty, and the first
    // value pushed, 14, becomes the first input.
    BVector<BPrice> values(uint8_t(1));
    values.push_back(BPrice::FromDouble(14));
    values.push_back(BPrice::FromDouble(2.5));
    wave.SetInputValues(values);
    EXPECT_EQ(wave.GetParamsText(kOpaqueWhite, kSystemTextColors).GetText().ToUTF8(), " 14  2.5");

    CEquityLineIndicatorSpec equity;
    EXPECT_EQ(equity.GetName(false).ToUTF8(), "Trading System File Not Found");
    EXPECT_EQ(equity.GetParamsText(kOpaqueWhite, kSystemTextColors).GetText().ToUTF8(), "___");
    equity.identity.fileRef = Save("Breakout.tradingsystem", WaveSystem());
    // The spec was built without an alias, so it is told to read the file after fileRef is set.
    // Its name is then the file name without the extension, followed by the kind's own words,
    // whichever flag is passed.
    equity.RefreshFromFile();
    EXPECT_EQ(equity.GetName(true).ToUTF8(), "Breakout Equity Line");
    EXPECT_EQ(equity.GetName(false).ToUTF8(), "Breakout Equity Line");
}

// The plain legend menus show: the name and parameters, never a colour swatch.
TEST_F(TradingSystemKindsTest, PlainLegendsLeaveTheSwatchesOut)
{
    auto wave = std::make_shared<CBinaryWaveIndicatorSpec>();
    const CIndicator waveIndicator(wave, false, nullptr, nullptr, false, false);
    // The coloured parameter text of the same spec would be \"|||\"; the plain legend stops after
    // the name.
    EXPECT_EQ(waveIndicator.GetLegendPlainText(false).ToUTF8(), "Trading System File Not Found");
    const CIndicator equity(std::make_shared<CEquityLineIndicatorSpec>(), false, nullptr, nullptr, false, false);
    EXPECT_EQ(equity.GetLegendPlainText(false).ToUTF8(), "Trading System File Not Found");

    auto withValues = std::make_shared<CBinaryWaveIndicatorSpec>();
    withValues->docData.longs[0] = 2;
    BVector<BPrice> values(uint8_t(1));
    values.push_back(BPrice::FromDouble(14));
    values.push_back(BPrice::FromDouble(2.5));
    withValues->SetInputValues(values);
    const CIndicator valued(withValues, false, nullptr, nullptr, false, false);
    // Real input values do belong in the plain legend: the name, a colon, then the same parameter
    // text that GetParamsText gives.
    EXPECT_EQ(valued.GetLegendPlainText(false).ToUTF8(), "Trading System File Not Found:  14  2.5");
}

TEST_F(TradingSystemKindsTest, EquitySettings)
{
    CEquityLineIndicatorSpec equity;
    CSystemTestAcctgRec s;
    // A value unlike the default, so the comparison below shows that GetEquitySettings overwrites
    // what the record held.
    s.TradeSizeType = 9;
    equity.GetEquitySettings(s);
    // The order follows the list of fields below: trade size type 1, one share, then 100 each for
    // dollars, percent to trade and starting equity, and so on to an idle interest rate of 0.
    const std::vector<double> expected = {1, 1, 100, 100, 100, 0, 1, 0, 0, 1, 0};
    EXPECT_EQ((std::vector<double>{double(s.TradeSizeType), s.NumShares.GetDouble(), s.Dollars.GetDouble(),
                                   s.PercentToTrade.GetDouble(), s.StartingEquity.GetDouble(),
                                   s.Commissions.GetDouble(), double(s.CommissionType), double(s.RoundTurn),
                                   s.Slippage.GetDouble(), double(s.SlippageType), s.IdleInterestRate.GetDouble()}),
              expected);

    CEquityLineIndicatorSpec commissions(equity);
    s.Commissions = BPrice::FromDouble(5);
    commissions.SetEquitySettings(s);
    EXPECT_EQ(commissions.calcParams.prices[9].GetDouble(), 5);
    EXPECT_TRUE(commissions.CalcParamsDiffer(equity));
    CEquityLineIndicatorSpec colour(equity);
    // A line colour affects only the drawing, so changing it must not count as a difference that
    // calls for a new calculation.
    colour.lines[0].line.colors.dark = BRGBAColorRec{1, 0, 0, 1};
    EXPECT_FALSE(colour.CalcParamsDiffer(equity));
    // Flags take no part in comparisons; a changed round turn still recalculates.
    CEquityLineIndicatorSpec roundTurn(equity);
    // The record still holds the commission of 5. Filling a new one from the unchanged spec makes
    // RoundTurn the only setting that differs.
    s = CSystemTestAcctgRec();
    equity.GetEquitySettings(s);
    s.RoundTurn = 1;
    roundTurn.SetEquitySettings(s);
    EXPECT_TRUE(roundTurn.CalcParamsDiffer(equity));
}

TEST_F(TradingSystemKindsTest, EquityLineIsTheSimulatedEquity)
{
    CEquityLineIndicatorSpec equity(Save("Wave.tradingsystem", WaveSystem()), 0, nullptr);
    CSystemTestAcctgRec s;
    equity.GetEquitySettings(s);
    s.Commissions = BPrice::FromDouble(1);
    s.CommissionType = 2;
    equity.SetEquitySettings(s);
    // Quotes of 2024 and later still lie in the simulated window.
    for (const uint32_t shift : {0u, 800000000u}) {
        // Built anew in each pass, so the shift applies to unshifted dates. All bars move by the
        // same amount, which keeps their spacing and leaves the expected equity unchanged.
        CIndicatorData quotes = WaveQuotes();
        for (CQuoteLineRec& line : quotes.series.GetLines().items)
            line.date += shift;
        CIndicatorData expected;
        BDate begin;
        begin.SetDate(1930, 1, 1);
        // The reference comes from running the same system directly, with the same settings, no
        // chosen input values and a window that begins in 1930. The spec must reproduce its closes
        // as well as its first and last bars.
        RunTradingSystem(quotes, WaveSystem(), BVector<BPrice>(uint8_t(1)), s, begin, BDate(), nullptr, &expected,
                         nullptr, nullptr, nullptr);
        const CIndicatorData result = equity.Calculate(quotes, nullptr);
        EXPECT_EQ(KindField(result, &CQuoteLineRec::close), KindField(expected, &CQuoteLineRec::close));
        EXPECT_EQ(result.first, expected.first);
        EXPECT_EQ(result.last, expected.last);
        // The profit of one share bought at 11 with a commission of 1.
        EXPECT_EQ(result.series[10].close.GetDouble(), -1);
        // The close stays at 11 up to bar 19, so the open trade has gained nothing and the equity
        // is still 0 - 1 = -1.
        EXPECT_EQ(result.series[19].close.GetDouble(), -1);
    }
}

TEST_F(TradingSystemKindsTest, TradingSystemIndicatorDefaults)
{
    CTradingSystemIndicatorSpec spec;
    EXPECT_EQ(spec.GetName(true).ToUTF8(), "Trading System Not Found");
    EXPECT_EQ(spec.GetName(false).ToUTF8(), "Trading System File Not Found");
    EXPECT_EQ(spec.displayParams.flags.items, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(spec.displayParams.longs.items, (std::vector<int32_t>{1, 3, 13, 1, 1, 1, 2, 1}));
    EXPECT_EQ(spec.colors.GetCount(), 11);
    EXPECT_FLOAT_EQ(spec.colors[9].light.blue, 0.84f);
    EXPECT_EQ(spec.calcData.size(), 4u);
    // The four side series exist from the start, but a first bar of -1 shows that nothing has been
    // calculated into them.
    EXPECT_EQ(spec.calcData[0].first, -1);
    // In binary -18 is ~17, which is every bit set except those worth 1 and 16.
    EXPECT_EQ(spec.GetPlottedFieldMask(), -18);
    // Index 3 is the last side series, the one whose markers carry the quotes' High and Low.
    EXPECT_EQ(spec.GetScaleDataIndex(), 3);

    CIndicatorPlotLinesRec plot = spec.GetDefaultHorzLines();
    EXPECT_EQ(plot.fieldBits.items, (std::vector<int32_t>{-2, -4}));
    // This flag is off by default. Switching it on puts two more entries, -8 and -16, ahead of the
    // two that were already there.
    spec.displayParams.flags[7] = 1;
    plot = spec.GetDefaultHorzLines();
    EXPECT_EQ(plot.fieldBits.items, (std::vector<int32_t>{-8, -16, -2, -4}));
    EXPECT_EQ(plot.breakFields.items, (std::vector<int32_t>{32, 64, 32, 64}));
    EXPECT_EQ(plot.horzLines.GetCount(), 0);

    const auto menu = CTradingSystemIndicatorSpec::BuildMarkerShapeMenu();
    ASSERT_EQ(menu->GetCount(), 8);
    // The reference numbers run one ahead of the index here: the item at index 7 carries 8.
    EXPECT_EQ(menu->GetItem(7)->refCon, 8u);
    EXPECT_EQ(menu->GetItem(0)->text.ToUTF8(), " ");
}

TEST_F(TradingSystemKindsTest, PricePlotColouring)
{
    const CPricePlotIndicatorSpec plain(CPricePlotIndicatorSpec::kBars);
    struct Case
    {
        int32_t coloring;
        int32_t condition;   // -1: the plain plot's
    };
    // Colourings 1 to 3 select conditions 9990 to 9992 in turn. The values on either side, 0 and
    // 4, select none and must leave the plain bar plot's own condition in place.
    for (const Case c : {Case{1, 9990}, Case{2, 9991}, Case{3, 9992}, Case{0, -1}, Case{4, -1}}) {
        CTradingSystemIndicatorSpec spec;
        spec.displayParams.longs[3] = c.coloring;
        // On by default, so turning it off shows that the flag is passed on to the price plot,
        // where it arrives as flags[2].
        spec.displayParams.flags[8] = 0;
        const auto plot = spec.GetPricePlotSpec();
        EXPECT_EQ(plot->GetTypeCode(), CPricePlotIndicatorSpec::kBars);
        EXPECT_EQ(plot->calcParams.longs[2], c.condition < 0 ? plain.calcParams.longs[2] : c.condition)
            << c.coloring;
        EXPECT_EQ(plot->displayParams.flags[2], 0);
        EXPECT_EQ(plot->displayParams.longs[0], 100);
        EXPECT_TRUE(plot->colors[1].IsEqual(spec.lines[1].line.colors));
    }
}

TEST_F(TradingSystemKindsTest, ValueTexts)
{
    CTradingSystemIndicatorSpec spec;
    // Each row is a bar of the result: Open and Close hold the position marks, High the event
    // price and Low the quote's close, with sells and shorts negative. Bar 0 is long from 12.5
    // with a close of 13.25, hence +0.75. Bar 1 closes a long from 12 at 13, hence +1, and goes
    // short at 13, hence 0. Bar 2 is all zeros and so flat.
    CIndicatorData s = MakeData({{12.5, 0, 13.25, 12.5, 0, 0}, {12, -13, 13, -13, 1, -13}, {}});
    s.series.GetLines().items[1].secondWord = 0x100;   // exit long by a sell, then enter short
    EXPECT_EQ(spec.GetValueText(0, s, kOpaqueWhite, kSystemTextColors, 2).GetText().ToUTF8(),
              " Long from 12.50, +0.75");
    EXPECT_EQ(spec.GetValueText(1, s, kOpaqueWhite, kSystemTextColors, 0).GetText().ToUTF8(),
              " Exit Long at 13, +1   Enter Short at 13, 0");
    const BColorString flat = spec.GetValueText(2, s, kOpaqueWhite, kSystemTextColors, 2);
    EXPECT_EQ(flat.GetText().ToUTF8(), "Flat");
    // On a white background the text takes the second of the two colours in kSystemTextColors.
    EXPECT_EQ(flat.GetRuns().at(0).color, (BRGBAColorRec{0, 0, 0, 1}));
}

TEST_F(TradingSystemKindsTest, LongTradeFillsTheSlots)
{
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString("C = 10");
    rec.ExitLongFormula = BCFString("C = 14");
    // Type 13 switches both short rules off. Under the default types the exit at 14 would also
    // open a short, and the bars after the trade would not be flat.
    rec.EnterShortType = 13;
    rec.ExitShortType = 13;
    std::vector<Prices> rows;
    // The closes 10 and 14 occur once each, so there is a single trade, from bar 3 to bar 7. Highs
    // and lows lie 1 either side of the close.
    for (double c : {8, 9, 9, 10, 11, 12, 13, 14, 15, 16})
        rows.push_back({c, c + 1, c - 1, c, 0, 0});
    const CIndicatorData quotes = MakeData(rows);
    CTradingSystemIndicatorSpec spec(Save("Trade.tradingsystem", rec), 0, nullptr);
    const CIndicatorData result = spec.Calculate(quotes, nullptr);
    // The exit bar carries the points won, 14 - 10 = 4.
    EXPECT_EQ(KindField(result, &CQuoteLineRec::volume, 7, 7), (std::vector<double>{4}));
    EXPECT_EQ(KindField(result, &CQuoteLineRec::low), KindField(quotes, &CQuoteLineRec::close));

    const CIndicatorData& lines = spec.calcData[2];
    // A straight line from entry to exit: 4 points over 4 bars, so 1 a bar. Volume below is 1 only
    // on the bar where the line ends.
    EXPECT_EQ(KindField(lines, &CQuoteLineRec::open), (std::vector<double>{0, 0, 0, 10, 11, 12, 13, 14, 0, 0}));
    EXPECT_EQ(KindField(lines, &CQuoteLineRec::volume), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(KindField(lines, &CQuoteLineRec::low), (std::vector<double>{0, 0, 0, 10, 11, 12, 13, 14, 0, 0}));

    const CIndicatorData& shading = spec.calcData[0];
    // The position counts from the entry bar up to the bar before the exit. Those bars all carry
    // the trade's entry price 10 and exit price 14, even before the exit is reached.
    EXPECT_EQ(KindField(shading, &CQuoteLineRec::openInterest), (std::vector<double>{0, 0, 0, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(KindField(shading, &CQuoteLineRec::open, 3, 6), (std::vector<double>(4, 10)));
    EXPECT_EQ(KindField(shading, &CQuoteLineRec::close, 3, 6), (std::vector<double>(4, 14)));
    // The trade's highest high, 14 + 1 on bar 7, and lowest low, 10 - 1 on bar 3, are spread over
    // the whole trade. Unlike the prices above, they include the exit bar.
    EXPECT_EQ(KindField(shading, &CQuoteLineRec::high, 3, 7), (std::vector<double>(5, 15)));
    EXPECT_EQ(KindField(shading, &CQuoteLineRec::low, 3, 7), (std::vector<double>(5, 9)));

    // The markers carry the quotes' High and Low for the value axis.
    EXPECT_EQ(KindField(spec.calcData[3], &CQuoteLineRec::open), KindField(quotes, &CQuoteLineRec::high));
    EXPECT_EQ(KindField(spec.calcData[1], &CQuoteLineRec::openInterest),
              (std::vector<double>{0, 0, 0, 1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(TradingSystemKindsTest, FoundByNameInAPrivateCopyAndTakenOver)
{
    // The alias is dropped on purpose: the spec has to find the document through the name in
    // texts[0], which differs from the file's name in case.
    Save("Wave.tradingsystem", WaveSystem());
    CTradingSystemIndicatorSpec installed;
    installed.displayParams.texts[0] = BCFString("wave.tradingsystem");
    const std::shared_ptr<CIndicatorSpec> copy = installed.Clone();
    copy->Calculate(WaveQuotes(), nullptr);
    // Calculating the copy finds the file for the copy alone. The installed spec stays untouched
    // until ApplyCalculatedValues brings over the alias, the document's inputs and the side
    // series.
    EXPECT_TRUE(installed.identity.fileRef.IsNull());
    installed.ApplyCalculatedValues(*copy);
    EXPECT_FALSE(installed.identity.fileRef.IsNull());
    EXPECT_EQ(installed.GetName(true).ToUTF8(), "Wave");
    EXPECT_EQ(installed.docData.longs[0], 2);
    EXPECT_EQ(installed.calcParams.prices[1].GetDouble(), 12);
    EXPECT_EQ(installed.calcData.size(), 4u);
}

TEST_F(TradingSystemKindsTest, BumpRevisionAndFactory)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = CTradingSystemIndicatorSpec::kTypeCode;
    identity.folderSelector = vexil::kFolderTradingSystem;
    identity.fileRef = Save("Wave.tradingsystem", WaveSystem());
    for (const int32_t code : {CBinaryWaveIndicatorSpec::kTypeCode, CEquityLineIndicatorSpec::kTypeCode,
                               CTradingSystemIndicatorSpec::kTypeCode}) {
        identity.typeCode = code;
        const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->GetTypeCode(), code);
        EXPECT_EQ(spec->docData.longs[0], 2);
        EXPECT_TRUE(spec->UsesDocumentFile());
        const std::shared_ptr<CIndicatorSpec> bumped = spec->Clone();
        // A clone starts out equal to its source, so the difference found after BumpRevision comes
        // from the bump alone. The casts are there to call it on the concrete kind.
        EXPECT_FALSE(bumped->CalcParamsDiffer(*spec));
        if (auto* w = dynamic_cast<CBinaryWaveIndicatorSpec*>(bumped.get()))
            w->BumpRevision();
        if (auto* e = dynamic_cast<CEquityLineIndicatorSpec*>(bumped.get()))
            e->BumpRevision();
        if (auto* t = dynamic_cast<CTradingSystemIndicatorSpec*>(bumped.get()))
            t->BumpRevision();
        EXPECT_TRUE(bumped->CalcParamsDiffer(*spec));
    }
}

TEST_F(TradingSystemKindsTest, QueuedCancelUnwinds)
{
    const StHandle alias = Save("Wave.tradingsystem", WaveSystem());
    std::vector<std::shared_ptr<CIndicatorSpec>> specs = {
        std::make_shared<CBinaryWaveIndicatorSpec>(alias, 0, nullptr),
        std::make_shared<CEquityLineIndicatorSpec>(alias, 0, nullptr),
        std::make_shared<CTradingSystemIndicatorSpec>(alias, 0, nullptr)};
    for (const auto& spec : specs) {
        IdleTask task;
        // The cancel is queued before Calculate starts, so the calculation has to notice it while
        // running and leave by throwing.
        task.GetCommandQueue().Notify(vexil::kTaskCancelCommand);
        try {
            spec->Calculate(WaveQuotes(), &task);
            // Reached only if Calculate returns normally, which would mean that the cancel was
            // ignored.
            ADD_FAILURE() << "no task signal";
        } catch (const BException& e) {
            EXPECT_EQ(e.GetCode(), vexil::kTaskCancelSignal);
        }
    }
}

// A plot on a chart writes every recalculation into the series its indicator keeps
// (the result and the four side series, while the chart still holds the previous
// ones), with the same values as a plot calculated on its own.
TEST_F(TradingSystemKindsTest, APlotOnAChartRecalculatesIntoTheSeriesItKeeps)
{
    const CIndicatorData quotes = WaveQuotes();
    const auto spec = std::make_shared<CTradingSystemIndicatorSpec>(Save("Wave.tradingsystem", WaveSystem()), 0, nullptr);
    // A separate copy, calculated outside the chart, supplies the reference for the result and the
    // side series.
    CTradingSystemIndicatorSpec alone(*spec);
    const CIndicatorData expected = alone.Calculate(quotes, nullptr);
    CIndicator indicator(spec, false, nullptr, nullptr, true, false);
    indicator.SetInputData(quotes);
    indicator.Invalidate();
    // Taken after the input is set and one more recalculation has run. From here on, ten further
    // recalculations must not add to the count.
    const int32_t made = indicator.GetResultStorage().GetAllocationCount();
    for (int i = 0; i < 10; ++i)
        indicator.Invalidate();
    EXPECT_EQ(indicator.GetResultStorage().GetAllocationCount(), made);
    // An empty string means that no difference was found. Index -1 asks for the main result, while
    // 0 to 3 below ask for the side series.
    EXPECT_EQ(vexil::test::FirstDifference(expected, indicator.GetResultData(-1)), "");
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(vexil::test::FirstDifference(alone.calcData[size_t(k)], indicator.GetData(k)), "") << "side " << k;
}

// A plot that ends gives every series it wrote (the result and the side series) back
// to the recycler, so that the next plot takes all of its series from there.
TEST_F(TradingSystemKindsTest, AnEndedPlotLeavesItsSeriesToTheNextOne)
{
    const CIndicatorData quotes = WaveQuotes();
    vexil::LineRecycler::Limits limits;
    // The series here have only 25 bars; a minimum of 0 keeps them from being too small to
    // recycle.
    limits.minBytes = 0;
    vexil::LineRecycler recycler(limits);
    const StHandle alias = Save("Wave.tradingsystem", WaveSystem());
    int32_t made = 0;
    // The recycler lives outside the loop while spec and storage end with each round. The first
    // round therefore fills it and the second can draw on it, which is why only round 1 checks the
    // recycled count.
    for (int round = 0; round < 2; ++round)
    {
        const auto spec = std::make_shared<CTradingSystemIndicatorSpec>(alias, 0, nullptr);
        const auto storage = std::make_shared<vexil::ResultStorage>(&recycler);
        spec->resultStorage = storage;
        spec->Calculate(quotes, nullptr);
        made = storage->GetAllocationCount();
        if (round == 1)
        {
            EXPECT_EQ(storage->GetRecycledCount(), made);
        }
    }
    // The result and its four side series make five. Without this bound, the equality above would
    // also hold if nothing had been counted.
    EXPECT_GE(made, 5);
}

} // namespace

/*
 * Runs a trading-system document over a price series and prepares what the chart needs to show its
 * trades. Calculate gets the signals from MakeSignals, adds the trade points, and fills the slots
 * of calcData with positions, states, trade lines and markers; CalculateSignals stops after the
 * signals. Either way a run that fails inside RunTradingSystemStep still yields series of the
 * input's length. GetValueText later reads the calculated result back and depends on the meaning
 * Calculate gave its quote fields. The remaining methods hold the default look and pass document
 * and input handling on to shared functions.
 */
#include "indicators/CTradingSystemIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "formula/FormulaDocuments.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/SignedPrices.h"
#include "indicators/TradingSystemKindSupport.h"
#include "indicators/TradingSystemPlotSeries.h"
#include "indicators/TradingSystemSignals.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/PriceFields.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr const char* kChartsTable = "Charts";

// Only ever appends, so values already present stay and longer lists are not cut. SetDefaults and
// the other methods index up to these counts without a check, so both the default and the copying
// constructor run this first.
void EnsureTradingSystemSpecLayout(CIndicatorSpec& spec)
{
    vexil::EnsureKindLayout(spec, 2, 0, 0);
    vexil::EnsureTradingSystemLayout(spec, vexil::kTradingSystemInputSlots);
    while (spec.colors.GetCount() < CTradingSystemIndicatorSpec::kColorCount)
        spec.colors.push_back(CChartDualRGBARec());
    while (spec.displayParams.longs.GetCount() < vexil::kTSLongCount)
        spec.displayParams.longs.push_back(0);
    while (spec.displayParams.flags.GetCount() < vexil::kTSFlagCount)
        spec.displayParams.flags.push_back(0);
    while (spec.calcData.size() < size_t(CTradingSystemIndicatorSpec::kSlotCount))
        spec.calcData.emplace_back();
}

BCFString Chart(const char* key) { return LocalizedString(kChartsTable, key); }

// The value with "+" before a positive one (none before one that shows as 0).
BCFString Signed(BPrice value, int16_t decimals)
{
    // The sign is decided on the formatted text: a gain of 0.004 shown with two decimals reads the
    // same as zero and gets no plus.
    const BCFString text = value.Format(decimals, true, false);
    return value > 0.0 && text != BPrice().Format(decimals, true, false) ? BCFString("+") + text : text;
}

// "Enter Long at 13" or "Exit Long at 13, +1" for one order of the bar.
BCFString OrderText(int32_t code, BPrice price, BPrice points, int16_t decimals)
{
    // Bit 0 marks an entry and bit 1 a buy: 3 enters long, 1 enters short, 0 exits long and 2
    // exits short.
    const bool entry = (code & 1) != 0;
    const bool buy = (code & 2) != 0;
    BCFString text = Chart(entry ? "Enter" : "Exit") + BCFString(" ");
    // An exit that buys closes a short position.
    text = text + Chart(entry == buy ? "Long" : "Short") + BCFString(" ") + Chart("at") + BCFString(" ") +
           vexil::AbsPrice(price).Format(decimals, true, false);
    // Points are shown only for an exit; an entry ignores the value passed in.
    if (!entry)
        text = text + BCFString(", ") + Signed(points, decimals);
    return text;
}

} // namespace

CTradingSystemIndicatorSpec::CTradingSystemIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    identity.folderSelector = vexil::kFolderTradingSystem;
    EnsureTradingSystemSpecLayout(*this);
    SetDefaults();
}

// The default set-up runs first, so the document's values are put into a spec that already has its
// slots and colors.
CTradingSystemIndicatorSpec::CTradingSystemIndicatorSpec(const StHandle& alias, int32_t count, const BPrice* values)
    : CTradingSystemIndicatorSpec()
{
    vexil::TakeTradingSystemDocument(*this, alias, count, values);
}

CTradingSystemIndicatorSpec::CTradingSystemIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    EnsureTradingSystemSpecLayout(*this);
}

CTradingSystemIndicatorSpec::~CTradingSystemIndicatorSpec()
{
    calcData.clear();
}

std::shared_ptr<CIndicatorSpec> CTradingSystemIndicatorSpec::Clone() const
{
    return std::make_shared<CTradingSystemIndicatorSpec>(*this);
}

void CTradingSystemIndicatorSpec::RefreshFromFile() { vexil::RefreshTradingSystemName(*this); }

BCFString CTradingSystemIndicatorSpec::GetName(bool shortName) const
{
    return vexil::GetTradingSystemDisplayName(*this, shortName);
}

std::shared_ptr<CIndicatorSpec> CTradingSystemIndicatorSpec::GetPricePlotSpec() const
{
    auto plot = std::make_shared<CPricePlotIndicatorSpec>(CPricePlotIndicatorSpec::kBars);
    plot->colors[0] = lines[0].line.colors;
    plot->colors[1] = lines[1].line.colors;
    const int32_t coloring = displayParams.longs[vexil::kTSLongBarColoring];
    // Settings 1 to 3 become 9990 to 9992. Any other setting leaves the value the price plot was
    // built with.
    if (coloring >= 1 && coloring <= 3)
        plot->calcParams.longs[2] = 9989 + coloring;
    plot->calcParams.texts[0] = BCFString();
    plot->displayParams.flags[2] = displayParams.flags[vexil::kTSFlagPriceBars];
    plot->displayParams.longs[0] = GetScaleGroup();
    return plot;
}

CIndicatorPlotLinesRec CTradingSystemIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    // Adds a line and its break field together, so that the two lists stay the same length and
    // match by index.
    const auto add = [&plot, this](int32_t line, int32_t field, int32_t breakField) {
        plot.AddLine(lines[line], field);
        plot.breakFields.push_back(breakField);
    };
    // With both flags set the plot gets four lines, the close lines first. Both lines of long
    // trades break on Volume and both of short trades on Open Interest.
    if (displayParams.flags[vexil::kTSFlagCloseLines] != 0) {
        add(0, -vexil::kQuoteFieldLow, vexil::kQuoteFieldVolume);
        add(1, -vexil::kQuoteFieldClose, vexil::kQuoteFieldOpenInterest);
    }
    if (displayParams.flags[vexil::kTSFlagTradeLines] != 0) {
        add(0, -vexil::kQuoteFieldOpen, vexil::kQuoteFieldVolume);
        add(1, -vexil::kQuoteFieldHigh, vexil::kQuoteFieldOpenInterest);
    }
    return plot;
}

void CTradingSystemIndicatorSpec::SetDefaults()
{
    static constexpr uint8_t kFlags[vexil::kTSFlagCount] = {1, 1, 1, 1, 1, 1, 1, 0, 1, 1};
    static constexpr int32_t kLongs[vexil::kTSLongCount] = {1, 3, 13, 1, 1, 1, 2, 1};
    // The tables take their size from the slot counts, so a slot added without a table entry gets
    // 0 here.
    for (int32_t i = 0; i < vexil::kTSFlagCount; ++i)
        displayParams.flags[i] = kFlags[i];
    for (int32_t i = 0; i < vexil::kTSLongCount; ++i)
        displayParams.longs[i] = kLongs[i];

    struct Pair
    {
        BRGBAColorRec dark;
        BRGBAColorRec light;
    };
    static constexpr Pair kColors[kColorCount] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},         // glyphs
        {{0.05f, 0.6f, 0.15f, 1.0f}, {0.03f, 0.34f, 0.06f, 1.0f}},    // arrows of long trades
        {{0.9f, 0.1f, 0.2f, 1.0f}, {0.37f, 0.05f, 0.1f, 1.0f}},       // arrows of short trades
        {{0.05f, 0.65f, 0.16f, 1.0f}, {0.05f, 0.6f, 0.15f, 1.0f}},    // texts of long trades
        {{0.68f, 0.0f, 0.0f, 1.0f}, {0.6f, 0.0f, 0.0f, 1.0f}},        // texts of short trades
        {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},         // caption fills
        {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
        {{0.33f, 0.33f, 0.33f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}},      // caption frames
        {{0.33f, 0.33f, 0.33f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}},
        {{0.14f, 0.35f, 0.5f, 1.0f}, {0.38f, 0.65f, 0.84f, 1.0f}},    // shading of long trades
        {{0.37f, 0.05f, 0.1f, 1.0f}, {0.81f, 0.36f, 0.44f, 1.0f}},    // shading of short trades
    };
    for (int32_t i = 0; i < kColorCount; ++i)
        colors[i] = CChartDualRGBARec(kColors[i].dark, kColors[i].light);
    vexil::SetLineAndDropColors(lines[0], {0.2f, 0.5f, 0.7f, 1.0f}, {0.2f, 0.5f, 0.7f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], {0.7f, 0.1f, 0.2f, 1.0f}, {0.7f, 0.1f, 0.2f, 1.0f});

    // Clears the input values as well, so calling this on a spec with a loaded document loses the
    // values entered for it.
    docData.longs[0] = 0;
    for (int32_t i = 0; i < vexil::kTradingSystemInputSlots; ++i)
        calcParams.prices[i] = BPrice();
}

BColorString CTradingSystemIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                        const CChartDualRGBARec&) const
{
    return vexil::MakeTradingSystemParamsText(*this, background);
}

BColorString CTradingSystemIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                       const BRGBAColorRec& background,
                                                       const CChartDualRGBARec& textColors, int16_t decimals) const
{
    BColorString text;
    if (bar < 0 || bar >= result.GetCount())
        return text;
    const CQuoteLineRec& s = result.series[bar];

    // A bar without a position keeps this neutral text color.
    BRGBAColorRec color = textColors.GetColorForBackground(background, false);
    // Prices are signed by side: above 0 is long, below 0 is short. Close counts first, and Open
    // stands in when Close is 0.
    const BPrice position = !(s.close == 0.0) ? s.close : s.open;
    if (position > 0.0)
        color = GetLineColorAt(*this, 0, background);
    else if (position < 0.0)
        color = GetLineColorAt(*this, 1, background);

    if (s.open == 0.0 && s.high == 0.0) {
        text.AppendColored(Chart("Flat"), color);
        return text;
    }
    BCFString words(" ");
    // A High of 0 means the bar has no order, so only the position held is named, from its price
    // in Open.
    if (s.high == 0.0) {
        words = words + Chart(s.open > 0.0 ? "Long from " : "Short from ") +
                vexil::AbsPrice(s.open).Format(decimals, true, false);
    } else {
        // The low byte of secondWord is the code of the order priced in High, the next byte that
        // of the order priced in Open Interest. A value of 0x0302 reads as an exit from a short
        // position followed by an entry into a long one. Volume goes to both calls, but only an
        // exit prints it.
        words = words + OrderText(s.secondWord & 0xFF, s.high, s.volume, decimals);
        if (!(s.openInterest == 0.0))
            words = words + BCFString("   ") + OrderText((s.secondWord >> 8) & 0xFF, s.openInterest, s.volume, decimals);
    }
    // Open profit of a position still held, against the bar's closing price that Calculate put
    // into Low. Long from 10 with a Low of 12 gives +2; short from 10, held as -10, gives 10 - 12
    // = -2.
    if (!(s.close == 0.0)) {
        const BPrice profit = s.close > 0.0 ? s.low - s.close : vexil::AbsPrice(s.close) - s.low;
        words = words + BCFString(", ") + Signed(profit, decimals);
    }
    text.AppendColored(words, color);
    return text;
}

CIndicatorData CTradingSystemIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    // Every series takes its lines from the storage the plot keeps, so that a
    // recalculation writes into memory already mapped. The signals come first: the
    // rules' series they are made from are let go before the side series are made,
    // so fewer series are live at once.
    calcData.assign(size_t(kSlotCount), CIndicatorData());
    // Stays empty if the step ends before MakeSignals returns, which is how a failed run is told
    // from one that made signals.
    std::optional<CIndicatorData> signals;
    vexil::RunTradingSystemStep(task, [&] { signals = MakeSignals(input, task); });
    const bool signalsMade = signals.has_value();
    // Slots 0 to 2 get a full-length series up front, so each one exists even if the step below
    // stops before its builder is reached.
    for (int32_t slot = 0; slot < 3; ++slot)
        calcData[size_t(slot)] = MakeOutputSeries(input);
    CIndicatorData result = signalsMade ? *std::move(signals) : MakeOutputSeries(input);
    bool markersMade = false;
    vexil::RunTradingSystemStep(task, [&] {
        if (!signalsMade)
            return;
        // Comes before the copy for the markers, so that the markers carry the trade points too.
        ComputeTradePoints(result, task);
        // Low now holds the input's Close, which GetValueText needs to work out the open profit.
        CopyField(input, result, vexil::kQuoteFieldClose, vexil::kQuoteFieldLow, task, false);

        // The markers need a copy of their own: their Open and Close are replaced by the bar's
        // High and Low, while in the result those two fields still hold the position prices.
        CIndicatorData markers = CopySeriesInto(result, resultStorage.get());
        CopyField(input, markers, vexil::kQuoteFieldHigh, vexil::kQuoteFieldOpen, task, false);
        CopyField(input, markers, vexil::kQuoteFieldLow, vexil::kQuoteFieldClose, task, false);
        calcData[3] = markers;
        // Set as soon as slot 3 is filled, so a failure in one of the builders below does not cost
        // the markers.
        markersMade = true;
        BuildTradePositionSeries(input, result, calcData[0]);
        BuildPositionStateSeries(input, result, calcData[1]);
        BuildTradeLineSeries(input, result, calcData[2], task);
    });
    // Covers both a run without signals and one that stopped before the markers were stored.
    if (!markersMade)
        calcData[3] = MakeOutputSeries(input);
    return result;
}

CIndicatorData CTradingSystemIndicatorSpec::CalculateSignals(const CIndicatorData& input, BMPTask* task)
{
    // Remains empty when the step does not finish; its count then differs from the input's, which
    // is what the return below tests.
    CIndicatorData result;
    vexil::RunTradingSystemStep(task, [&] { result = MakeSignals(input, task); });
    // Zeros are made only for a document that could not be run: the signals of
    // one that could replace them whole.
    return result.GetCount() == input.GetCount() ? result : MakeOutputSeries(input);
}

CIndicatorData CTradingSystemIndicatorSpec::MakeSignals(const CIndicatorData& input, BMPTask* task)
{
    // Taken before the inputs are loaded again, so this run works with the values as they stood on
    // entry.
    const BVector<BPrice> values = vexil::GetTradingSystemInputValues(*this);
    LoadParameters(true);
    // Lives until the method returns, so it spans both reading the document and evaluating its
    // rules.
    const vexil::ScopedDocumentEvaluation running(vexil::TradingSystemReference(*this));
    const CTradingSystemRec system = vexil::ReadTradingSystemOf(*this);
    return MakeTradingSystemSignals(input, system, values, task, resultStorage);
}

void CTradingSystemIndicatorSpec::ApplyCalculatedValues(const CIndicatorSpec& calculated)
{
    vexil::ApplyTradingSystemValues(*this, calculated);
}

void CTradingSystemIndicatorSpec::LoadParameters(bool keepValues)
{
    vexil::LoadTradingSystemInputs(*this, keepValues);
}

void CTradingSystemIndicatorSpec::BumpRevision() { vexil::BumpTradingSystemRevision(*this); }

void CTradingSystemIndicatorSpec::SetInputValues(const BVector<BPrice>& values)
{
    vexil::SetTradingSystemInputValues(*this, values);
}

std::shared_ptr<vexil::MenuModel> CTradingSystemIndicatorSpec::BuildMarkerShapeMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->SetSmallFont(true);
    for (int32_t glyph = 1; glyph <= vexil::kMarkerGlyphCount; ++glyph) {
        const int32_t index = menu->AppendItem(BCFString(" "), 0);
        vexil::MenuItem* item = menu->GetItem(index);
        item->showLiterally = true;
        item->smallFont = true;
        // The item's text is just a blank, so refCon is what identifies the glyph. It counts from
        // 1, and code that handles a choice should go by it and not by the item's position.
        item->refCon = uint32_t(glyph);
    }
    return menu;
}

/*
 * Prepares the chart's quotes for drawing as bars, candles, closes or point and figure, and writes
 * the texts that go with them. The style selects the branch in nearly every method and is kept
 * twice, in the first calculation long and in the identity's type code, so code that changes it
 * must write both. Calculate copies the quotes and, when a pattern is chosen, reuses Open Interest
 * as a mark of 1 or 0 per bar. GetValueText reads that mark for bars, while for candles it looks
 * up the pattern again. SetPointAndFigure switches to point and figure and back, remembering the
 * style it left.
 */
#include "indicators/CPricePlotIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "indicators/CandlestickPatterns.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/ResultStorage.h"
#include "indicators/engine/SeriesKernels.h"

namespace {

// Positions in the calculation longs, followed by the sizes of the lists. The price overlay writes
// the bar pattern through a constant of its own with the value 2, so that place cannot move alone.
enum : int32_t
{
    kPricePlotLongStyle = 0,
    kPricePlotLongReturnStyle = 1,
    kPricePlotLongBarPattern = 2,
    kPricePlotLongCandlePattern = 3,
    kPricePlotLongCount = 4,
    kPricePlotColorCount = 7,
    kPricePlotLineCount = 4,
    kPricePlotDisplayFlagCount = 5,
};

// The order ties in with two tables below: places 0 to 2 take kPrefColors and places 3 to 6 take
// kFixedColors, each in turn.
enum : int32_t
{
    kPricePlotColorBars = 0,
    kPricePlotColorMarkedBars = 1,
    kPricePlotColorTicks = 2,
    kPricePlotColorRisingCandle = 3,
    kPricePlotColorFallingCandle = 4,
    kPricePlotColorShadows = 5,
    kPricePlotColorPattern = 6,
};

enum : int32_t
{
    kPricePlotFlagTickColor = 0,
    kPricePlotFlagOpenTick = 1,
    kPricePlotFlagBarDrawing = 2,
    kPricePlotFlagShadowColor = 3,
};

// Bars averaged for the candlestick patterns' average range.
constexpr int32_t kAverageRangeSpan = 50;

const BRGBAColorRec kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The colours the preferences may replace: key, dark and light defaults.
struct PrefColor
{
    const char* key;
    CChartDualRGBARec defaults;
};
const PrefColor kPrefColors[] = {
    {"IndBarsColor", {BRGBAColorRec{0, 1, 0, 1}, BRGBAColorRec{0, 0.45f, 0, 1}}},
    {"IndBarsSecondaryColor", {BRGBAColorRec{0, 0, 1, 1}, BRGBAColorRec{0, 0, 0.45f, 1}}},
    {"IndBarsTickColor", {kOpaqueWhite, kOpaqueBlack}},
};

const CChartDualRGBARec kFixedColors[] = {
    {BRGBAColorRec{0, 1, 0, 1}, BRGBAColorRec{0, 0.7f, 0, 1}},   // rising candles
    {BRGBAColorRec{1, 0, 0, 1}, BRGBAColorRec{0.7f, 0, 0, 1}},   // falling candles
    {kOpaqueWhite, kOpaqueBlack},                                // shadows
    {kOpaqueWhite, kOpaqueBlack},                                // pattern highlight
};

const CChartDualRGBARec kLineColors[kPricePlotLineCount] = {
    {BRGBAColorRec{0, 0, 1, 1}, BRGBAColorRec{0, 0, 0.45f, 1}},
    {BRGBAColorRec{0, 1, 0, 1}, BRGBAColorRec{0, 0.4f, 0, 1}},
    {BRGBAColorRec{1, 0, 0, 1}, BRGBAColorRec{0.7f, 0, 0, 1}},
    {BRGBAColorRec{0, 0, 1, 1}, BRGBAColorRec{0, 0, 0.7f, 1}},
};

// A candle colour for the background; opaque white would vanish on a light one.
BRGBAColorRec CandleColor(const CChartDualRGBARec& pair, const BRGBAColorRec& background)
{
    const BRGBAColorRec color = pair.GetColorForBackground(background, false);
    if (color == kOpaqueWhite && CChartDualRGBARec::IsLightColor(background))
        return BRGBAColorRec{0.4f, 0.4f, 0.4f, 1.0f};
    return color;
}

BCFString Initial(int16_t bit)
{
    return GetQuoteFieldName(bit, false).Left(1);
}

// "O:1.00 H:2.00 L:0.50 C:1.50".
BCFString PricesText(const CQuoteLineRec& line, int16_t decimals)
{
    const int16_t bits[] = {vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow,
                            vexil::kQuoteFieldClose};
    BCFString text;
    for (int16_t bit : bits)
    {
        if (bit != vexil::kQuoteFieldOpen)
            text = text + BCFString(" ");
        text = text + Initial(bit) + BCFString(":") + line.GetField(bit).Format(decimals, false, false);
    }
    return text;
}

std::shared_ptr<CIndicatorSpec> MakeStyle(int32_t style)
{
    return std::make_shared<CPricePlotIndicatorSpec>(style);
}

} // namespace

namespace vexil {

// All size tests are strict, so touching the previous bar is not enough: after a bar from 10 to
// 12, one from 9.5 to 12 is not an outside day, and one with a low of 12 has not gapped up. An
// unknown code matches nothing. The function needs a real previous bar; Calculate leaves out the
// first bar for that reason.
bool MeetsBarPattern(int32_t code, const CQuoteLineRec& bar, const CQuoteLineRec& previous)
{
    const CQuoteLineRec& p = previous;
    switch (code)
    {
    case kBarPatternLowerClose: return bar.close < p.close;
    case kBarPatternHigherClose: return bar.close > p.close;
    case kBarPatternSameClose: return bar.close == p.close;
    case kBarPatternOutsideDay: return bar.high > p.high && bar.low < p.low;
    case kBarPatternInsideDay: return bar.high < p.high && bar.low > p.low;
    case kBarPatternGap: return bar.low > p.high || bar.high < p.low;
    // A reversal within one bar: after a bar with high 12, low 10 and close 11, an open of 11.5, a
    // high of 12.5 and a close of 9.5 meet the first half. The second half is its mirror image.
    case kBarPatternKeyReversalDay:
        return (bar.open > p.close && bar.high > p.high && bar.close < p.low) ||
               (bar.open < p.close && bar.low < p.low && bar.close > p.high);
    case kBarPatternGapUp: return bar.low > p.high;
    case kBarPatternGapDown: return bar.high < p.low;
    default: return false;
    }
}

void RegisterPricePlotKind()
{
    // A spec's type code is its style, so each style needs its own entry for the factory to find
    // it by that code.
    for (int32_t style : {CPricePlotIndicatorSpec::kBars, CPricePlotIndicatorSpec::kCandles,
                          CPricePlotIndicatorSpec::kCloses, CPricePlotIndicatorSpec::kPointAndFigure})
    {
        IndicatorKindEntry entry;
        entry.typeCode = style;
        entry.ownTask = false;
        // The style is captured by value because the entry outlives this loop's variable.
        entry.create = [style](const CIndicatorIdentityRec&) { return MakeStyle(style); };
        entry.copy = [](const CIndicatorSpec& source) -> std::shared_ptr<CIndicatorSpec> {
            return std::make_shared<CPricePlotIndicatorSpec>(source);
        };
        RegisterIndicatorKind(entry);
    }
}

} // namespace vexil

CPricePlotIndicatorSpec::CPricePlotIndicatorSpec()
{
    identity.typeCode = kBars;
    colors.items.assign(kPricePlotColorCount, CChartDualRGBARec());
    displayParams.flags.items.assign(kPricePlotDisplayFlagCount, 0);
    displayParams.longs.items.assign(1, 0);
    calcParams.longs.items.assign(kPricePlotLongCount, 0);
    calcParams.texts.items.assign(1, BCFString());
    ResizeLineRecs(lines, kPricePlotLineCount, CIndicatorLineRec());
    SetDefaults();
}

CPricePlotIndicatorSpec::CPricePlotIndicatorSpec(int32_t style) : CPricePlotIndicatorSpec()
{
    calcParams.longs[kPricePlotLongStyle] = style;
    identity.typeCode = style;
    // A spec created as point and figure keeps the default return style of bars; storing its own
    // style would make SetPointAndFigure(false) lead back to point and figure.
    if (style != kPointAndFigure)
        calcParams.longs[kPricePlotLongReturnStyle] = style;
}

// For bars the value goes into both pattern longs, though Calculate reads just the bar pattern in
// that style. Candles take it as candle pattern alone and keep the bar pattern set by the
// defaults. Other styles ignore it.
CPricePlotIndicatorSpec::CPricePlotIndicatorSpec(int32_t style, int32_t value) : CPricePlotIndicatorSpec(style)
{
    if (style == kBars)
    {
        calcParams.longs[kPricePlotLongBarPattern] = value;
        calcParams.longs[kPricePlotLongCandlePattern] = value;
    }
    else if (style == kCandles)
    {
        calcParams.longs[kPricePlotLongCandlePattern] = value;
    }
}

CPricePlotIndicatorSpec::CPricePlotIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, kPricePlotLineCount, kPricePlotLongCount, 0);
    while (colors.GetCount() < kPricePlotColorCount)
        colors.push_back(CChartDualRGBARec());
    while (displayParams.flags.GetCount() < kPricePlotDisplayFlagCount)
        displayParams.flags.push_back(0);
    // An absent scale group becomes the price one, not zero as in the sizing constructor, because
    // SetDefaults does not run here to fill it.
    if (displayParams.longs.GetCount() < 1)
        displayParams.longs.push_back(vexil::kScaleGroupPrice);
    if (calcParams.texts.GetCount() < 1)
        calcParams.texts.push_back(BCFString());
}

std::shared_ptr<CIndicatorSpec> CPricePlotIndicatorSpec::Clone() const
{
    return std::make_shared<CPricePlotIndicatorSpec>(*this);
}

int32_t CPricePlotIndicatorSpec::GetTypeCode() const
{
    return GetStyle();
}

BCFString CPricePlotIndicatorSpec::GetName(bool shortName) const
{
    const char* key = shortName ? "P&F" : "Point & Figure";
    switch (GetStyle())
    {
    case kCloses: key = "Closes"; break;
    case kCandles: key = shortName ? "Candles" : "Candlesticks"; break;
    case kBars: key = "Bars"; break;
    default: break;
    }
    return LocalizedString(vexil::kIndicatorsTable, key);
}

int32_t CPricePlotIndicatorSpec::GetPlottedFieldMask() const
{
    // The mask -30 joins Open, High, Low and Close, and 16 is Close alone. A negative mask treats
    // zeros as gaps, so closes are the one style in which a zero is plotted as a value.
    switch (GetStyle())
    {
    case kBars:
    case kCandles: return -30;
    case kCloses: return 16;
    default: return -16;
    }
}

CIndicatorPlotLinesRec CPricePlotIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], vexil::kQuoteFieldClose);
    return plot;
}

// Run by the constructor after the lists are sized, as the loops index them directly. The bar
// settings come from the preferences where one is stored and from the built-in tables or constants
// otherwise; candle and line settings are always the built-in ones.
void CPricePlotIndicatorSpec::SetDefaults()
{
    calcParams.longs[kPricePlotLongStyle] = kBars;
    calcParams.longs[kPricePlotLongReturnStyle] = kBars;
    for (int32_t i = 0; i < 3; ++i)
    {
        CChartDualRGBARec loaded;
        // Without the light half the stored pair is incomplete: both halves default.
        colors[i] = loaded.LoadFromPrefs(BCFString(kPrefColors[i].key)) ? loaded : kPrefColors[i].defaults;
    }
    bool flag = true;
    displayParams.flags[kPricePlotFlagTickColor] =
        BUPrefs::LoadBoolean(BCFString("IndBarsUseTickColor"), flag) ? flag : 1;
    flag = false;
    displayParams.flags[kPricePlotFlagOpenTick] =
        BUPrefs::LoadBoolean(BCFString("IndBarsShowOpenTick"), flag) ? flag : 0;
    int32_t pattern = 0;
    calcParams.longs[kPricePlotLongBarPattern] =
        BUPrefs::LoadLong(BCFString("IndBarsSecondaryFlag"), pattern) ? pattern : 0;
    BCFString secondary;
    calcParams.texts[0] = BUPrefs::LoadString(BCFString("IndBarsSecondaryStr"), secondary) ? secondary : BCFString();
    displayParams.longs[0] = GetScaleGroup();
    displayParams.flags[kPricePlotFlagBarDrawing] = 1;
    // Colours 3 to 6 come from table entries 0 to 3, so falling candles, place 4, get entry 1.
    for (int32_t i = kPricePlotColorRisingCandle; i <= kPricePlotColorPattern; ++i)
        colors[i] = kFixedColors[i - kPricePlotColorRisingCandle];
    displayParams.flags[kPricePlotFlagShadowColor] = 1;
    calcParams.longs[kPricePlotLongCandlePattern] = 0;
    vexil::SetLineAndDropColors(lines[0], kLineColors[0].dark, kLineColors[0].light);
    for (int32_t i = 1; i < kPricePlotLineCount; ++i)
        CIndicatorLineRec::SetColors(lines[i].line, kLineColors[i].dark, kLineColors[i].light);
}

BColorString CPricePlotIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                    const CChartDualRGBARec& textColors) const
{
    BColorString text;
    switch (GetStyle())
    {
    case kBars:
        text.AppendColored(BCFString("|"), colors[kPricePlotColorBars].GetColorForBackground(background, false));
        // The dash stands for the tick and falls back to the bar colour when the tick colour is
        // switched off.
        text.AppendColored(
            BCFString("-"),
            colors[displayParams.flags[kPricePlotFlagTickColor] != 0 ? kPricePlotColorTicks : kPricePlotColorBars]
                .GetColorForBackground(background, false));
        break;
    case kCandles:
    {
        text.AppendColored(LocalizedString(vexil::kIndicatorsTable, "Up"),
                           CandleColor(colors[kPricePlotColorRisingCandle], background));
        text.AppendColored(BCFString(", "), textColors.GetColorForBackground(background, false));
        text.AppendColored(LocalizedString(vexil::kIndicatorsTable, "Down"),
                           CandleColor(colors[kPricePlotColorFallingCandle], background));
        const int32_t pattern = calcParams.longs[kPricePlotLongCandlePattern];
        if (pattern != 0)
            text.AppendColored(BCFString("  [") + GetCandlePatternName(pattern) + BCFString("]"),
                               CandleColor(colors[kPricePlotColorPattern], background));
        break;
    }
    case kCloses:
        text = MakeSeparatorText(*this, 0, background);
        break;
    default:
        text.AppendColored(BCFString(" X  "), GetLineColorAt(*this, 1, background));
        text.AppendColored(BCFString("O"), GetLineColorAt(*this, 2, background));
        break;
    }
    return text;
}

BColorString CPricePlotIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                   const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                   int16_t decimals) const
{
    BColorString text;
    if (bar < 0 || bar >= result.GetCount())
        return text;
    const CQuoteLineRec& line = result.series[bar];
    switch (GetStyle())
    {
    case kBars:
    {
        // Both conditions are needed: without a pattern Open Interest still holds the quote's real
        // figure, say 25000, which is no mark.
        const bool marked = calcParams.longs[kPricePlotLongBarPattern] != 0 && !(line.openInterest == 0.0);
        text.AppendColored(
            PricesText(line, decimals),
            colors[marked ? kPricePlotColorMarkedBars : kPricePlotColorBars].GetColorForBackground(background, false));
        break;
    }
    case kCandles:
    {
        // An unchanged bar, with Close equal to Open, counts as rising.
        const bool falling = line.close < line.open;
        text.AppendColored(
            PricesText(line, decimals),
            CandleColor(colors[falling ? kPricePlotColorFallingCandle : kPricePlotColorRisingCandle], background));
        // Searches for whatever pattern the bar shows, not just the chosen one, and so does not
        // read the mark. The result can stand in for the input because Calculate changes Open
        // Interest and leaves the four prices alone.
        const int32_t pattern = FindCandlePattern(result, bar, GetAverageRange(result, bar, kAverageRangeSpan));
        if (pattern != 0)
            text.AppendColored(BCFString("  [") + GetCandlePatternName(pattern) + BCFString("]"),
                               CandleColor(colors[kPricePlotColorPattern], background));
        break;
    }
    case kCloses:
        text.AppendColored(line.close.Format(decimals, false, false), GetLineColorAt(*this, 0, background));
        break;
    default:
        text.AppendColored(BCFString(" ") + line.open.Format(decimals, false, false) + BCFString(" ---> ") +
                               line.close.Format(decimals, false, false),
                           GetLineColorAt(*this, line.close < line.open ? 2 : 1, background));
        break;
    }
    return text;
}

CIndicatorData CPricePlotIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    const int32_t style = GetStyle();
    // The test asks whether the chosen number is a known pattern, so unknown numbers take this
    // path too. With a StepwiseKindsScope active the general path below runs instead.
    if (style == kCandles && !IsCandlePatternId(calcParams.longs[kPricePlotLongCandlePattern]) &&
        !vexil::kinds::StepwiseKindsScope::IsActive())
    {
        // Candles without a pattern mark nothing: the quotes are copied with Open
        // Interest cleared as they go, without working out any bar's average range.
        CIndicatorData result = input;
        // Lines of the input's length have to be in place before the loop writes through a raw
        // pointer; the storage supplies them if there is one.
        if (resultStorage)
            result.series = resultStorage->Take(input.GetCount());
        else
        {
            result.series = CQuoteLineSeries();
            vexil::SizeLines(result.series.GetLines().items, size_t(input.GetCount()));
        }
        const CQuoteLineRec* in = input.series.GetLines().items.data();
        CQuoteLineRec* out = result.series.GetLines().items.data();
        for (int64_t i = 0, count = input.GetCount(); i < count; ++i)
        {
            CQuoteLineRec line = in[i];
            line.openInterest = BPrice();
            out[i] = line;
        }
        return result;
    }
    // The base copies the quotes into the storage kept across recalculations, so a
    // chart of decades of lines does not map its whole copy afresh on every change.
    CIndicatorData result = CIndicatorSpec::Calculate(input, task);
    std::vector<CQuoteLineRec>& out = result.series.GetLines().items;
    const BPrice mark = BPrice::FromDouble(1.0);
    const int32_t barPattern = calcParams.longs[kPricePlotLongBarPattern];
    if (style == kBars && barPattern != 0)
    {
        // The first bar has no predecessor and gets no mark; the index test comes first so that
        // out[i - 1] is not read for it. Marks already written do not disturb later bars, as
        // MeetsBarPattern looks at prices only. With the higher-close pattern, closes of 10, 11
        // and 11 give marks 0, 1 and 0.
        for (size_t i = 0; i < out.size(); ++i)
            out[i].openInterest = i > 0 && vexil::MeetsBarPattern(barPattern, out[i], out[i - 1]) ? mark : BPrice();
    }
    else if (style == kCandles)
    {
        const int32_t pattern = calcParams.longs[kPricePlotLongCandlePattern];
        for (int32_t i = 0; i < int32_t(out.size()); ++i)
        {
            // Worked out afresh for each bar, and from the input, so the marks being written to
            // the result play no part in it.
            const BPrice average = GetAverageRange(input, i, kAverageRangeSpan);
            out[size_t(i)].openInterest = DetectCandlestickPattern(input, i, average, pattern) ? mark : BPrice();
        }
    }
    return result;
}

// Returns true only when the style changes. From candles, on stores candles as return style and
// off restores it; a second on changes nothing, so the return style is not overwritten with point
// and figure.
bool CPricePlotIndicatorSpec::SetPointAndFigure(bool on)
{
    const int32_t style = GetStyle();
    if (on && style != kPointAndFigure)
    {
        calcParams.longs[kPricePlotLongReturnStyle] = style;
        calcParams.longs[kPricePlotLongStyle] = kPointAndFigure;
        identity.typeCode = kPointAndFigure;
        return true;
    }
    if (!on && style == kPointAndFigure)
    {
        calcParams.longs[kPricePlotLongStyle] = calcParams.longs[kPricePlotLongReturnStyle];
        identity.typeCode = calcParams.longs[kPricePlotLongReturnStyle];
        return true;
    }
    return false;
}

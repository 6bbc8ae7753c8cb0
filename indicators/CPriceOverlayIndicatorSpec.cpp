/*
 * Fetches a second ticker's prices, lays them on the chart's dates, normalises them and turns them
 * into bars or a line. Calculate runs these steps in that order and can leave the drawing to a
 * nested spec: a price plot for marked bars or a data line for one price field. The drawing code
 * in the calculation longs also steers the field mask, the legend and the readout, so these agree
 * with what Calculate returns. The lists are indexed without checks, so each constructor brings
 * them to full size before anything reads them.
 */
#include "indicators/CPriceOverlayIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/CDataLineIndicatorSpec.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KeptTickerSeries.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerID.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

enum : int32_t
{
    kPriceOverlayLongSecType = 0,
    kPriceOverlayLongNormalization = 1,
    kPriceOverlayLongDrawing = 2,
    kPriceOverlayLongBarPattern = 3,
    kPriceOverlayLongPriceField = 4,
    kPriceOverlayLongCount = 5,
};

enum : int32_t
{
    kPriceOverlayTextTicker = 0,
    kPriceOverlayTextSecondary = 1,
    kPriceOverlayTextCount = 2,
};

// The three places equal the price plot's first three colours, which lets GetPricePlotSpec copy
// them index by index.
enum : int32_t
{
    kPriceOverlayColorBars = 0,
    kPriceOverlayColorMarkedBars = 1,
    kPriceOverlayColorTicks = 2,
    kPriceOverlayColorCount = 3,
};

// Both flags sit at the same places in the price plot's display flags; GetPricePlotSpec uses these
// constants to index both lists.
enum : int32_t
{
    kPriceOverlayFlagTickColor = 0,
    kPriceOverlayFlagOpenTick = 1,
    kPriceOverlayFlagCount = 2,
};

// The price plot's own places for what the overlay hands it.
enum : int32_t
{
    // These repeat positions that CPricePlotIndicatorSpec.cpp keeps in its own unnamed namespace,
    // so the compiler cannot notice if the two drift apart.
    kPlotLongBarPattern = 2,
    kPlotFlagBarDrawing = 2,
};

constexpr int32_t kPriceOverlaySecTypeIndex = 3;
constexpr const char* kPriceOverlayDefaultTicker = "SPX";

} // namespace

CPriceOverlayIndicatorSpec::CPriceOverlayIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // SetDefaults writes by index and does not grow a list, so all of them are sized before it is
    // called.
    calcParams.longs.items.assign(kPriceOverlayLongCount, 0);
    calcParams.texts.items.assign(kPriceOverlayTextCount, BCFString());
    calcParams.dates.items.assign(1, BDate());
    displayParams.flags.items.assign(kPriceOverlayFlagCount, 0);
    colors.items.assign(kPriceOverlayColorCount, CChartDualRGBARec());
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    shifts.push_back(CIndicatorShiftRec());
    SetDefaults();
}

CPriceOverlayIndicatorSpec::CPriceOverlayIndicatorSpec(const BCFString& ticker, int32_t secType, int32_t priceField,
                                                       int32_t normalization, uint32_t anchorDate)
    : CPriceOverlayIndicatorSpec()
{
    calcParams.texts[kPriceOverlayTextTicker] = ticker;
    calcParams.longs[kPriceOverlayLongSecType] = secType;
    calcParams.longs[kPriceOverlayLongNormalization] = normalization;
    calcParams.dates[0] = BDate(anchorDate);
    calcParams.longs[kPriceOverlayLongPriceField] = priceField;
    // Needed for priceField to count, as bars show all four prices and the default drawing is
    // bars.
    calcParams.longs[kPriceOverlayLongDrawing] = kDrawLine;
}

// The loops below only lengthen lists, and entries already present keep the source's values even
// when its kind gave them another meaning. Added entries are blank or zero, not this kind's
// defaults: a source with no colours gets three plain records instead of the colours of
// SetDefaults.
CPriceOverlayIndicatorSpec::CPriceOverlayIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 1, kPriceOverlayLongCount, 1);
    while (calcParams.texts.GetCount() < kPriceOverlayTextCount)
        calcParams.texts.push_back(BCFString());
    if (calcParams.dates.GetCount() < 1)
        calcParams.dates.push_back(BDate());
    while (displayParams.flags.GetCount() < kPriceOverlayFlagCount)
        displayParams.flags.push_back(0);
    while (colors.GetCount() < kPriceOverlayColorCount)
        colors.push_back(CChartDualRGBARec());
}

std::shared_ptr<CIndicatorSpec> CPriceOverlayIndicatorSpec::Clone() const
{
    // The argument has this exact class, so the implicit copy constructor is chosen over the one
    // taking CIndicatorSpec, and no padding is repeated.
    return std::make_shared<CPriceOverlayIndicatorSpec>(*this);
}

int32_t CPriceOverlayIndicatorSpec::GetScaleGroup() const
{
    return calcParams.longs[kPriceOverlayLongNormalization] == vexil::kNormalizeNone ? vexil::kScaleGroupAroundZero
                                                                                     : vexil::kScaleGroupPrice;
}

BCFString CPriceOverlayIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Overlay" : "Price Overlay");
}

int32_t CPriceOverlayIndicatorSpec::GetPlottedFieldMask() const
{
    constexpr int32_t kOpenToClose =
        vexil::kQuoteFieldOpen | vexil::kQuoteFieldHigh | vexil::kQuoteFieldLow | vexil::kQuoteFieldClose;
    // Open, High and Low add 14 to Close's 16, so bars give -30 and a line gives -16.
    return calcParams.longs[kPriceOverlayLongDrawing] == kDrawBars ? -kOpenToClose : -vexil::kQuoteFieldClose;
}

// Builds a fresh plot on each call, so changing the returned spec does not alter the overlay. The
// plot's constructor loads its bar colours, tick flags, bar pattern and secondary text from the
// preferences; all of these are overwritten below, which keeps the chart's own bar settings out of
// the overlay.
std::shared_ptr<CIndicatorSpec> CPriceOverlayIndicatorSpec::GetPricePlotSpec() const
{
    auto plot = std::make_shared<CPricePlotIndicatorSpec>(CPricePlotIndicatorSpec::kBars);
    for (int32_t i = 0; i < kPriceOverlayColorCount; ++i)
        plot->colors[i] = colors[i];
    plot->displayParams.flags[kPriceOverlayFlagTickColor] = displayParams.flags[kPriceOverlayFlagTickColor];
    plot->displayParams.flags[kPriceOverlayFlagOpenTick] = displayParams.flags[kPriceOverlayFlagOpenTick];
    plot->displayParams.flags[kPlotFlagBarDrawing] = calcParams.longs[kPriceOverlayLongDrawing] == kDrawBars ? 1 : 0;
    plot->calcParams.longs[kPlotLongBarPattern] = calcParams.longs[kPriceOverlayLongBarPattern];
    plot->calcParams.texts[0] = calcParams.texts[kPriceOverlayTextSecondary];
    // The plot keeps its scale group in display long 0; it takes the overlay's so that both are
    // scaled alike.
    plot->displayParams.longs[0] = GetScaleGroup();
    return plot;
}

CIndicatorPlotLinesRec CPriceOverlayIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], -vexil::kQuoteFieldClose);
    plot.shown = calcParams.longs[kPriceOverlayLongDrawing] == kDrawBars ? 0 : 1;
    return plot;
}

void CPriceOverlayIndicatorSpec::SetDefaults()
{
    colors[kPriceOverlayColorBars] = CChartDualRGBARec({0.1f, 0.1f, 0.8f, 1.0f}, {0.1f, 0.0f, 0.4f, 1.0f});
    colors[kPriceOverlayColorMarkedBars] = CChartDualRGBARec({0.5f, 0.5f, 0.5f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f});
    colors[kPriceOverlayColorTicks] = CChartDualRGBARec({0.6f, 0.6f, 0.95f, 1.0f}, {0.0f, 0.0f, 0.1f, 1.0f});
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{1.0f, 0.0f, 0.0f, 1.0f}, BRGBAColorRec{0.7f, 0.1f, 0.0f, 1.0f});
    calcParams.longs[kPriceOverlayLongSecType] = kPriceOverlaySecTypeIndex;
    calcParams.longs[kPriceOverlayLongNormalization] = vexil::kNormalizeNone;
    calcParams.longs[kPriceOverlayLongDrawing] = kDrawBars;
    calcParams.longs[kPriceOverlayLongBarPattern] = 0;
    calcParams.longs[kPriceOverlayLongPriceField] = vexil::kPriceFieldClose;
    calcParams.texts[kPriceOverlayTextTicker] = BCFString(kPriceOverlayDefaultTicker);
    calcParams.texts[kPriceOverlayTextSecondary] = BCFString();
    BDate anchor;
    anchor.SetDate(2004, 12, 31);
    calcParams.dates[0] = anchor;
    displayParams.flags[kPriceOverlayFlagTickColor] = 1;
    displayParams.flags[kPriceOverlayFlagOpenTick] = 0;
    shifts[0] = CIndicatorShiftRec();
}

BColorString CPriceOverlayIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    const bool bars = calcParams.longs[kPriceOverlayLongDrawing] == kDrawBars;
    const BRGBAColorRec main = bars ? colors[kPriceOverlayColorBars].GetColorForBackground(background, false)
                                    : GetLineColorAt(*this, 0, background);
    BColorString text(BCFString(" ") + calcParams.texts[kPriceOverlayTextTicker] + BCFString(" "), main);
    if (bars)
    {
        text.AppendColored(BCFString(" |"), main);
        // The dash is added on its own because it may need another colour than the bar stroke; for
        // SPX the whole text reads " SPX  |-".
        text.AppendColored(BCFString("-"),
                           displayParams.flags[kPriceOverlayFlagTickColor]
                               ? colors[kPriceOverlayColorTicks].GetColorForBackground(background, false)
                               : main);
    }
    else
        text.AppendColored(GetPriceFieldName(calcParams.longs[kPriceOverlayLongPriceField], true) +
                               MakeShiftText(shifts[0], 1, false),
                           main);
    return text;
}

BColorString CPriceOverlayIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                      const BRGBAColorRec& background,
                                                      const CChartDualRGBARec& textColors, int16_t decimals) const
{
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    const BCFString prefix = BCFString(" ") + calcParams.texts[kPriceOverlayTextTicker] + BCFString(" ");
    // A line is read from Close whatever price field it was made from, matching the mask of
    // GetPlottedFieldMask.
    if (calcParams.longs[kPriceOverlayLongDrawing] != kDrawBars)
        return BColorString(prefix + result.series[bar].close.Format(decimals, false, false),
                            GetLineColorAt(*this, 0, background));
    // The price plot writes the four prices; the whole readout takes one colour.
    const bool marked = calcParams.longs[kPriceOverlayLongBarPattern] != 0 && !(result.series[bar].openInterest == 0.0);
    // Only the plain text of this readout is kept, giving for example " SPX O:1.00 H:2.00 L:0.50
    // C:1.50". The mark is looked at only with a pattern set, because without one Calculate puts
    // no mark in Open Interest.
    const BColorString prices = GetPricePlotSpec()->GetValueText(bar, result, background, textColors, decimals);
    return BColorString(prefix + prices.GetText(),
                        colors[marked ? kPriceOverlayColorMarkedBars : kPriceOverlayColorBars].GetColorForBackground(
                            background, false));
}

CTickerID CPriceOverlayIndicatorSpec::GetComparisonTicker() const
{
    return MakeTickerIDFromText(calcParams.texts[kPriceOverlayTextTicker],
                                int16_t(CSecurityType::MakeSecType(calcParams.longs[kPriceOverlayLongSecType])));
}

void CPriceOverlayIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const
{
    callback(GetComparisonTicker());
}

bool CPriceOverlayIndicatorSpec::ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker)
{
    // The resolved ticker is compared, not the raw long, so a type that was inferred from the text
    // can match too.
    const CTickerID current = GetComparisonTicker();
    // BCFString equality ignores case.
    if (!(current.GetTicker() == oldTicker.GetTicker()) || current.GetSecType() != oldTicker.GetSecType())
        return false;
    // Text and type are replaced together, since GetComparisonTicker joins both; the anchor,
    // normalisation and drawing stay.
    calcParams.texts[kPriceOverlayTextTicker] = newTicker.GetTicker();
    calcParams.longs[kPriceOverlayLongSecType] = newTicker.GetSecType();
    return true;
}

CIndicatorData CPriceOverlayIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    // Stays empty when an error is dropped inside the lambda, which is how the last line knows to
    // return the zero series.
    std::optional<CIndicatorData> result;
    PollTask(task);
    vexil::RunDroppingErrors(task, [&] {
        // Clamped before the cast below because a plain narrowing would wrap: 40000 becomes 32767
        // here, not -25536.
        const int32_t secType = calcParams.longs[kPriceOverlayLongSecType];
        const CIndicatorData comparison =
            vexil::KeptComparisonSeries(*this, GetComparisonTicker(),
                                        int16_t(std::clamp<int32_t>(secType, std::numeric_limits<int16_t>::min(),
                                                                    std::numeric_limits<int16_t>::max())),
                                        input.periodicity);
        PollTask(task);
        // Placement comes first: normalising works on the comparison together with input, so the
        // two need the same dates. NormalizeToSeries then changes prices in place.
        CIndicatorData prices = vexil::PlaceComparisonPrices(*this, input, comparison);
        NormalizeToSeries(input, prices, calcParams.longs[kPriceOverlayLongNormalization],
                          calcParams.dates[0].GetSeconds(), task);
        if (calcParams.longs[kPriceOverlayLongDrawing] == kDrawBars)
        {
            // Bars that mark no pattern are the placed prices as they stand (the plot
            // would copy them whole into a second block of lines).
            if (calcParams.longs[kPriceOverlayLongBarPattern] == 0 && !vexil::kinds::StepwiseKindsScope::IsActive())
                result = std::move(prices);
            else
                result = CalculateNested(GetPricePlotSpec(), prices);
            // Leaves only the lambda; Calculate still goes on to its final return.
            return;
        }
        // The nested spec starts with its own line and shift, so the overlay's are copied in;
        // without the shift record the line would not follow the overlay's shift setting.
        auto line = std::make_shared<CDataLineIndicatorSpec>(calcParams.longs[kPriceOverlayLongPriceField]);
        line->lines[0] = lines[0];
        line->shifts[0] = shifts[0];
        result = CalculateNested(line, prices);
    });
    // Zeros on the chart's dates when the comparison could not be read or drawn.
    return result ? *std::move(result) : MakeOutputSeries(input);
}

#include "indicators/CPriceOverlayIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/CDataLineIndicatorSpec.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerID.h"

#include <algorithm>
#include <limits>

namespace {

enum : int32_t
{
    kLongSecType = 0,
    kLongNormalization = 1,
    kLongDrawing = 2,
    kLongBarPattern = 3,
    kLongPriceField = 4,
    kLongCount = 5,
};

enum : int32_t
{
    kTextTicker = 0,
    kTextSecondary = 1,
    kTextCount = 2,
};

enum : int32_t
{
    kColorBars = 0,
    kColorMarkedBars = 1,
    kColorTicks = 2,
    kColorCount = 3,
};

enum : int32_t
{
    kFlagTickColor = 0,
    kFlagOpenTick = 1,
    kFlagCount = 2,
};

// The price plot's own places for what the overlay hands it.
enum : int32_t
{
    kPlotLongBarPattern = 2,
    kPlotFlagBarDrawing = 2,
};

constexpr int32_t kSecTypeIndex = 3;
constexpr const char* kDefaultTicker = "SPX";

} // namespace

CPriceOverlayIndicatorSpec::CPriceOverlayIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    calcParams.longs.items.assign(kLongCount, 0);
    calcParams.texts.items.assign(kTextCount, BCFString());
    calcParams.dates.items.assign(1, BDate());
    displayParams.flags.items.assign(kFlagCount, 0);
    colors.items.assign(kColorCount, CChartDualRGBARec());
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    shifts.push_back(CIndicatorShiftRec());
    SetDefaults();
}

CPriceOverlayIndicatorSpec::CPriceOverlayIndicatorSpec(const BCFString& ticker, int32_t secType, int32_t priceField,
                                                       int32_t normalization, uint32_t anchorDate)
    : CPriceOverlayIndicatorSpec()
{
    calcParams.texts[kTextTicker] = ticker;
    calcParams.longs[kLongSecType] = secType;
    calcParams.longs[kLongNormalization] = normalization;
    calcParams.dates[0] = BDate(anchorDate);
    calcParams.longs[kLongPriceField] = priceField;
    calcParams.longs[kLongDrawing] = kDrawLine;
}

CPriceOverlayIndicatorSpec::CPriceOverlayIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 1, kLongCount, 1);
    while (calcParams.texts.GetCount() < kTextCount)
        calcParams.texts.push_back(BCFString());
    if (calcParams.dates.GetCount() < 1)
        calcParams.dates.push_back(BDate());
    while (displayParams.flags.GetCount() < kFlagCount)
        displayParams.flags.push_back(0);
    while (colors.GetCount() < kColorCount)
        colors.push_back(CChartDualRGBARec());
}

std::shared_ptr<CIndicatorSpec> CPriceOverlayIndicatorSpec::Clone() const
{
    return std::make_shared<CPriceOverlayIndicatorSpec>(*this);
}

int32_t CPriceOverlayIndicatorSpec::GetScaleGroup() const
{
    return calcParams.longs[kLongNormalization] == vexil::kNormalizeNone ? vexil::kScaleGroupAroundZero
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
    return calcParams.longs[kLongDrawing] == kDrawBars ? -kOpenToClose : -vexil::kQuoteFieldClose;
}

std::shared_ptr<CIndicatorSpec> CPriceOverlayIndicatorSpec::GetPricePlotSpec() const
{
    auto plot = std::make_shared<CPricePlotIndicatorSpec>(CPricePlotIndicatorSpec::kBars);
    for (int32_t i = 0; i < kColorCount; ++i)
        plot->colors[i] = colors[i];
    plot->displayParams.flags[kFlagTickColor] = displayParams.flags[kFlagTickColor];
    plot->displayParams.flags[kFlagOpenTick] = displayParams.flags[kFlagOpenTick];
    plot->displayParams.flags[kPlotFlagBarDrawing] = calcParams.longs[kLongDrawing] == kDrawBars ? 1 : 0;
    plot->calcParams.longs[kPlotLongBarPattern] = calcParams.longs[kLongBarPattern];
    plot->calcParams.texts[0] = calcParams.texts[kTextSecondary];
    plot->displayParams.longs[0] = GetScaleGroup();
    return plot;
}

CIndicatorPlotLinesRec CPriceOverlayIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], -vexil::kQuoteFieldClose);
    plot.shown = calcParams.longs[kLongDrawing] == kDrawBars ? 0 : 1;
    return plot;
}

void CPriceOverlayIndicatorSpec::SetDefaults()
{
    colors[kColorBars] = CChartDualRGBARec({0.1f, 0.1f, 0.8f, 1.0f}, {0.1f, 0.0f, 0.4f, 1.0f});
    colors[kColorMarkedBars] = CChartDualRGBARec({0.5f, 0.5f, 0.5f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f});
    colors[kColorTicks] = CChartDualRGBARec({0.6f, 0.6f, 0.95f, 1.0f}, {0.0f, 0.0f, 0.1f, 1.0f});
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{1.0f, 0.0f, 0.0f, 1.0f}, BRGBAColorRec{0.7f, 0.1f, 0.0f, 1.0f});
    calcParams.longs[kLongSecType] = kSecTypeIndex;
    calcParams.longs[kLongNormalization] = vexil::kNormalizeNone;
    calcParams.longs[kLongDrawing] = kDrawBars;
    calcParams.longs[kLongBarPattern] = 0;
    calcParams.longs[kLongPriceField] = vexil::kPriceFieldClose;
    calcParams.texts[kTextTicker] = BCFString(kDefaultTicker);
    calcParams.texts[kTextSecondary] = BCFString();
    BDate anchor;
    anchor.SetDate(2004, 12, 31);
    calcParams.dates[0] = anchor;
    displayParams.flags[kFlagTickColor] = 1;
    displayParams.flags[kFlagOpenTick] = 0;
    shifts[0] = CIndicatorShiftRec();
}

BColorString CPriceOverlayIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    const bool bars = calcParams.longs[kLongDrawing] == kDrawBars;
    const BRGBAColorRec main =
        bars ? colors[kColorBars].GetColorForBackground(background, false) : GetLineColorAt(*this, 0, background);
    BColorString text(BCFString(" ") + calcParams.texts[kTextTicker] + BCFString(" "), main);
    if (bars)
    {
        text.AppendColored(BCFString(" |"), main);
        text.AppendColored(BCFString("-"), displayParams.flags[kFlagTickColor]
                                               ? colors[kColorTicks].GetColorForBackground(background, false)
                                               : main);
    }
    else
        text.AppendColored(
            GetPriceFieldName(calcParams.longs[kLongPriceField], true) + MakeShiftText(shifts[0], 1, false), main);
    return text;
}

BColorString CPriceOverlayIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                      const BRGBAColorRec& background,
                                                      const CChartDualRGBARec& textColors, int16_t decimals) const
{
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    const BCFString prefix = BCFString(" ") + calcParams.texts[kTextTicker] + BCFString(" ");
    if (calcParams.longs[kLongDrawing] != kDrawBars)
        return BColorString(prefix + result.series[bar].close.Format(decimals, false, false),
                            GetLineColorAt(*this, 0, background));
    // The price plot writes the four prices; the whole readout takes one colour.
    const bool marked = calcParams.longs[kLongBarPattern] != 0 && !(result.series[bar].openInterest == 0.0);
    const BColorString prices = GetPricePlotSpec()->GetValueText(bar, result, background, textColors, decimals);
    return BColorString(prefix + prices.GetText(),
                        colors[marked ? kColorMarkedBars : kColorBars].GetColorForBackground(background, false));
}

CTickerID CPriceOverlayIndicatorSpec::GetComparisonTicker() const
{
    return MakeTickerIDFromText(calcParams.texts[kTextTicker],
                                int16_t(CSecurityType::MakeSecType(calcParams.longs[kLongSecType])));
}

void CPriceOverlayIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const
{
    callback(GetComparisonTicker());
}

bool CPriceOverlayIndicatorSpec::ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker)
{
    const CTickerID current = GetComparisonTicker();
    // BCFString equality ignores case.
    if (!(current.GetTicker() == oldTicker.GetTicker()) || current.GetSecType() != oldTicker.GetSecType())
        return false;
    calcParams.texts[kTextTicker] = newTicker.GetTicker();
    calcParams.longs[kLongSecType] = newTicker.GetSecType();
    return true;
}

CIndicatorData CPriceOverlayIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    CIndicatorData prices = MakeOutputSeries(input);
    CIndicatorData result = MakeOutputSeries(input);
    PollTask(task);
    vexil::RunDroppingErrors(task, [&] {
        const int32_t secType = calcParams.longs[kLongSecType];
        const CIndicatorData comparison =
            vexil::ReadComparisonSeries(GetComparisonTicker(),
                                        int16_t(std::clamp<int32_t>(secType, std::numeric_limits<int16_t>::min(),
                                                                    std::numeric_limits<int16_t>::max())),
                                        input.periodicity);
        for (int16_t field :
             {vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow, vexil::kQuoteFieldClose})
            MergeSeriesByDate(comparison, prices, field, field, task, true);
        NormalizeToSeries(input, prices, calcParams.longs[kLongNormalization], calcParams.dates[0].GetSeconds(), task);
        if (calcParams.longs[kLongDrawing] == kDrawBars)
        {
            result = CalculateNested(GetPricePlotSpec(), prices);
            return;
        }
        auto line = std::make_shared<CDataLineIndicatorSpec>(calcParams.longs[kLongPriceField]);
        line->lines[0] = lines[0];
        line->shifts[0] = shifts[0];
        result = CalculateNested(line, prices);
    });
    return result;
}

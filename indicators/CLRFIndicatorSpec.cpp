#include "indicators/CLRFIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"
#include "indicators/engine/WindowStatistics.h"

#include <algorithm>

namespace {

enum : int32_t
{
    kLRFLongWindow = 0,
    kLRFLongOffset = 1,
    kLRFLongPriceField = 5,
    kLRFLongCount = 6,
};

// Windows this short have no meaningful slope; the forecast is the price itself.
constexpr int32_t kShortestRegression = 3;

} // namespace

CLRFIndicatorSpec::CLRFIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, 2, CIndicatorLineRec());
    calcParams.longs.items.assign(kLRFLongCount, 0);
    shifts.push_back(CIndicatorShiftRec());
    SetDefaults();
}

CLRFIndicatorSpec::CLRFIndicatorSpec(int32_t window, int32_t offset, int32_t priceField) : CLRFIndicatorSpec()
{
    calcParams.longs[kLRFLongWindow] = window;
    calcParams.longs[kLRFLongOffset] = offset;
    calcParams.longs[kLRFLongPriceField] = priceField;
}

CLRFIndicatorSpec::CLRFIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kLRFLongCount, 1);
}

std::shared_ptr<CIndicatorSpec> CLRFIndicatorSpec::Clone() const
{
    return std::make_shared<CLRFIndicatorSpec>(*this);
}

int32_t CLRFIndicatorSpec::GetScaleGroup() const
{
    if (calcParams.longs[vexil::kCalcLongDisplayType] >= vexil::kDisplayOscillator)
        return vexil::kScaleGroupOwn;
    return GetScaleGroupForPriceField(calcParams.longs[kLRFLongPriceField]);
}

BCFString CLRFIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "LRF" : "Linear Regression Forecast");
}

int32_t CLRFIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CLRFIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, false);
}

void CLRFIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.5f, 0.5f, 0.5f, 1.0f}, BRGBAColorRec{0.5f, 0.5f, 0.5f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{1.0f, 0.0f, 0.0f, 1.0f}, BRGBAColorRec{0.6f, 0.2f, 0.2f, 1.0f});
    calcParams.longs.items = {26, 0, vexil::kDisplayIndicator, 9, vexil::kMATypeSimple, vexil::kPriceFieldClose};
}

bool CLRFIndicatorSpec::ValidateParams()
{
    auto& p = calcParams.longs;
    bool changed = ClampToRange(p[kLRFLongWindow], 1, 9999);
    changed |= ClampToRange(p[kLRFLongOffset], 0, 9999);
    changed |= ClampToRange(p[vexil::kCalcLongMALength], 1, 9999);
    return changed;
}

BColorString CLRFIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                              const CChartDualRGBARec& textColors) const
{
    const auto& p = calcParams.longs;
    const int32_t displayType = p[vexil::kCalcLongDisplayType];
    BColorString text;
    text.Append(BCFString(" "));
    text.AppendColored(BCFString::FromInteger(p[kLRFLongWindow]),
                       GetLineColorAt(*this, displayType >= vexil::kDisplayOscillator ? 1 : 0, background));
    text.Append(BCFString(","));
    text.Append(BCFString::FromInteger(p[kLRFLongOffset]));
    text.Append(BCFString(" "));
    text.Append(GetPriceFieldName(p[kLRFLongPriceField], false));
    text.Append(MakeShiftText(shifts[0], 1, true));
    MakeDisplayTypeText(text, displayType, p[vexil::kCalcLongMALength], lines[1], textColors, background);
    return text;
}

BColorString CLRFIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                             const BRGBAColorRec& background, const CChartDualRGBARec&,
                                             int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CLRFIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    const auto& p = calcParams.longs;
    const int32_t window = p[kLRFLongWindow];
    const double offset = p[kLRFLongOffset];
    CIndicatorData output = MakeOutputSeries(input);
    ExtractPriceField(p[kLRFLongPriceField], input, output, vexil::kQuoteFieldOpen, task, true);
    CQuoteLineRec* lines = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    // Windows end inside the input's range, never before its first line.
    const int64_t firstEnd = std::max<int64_t>(walk.lo + int64_t(window) - 1, walk.lo);
    if (window < kShortestRegression)
    {
        for (int64_t end = firstEnd; end <= walk.hi; ++end)
            lines[end].close = lines[end].open;
    }
    else
        LinearRegressionForecast(window, offset, output, vexil::kQuoteFieldOpen, firstEnd, walk.hi, output,
                                 vexil::kQuoteFieldClose);
    output.zeroIsMissing = 0;
    output.first = SaturatingAdd(output.first, int64_t(window) - 1);
    output.ClampRange();
    const CIndicatorShiftRec& shift = shifts[0];
    ShiftAndScaleField(shift.barShift, shift.valueShift, shift.valueUnit, output, output, vexil::kQuoteFieldClose,
                       vexil::kQuoteFieldClose, task, true);
    ApplyDisplayType(output, p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength],
                     p[vexil::kCalcLongMAType], task, true);
    return output;
}

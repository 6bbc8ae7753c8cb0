#include "indicators/CLRFIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/WindowPass.h"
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
    using namespace vexil::kinds;
    const auto& p = calcParams.longs;
    const int32_t n = p[kLRFLongWindow];
    const int32_t priceCode = p[kLRFLongPriceField];
    const FieldMember member = MemberOfPriceCode(priceCode);
    const CIndicatorShiftRec& shift = shifts[0];
    if (StepwiseKindsScope::IsActive() || n < kShortestRegression || !member || shift.barShift != 0 ||
        !DisplayStep::Covers(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]))
        return CalculateInSteps(input, task);
    const double length = double(n);
    // The same sum of squared x distances as the exact method, which depends on n alone.
    const double xHalf = (length - 1.0) * 0.5;
    double sxx = 0.0;
    for (int32_t k = 0; k < n; ++k)
    {
        const double dx = (double(k) - xHalf) * BPrice::kScale;
        sxx += Times(dx, dx);
    }
    // At least 2 x 10^5 for the shortest window, so never 0 here; were it 0 the slope
    // would be the division-by-zero value, which the stepwise path works out.
    if (Whole(sxx) == 0.0)
        return CalculateInSteps(input, task);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    CQuoteLineRec* out = start.out;
    const Walk walk = start.walk;
    // One pass writing each line once: the price in Open, the least-squares line of
    // the window ending at each line evaluated offset lines on in Close (shifted in
    // value), then the display type's average and difference.
    const double offset = p[kLRFLongOffset];
    output.zeroIsMissing = 0;
    const int64_t from = AdvanceFirst(output, n - 1);
    DisplayStep display(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]);
    display.Narrow(output);
    const ValueShift valueShift(shift.valueShift, shift.valueUnit);
    const MemberValues values{in, member};
    // Copies: as far as the compiler knows, every line written could overwrite these.
    const auto running = [length, offset, sxx, xHalf](int64_t end, auto wholeOrTotal, auto wholeOrMoment) {
        const double total = double(wholeOrTotal), moment = double(wholeOrMoment);
        // sum((x - mean x) (y - mean y)) = sum(x y) - mean x sum(y).
        const double covariance = moment - (length - 1.0) * 0.5 * total;
        // Both divisions in one packed division: the same two doubles at half the cost.
        const QuotientPair quotients = DividePair(covariance, total, sxx, length);
        const double slope = quotients.first * BPrice::kScale;
        const double yMean = quotients.second;
        // The window's mean place, (end - n + 1 + end) / 2, as end - (n - 1) / 2: line
        // numbers and n are below 2^31, so every step of either form is an exact
        // half-integer below 2^33, the same double, and this one converts once, not twice.
        const double at = double(end);
        const double xMean = at - xHalf;
        return slope * (at + offset) + (yMean - slope * xMean);
    };
    const auto exact = [&](int64_t end) {
        BPrice slope, intercept;
        LinearRegressionOfField(slope, intercept, n, input, int16_t(1 << priceCode), int32_t(end));
        return (slope * (double(end) + offset) + intercept).GetScaled();
    };
    const auto emit = [&](int64_t i, double forecast) {
        double volume = 0.0, openInterest = 0.0;
        if (i >= from)
        {
            forecast = valueShift.Apply(forecast);
            display.Next(i, forecast, volume, openInterest);
        }
        PutLine(out[i], in[i].date, values(i), 0.0, 0.0, forecast, volume, openInterest);
    };
    // Without a value shift or a display step the forecast goes in as it comes, with
    // nothing the compiler must load again after every line written.
    const auto plainEmit = [in, out, values](int64_t i, double forecast) {
        PutLine(out[i], in[i].date, values(i), 0.0, 0.0, forecast, 0.0, 0.0);
    };
    const bool plain = !valueShift.active && !display.AddsLines();
    WriteDatedLines(in, out, 0, std::min(walk.lo, start.count));
    if (input.zeroIsMissing != 0 && plain)
        SlideMomentsOf<true>(values, n, walk.lo, walk.hi, running, exact, plainEmit);
    else if (input.zeroIsMissing != 0)
        SlideMomentsOf<true>(values, n, walk.lo, walk.hi, running, exact, emit);
    else if (plain)
        SlideMomentsOf<false>(values, n, walk.lo, walk.hi, running, exact, plainEmit);
    else
        SlideMomentsOf<false>(values, n, walk.lo, walk.hi, running, exact, emit);
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), start.count);
    return output;
}

CIndicatorData CLRFIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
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

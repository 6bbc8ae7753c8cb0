#include "indicators/CStdDevIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/WindowPass.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/WindowStatistics.h"

namespace {

constexpr int32_t kStdDevLongCount = 5;
constexpr int32_t kPriceMultiplier = 0;

} // namespace

CStdDevIndicatorSpec::CStdDevIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, 2, CIndicatorLineRec());
    calcParams.longs.items.assign(kStdDevLongCount, 0);
    calcParams.prices.items.assign(1, BPrice());
    SetDefaults();
}

CStdDevIndicatorSpec::CStdDevIndicatorSpec(int32_t period) : CStdDevIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CStdDevIndicatorSpec::CStdDevIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kStdDevLongCount, 0);
    vexil::EnsureCalcPricesAndDates(*this, 1, 0);
}

std::shared_ptr<CIndicatorSpec> CStdDevIndicatorSpec::Clone() const
{
    return std::make_shared<CStdDevIndicatorSpec>(*this);
}

int32_t CStdDevIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CStdDevIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "StdDev" : "Standard Deviations");
}

int32_t CStdDevIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CStdDevIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, false);
}

void CStdDevIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f}, BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{1.0f, 0.0f, 0.0f, 1.0f}, BRGBAColorRec{0.6f, 0.2f, 0.2f, 1.0f});
    calcParams.longs[vexil::kCalcLongPeriod] = 26;
    calcParams.longs[vexil::kCalcLongSecond] = vexil::kPriceFieldClose;
    calcParams.longs[vexil::kCalcLongDisplayType] = vexil::kDisplayIndicator;
    calcParams.longs[vexil::kCalcLongMALength] = 9;
    calcParams.longs[vexil::kCalcLongMAType] = vexil::kMATypeSimple;
    calcParams.prices[kPriceMultiplier] = BPrice::FromDouble(1.0);
}

bool CStdDevIndicatorSpec::ValidateParams()
{
    return vexil::ClampFirstChangedLong(*this, {vexil::kCalcLongPeriod, vexil::kCalcLongMALength});
}

BColorString CStdDevIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                 const CChartDualRGBARec& textColors) const
{
    const int32_t displayType = calcParams.longs[vexil::kCalcLongDisplayType];
    const BPrice multiplier = calcParams.prices[kPriceMultiplier];
    BCFString body = BCFString(" ") + BCFString::FromInteger(calcParams.longs[vexil::kCalcLongPeriod]);
    if (!(multiplier == 1.0))
        body = body + BCFString(" * ") + multiplier.Format(BPrice::kFloat, true, false);
    body = body + BCFString(" ") + GetPriceFieldName(calcParams.longs[vexil::kCalcLongSecond], false);
    BColorString text(body, GetLineColorAt(*this, displayType > vexil::kDisplayIndicatorWithMA ? 1 : 0, background));
    MakeDisplayTypeText(text, displayType, calcParams.longs[vexil::kCalcLongMALength], lines[1], textColors,
                        background);
    return text;
}

BColorString CStdDevIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

// Flattened: with the windows' drivers inlined here, their running sums stay in
// registers instead of in objects that every store of a result line might alias.
[[gnu::flatten]] CIndicatorData CStdDevIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const auto& p = calcParams.longs;
    const int32_t n = p[vexil::kCalcLongPeriod];
    const FieldMember member = MemberOfPriceCode(p[vexil::kCalcLongSecond]);
    if (StepwiseKindsScope::IsActive() || n < 2 || !member ||
        !DisplayStep::Covers(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]))
        return CalculateInSteps(input, task);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    CQuoteLineRec* out = start.out;
    const Walk walk = start.walk;
    // One pass writing each line once, as the steps fill it: the price in Open, its
    // simple average in High, the deviation around it (times the multiplier) in Close
    // from the first full window on, then the display type's average and difference.
    const int64_t from = AdvanceFirst(output, n - 1);
    output.zeroIsMissing = 0;
    DisplayStep display(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]);
    display.Narrow(output);
    const double multiplier = calcParams.prices[kPriceMultiplier].GetScaled();
    const bool multiplied = Whole(multiplier) != BPrice::kScale;
    const bool zeroIsMissing = input.zeroIsMissing != 0;
    const MemberValues values{in, member};
    WriteDatedLines(in, out, 0, std::min(walk.lo, start.count));
    if (!multiplied && !display.AddsLines())
    {
        // The usual settings: each line is its price, average and deviation as they
        // come, with no test or object of the general form left in the loop (they
        // were read from memory on every line, since the stores of the lines' dates
        // might have changed them). The same bytes as the general form: it multiplies
        // only by a multiplier that does not round to 1, and a display step that adds
        // no lines leaves Volume and Open Interest 0.
        SlideMeanAndDeviation(values, n, walk.lo, walk.hi, zeroIsMissing, [in, out, values](int64_t i, double mean,
                                                                                          double spread) {
            PutLine(out[i], in[i].date, values(i), mean, 0.0, spread, 0.0, 0.0);
        });
        WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), start.count);
        return output;
    }
    SlideMeanAndDeviation(values, n, walk.lo, walk.hi, zeroIsMissing, [&](int64_t i, double mean, double spread) {
        if (multiplied && i >= from)
            spread = Times(spread, multiplier);
        double volume = 0.0, openInterest = 0.0;
        if (i >= from)
            display.Next(i, spread, volume, openInterest);
        PutLine(out[i], in[i].date, values(i), mean, 0.0, spread, volume, openInterest);
    });
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), start.count);
    return output;
}

CIndicatorData CStdDevIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    ExtractPriceField(calcParams.longs[vexil::kCalcLongSecond], input, output, vexil::kQuoteFieldOpen, task, true);
    StdDevSeries(calcParams.longs[vexil::kCalcLongPeriod], output, output, vexil::kQuoteFieldOpen,
                 vexil::kQuoteFieldClose, vexil::kQuoteFieldHigh, task, true);
    const BPrice multiplier = calcParams.prices[kPriceMultiplier];
    if (!(multiplier == 1.0))
    {
        CQuoteLineRec* out = MutableLinesOf(output);
        const Walk walk = WalkOf(output);
        for (int64_t i = walk.lo; i <= walk.hi; ++i)
            out[i].close *= multiplier;
    }
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

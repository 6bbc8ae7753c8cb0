#include "indicators/CAccumulationDistributionIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"

#include <algorithm>

namespace {

// Start values of the window's extremes (plain units): a window without any
// non-zero High or Low keeps them and adds nothing.
constexpr double kAccDistNoHigh = -1e16;
constexpr double kAccDistNoLow = 1e16;

} // namespace

CAccumulationDistributionIndicatorSpec::CAccumulationDistributionIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CAccumulationDistributionIndicatorSpec::CAccumulationDistributionIndicatorSpec(int32_t period)
    : CAccumulationDistributionIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CAccumulationDistributionIndicatorSpec::CAccumulationDistributionIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CAccumulationDistributionIndicatorSpec::Clone() const
{
    return std::make_shared<CAccumulationDistributionIndicatorSpec>(*this);
}

BCFString CAccumulationDistributionIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "A/D" : "Accumulation/Distribution (Chaikin's)");
}

int32_t CAccumulationDistributionIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CAccumulationDistributionIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CAccumulationDistributionIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.8f, 0.1f, 0.2f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.3f, 0.3f, 0.6f, 1.0f};
    defaults.period = 1;
    defaults.maLength = 14;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CAccumulationDistributionIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CAccumulationDistributionIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                                   const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CAccumulationDistributionIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                                  const BRGBAColorRec& background,
                                                                  const CChartDualRGBARec&, int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CAccumulationDistributionIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    if (StepwiseKindsScope::IsActive() || n > 1)
        return CalculateInSteps(input, task);
    OnePassStart pass = StartOnePass(*this, input, task);
    const CQuoteLineRec* const in = pass.in;
    // Each line's own High, Low and Volume, in BPrice's arithmetic on plain scaled values.
    const double noHigh = Whole(kAccDistNoHigh * BPrice::kScale);
    const double noLow = Whole(kAccDistNoLow * BPrice::kScale);
    double total = 0.0;
    WriteLinesBetween(pass, pass.walk.lo, pass.walk.hi, [&](int64_t i, CQuoteLineRec& result) {
        const CQuoteLineRec& line = in[i];
        const double close = line.close.GetScaled();
        if (!RoundsToZero(close))
        {
            const double high = line.high.GetScaled(), low = line.low.GetScaled();
            const double range = high - low;
            // A price can only round to a missing one's mark if it lies within a unit of
            // it, so only such prices are rounded. Only a look-back of one line comes
            // here, and dividing by it would change nothing.
            const bool noPrice = (NearTie(high, noHigh) && Whole(high) == noHigh) ||
                                 (NearTie(low, noLow) && Whole(low) == noLow);
            if (!noPrice && !RoundsToZero(range))
                total += ((close - low) - (high - close)) / range * BPrice::kScale * line.volume.GetScaled() /
                         BPrice::kScale;
        }
        StoreClose(result, line.date, total);
    });
    pass.output.zeroIsMissing = 0;
    vexil::ApplyCommonDisplayType(*this, pass.output, task);
    return pass.output;
}

CIndicatorData CAccumulationDistributionIndicatorSpec::CalculateInSteps(const CIndicatorData& input,
                                                                        BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    double total = 0.0;
    for (int64_t i = walk.lo + n - 1; i <= walk.hi; ++i)
    {
        const BPrice close = in[i].close;
        if (!IsZero(close))
        {
            BPrice high = in[i].high;
            BPrice low = in[i].low;
            BPrice volume = in[i].volume;
            if (n > 1)
            {
                volume = AverageOfField(n, true, input.series, vexil::kQuoteFieldVolume, int32_t(i));
                high = BPrice::FromDouble(kAccDistNoHigh);
                low = BPrice::FromDouble(kAccDistNoLow);
                for (int64_t j = i - n + 1; j <= i; ++j)
                {
                    if (!IsZero(in[j].high) && in[j].high > high)
                        high = in[j].high;
                    if (!IsZero(in[j].low) && in[j].low < low)
                        low = in[j].low;
                }
            }
            const BPrice range = high - low;
            if (!(high == kAccDistNoHigh) && !(low == kAccDistNoLow) && !(range == 0.0))
                total += (((close - low) - (high - close)) / range * volume / double(n)).GetScaled();
        }
        out[i].close = BPrice::FromScaled(total);
    }
    output.zeroIsMissing = 0;
    output.first = SaturatingAdd(output.first, n - 1);
    output.ClampRange();
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

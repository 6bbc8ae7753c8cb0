#include "indicators/CVolatilityChaikensIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/CROCIndicatorSpec.h"
#include "indicators/engine/MovingAverages.h"

CVolatilityChaikensIndicatorSpec::CVolatilityChaikensIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CVolatilityChaikensIndicatorSpec::CVolatilityChaikensIndicatorSpec(int32_t averageLength, int32_t changeLength)
    : CVolatilityChaikensIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = averageLength;
    calcParams.longs[vexil::kCalcLongSecond] = changeLength;
}

CVolatilityChaikensIndicatorSpec::CVolatilityChaikensIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CVolatilityChaikensIndicatorSpec::Clone() const
{
    return std::make_shared<CVolatilityChaikensIndicatorSpec>(*this);
}

int32_t CVolatilityChaikensIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CVolatilityChaikensIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Vol (Ch)" : "Volatility (Chaikin's)");
}

int32_t CVolatilityChaikensIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CVolatilityChaikensIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CVolatilityChaikensIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.2f, 0.6f, 0.3f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    defaults.period = 10;
    defaults.second = 10;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CVolatilityChaikensIndicatorSpec::ValidateParams()
{
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CVolatilityChaikensIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                             const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 2, nullptr);
}

BColorString CVolatilityChaikensIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                            const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                            int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CVolatilityChaikensIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    CIndicatorData ranges = MakeOutputSeries(input);
    PollTask(task);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* work = MutableLinesOf(ranges);
    const Walk walk = WalkOf(input);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
        if (!IsZero(in[i].high) && !IsZero(in[i].low))
            work[i].open = in[i].high - in[i].low;
    ranges.zeroIsMissing = 0;
    MovingAverageByType(vexil::kMATypeExponential, calcParams.longs[vexil::kCalcLongPeriod], ranges, ranges,
                        vexil::kQuoteFieldOpen, vexil::kQuoteFieldClose, task, true);
    // The inner rate of change keeps its own defaults (no display type of its own).
    CIndicatorData output =
        CalculateNested(std::make_shared<CROCIndicatorSpec>(calcParams.longs[vexil::kCalcLongSecond]), ranges);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

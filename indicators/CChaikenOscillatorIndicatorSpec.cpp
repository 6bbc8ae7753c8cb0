#include "indicators/CChaikenOscillatorIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/CAccumulationDistributionIndicatorSpec.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>

CChaikenOscillatorIndicatorSpec::CChaikenOscillatorIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CChaikenOscillatorIndicatorSpec::CChaikenOscillatorIndicatorSpec(int32_t slow, int32_t fast)
    : CChaikenOscillatorIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = slow;
    calcParams.longs[vexil::kCalcLongSecond] = fast;
}

CChaikenOscillatorIndicatorSpec::CChaikenOscillatorIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CChaikenOscillatorIndicatorSpec::Clone() const
{
    return std::make_shared<CChaikenOscillatorIndicatorSpec>(*this);
}

int32_t CChaikenOscillatorIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupCumulative;
}

BCFString CChaikenOscillatorIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Chaikin Osc" : "Chaikin Oscillator");
}

int32_t CChaikenOscillatorIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CChaikenOscillatorIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CChaikenOscillatorIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.9f, 0.1f, 0.0f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    defaults.period = 10;
    defaults.second = 3;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CChaikenOscillatorIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CChaikenOscillatorIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                            const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 2, nullptr);
}

BColorString CChaikenOscillatorIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                           const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                           int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CChaikenOscillatorIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const CIndicatorData ad = CalculateNested(std::make_shared<CAccumulationDistributionIndicatorSpec>(1), input);
    output.zeroIsMissing = 0;
    const int32_t slow = calcParams.longs[vexil::kCalcLongPeriod];
    const int32_t fast = calcParams.longs[vexil::kCalcLongSecond];
    MovingAverageByType(vexil::kMATypeExponential, slow, ad, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldOpen,
                        task, false);
    MovingAverageByType(vexil::kMATypeExponential, fast, ad, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldHigh,
                        task, false);
    output.first = SaturatingAdd(output.first, int64_t(std::max(slow, fast)) - 1);
    output.ClampRange();
    SubtractFields(output, output, vexil::kQuoteFieldHigh, vexil::kQuoteFieldOpen, vexil::kQuoteFieldClose, task, true);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

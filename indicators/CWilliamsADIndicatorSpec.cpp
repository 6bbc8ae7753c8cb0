#include "indicators/CWilliamsADIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"

#include <algorithm>

CWilliamsADIndicatorSpec::CWilliamsADIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CWilliamsADIndicatorSpec::CWilliamsADIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CWilliamsADIndicatorSpec::Clone() const
{
    return std::make_shared<CWilliamsADIndicatorSpec>(*this);
}

int32_t CWilliamsADIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CWilliamsADIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "W A/D" : "Williams' A/D");
}

int32_t CWilliamsADIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CWilliamsADIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CWilliamsADIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.2f, 0.4f, 0.7f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.7f, 0.3f, 0.4f, 1.0f};
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CWilliamsADIndicatorSpec::ValidateParams()
{
    return false;
}

BColorString CWilliamsADIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                     const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 0, nullptr);
}

BColorString CWilliamsADIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                    const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                    int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CWilliamsADIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input, task);
    OnePassStart pass = StartOnePass(*this, input, task);
    const CQuoteLineRec* const in = pass.in;
    // The running total in BPrice's arithmetic on plain scaled values.
    double total = 0.0;
    WriteLinesBetween(pass, pass.walk.lo + 1, pass.walk.hi, [&](int64_t i, CQuoteLineRec& result) {
        const CQuoteLineRec& line = in[i];
        const double close = line.close.GetScaled(), previous = in[i - 1].close.GetScaled();
        const double high = line.high.GetScaled(), low = line.low.GetScaled();
        if (!RoundsToZero(close) && !RoundsToZero(previous) && !RoundsToZero(high) && !RoundsToZero(low))
        {
            // Prices are compared with the previous Close rounded only when one nearly ties
            // with it (see NearTie). Both moves are worked out and the one that applies
            // selected, never branched on: which way the close went is a coin toss. Adding
            // 0 leaves the total as it is, since the total starts at +0 and so never
            // becomes -0.
            const bool nearTie =
                (int(NearTie(close, previous)) | int(NearTie(low, previous)) | int(NearTie(high, previous))) != 0;
            const double c = nearTie ? Whole(close) : close, p = nearTie ? Whole(previous) : previous;
            const double l = nearTie ? Whole(low) : low, h = nearTie ? Whole(high) : high;
            const double rise = close - SelectLess(l, p, low, previous);
            const double fall = close - SelectLess(p, h, high, previous);
            total += SelectLess(p, c, rise, SelectLess(c, p, fall, 0.0));
        }
        StoreClose(result, line.date, total);
    });
    pass.output.zeroIsMissing = 0;
    AdvanceFirst(pass.output, 1);
    vexil::ApplyCommonDisplayType(*this, pass.output, task);
    return pass.output;
}

CIndicatorData CWilliamsADIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    BPrice total;
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& line = in[i];
        const BPrice previous = in[i - 1].close;
        if (!IsZero(line.close) && !IsZero(previous) && !IsZero(line.high) && !IsZero(line.low))
        {
            if (line.close > previous)
                total += line.close - std::min(previous, line.low);
            else if (line.close < previous)
                total += line.close - std::max(previous, line.high);
        }
        out[i].close = total;
    }
    output.zeroIsMissing = 0;
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

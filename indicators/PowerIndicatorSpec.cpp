#include "indicators/PowerIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"

namespace {

constexpr int32_t kPowerLongPeriod = 0;

} // namespace

namespace vexil {

PowerIndicatorSpec::PowerIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    EnsureKindLayout(*this, 1, 1, 0);
}

void PowerIndicatorSpec::SetUp()
{
    identity.typeCode = GetKind().typeCode;
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    calcParams.longs.push_back(0);
    SetDefaults();
}

BCFString PowerIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(kIndicatorsTable, shortName ? "BP" : GetKind().longName);
}

CIndicatorPlotLinesRec PowerIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], kQuoteFieldClose);
    plot.horzLines.push_back(CIndicatorHorzLinesRec());
    return plot;
}

void PowerIndicatorSpec::SetDefaults()
{
    const PowerKind& kind = GetKind();
    SetLineAndDropColors(lines[0], kind.dark, kind.light);
    lines[0].dropLinesShown = 1;
    calcParams.longs[kPowerLongPeriod] = 13;
}

bool PowerIndicatorSpec::ValidateParams()
{
    return ClampToRange(calcParams.longs[kPowerLongPeriod], 1, 9999);
}

BColorString PowerIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    BColorString text;
    text.Append(BCFString(" "));
    text.AppendColored(BCFString::FromInteger(calcParams.longs[kPowerLongPeriod]),
                       GetLineColorAt(*this, 0, background));
    return text;
}

BColorString PowerIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                              const BRGBAColorRec& background, const CChartDualRGBARec&,
                                              int16_t decimals) const
{
    return MakeCloseValueText(*this, bar, result, background, decimals);
}

CIndicatorData PowerIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace kernel;
    CIndicatorData output = MakeOutputSeries(input);
    MovingAverageByType(kMATypeExponential, calcParams.longs[kPowerLongPeriod], input, output, kQuoteFieldClose,
                        kQuoteFieldOpen, task, true);
    output.zeroIsMissing = 0;
    const FieldMember measured = MemberOfField(GetKind().measuredField);
    const CQuoteLineRec* from = LinesOf(input);
    CQuoteLineRec* to = MutableLinesOf(output);
    const Walk walk = WalkOf(output);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        const BPrice extreme = Read(from[i], measured);
        to[i].close = (IsZero(extreme) ? from[i].close : extreme) - to[i].open;
    }
    return output;
}

} // namespace vexil

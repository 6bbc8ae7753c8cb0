/*
 * Measures how far a bar's extreme price stands from the exponential average of the Close, for
 * kinds that differ only in the row GetKind returns. SetUp or the copying constructor first makes
 * sure that one line and one long exist, since the other methods index them unchecked. Calculate
 * normally does the work in a single pass and otherwise hands over to CalculateInSteps; both leave
 * the average in Open and the difference in Close, which the plot and the value text then read.
 */
#include "indicators/PowerIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"

namespace {

// An index into calcParams.longs, not a period.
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
    // The long must exist before SetDefaults stores the period in it, which replaces this 0 at
    // once. Each call appends another long, so SetUp belongs in construction only.
    calcParams.longs.push_back(0);
    SetDefaults();
}

BCFString PowerIndicatorSpec::GetName(bool shortName) const
{
    // The short name is the same for each kind; only the long one tells them apart.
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
    using namespace kinds;
    const int32_t n = calcParams.longs[kPowerLongPeriod];
    const FieldMember measured = MemberOfField(GetKind().measuredField);
    // The pass below dereferences measured on its valid lines, so a field without a member has to
    // leave here.
    if (StepwiseKindsScope::IsActive() || n < 2 || !measured)
        return CalculateInSteps(input, task);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    CQuoteLineRec* out = start.out;
    const Walk walk = start.walk;
    // The Close's exponential average in Open and the measured price (the Close when it
    // is missing) less the average in Close from the average's first line, each line
    // written once.
    const int64_t from = AdvanceFirst(output, n - 1);
    // A price equal to its average gives a true 0, so the output's flag is cleared, while the
    // average still follows the input's own flag.
    output.zeroIsMissing = 0;
    ExponentialAverage average(n, false, input.zeroIsMissing != 0);
    WriteDatedLines(in, out, 0, std::min(walk.lo, start.count));
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        const double close = in[i].close.GetScaled();
        const double smoothed = average.Push(close);
        double power = 0.0;
        if (i >= from)
        {
            const double extreme = (in[i].*measured).GetScaled();
            // With an average of 100, a measured 105 gives 5; a missing one with a Close of 102
            // gives 2.
            power = (RoundsToZero(extreme) ? close : extreme) - smoothed;
        }
        PutLine(out[i], in[i].date, smoothed, 0.0, 0.0, power, 0.0, 0.0);
    }
    // For an empty walk the max starts the tail at walk.lo, where the head stopped, so no line is
    // written twice.
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), start.count);
    return output;
}

CIndicatorData PowerIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace kernel;
    CIndicatorData output = MakeOutputSeries(input);
    // This has to come first: the loop below subtracts the average it leaves in Open.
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

/*
 * Keeps a running total of how far each close has moved from the far end of the bar's range, with
 * the previous close counted into that range. Calculate works on pairs of lines with plain scaled
 * numbers, and CalculateInSteps does the same sum a line at a time in BPrice. Both write the total
 * to Close, start one line after the input's first, and finish by applying the common display type
 * to the totals. The other methods serve the name, the default look and the legend through the
 * shared common layout.
 */
#include "indicators/CWilliamsADIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/PairedLines.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"

#include <algorithm>

CWilliamsADIndicatorSpec::CWilliamsADIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // The common layout has to be there before SetDefaults fills it.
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
    // Nothing is clamped and no change is reported, whatever the longs hold.
    return false;
}

BColorString CWilliamsADIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                     const CChartDualRGBARec& textColors) const
{
    // With 0 leading longs to show, only the display-type part is left in the text.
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
    // The running total in BPrice's arithmetic on plain scaled values, two lines at a
    // time. Prices are compared with the previous Close rounded only when one nearly
    // ties with it (see NearTie), a line at a time. Otherwise both moves are worked out
    // and the one that applies selected, never branched on: which way the close went
    // is a coin toss. Adding 0 leaves the total as it is, since the total starts at +0
    // and so never becomes -0.
    const auto stepOf = [](double close, double previous, double high, double low) {
        const double c = Whole(close), p = Whole(previous), l = Whole(low), h = Whole(high);
        const double rise = close - SelectLess(l, p, low, previous);
        const double fall = close - SelectLess(p, h, high, previous);
        return SelectLess(p, c, rise, SelectLess(c, p, fall, 0.0));
    };
    // Starts at the second line of the walk, because a step needs the close before it. Both
    // previous closes come from the input, so the two steps of a pair do not depend on each other.
    WriteTotalsBetween(pass, pass.walk.lo + 1, pass.walk.hi, [&](int64_t i, int64_t j) {
        const Pair close = ClosePair(in, i, j), previous = ClosePair(in, i - 1, j - 1);
        const Pair high = PricePair(in, i, j, &CQuoteLineRec::high), low = PricePair(in, i, j, &CQuoteLineRec::low);
        // A zero in any one of the four prices marks the line as adding nothing, whatever step was
        // worked out for it.
        const PairMask none =
            PairRoundsToZero(close) | PairRoundsToZero(previous) | PairRoundsToZero(high) | PairRoundsToZero(low);
        const PairMask nearTie = PairNearTie(close, previous) | PairNearTie(low, previous) | PairNearTie(high, previous);
        // A near tie in either line sends both through stepOf, which compares rounded values but
        // subtracts the unrounded ones.
        if ((nearTie[0] | nearTie[1]) != 0) [[unlikely]]
            return PairSteps{Pair{stepOf(close[0], previous[0], high[0], low[0]),
                                  stepOf(close[1], previous[1], high[1], low[1])},
                             none};
        // Far from ties the rounded comparisons order prices as they stand.
        const Pair rise = close - PairSelect(PairMask(low < previous), low, previous);
        const Pair fall = close - PairSelect(PairMask(previous < high), high, previous);
        return PairSteps{PairSelect(PairMask(previous < close), rise,
                                    PairSelect(PairMask(close < previous), fall, Pair{0.0, 0.0})),
                         none};
    });
    // A total can come back to zero and is then a real value, not a gap. The flag and the first
    // line are settled before the display type works on the series.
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
    // Lives outside the loop so that it carries over from line to line. Steps of 1.5 and then -1.2
    // leave 0.3 on the second line.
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
        // Written even when the bar added nothing, so a bar with a zero price or an unchanged
        // close repeats the total so far instead of dropping to zero.
        out[i].close = total;
    }
    output.zeroIsMissing = 0;
    // The walk's first line has no close before it and so no step; the addition saturates so that
    // an extreme first line cannot overflow.
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

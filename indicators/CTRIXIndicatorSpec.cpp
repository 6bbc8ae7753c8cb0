/*
 * Smooths the Close exponentially three times and gives the last average's percentage change from
 * bar to bar. Calculate does all of it, display step included, in one pass over the lines. It
 * turns to CalculateInSteps when the period is below 2, a StepwiseKindsScope is active or
 * DisplayStep does not cover the display settings. Both routes leave the averages in Open, High
 * and Low and the change in Close, and have to narrow the range alike.
 */
#include "indicators/CTRIXIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"

CTRIXIndicatorSpec::CTRIXIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CTRIXIndicatorSpec::CTRIXIndicatorSpec(int32_t period) : CTRIXIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CTRIXIndicatorSpec::CTRIXIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CTRIXIndicatorSpec::Clone() const
{
    return std::make_shared<CTRIXIndicatorSpec>(*this);
}

int32_t CTRIXIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CTRIXIndicatorSpec::GetName(bool) const
{
    return LocalizedString(vexil::kIndicatorsTable, "TRIX");
}

int32_t CTRIXIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CTRIXIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CTRIXIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.1f, 0.1f, 0.9f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.2f, 0.6f, 1.0f};
    defaults.period = 12;
    vexil::SetCommonKindDefaults(*this, defaults);
    // Set after the shared defaults so that these two choices are the ones that stay.
    calcParams.longs[vexil::kCalcLongDisplayType] = vexil::kDisplayIndicatorWithMA;
    calcParams.longs[vexil::kCalcLongMAType] = vexil::kMATypeExponential;
}

// At most one long is corrected per call; repeat it until it returns false to have all three in
// range.
bool CTRIXIndicatorSpec::ValidateParams()
{
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CTRIXIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                               const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CTRIXIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                              const BRGBAColorRec& background, const CChartDualRGBARec&,
                                              int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CTRIXIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const auto& p = calcParams.longs;
    const int32_t n = p[vexil::kCalcLongPeriod];
    // Covers is asked before a DisplayStep is built from the same three settings further down.
    if (StepwiseKindsScope::IsActive() || n < 2 ||
        !DisplayStep::Covers(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]))
        return CalculateInSteps(input, task);
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    // One pass: the Close smoothed three times (Open, High, Low), each average over the
    // range left by the one before, and the last one's change in percent into Close.
    const bool zeroIsMissing = output.zeroIsMissing != 0;
    const int64_t firstFrom = walk.lo;
    const int64_t secondFrom = AdvanceFirst(output, n - 1);
    const int64_t thirdFrom = AdvanceFirst(output, n - 1);
    const int64_t changesFrom = AdvanceFirst(output, n - 1) + 1;
    // The first average follows the input's rule on zeros, the other two the output's rule as it
    // was read before being cleared below.
    ExponentialAverage first(n, false, input.zeroIsMissing != 0), second(n, false, zeroIsMissing),
        third(n, false, zeroIsMissing);
    // A change of 0 is a real value, so zeros stop counting as missing before the display step
    // gets its range.
    output.zeroIsMissing = 0;
    // Moves the output's start by the same one line as the + 1 in changesFrom.
    AdvanceFirst(output, 1);
    DisplayStep display(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]);
    display.Narrow(output);
    // Holds the third average of the line before. It is first set at thirdFrom or later and first
    // read at changesFrom, so no change is measured against this starting 0.
    double previous = 0.0;
    // Line i through the three averages and the display step (the objects, or their
    // Running copies once every one has started).
    const auto line = [&, in = in, out = out](int64_t i, auto& a, auto& b, auto& c, auto& shown) {
        const double once = a.Push(in[i].close.GetScaled());
        double twice = 0.0, thrice = 0.0, change = 0.0, volume = 0.0, openInterest = 0.0;
        // Each average is fed only from the line where the one before it is full, so the partial
        // values of an earlier stage do not enter its seed.
        if (i >= secondFrom)
        {
            twice = b.Push(once);
            if (i >= thirdFrom)
            {
                thrice = c.Push(twice);
                if (i >= changesFrom)
                {
                    // A previous average of 200 and a new one of 201 give 1 x 100 / 200 = 0.5
                    // percent. A previous average that rounds to 0 leaves the change at 0.
                    if (!RoundsToZero(previous))
                        change = Divide((thrice - previous) * 100.0, previous);
                    // Runs for a change of 0 as well, so the display step sees an unbroken run of
                    // lines.
                    shown.Next(i, change, volume, openInterest);
                }
                // Updated only after the change has been taken, otherwise each line would be
                // compared with itself.
                previous = thrice;
            }
        }
        // Stages that have not started yet are written as 0.
        PutLine(out[i], in[i].date, once, twice, thrice, change, volume, openInterest);
    };
    // Lines before the range get no calculated values; the min covers a start beyond the last
    // line.
    WriteDatedLines(in, out, 0, std::min(firstFrom, count));
    int64_t i = firstFrom;
    for (; i <= walk.hi &&
           !(i >= changesFrom && first.Seeded() && second.Seeded() && third.Seeded() && display.CanRun(i));
         ++i)
        line(i, first, second, third, display);
    // Every average has its seed: the same steps on copies held in registers.
    ExponentialAverage::Running once = first.Run(), twice = second.Run(), thrice = third.Run();
    DisplayStep::Running shown = display.Run();
    for (; i <= walk.hi; ++i)
        line(i, once, twice, thrice, shown);
    // The max keeps an empty range from going back over the lines written before the loops.
    WriteDatedLines(in, out, std::max(firstFrom, walk.hi + 1), count);
    return output;
}

// Each average reads the field that the one before it wrote, so the three calls cannot change
// places.
CIndicatorData CTRIXIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    MovingAverageByType(vexil::kMATypeExponential, n, input, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldOpen,
                        task, true);
    MovingAverageByType(vexil::kMATypeExponential, n, output, output, vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh,
                        task, true);
    MovingAverageByType(vexil::kMATypeExponential, n, output, output, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow,
                        task, true);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(output);
    // Starts one line into the range, because each change reads the average of the line before.
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const BPrice previous = out[i - 1].low;
        if (!IsZero(previous))
            out[i].close = (out[i].low - previous) * 100.0 / previous;
    }
    // Zeros must count as values and the line without a change must be out of the range before the
    // display type is applied to Close.
    output.zeroIsMissing = 0;
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

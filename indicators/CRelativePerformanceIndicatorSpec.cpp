/*
 * Expresses the charted price as a percentage of a comparison series' price, so 50 against 40
 * gives 125. Calculate hands the base class a formula for one bar, and CalculateInSteps applies
 * the same rule over a working series that carries the charted price in Volume and the comparison
 * in Open Interest. Both put the result in Close, the field that GetDefaultHorzLines draws, so a
 * change to the rule has to be made in both.
 */
#include "indicators/CRelativePerformanceIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/SeriesKernels.h"

CRelativePerformanceIndicatorSpec::CRelativePerformanceIndicatorSpec()
{
    SetUp(kTypeCode);
}

CRelativePerformanceIndicatorSpec::CRelativePerformanceIndicatorSpec(const BCFString& ticker, int32_t secType,
                                                                     int32_t priceField, int32_t normalization,
                                                                     uint32_t baseDate)
    : CRelativePerformanceIndicatorSpec()
{
    // The delegated constructor has already run SetUp, so these values replace the defaults; in
    // the other order the defaults would overwrite them.
    SetComparison(ticker, secType, priceField, normalization, baseDate);
}

CRelativePerformanceIndicatorSpec::CRelativePerformanceIndicatorSpec(const CIndicatorSpec& source)
    : ComparisonIndicatorSpec(source)
{}

std::shared_ptr<CIndicatorSpec> CRelativePerformanceIndicatorSpec::Clone() const
{
    return std::make_shared<CRelativePerformanceIndicatorSpec>(*this);
}

int32_t CRelativePerformanceIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupAroundZero;
}

BCFString CRelativePerformanceIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "RelPerf" : "Relative Performance");
}

CIndicatorPlotLinesRec CRelativePerformanceIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], vexil::kQuoteFieldClose);
    CIndicatorHorzLinesRec horz;
    // 100 is where price and comparison are equal: 40 * 100 / 40.
    horz.level = BPrice::FromDouble(100.0);
    plot.horzLines.push_back(horz);
    return plot;
}

void CRelativePerformanceIndicatorSpec::SetDefaults()
{
    SetComparisonDefaults(vexil::kNormalizeRatio, BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f},
                          BRGBAColorRec{0.1f, 0.0f, 0.7f, 1.0f});
}

CIndicatorData CRelativePerformanceIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    // Dividing one scaled number by another cancels the scale, so the quotient is multiplied by
    // kScale again to make a valid BPrice.
    return CalculateInOnePass(input, task, true, [](BPrice price, BPrice comparison, bool firstLine, BPrice previous) {
        // The price division written out: its divisor is known not to round to 0.
        if (!vexil::kernel::IsZero(comparison))
            return BPrice::FromScaled((price * 100.0).GetScaled() / comparison.GetScaled() * BPrice::kScale);
        // The first line has no earlier result to repeat, so it gives 0.
        return firstLine ? BPrice() : previous;
    });
}

CIndicatorData CRelativePerformanceIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    // Created outside the guarded block, so that there is still a series to return when reading
    // the comparison fails.
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    vexil::RunDroppingErrors(task, [&] {
        const CIndicatorData working = MakeWorkingSeries(input, task);
        const CQuoteLineRec* pair = LinesOf(working);
        CQuoteLineRec* out = MutableLinesOf(output);
        const Walk walk = WalkOf(working);
        for (int64_t i = walk.lo; i <= walk.hi; ++i)
        {
            // A zero comparison cannot divide, so the bar takes the result of the bar before it.
            // The check against walk.lo keeps the first bar from reading a line before the range.
            if (!IsZero(pair[i].openInterest))
                out[i].close = pair[i].volume * 100.0 / pair[i].openInterest;
            else if (i > walk.lo)
                out[i].close = out[i - 1].close;
        }
        // A result of 0 counts as a value here, not as a gap. The range is narrowed last, to the
        // bars the working series covers.
        output.zeroIsMissing = 0;
        output.IntersectRange(working);
    });
    return output;
}

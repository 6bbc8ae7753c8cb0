/*
 * Measures each Close against the Close on an anchor line, as a percentage or as a plain
 * difference, then applies the chosen display type. The anchor date is looked up in the series and
 * held inside the valid range, so a date outside the data still gives a base. Calculate works on
 * two lines at a time and CalculateInSteps on one at a time with BPrice; they share the same early
 * exits and must stay in agreement. Both rely on the longs and the date entry that the
 * constructors put in place.
 */
#include "indicators/CPerformanceIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/PairedLines.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>

namespace {

enum : int32_t
{
    // The display type, average length and average type sit at the shared kCalcLong positions, so
    // the list needs all five entries.
    kPerformanceLongUnit = 0,
    kPerformanceLongCount = 5,
};

// Any other unit makes both calculations return the plain price difference.
constexpr int32_t kUnitPercent = 1;
constexpr int32_t kDateAnchor = 0;

} // namespace

CPerformanceIndicatorSpec::CPerformanceIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, 2, CIndicatorLineRec());
    // The horizontal line, the longs and the date must exist before SetDefaults, which writes to
    // horzLines[0] and dates[0].
    horzLines.push_back(CIndicatorHorzLinesRec());
    calcParams.longs.items.assign(kPerformanceLongCount, 0);
    calcParams.dates.push_back(BDate());
    SetDefaults();
}

CPerformanceIndicatorSpec::CPerformanceIndicatorSpec(BDate anchor, int32_t unit) : CPerformanceIndicatorSpec()
{
    calcParams.longs[kPerformanceLongUnit] = unit;
    calcParams.dates[kDateAnchor] = anchor;
}

CPerformanceIndicatorSpec::CPerformanceIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // A copied source of another kind may lack the second line, the longs or the date that the
    // methods here index.
    vexil::EnsureKindLayout(*this, 2, kPerformanceLongCount, 0);
    vexil::EnsureCalcPricesAndDates(*this, 0, 1);
}

std::shared_ptr<CIndicatorSpec> CPerformanceIndicatorSpec::Clone() const
{
    return std::make_shared<CPerformanceIndicatorSpec>(*this);
}

BCFString CPerformanceIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Perf" : "Performance");
}

int32_t CPerformanceIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CPerformanceIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CPerformanceIndicatorSpec::SetDefaults()
{
    const BRGBAColorRec dark{0.0f, 1.0f, 0.0f, 1.0f};
    const BRGBAColorRec light{0.0f, 0.0f, 0.5f, 0.7f};
    vexil::SetLineAndDropColors(lines[0], dark, light);
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{1.0f, 0.0f, 0.0f, 1.0f}, BRGBAColorRec{0.6f, 0.2f, 0.2f, 1.0f});
    CIndicatorHorzLinesRec& zero = horzLines[0];
    zero.shown = 1;
    zero.level = BPrice();
    zero.mirrorMode = 0;
    vexil::SetLineAndDropColors(zero.line, dark, light);
    // In order: the unit, an entry left at 0, the display type, the average's length and the
    // average's type.
    calcParams.longs.items = {kUnitPercent, 0, vexil::kDisplayIndicator, 9, vexil::kMATypeSimple};
    BDate anchor;
    anchor.SetDate(1999, 12, 31);
    calcParams.dates[kDateAnchor] = anchor;
}

bool CPerformanceIndicatorSpec::ValidateParams()
{
    // Only the average's length is limited; the unit and the anchor date are accepted as they are.
    return ClampToRange(calcParams.longs[vexil::kCalcLongMALength], 1, 9999);
}

BColorString CPerformanceIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                      const CChartDualRGBARec& textColors) const
{
    const int32_t displayType = calcParams.longs[vexil::kCalcLongDisplayType];
    BColorString text(BCFString(" "),
                      GetLineColorAt(*this, displayType > vexil::kDisplayIndicatorWithMA ? 1 : 0, background));
    text.Append(GetChangeUnitText(calcParams.longs[kPerformanceLongUnit]));
    text.Append(BCFString(" "));
    text.Append(calcParams.dates[kDateAnchor].Format());
    MakeDisplayTypeText(text, displayType, calcParams.longs[vexil::kCalcLongMALength], lines[1], textColors,
                        background);
    return text;
}

BColorString CPerformanceIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                     const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                     int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CPerformanceIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input, task);
    OnePassStart pass = StartOnePass(*this, input, task);
    const CQuoteLineRec* const in = pass.in;
    // An empty valid range has no line to anchor to, so the lines are written without values
    // before the search below.
    if (pass.walk.hi < pass.walk.lo)
    {
        WriteDatedLines(in, pass.out, 0, pass.count);
        return pass.output;
    }
    const int64_t anchored = input.series.GetGTOETRecNum(calcParams.dates[kDateAnchor].GetSeconds());
    const int64_t anchor = std::max<int64_t>(std::min<int64_t>(anchored, pass.walk.hi), pass.walk.lo);
    const bool percent = calcParams.longs[kPerformanceLongUnit] == kUnitPercent;
    const bool zeroIsMissing = input.zeroIsMissing != 0;
    const double base = in[anchor].close.GetScaled();
    // A missing anchor Close, or one that percentages would divide by, leaves no line.
    if (RoundsToZero(base) && (zeroIsMissing || percent))
    {
        WriteDatedLines(in, pass.out, 0, pass.count);
        return pass.output;
    }
    const Pair anchorClose = PairOf(base);
    WriteClosesBetween(pass, pass.walk.lo, pass.walk.hi, [&](int64_t i, int64_t j) {
        const Pair close = ClosePair(in, i, j);
        // A percentage divides by base, which does not round to 0 here.
        const Pair value = percent ? (close - anchorClose) * 100.0 / anchorClose * BPrice::kScale : close - anchorClose;
        // Where zeros mean missing, a Close of 0 gives 0 instead of a fall of 100 percent.
        return zeroIsMissing ? ZeroWhere(PairRoundsToZero(close), value) : value;
    });
    // The anchor line's own change is 0 and is a real value, so the flag inherited from the prices
    // is cleared before the display type is worked out.
    pass.output.zeroIsMissing = 0;
    ApplyDisplayType(pass.output, calcParams.longs[vexil::kCalcLongDisplayType],
                     calcParams.longs[vexil::kCalcLongMALength], calcParams.longs[vexil::kCalcLongMAType], task, true);
    return pass.output;
}

CIndicatorData CPerformanceIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    const Walk walk = WalkOf(output);
    if (walk.hi < walk.lo)
        return output;
    // The same limits as in Calculate: a date before the valid lines uses the first of them, one
    // after them the last.
    const int64_t anchor =
        std::max<int64_t>(std::min<int64_t>(output.series.GetGTOETRecNum(calcParams.dates[kDateAnchor].GetSeconds()),
                                            walk.hi),
                          walk.lo);
    const bool percent = calcParams.longs[kPerformanceLongUnit] == kUnitPercent;
    const CQuoteLineRec* from = LinesOf(input);
    CQuoteLineRec* to = MutableLinesOf(output);
    const BPrice base = from[anchor].close;
    // A missing anchor Close, or one that percentages would divide by, leaves no line.
    if (IsZero(base) && (input.zeroIsMissing || percent))
        return output;
    for (int64_t d = walk.lo; d <= walk.hi; ++d)
    {
        const BPrice close = from[d].close;
        // A skipped line keeps the 0 it was given when the output series was made.
        if (IsZero(close) && input.zeroIsMissing)
            continue;
        to[d].close = percent ? ((close - base) * 100.0) / base : close - base;
    }
    // The input's flag is what the loop tests; the output's is cleared only now, ahead of the
    // averages that ApplyDisplayType may take.
    output.zeroIsMissing = 0;
    ApplyDisplayType(output, calcParams.longs[vexil::kCalcLongDisplayType], calcParams.longs[vexil::kCalcLongMALength],
                     calcParams.longs[vexil::kCalcLongMAType], task, true);
    return output;
}

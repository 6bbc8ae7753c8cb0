/*
 * Computes the stochastic oscillator: a raw value from the close and the extremes of a look-back
 * window, its smoothed average %K, the average of that, %D, and their difference. The results
 * travel through the fields of one output series: raw in Open, %K in Close, %D in Volume, the
 * difference in Open Interest. Calculate fills them in a single pass for simple averages and
 * otherwise runs one kernel after another. The display type does not affect the calculation; it
 * only selects which of these fields the plot, mask, scale and text methods use.
 */
#include "indicators/CStochasticsIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/WindowExtremes.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/RawStochastic.h"
#include "indicators/engine/SeriesKernels.h"

namespace {

// Positions in calcParams.longs, shared by the set-up, the texts and both ways of calculating.
// kStochasticsLongCount sizes the array, so it must stay one above the last position.
enum : int32_t
{
    kStochasticsLongKPeriod = 0,
    kStochasticsLongSlowing = 1,
    kStochasticsLongDPeriod = 2,
    kStochasticsLongMAType = 3,
    kStochasticsLongDisplay = 4,
    kStochasticsLongCount = 5,
};

// The order matters as well as the values: GetScaleGroup and GetParamsText compare with < and >,
// treating everything from kDisplayDifference up as a difference display.
enum : int32_t
{
    kDisplayK = 1,
    kDisplayNone = 2,
    kDisplayKAndD = 3,
    kDisplayDifference = 4,
    kDisplayReserved = 5,
};

} // namespace

CStochasticsIndicatorSpec::CStochasticsIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, 2, CIndicatorLineRec());
    horzLines.push_back(CIndicatorHorzLinesRec());
    calcParams.longs.items.assign(kStochasticsLongCount, 0);
    SetDefaults();
}

CStochasticsIndicatorSpec::CStochasticsIndicatorSpec(int32_t kPeriod, int32_t slowing, int32_t dPeriod)
    : CStochasticsIndicatorSpec()
{
    // The periods are stored as given; limiting them is left to ValidateParams.
    calcParams.longs[kStochasticsLongKPeriod] = kPeriod;
    calcParams.longs[kStochasticsLongSlowing] = slowing;
    calcParams.longs[kStochasticsLongDPeriod] = dPeriod;
}

CStochasticsIndicatorSpec::CStochasticsIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kStochasticsLongCount, 0);
    // GetDefaultHorzLines and SetDefaults access horzLines[0] without a check, so a source that
    // has none gets one here.
    if (horzLines.GetCount() < 1)
        horzLines.push_back(CIndicatorHorzLinesRec());
}

std::shared_ptr<CIndicatorSpec> CStochasticsIndicatorSpec::Clone() const
{
    return std::make_shared<CStochasticsIndicatorSpec>(*this);
}

// %K and %D share the bounded scale, but their difference can be negative and gets its own.
int32_t CStochasticsIndicatorSpec::GetScaleGroup() const
{
    return calcParams.longs[kStochasticsLongDisplay] < kDisplayDifference ? vexil::kScaleGroupBoundedOscillator
                                                                          : vexil::kScaleGroupOwn;
}

BCFString CStochasticsIndicatorSpec::GetName(bool) const
{
    return LocalizedString(vexil::kIndicatorsTable, "Stochastics");
}

// These bits must name the fields that Calculate fills for each display type; a display type
// without a case plots nothing.
int32_t CStochasticsIndicatorSpec::GetPlottedFieldMask() const
{
    switch (calcParams.longs[kStochasticsLongDisplay])
    {
    case kDisplayK: return vexil::kQuoteFieldClose;
    case kDisplayKAndD: return vexil::kQuoteFieldClose | vexil::kQuoteFieldVolume;
    case kDisplayDifference:
    case kDisplayReserved: return vexil::kQuoteFieldOpenInterest;
    default: return 0;
    }
}

CIndicatorPlotLinesRec CStochasticsIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    const int32_t display = calcParams.longs[kStochasticsLongDisplay];
    if (display == kDisplayK || display == kDisplayKAndD)
        plot.AddLine(lines[0], vexil::kQuoteFieldClose);
    if (display == kDisplayKAndD)
        plot.AddLine(lines[1], vexil::kQuoteFieldVolume);
    if (display == kDisplayDifference)
        plot.AddLine(lines[1], vexil::kQuoteFieldOpenInterest);
    // A copy, so that moving the level to 0 for the difference display leaves the user's stored
    // line alone.
    CIndicatorHorzLinesRec horz = horzLines[0];
    if (display == kDisplayDifference)
        horz.level = BPrice();
    plot.horzLines.push_back(horz);
    return plot;
}

void CStochasticsIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f},
                                BRGBAColorRec{0.1f, 0.65f, 0.5f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{1.0f, 0.0f, 0.0f, 1.0f},
                                BRGBAColorRec{0.9f, 0.3f, 0.35f, 1.0f});
    CIndicatorHorzLinesRec& horz = horzLines[0];
    // Resets the whole record first, so that no earlier setting of the line survives beside the
    // two set below.
    horz = CIndicatorHorzLinesRec();
    horz.level = BPrice::FromDouble(20.0);
    horz.mirrorMode = 1;
    calcParams.longs[kStochasticsLongKPeriod] = 14;
    calcParams.longs[kStochasticsLongSlowing] = 3;
    calcParams.longs[kStochasticsLongDPeriod] = 5;
    calcParams.longs[kStochasticsLongMAType] = vexil::kMATypeSimple;
    calcParams.longs[kStochasticsLongDisplay] = kDisplayKAndD;
}

// One call corrects only the first period out of range, in the order listed. With both %K period
// and slowing at 0, the first call changes the %K period and a second is needed for the slowing.
bool CStochasticsIndicatorSpec::ValidateParams()
{
    return vexil::ClampFirstChangedLong(*this,
                                        {kStochasticsLongKPeriod, kStochasticsLongSlowing, kStochasticsLongDPeriod});
}

BColorString CStochasticsIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    const int32_t display = calcParams.longs[kStochasticsLongDisplay];
    const BRGBAColorRec kColor = GetLineColorAt(*this, display > kDisplayKAndD ? 1 : 0, background);
    const auto number = [](int32_t value) { return BCFString::FromInteger(value); };
    BColorString text(BCFString(" %K ") + number(calcParams.longs[kStochasticsLongKPeriod]) + BCFString("(") +
                          number(calcParams.longs[kStochasticsLongSlowing]) + BCFString(")"),
                      kColor);
    if (display == kDisplayNone || display == kDisplayKAndD)
        text.AppendColored(BCFString(" %D ") + number(calcParams.longs[kStochasticsLongDPeriod]),
                           GetLineColorAt(*this, 1, background));
    else if (display >= kDisplayDifference)
        text.AppendColored(BCFString(" - %D ") + number(calcParams.longs[kStochasticsLongDPeriod]),
                           GetLineColorAt(*this, 1, background));
    return text;
}

BColorString CStochasticsIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                     const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                     int16_t decimals) const
{
    // Checked before the series is indexed, so a bar outside the result yields an empty text.
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    const CQuoteLineRec& line = result.series[bar];
    const auto format = [decimals](BPrice value) { return value.Format(decimals, true, false); };
    switch (calcParams.longs[kStochasticsLongDisplay])
    {
    case kDisplayDifference:
    case kDisplayReserved: return BColorString(format(line.openInterest), GetLineColorAt(*this, 1, background));
    case kDisplayK: return BColorString(format(line.close), GetLineColorAt(*this, 0, background));
    case kDisplayKAndD:
    {
        BColorString text(format(line.close) + BCFString(" "), GetLineColorAt(*this, 0, background));
        text.AppendColored(format(line.volume), GetLineColorAt(*this, 1, background));
        return text;
    }
    default: return BColorString();
    }
}

namespace {

// The kernels one after another: the other average types and periods of 1.
CIndicatorData CalculateInSteps(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task)
{
    CIndicatorData output = spec.MakeOutputSeries(input);
    const int32_t maType = spec.calcParams.longs[kStochasticsLongMAType];
    // Each step reads the field the step before it filled, so the order is fixed: Open, then
    // Close, then Volume, then the difference.
    RawStochastic(input, output, vexil::LookBack(spec.calcParams.longs[kStochasticsLongKPeriod]),
                  vexil::kQuoteFieldOpen, task, true);
    MovingAverageByType(maType, spec.calcParams.longs[kStochasticsLongSlowing], output, output, vexil::kQuoteFieldOpen,
                        vexil::kQuoteFieldClose, task, true);
    MovingAverageByType(maType, spec.calcParams.longs[kStochasticsLongDPeriod], output, output, vexil::kQuoteFieldClose,
                        vexil::kQuoteFieldVolume, task, true);
    SubtractFields(output, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest,
                   task, true);
    return output;
}

} // namespace

CIndicatorData CStochasticsIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const int32_t maType = calcParams.longs[kStochasticsLongMAType];
    // Both ways of calculating pass the %K period through LookBack, so they use the same window
    // length.
    const int32_t n = vexil::LookBack(calcParams.longs[kStochasticsLongKPeriod]);
    const int32_t slowing = calcParams.longs[kStochasticsLongSlowing];
    const int32_t dPeriod = calcParams.longs[kStochasticsLongDPeriod];
    // The single pass handles only simple averages of at least two lines that are no longer than
    // the input; the kernels take over for the rest.
    if (StepwiseKindsScope::IsActive() || maType != vexil::kMATypeSimple || slowing < 2 || dPeriod < 2 ||
        slowing > input.GetCount() || dPeriod > input.GetCount())
        return CalculateInSteps(*this, input, task);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    // The result lines share no memory with the input or the running averages and
    // window extremes: said so, those stay in registers across each line's stores.
    CQuoteLineRec* __restrict out = start.out;
    // One pass over the lines, as the steps below would fill them: the raw stochastic
    // into Open from the first line whose window lies in the series, its simple average
    // (slowing) into Close, that one's average (%D) into Volume, each over its own valid
    // range, and Close - Volume into Open Interest.
    const auto [first, last, from] = ExtremeWindowsOf(start, n);
    const int64_t kFrom = AdvanceFirst(output, n - 1);
    // A close at the window's low gives a true 0, which must not be read as a gap.
    output.zeroIsMissing = 0;
    const int64_t dFrom = AdvanceFirst(output, slowing - 1);
    const int64_t differenceFrom = AdvanceFirst(output, dPeriod - 1);
    WriteDatedLines(in, out, 0, from);
    // Running averages that depend on the order of the pushes: each takes one value per line,
    // without gaps, once its input has begun.
    WindowAverage slowed(slowing), signal(dPeriod);
    SlideExtremes(in, from, last, n, [&](int64_t i, bool found, double highest, double lowest) {
        // Stays 0 when the window has no extremes, and that 0 still enters the %K average below.
        double raw = 0.0;
        if (found)
            RawStochasticOf(in[i].close.GetScaled(), highest, lowest, raw);
        double k = 0.0, d = 0.0, difference = 0.0;
        // The nested tests keep lines before a stage's start out of its average: pushing raw
        // values before kFrom, or %K before dFrom, would distort the first full windows.
        if (i >= kFrom)
        {
            k = slowed.Push(raw);
            if (i >= dFrom)
            {
                d = signal.Push(k);
                // Until %D has a full window the difference stays 0; after that %K 80 and %D 65
                // give 15.
                if (i >= differenceFrom)
                    difference = k - d;
            }
        }
        PutLine(out[i], in[i].date, raw, 0.0, 0.0, k, d, difference);
    });
    // Fills the lines after the last window. The maximum matters when there are no windows: with
    // from 5 and last 2 it starts at 5, not at 3, as the lines before from are already written.
    WriteDatedLines(in, out, std::max(from, last + 1), start.count);
    return output;
}


/*
 * Shared groundwork for indicators built on volume or on market data from another ticker. Such
 * data is read at the chart's periodicity, optionally smoothed or summed up, then merged into the
 * output by date, after which the display type is applied. The volume index is worked out from the
 * chart's own bars instead. It exists in two forms, one pass or stepwise, chosen by
 * StepwiseKindsScope, and a change to the rule in one belongs in the other too.
 */
#include "indicators/VolumeBreadthSupport.h"

#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "quotes/LineRecycler.h"
#include "indicators/engine/MovingAverages.h"
#include "quotes/CTickerID.h"
#include "quotes/QFileReadHandle.h"

#include <algorithm>

namespace vexil {

// Writes into slots by index and adds none, so both lines, the first horizontal line and the
// calculation longs must exist before the call.
void SetCommonKindDefaults(CIndicatorSpec& spec, const CommonKindDefaults& defaults)
{
    SetLineAndDropColors(spec.lines[0], defaults.dark0, defaults.light0);
    SetLineAndDropColors(spec.lines[1], defaults.dark1, defaults.light1);
    CIndicatorHorzLinesRec& horz = spec.horzLines[0];
    horz.shown = 1;
    horz.level = BPrice::FromDouble(defaults.horzLevel);
    horz.mirrorMode = defaults.horzMirror;
    // Either the horizontal line takes its own default colours, or it shares those of the main
    // line.
    if (defaults.greyHorzLine)
        horz.SetDefaultColors();
    else
        SetLineAndDropColors(horz.line, defaults.dark0, defaults.light0);
    spec.calcParams.longs[kCalcLongPeriod] = defaults.period;
    spec.calcParams.longs[kCalcLongSecond] = defaults.second;
    spec.calcParams.longs[kCalcLongDisplayType] = kDisplayIndicator;
    spec.calcParams.longs[kCalcLongMALength] = defaults.maLength;
    spec.calcParams.longs[kCalcLongMAType] = kMATypeSimple;
}

void EnsureCommonLayout(CIndicatorSpec& spec, bool withText)
{
    EnsureKindLayout(spec, 2, 5, 0);
    // Slots are appended only where none exist, so a spec that already holds a flag, level or text
    // keeps its value.
    if (spec.calcParams.flags.GetCount() < 1)
        spec.calcParams.flags.push_back(0);
    if (spec.horzLines.GetCount() < 1)
        spec.horzLines.push_back(CIndicatorHorzLinesRec());
    if (withText && spec.calcParams.texts.GetCount() < 1)
        spec.calcParams.texts.push_back(BCFString());
}

int32_t LookBack(int32_t value)
{
    // A look-back of 0 would compare a bar with itself and a negative one would reach forward; 0
    // and -3 both become 1, while 14 stays 14.
    return std::max<int32_t>(value, 1);
}

CIndicatorData ReadComparisonSeries(const CTickerID& ticker, int16_t secType, int16_t periodicity)
{
    CIndicatorData data;
    {
        // The compressed series is a new one, so the shared file goes back at once.
        QFileReadHandle handle(ticker);
        // This refers to lines owned by the open handle, so both branches must finish their copy
        // before the block ends.
        const std::vector<CQuoteLineRec>& lines = handle->lines.GetLines().items;
        if (periodicity == kPeriodicityDaily && !lines.empty())
        {
            // A daily series is a plain copy, made into recycled lines where there are
            // some: a fresh block of a long history costs more to map than to fill.
            std::vector<CQuoteLineRec>& copy = data.series.GetLines().items;
            copy = LineRecycler::Shared().Take(lines.size());
            // Assigning replaces whatever size and content the recycled block had, so nothing of
            // its former use shows through.
            copy.assign(lines.begin(), lines.end());
        }
        else
            data.series = CompressToPeriodicity(handle->lines, periodicity, secType, 0, false, nullptr);
    }
    // Must follow the filling of the series, so that the range spans the lines now in it.
    data.SetWholeSeries(periodicity);
    return data;
}

CTickerID MakeMarketDataTicker(const BCFString& text)
{
    return MakeTickerIDFromText(text, kSecTypeMarketData);
}

CIndicatorData ReadMarketDataSeries(const BCFString& text, int16_t periodicity)
{
    return ReadComparisonSeries(MakeMarketDataTicker(text), kSecTypeMarketData, periodicity);
}

CIndicatorData ReadSmoothedMarketData(const BCFString& text, int16_t periodicity, int32_t n, BMPTask* task)
{
    CIndicatorData data = ReadMarketDataSeries(text, periodicity);
    // Close, Volume and Open Interest are about to receive the averages of Open, High and Low, so
    // their own values are cleared first.
    for (int16_t field : {kQuoteFieldClose, kQuoteFieldVolume, kQuoteFieldOpenInterest})
        FillField(0.0, false, data, field);
    MovingAverageByType(kMATypeExponential, n, data, data, kQuoteFieldOpen, kQuoteFieldClose, task, false);
    MovingAverageByType(kMATypeExponential, n, data, data, kQuoteFieldHigh, kQuoteFieldVolume, task, false);
    MovingAverageByType(kMATypeExponential, n, data, data, kQuoteFieldLow, kQuoteFieldOpenInterest, task, true);
    // Open has served as a source by now; clearing it before the first average would have averaged
    // zeros.
    FillField(0.0, false, data, kQuoteFieldOpen);
    return data;
}

void AccumulateField(CIndicatorData& data, int16_t field, double start)
{
    const kernel::FieldMember member = kernel::MemberOfField(field);
    CQuoteLineRec* lines = kernel::MutableLinesOf(data);
    const kernel::Walk walk = kernel::WalkOf(data);
    // The sum lives outside the lines, in scaled units, while each line's value is replaced by the
    // total so far. With a start of 100, the values 2, -3 and 5 become 102, 99 and 104.
    double total = start * BPrice::kScale;
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        total += kernel::Read(lines[i], member).GetScaled();
        kernel::Write(lines[i], member, BPrice::FromScaled(total));
    }
}

void PlaceOnChart(const CIndicatorSpec& spec, const CIndicatorData& source, int16_t field, CIndicatorData& output,
                  BMPTask* task)
{
    // The merge comes first because the display type works on the Close values it leaves in
    // output. Zero is then declared a real value, since such an indicator can well stand at 0.
    MergeSeriesByDate(source, output, field, kQuoteFieldClose, task, true);
    output.zeroIsMissing = 0;
    ApplyCommonDisplayType(spec, output, task);
}

void RunDroppingErrors(BMPTask* task, const std::function<void()>& steps)
{
    // A BException is handed to RethrowTaskSignal when there is a task, so that the task's own
    // signals can get through; other errors end here. Its handler must stand before the general
    // one, which would otherwise take it. After a dropped error, whatever steps had already
    // written stays in place.
    try
    {
        steps();
    }
    catch (const BException& e)
    {
        if (task)
            RethrowTaskSignal(e);
    }
    catch (...)
    {
    }
}

BColorString MakeBreadthParamsText(const CIndicatorSpec& spec, const BCFString& body,
                                   const CChartDualRGBARec& textColors, const BRGBAColorRec& background)
{
    const int32_t displayType = spec.calcParams.longs[kCalcLongDisplayType];
    // Display types above the indicator with its average make the second line the main one, so the
    // text takes that line's colour.
    const int32_t mainLine = displayType > kDisplayIndicatorWithMA ? 1 : 0;
    BColorString text(BCFString(" ") + body, GetLineColorAt(spec, mainLine, background));
    MakeDisplayTypeText(text, displayType, spec.calcParams.longs[kCalcLongMALength], spec.lines[1], textColors,
                        background);
    return text;
}

void ApplyCommonDisplayType(const CIndicatorSpec& spec, CIndicatorData& data, BMPTask* task)
{
    ApplyDisplayType(data, spec.calcParams.longs[kCalcLongDisplayType], spec.calcParams.longs[kCalcLongMALength],
                     spec.calcParams.longs[kCalcLongMAType], task, true);
}

namespace {

// The volume index in one pass, each line written once, in BPrice's arithmetic on plain
// scaled values.
CIndicatorData VolumeIndexInOnePass(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task,
                                    bool risingVolume)
{
    using namespace kinds;
    OnePassStart pass = StartOnePass(spec, input, task);
    const CQuoteLineRec* const in = pass.in;
    const int32_t n = LookBack(spec.calcParams.longs[kCalcLongPeriod]);
    double index = 100.0 * BPrice::kScale;
    // The first bar handled is n past the start, because each bar is compared with the one n
    // before it: from bar 0 with a period of 3, bar 3 is measured against bar 0.
    WriteLinesBetween(pass, pass.walk.lo + n, pass.walk.hi, [&](int64_t i, CQuoteLineRec& result) {
        const CQuoteLineRec& now = in[i];
        const CQuoteLineRec& before = in[i - n];
        const double beforeClose = before.close.GetScaled();
        // Whether the Volume moved the index's way decides first: most lines do not
        // move it, and for them one comparison is the whole test. Whole(change) < 0 is
        // change + 0.5 < 0, without the rounding.
        const double volumeChange = now.volume.GetScaled() - before.volume.GetScaled();
        const bool moves = risingVolume ? AboveZero(volumeChange) : volumeChange + 0.5 < 0.0;
        // A close or volume that rounds to zero leaves the index alone; for the earlier close this
        // also prevents a division by zero.
        if (moves && !RoundsToZero(now.close.GetScaled()) && !RoundsToZero(beforeClose) &&
            !RoundsToZero(now.volume.GetScaled()) && !RoundsToZero(before.volume.GetScaled()))
        {
            const double closeChange = now.close.GetScaled() - beforeClose;
            // The index moves by the same percentage as the close: at 100, a close going from 50
            // to 55 gives 110, and a later fall from 55 to 44 gives 88. The two uses of kScale
            // follow BPrice's quotient and product in the stepwise form; cancelling them could
            // change the rounding.
            if (!RoundsToZero(closeChange))
                index = index + closeChange / beforeClose * BPrice::kScale * index / BPrice::kScale;
        }
        // Stored on bars without a move too, so the index runs on level instead of leaving gaps.
        StoreClose(result, now.date, index);
    });
    pass.output.zeroIsMissing = 0;
    // The first n bars have no earlier bar to compare with and drop out of the valid range before
    // the display type is applied.
    AdvanceFirst(pass.output, n);
    ApplyCommonDisplayType(spec, pass.output, task);
    return pass.output;
}

} // namespace

CIndicatorData CalculateVolumeIndex(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task,
                                    bool risingVolume)
{
    // The single pass is the normal route; the steps below run only while a StepwiseKindsScope is
    // active.
    if (!kinds::StepwiseKindsScope::IsActive())
        return VolumeIndexInOnePass(spec, input, task, risingVolume);
    using namespace kernel;
    CIndicatorData output = spec.MakeOutputSeries(input);
    PollTask(task);
    const int32_t n = LookBack(spec.calcParams.longs[kCalcLongPeriod]);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    BPrice index = BPrice::FromDouble(100.0);
    for (int64_t i = walk.lo + n; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& now = in[i];
        const CQuoteLineRec& before = in[i - n];
        if (!IsZero(now.close) && !IsZero(before.close) && !IsZero(now.volume) && !IsZero(before.volume))
        {
            const BPrice closeChange = now.close - before.close;
            const BPrice volumeChange = now.volume - before.volume;
            const bool moves = risingVolume ? volumeChange > 0.0 : volumeChange < 0.0;
            // Evaluated from left to right: the relative change of the close is formed first and
            // then applied to the index.
            if (moves && !IsZero(closeChange))
                index = index + closeChange / before.close * index;
        }
        out[i].close = index;
    }
    output.zeroIsMissing = 0;
    // Adding a very large period stops at the limit instead of wrapping to a negative start, and
    // ClampRange then brings the range back to the lines that exist. Both must happen before the
    // display type reads the range.
    output.first = SaturatingAdd(output.first, n);
    output.ClampRange();
    ApplyCommonDisplayType(spec, output, task);
    return output;
}

} // namespace vexil

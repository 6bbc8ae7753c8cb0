#include "indicators/CCCIIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/WindowPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PackedLines.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kCCILongCount = 5;
// The scale that puts most readings between -100 and +100.
constexpr double kDeviationFactor = 0.015;

using vexil::kernel::kPackedBlock;

// Typical prices (high, low and close each divided by 3, then added) of the lines up to
// hi, put into a ring a block of lines at a time when the window first reaches them.
struct CciBlockTypicals
{
    double* ring;
    int64_t mask;
    const CQuoteLineRec* in;
    int64_t hi;
    int64_t* ready;   // the first line not yet in the ring

    void Enter(int64_t i) const
    {
        if (i < *ready)
            return;
        const int64_t count = std::min(kPackedBlock, hi - i + 1);
        double high[kPackedBlock], low[kPackedBlock], close[kPackedBlock], typical[kPackedBlock];
        for (int64_t k = 0; k < count; ++k)
        {
            high[k] = in[i + k].high.GetScaled();
            low[k] = in[i + k].low.GetScaled();
            close[k] = in[i + k].close.GetScaled();
        }
        // A line missing one of the three takes the others' sum instead.
        if (vexil::kernel::TypicalPricesOf(high, low, close, count, typical))
            for (int64_t k = 0; k < count; ++k)
                typical[k] = TypicalPriceHLC(in[i + k]).GetScaled();
        for (int64_t k = 0; k < count; ++k)
            ring[(i + k) & mask] = typical[k];
        *ready = i + count;
    }
    double operator()(int64_t j) const { return ring[j & mask]; }
};

// Averaged lines of CCI waiting for the rest of their block.
struct CciHeldLines
{
    int64_t first = 0;
    int64_t count = 0;
    double typicals[kPackedBlock], means[kPackedBlock], distances[kPackedBlock], spreads[kPackedBlock],
        readings[kPackedBlock];
};

} // namespace

CCCIIndicatorSpec::CCCIIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CCCIIndicatorSpec::CCCIIndicatorSpec(int32_t period) : CCCIIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CCCIIndicatorSpec::CCCIIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kCCILongCount, 0);
}

std::shared_ptr<CIndicatorSpec> CCCIIndicatorSpec::Clone() const
{
    return std::make_shared<CCCIIndicatorSpec>(*this);
}

BCFString CCCIIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "CCI" : "Commodity Channel Index");
}

int32_t CCCIIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CCCIIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CCCIIndicatorSpec::SetDefaults()
{
    const BRGBAColorRec dark{0.1f, 0.3f, 0.7f, 1.0f};
    const BRGBAColorRec light{0.1f, 0.5f, 0.9f, 1.0f};
    vexil::SetLineAndDropColors(lines[0], dark, light);
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{0.8f, 0.2f, 0.1f, 1.0f}, BRGBAColorRec{0.3f, 0.3f, 0.6f, 1.0f});
    CIndicatorHorzLinesRec& zero = horzLines[0];
    zero.shown = 1;
    zero.level = BPrice();
    zero.mirrorMode = 0;
    vexil::SetLineAndDropColors(zero.line, dark, light);
    calcParams.longs.items = {14, 0, vexil::kDisplayIndicator, 9, vexil::kMATypeSimple};
}

bool CCCIIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CCCIIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CCCIIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                             const BRGBAColorRec& background, const CChartDualRGBARec&,
                                             int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CCCIIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const auto& p = calcParams.longs;
    const int32_t n = p[vexil::kCalcLongPeriod];
    if (StepwiseKindsScope::IsActive() || n < 2 ||
        !DisplayStep::Covers(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]))
        return CalculateInSteps(input, task);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    CQuoteLineRec* out = start.out;
    const Walk walk = start.walk;
    // One pass writing each line once, as the steps fill it: the typical price in Open,
    // its simple average in High and the distance between them in Low from the first
    // full window on, the index in Close once the distances' own average has started,
    // then the display type's average and difference.
    const int64_t averageFrom = AdvanceFirst(output, n - 1);
    const int64_t indexFrom = AdvanceFirst(output, n - 1);
    output.zeroIsMissing = 0;
    DisplayStep display(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]);
    display.Narrow(output);
    // Typical prices a block of lines ahead of the window, so that their divisions are
    // taken several lines at a time; the ring holds a window, the line leaving it and
    // the block.
    std::vector<double> ring(RingLength(n + kPackedBlock));
    int64_t ready = walk.lo;
    const CciBlockTypicals typicals{ring.data(), int64_t(ring.size()) - 1, in, walk.hi, &ready};
    WindowAverage distances(n);
    // The averaged lines wait for the rest of their block: their distances and readings
    // are divisions that need no other line, taken together; only the distances'
    // running average goes line by line.
    CciHeldLines held;
    const auto finishHeld = [&] {
        const int64_t count = held.count;
        DistancesOf(held.typicals, held.means, count, held.distances);
        // Lines before the first average have no distance and push none.
        const int64_t early = std::clamp<int64_t>(averageFrom - held.first, 0, count);
        for (int64_t k = 0; k < early; ++k)
            held.distances[k] = held.spreads[k] = 0.0;
        distances.PushBlock(held.distances + early, count - early, held.spreads + early);
        for (int64_t k = early; k < count; ++k)
            held.spreads[k] *= kDeviationFactor;
        ChannelReadingsOf(held.typicals, held.means, held.distances, held.spreads, count, held.readings);
        for (int64_t k = 0; k < count; ++k)
        {
            const int64_t i = held.first + k;
            double index = 0.0, volume = 0.0, openInterest = 0.0;
            if (i >= indexFrom)
            {
                index = held.readings[k];
                display.Next(i, index, volume, openInterest);
            }
            PutLine(out[i], in[i].date, held.typicals[k], held.means[k], held.distances[k], index, volume,
                    openInterest);
        }
        held.first += count;
        held.count = 0;
    };
    held.first = walk.lo;
    WriteDatedLines(in, out, 0, std::min(walk.lo, start.count));
    SlideSimpleAverage(typicals, n, walk.lo, walk.hi, input.zeroIsMissing != 0, [&](int64_t i, double mean) {
        held.typicals[held.count] = typicals(i);
        held.means[held.count] = mean;
        if (++held.count == kPackedBlock)
            finishHeld();
    });
    finishHeld();
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), start.count);
    return output;
}

CIndicatorData CCCIIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    const int32_t period = calcParams.longs[vexil::kCalcLongPeriod];
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    ExtractPriceField(vexil::kPriceFieldTypicalHLC, input, output, vexil::kQuoteFieldOpen, task, true);
    MovingAverageByType(vexil::kMATypeSimple, period, output, output, vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh,
                        task, true);
    SubtractFields(output, output, vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow, task, true);
    CQuoteLineRec* lines = MutableLinesOf(output);
    Walk walk = WalkOf(output);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
        lines[i].low = BPrice::FromDouble(std::fabs(lines[i].low.GetDouble()));
    // A distance of exactly 0 is a real distance for the average that follows.
    output.zeroIsMissing = 0;
    MovingAverageByType(vexil::kMATypeSimple, period, output, output, vexil::kQuoteFieldLow,
                        vexil::kQuoteFieldOpenInterest, task, true);
    walk = WalkOf(output);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        CQuoteLineRec& line = lines[i];
        // A mean distance below 0.00034 makes a divisor that rounds to 0; such a
        // flat stretch reads 0 rather than the division-by-zero value, which would
        // flatten the pane's value range.
        const BPrice divisor = line.openInterest * kDeviationFactor;
        if (!IsZero(line.low) && !IsZero(divisor))
            line.close = (line.open - line.high) / divisor;
    }
    FillField(0.0, false, output, vexil::kQuoteFieldOpenInterest);
    ApplyDisplayType(output, calcParams.longs[vexil::kCalcLongDisplayType], calcParams.longs[vexil::kCalcLongMALength],
                     calcParams.longs[vexil::kCalcLongMAType], task, true);
    return output;
}

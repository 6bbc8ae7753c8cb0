/*
 * Computes a short minus a long moving average of one price field, with a signal average and a
 * histogram when the display type asks for them. The settings sit in calcParams.longs and are read
 * by position, so the list needs its six entries before a calculation. Calculate takes one of
 * three routes: a single loop straight from the input, CalculateInOnePass over extracted prices,
 * or one pass per step. All three fill the same fields, so a change to seeding, ranges or fields
 * in one has to be matched in the others.
 */
#include "indicators/CMACDIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>

namespace {

// Positions in calcParams.longs. SetDefaults fills the list by position and the constructors size
// it with kMACDLongCount, so a new entry has to be added in both places.
enum : int32_t
{
    kMACDLongLongLength = 0,
    kMACDLongShortLength = 1,
    kMACDLongDisplayType = 2,
    kMACDLongSignalLength = 3,
    kMACDLongMAType = 4,
    kMACDLongPriceField = 5,
    kMACDLongCount = 6,
};

} // namespace

CMACDIndicatorSpec::CMACDIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    calcParams.longs.items.resize(kMACDLongCount, 0);
    SetDefaults();
}

// Stores the lengths as given; clamping waits for ValidateParams. Exchanged lengths such as 12 and
// 26 are accepted and turn the sign of the line.
CMACDIndicatorSpec::CMACDIndicatorSpec(int32_t longLength, int32_t shortLength, int32_t signalLength)
    : CMACDIndicatorSpec()
{
    calcParams.longs[kMACDLongLongLength] = longLength;
    calcParams.longs[kMACDLongShortLength] = shortLength;
    calcParams.longs[kMACDLongSignalLength] = signalLength;
}

CMACDIndicatorSpec::CMACDIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kMACDLongCount, 0);
}

// *this selects the implicit copy constructor, a closer match than the one taking a
// CIndicatorSpec, so no padding runs here.
std::shared_ptr<CIndicatorSpec> CMACDIndicatorSpec::Clone() const
{
    return std::make_shared<CMACDIndicatorSpec>(*this);
}

BCFString CMACDIndicatorSpec::GetName(bool) const
{
    return LocalizedString(vexil::kIndicatorsTable, "MACD");
}

int32_t CMACDIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CMACDIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CMACDIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.1f, 0.2f, 0.7f, 1.0f}, BRGBAColorRec{0.0f, 0.1f, 0.6f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{0.1f, 0.8f, 0.1f, 1.0f}, BRGBAColorRec{0.1f, 0.7f, 0.2f, 1.0f});
    lines[1].dropLinesShown = 1;
    // The order must follow the kMACDLong constants. With 26, 12 and 9 the MACD starts 25 lines
    // after the first price and the signal 8 lines later, 33 after it.
    calcParams.longs.items = {26, 12, vexil::kDisplayOscillator, 9, vexil::kMATypeExponential, vexil::kPriceFieldClose};
}

bool CMACDIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CMACDIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                               const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 2, nullptr);
}

BColorString CMACDIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                              const BRGBAColorRec& background, const CChartDualRGBARec&,
                                              int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

// Settings that do not fit one route fall through to the next. An active StepwiseKindsScope rules
// out the first route, but CalculateInOnePass is still tried once the prices are extracted.
CIndicatorData CMACDIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const auto& p = calcParams.longs;
    const int32_t type = p[kMACDLongMAType];
    const int32_t longLength = p[kMACDLongLongLength];
    const int32_t shortLength = p[kMACDLongShortLength];
    const int32_t signalLength = p[kMACDLongSignalLength];
    const int32_t display = p[kMACDLongDisplayType];
    const FieldMember member = MemberOfPriceCode(p[kMACDLongPriceField]);
    // A price code that yields a null member, or a length below 2, goes to the later routes. The
    // signal length matters just for display types above 2, where a signal is computed.
    if (!StepwiseKindsScope::IsActive() && member &&
        (type == vexil::kMATypeExponential || type == vexil::kMATypeSmoothed) && longLength >= 2 &&
        shortLength >= 2 && (display <= 2 || signalLength >= 2))
    {
        OnePassStart start = StartOnePass(*this, input, task);
        CIndicatorData& output = start.output;
        const CQuoteLineRec* in = start.in;
        CQuoteLineRec* out = start.out;
        const Walk walk = start.walk;
        // The price in Open, both averages, the MACD, its signal and the histogram
        // written once per line, each from where the separate passes start it.
        const bool smoothed = type == vexil::kMATypeSmoothed;
        // The price averages take the flag from the input, since output.zeroIsMissing is cleared
        // below. The signal average is built without it because it runs over the MACD, where 0 is
        // a reading.
        ExponentialAverage longAverage(longLength, smoothed, input.zeroIsMissing != 0);
        ExponentialAverage shortAverage(shortLength, smoothed, input.zeroIsMissing != 0);
        ExponentialAverage signalAverage(signalLength, smoothed);
        // Moves the start of the result but not walk, which was taken before: the loop still
        // begins at the first price so that both averages can seed. Lengths 26 and 12 give a start
        // 25 lines on.
        const int64_t macdFrom = AdvanceFirst(output, int64_t(std::max(longLength, shortLength)) - 1);
        output.zeroIsMissing = 0;
        // Moves the result's start again, to the first full signal. Without a signal the value
        // lies past the last line of the loop, so it is never reached.
        const int64_t signalFrom = display > 2 ? AdvanceFirst(output, int64_t(signalLength) - 1) : walk.hi + 1;
        WriteDatedLines(in, out, 0, std::min(walk.lo, start.count));
        for (int64_t i = walk.lo; i <= walk.hi; ++i)
        {
            const double price = (in[i].*member).GetScaled();
            const double longValue = longAverage.Push(price);
            const double shortValue = shortAverage.Push(price);
            double macd = 0.0, signal = 0.0, histogram = 0.0;
            if (i >= macdFrom)
            {
                // Short minus long: with the lengths exchanged the line simply turns its sign.
                macd = shortValue - longValue;
                if (display > 2)
                {
                    // First pushed at macdFrom, so the seed is made of MACD values alone. The
                    // histogram waits for signalFrom, signalLength - 1 lines later, and stays 0
                    // until then.
                    signal = signalAverage.Push(macd);
                    if (display > 3 && i >= signalFrom)
                        histogram = macd - signal;
                }
            }
            PutLine(out[i], in[i].date, price, longValue, shortValue, macd, signal, histogram);
        }
        // The max matters for an empty walk: with lo 5 and hi 2 this starts at 5, not at 3, and
        // does not go over lines the first call has covered.
        WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), start.count);
        return output;
    }
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    ExtractPriceField(p[kMACDLongPriceField], input, output, vexil::kQuoteFieldOpen, task, true);
    if (CalculateInOnePass(output))
        return output;
    MovingAverageByType(p[kMACDLongMAType], p[kMACDLongLongLength], output, output, vexil::kQuoteFieldOpen,
                        vexil::kQuoteFieldHigh, task, false);
    MovingAverageByType(p[kMACDLongMAType], p[kMACDLongShortLength], output, output, vexil::kQuoteFieldOpen,
                        vexil::kQuoteFieldLow, task, false);
    // Moved once, after both averages, because each has to read the prices from their original
    // first line. Moving it between the two calls would seed the short average too late.
    output.first = vexil::kernel::SaturatingAdd(output.first,
                                                int64_t(std::max(p[kMACDLongLongLength], p[kMACDLongShortLength])) - 1);
    output.ClampRange();
    // Short minus long: with the lengths exchanged the line simply turns its sign.
    SubtractFields(output, output, vexil::kQuoteFieldLow, vexil::kQuoteFieldHigh, vexil::kQuoteFieldClose, task,
                   true);
    // A MACD of exactly 0 is a reading, not a gap.
    output.zeroIsMissing = 0;
    // Has to follow the clearing of zeroIsMissing, so that a MACD of 0 counts as a value when the
    // signal is averaged.
    ApplyDisplayType(output, p[kMACDLongDisplayType], p[kMACDLongSignalLength], p[kMACDLongMAType], task, true);
    return output;
}

// Expects the prices in output's Open field. Every return of false comes before the first write,
// which lets Calculate carry on with the same output.
bool CMACDIndicatorSpec::CalculateInOnePass(CIndicatorData& output) const
{
    using namespace vexil::kernel;
    const auto& p = calcParams.longs;
    const int32_t type = p[kMACDLongMAType];
    if (type != vexil::kMATypeExponential && type != vexil::kMATypeSmoothed)
        return false;
    const bool smoothed = type == vexil::kMATypeSmoothed;
    const int32_t longLength = p[kMACDLongLongLength];
    const int32_t shortLength = p[kMACDLongShortLength];
    const int32_t signalLength = p[kMACDLongSignalLength];
    const int32_t display = p[kMACDLongDisplayType];
    const BPrice longFactor = ExponentialFactor(smoothed, longLength);
    const BPrice shortFactor = ExponentialFactor(smoothed, shortLength);
    const BPrice signalFactor = ExponentialFactor(smoothed, signalLength);
    // A factor of 1 copies instead of smoothing; those settings keep the separate passes.
    if (!(longFactor < 1.0) || !(shortFactor < 1.0) || (display > 2 && !(signalFactor < 1.0)))
        return false;

    // The ranges the separate passes would leave: the two averages over the price,
    // the MACD from the later of their first values, the signal n - 1 lines after it.
    const CIndicatorData prices = output;
    // These copies carry the ranges of the later stages; one of them becomes the result at the
    // end. That relies on them referring to the same lines as output: the signal average is built
    // on macd, yet reads Close values written through the lines pointer below.
    CIndicatorData macd = output;
    macd.first = SaturatingAdd(macd.first, int64_t(std::max(longLength, shortLength)) - 1);
    macd.ClampRange();
    macd.zeroIsMissing = 0;
    CIndicatorData signal = macd;
    signal.first = SaturatingAdd(signal.first, int64_t(signalLength) - 1);
    signal.ClampRange();

    RunningExponential longAverage(longLength, longFactor, prices, vexil::kQuoteFieldOpen);
    RunningExponential shortAverage(shortLength, shortFactor, prices, vexil::kQuoteFieldOpen);
    RunningExponential signalAverage(signalLength, signalFactor, macd, vexil::kQuoteFieldClose);
    CQuoteLineRec* lines = MutableLinesOf(output);
    const Walk walk = WalkOf(prices);
    const Walk macdWalk = WalkOf(macd);
    const Walk signalWalk = WalkOf(signal);
    const auto inside = [](const Walk& w, int64_t i) { return i >= w.lo && i <= w.hi; };
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        CQuoteLineRec& line = lines[i];
        line.high = longAverage.Next(i);
        line.low = shortAverage.Next(i);
        // Until the longer average has its first value, just High and Low are stored. The signal
        // average must not be advanced here either, as its seed begins with the first MACD.
        if (!inside(macdWalk, i))
            continue;
        // Short minus long: with the lengths exchanged the line simply turns its sign.
        line.close = line.low - line.high;
        if (display <= 2)
            continue;
        // The signal's seed reads the MACD window ending here, already in place.
        const BPrice average = signalAverage.Next(i);
        line.volume = average;
        if (display > 3 && inside(signalWalk, i))
            line.openInterest = line.close - average;
    }
    // A MACD of exactly 0 is a reading, not a gap.
    output = display > 2 ? signal : macd;
    return true;
}

#pragma once
// Directional Movement as it was worked out before its lines took one pass: each
// smoothing and each line a pass of its own, with the fields cleared between them.
// The one-pass kind must give the same values at whole scaled units; this copy stays
// fixed so that the comparison cannot drift with it.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vexil::test::reference {

inline BPrice OrClose(BPrice price, const CQuoteLineRec& line)
{
    return vexil::kernel::IsZero(price) ? line.close : price;
}

inline BPrice Absolute(BPrice value)
{
    return BPrice::FromScaled(std::fabs(value.GetScaled()));
}

// Wilder's smoothing of field in of lines first + 1..last into field out: the sum of
// value / n over the first n lines is stored at first + n, then each line takes
// S + value / n - S / n.
inline void WilderSmooth(CQuoteLineRec* lines, int64_t first, int64_t last, double n, vexil::kernel::FieldMember in,
                        vexil::kernel::FieldMember out)
{
    using namespace vexil::kernel;
    BPrice sum;
    for (int64_t k = first + 1; k <= last; ++k)
    {
        const BPrice value = Read(lines[k], in);
        if (k <= first + int64_t(n))
        {
            sum += value / n;
            if (k == first + int64_t(n))
                Write(lines[k], out, sum);
        }
        else
        {
            sum = sum + value / n - sum / n;
            Write(lines[k], out, sum);
        }
    }
}

// Shown is the kind's line mask: 4 DX, 8 ADX, 16 ADXR.
inline CIndicatorData DirectionalMovement(const CIndicatorData& input, int32_t period, int32_t adxPeriod,
                                          int32_t adxrPeriod, int32_t shown)
{
    using namespace vexil::kernel;
    const double n = period;
    CIndicatorData output = input.MakeOutputSeries();
    const CQuoteLineRec* from = LinesOf(input);
    CQuoteLineRec* to = MutableLinesOf(output);
    const Walk walk = WalkOf(output);

    // Directional movement: +DM in Volume, -DM in Open Interest; an up move that only
    // equals the down move counts as -DM.
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& line = from[i];
        const CQuoteLineRec& previous = from[i - 1];
        const BPrice up = OrClose(line.high, line) - OrClose(previous.high, previous);
        const BPrice down = OrClose(previous.low, previous) - OrClose(line.low, line);
        if (!(up > 0.0) && !(down > 0.0))
            continue;
        if (up > down)
            to[i].volume = up;
        else
            to[i].openInterest = down;
    }
    WilderSmooth(to, walk.lo, walk.hi, n, &CQuoteLineRec::volume, &CQuoteLineRec::low);
    WilderSmooth(to, walk.lo, walk.hi, n, &CQuoteLineRec::openInterest, &CQuoteLineRec::close);
    FillField(0.0, false, output, vexil::kQuoteFieldVolume);
    FillField(0.0, false, output, vexil::kQuoteFieldOpenInterest);

    // True range into Volume; a line without both Closes repeats the last one made.
    BPrice a, b, c;
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& line = from[i];
        const BPrice previousClose = from[i - 1].close;
        if (!IsZero(line.close) && !IsZero(previousClose))
        {
            a = line.high - line.low;
            b = Absolute(previousClose - OrClose(line.high, line));
            c = Absolute(previousClose - OrClose(line.low, line));
        }
        to[i].volume = a >= b && a >= c ? a : (b >= c ? b : c);
    }
    WilderSmooth(to, walk.lo, walk.hi, n, &CQuoteLineRec::volume, &CQuoteLineRec::openInterest);
    FillField(0.0, false, output, vexil::kQuoteFieldVolume);
    output.first = SaturatingAdd(output.first, period);
    output.ClampRange();
    output.zeroIsMissing = 0;

    Walk valid = WalkOf(output);
    for (int64_t i = valid.lo; i <= valid.hi; ++i)
    {
        CQuoteLineRec& line = to[i];
        if (IsZero(line.openInterest))
            continue;
        line.open = (line.low * 100.0) / line.openInterest;
        line.high = (line.close * 100.0) / line.openInterest;
    }
    FillField(0.0, false, output, vexil::kQuoteFieldLow);
    FillField(0.0, false, output, vexil::kQuoteFieldClose);
    FillField(0.0, false, output, vexil::kQuoteFieldOpenInterest);

    if (shown < 4)
        return output;
    for (int64_t i = valid.lo; i <= valid.hi; ++i)
    {
        CQuoteLineRec& line = to[i];
        const BPrice sum = line.open + line.high;
        // Without any movement both indicators are 0: DX reads 0 there instead of the
        // division-by-zero value, which would flatten the pane's value range.
        if (!IsZero(sum))
            line.low = (Absolute(line.open - line.high).GetDouble() * 100.0) / sum;
    }
    if (shown < 8)
        return output;
    MovingAverageByType(vexil::kMATypeSmoothed, adxPeriod, output, output, vexil::kQuoteFieldLow,
                        vexil::kQuoteFieldClose, nullptr, true);
    if (!(shown & 16))
        return output;
    // ADXR averages the ADX of the line and of the line adxrPeriod lines earlier; the
    // walk keeps both lines inside the series whatever the period.
    const int64_t lag = adxrPeriod;
    valid = WalkOf(output);
    for (int64_t j = std::max<int64_t>(valid.lo + lag, std::max<int64_t>(lag, 0)); j <= valid.hi && j - lag <= valid.hi;
         ++j)
        to[j].volume = to[j].close / 2.0 + to[j - lag].close / 2.0;
    output.first = SaturatingAdd(output.first, lag);
    output.ClampRange();
    return output;
}

} // namespace vexil::test::reference

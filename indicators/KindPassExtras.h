#pragma once
// One-pass helpers of the trend, volume and momentum kinds, beside those of KindPass.h.

#include "indicators/KindPass.h"
#include "indicators/engine/MovingAverages.h"

#include <algorithm>
#include <cstdint>

namespace vexil::kinds {

// A result line with the date and Close alone.
inline void StoreClose(CQuoteLineRec& line, uint32_t date, double close)
{
    PutLine(line, date, 0.0, 0.0, 0.0, close, 0.0, 0.0);
}

// The Volume of input's line i (scaled), or with n > 1 the average of the last n
// Volumes with zeros left out, as the volume kinds with a look-back weigh a move.
inline double VolumeOrAverage(const CIndicatorData& input, int32_t n, int64_t i)
{
    return n == 1 ? input.series.GetLines().items[size_t(i)].volume.GetScaled()
                  : AverageOfField(n, true, input.series, kQuoteFieldVolume, int32_t(i)).GetScaled();
}

// Writes each output line of pass once: make(i, line) stores the whole line i (see
// PutLine) for the lines from..to (cut to the series), and every other line is a
// dated empty line of the input's date.
template <class Make>
void WriteLinesBetween(const OnePassStart& pass, int64_t from, int64_t to, Make make)
{
    const int64_t lo = std::clamp<int64_t>(from, 0, pass.count);
    const int64_t hi = std::clamp<int64_t>(to, lo - 1, pass.count - 1);
    for (int64_t i = 0; i < lo; ++i)
        StoreClose(pass.out[i], pass.in[i].date, 0.0);
    for (int64_t i = lo; i <= hi; ++i)
        make(i, pass.out[i]);
    for (int64_t i = hi + 1; i < pass.count; ++i)
        StoreClose(pass.out[i], pass.in[i].date, 0.0);
}

} // namespace vexil::kinds

#pragma once
// One-pass helpers of the trend, volume and momentum kinds, beside those of KindPass.h.

#include "indicators/KindPass.h"

#include <algorithm>
#include <cstdint>

namespace vexil::kinds {

// Writes each output line of pass once: make(i), a whole line, for the lines from..to
// (cut to the series), and a dated empty line of the input's date for every other line.
template <class Make>
void WriteLinesBetween(const OnePassStart& pass, int64_t from, int64_t to, Make make)
{
    const int64_t lo = std::clamp<int64_t>(from, 0, pass.count);
    const int64_t hi = std::clamp<int64_t>(to, lo - 1, pass.count - 1);
    WriteDatedLines(pass.in, pass.out, 0, lo);
    for (int64_t i = lo; i <= hi; ++i)
        pass.out[i] = make(i);
    WriteDatedLines(pass.in, pass.out, hi + 1, pass.count);
}

} // namespace vexil::kinds

#pragma once
// One-pass helpers of the trend, volume and momentum kinds, beside those of KindPass.h.

#include "indicators/KindPass.h"
#include "indicators/engine/MovingAverages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexil::kinds {

// A result line with the date and Close alone.
inline void StoreClose(CQuoteLineRec& line, uint32_t date, double close)
{
    PutLine(line, date, 0.0, 0.0, 0.0, close, 0.0, 0.0);
}

// AboveZero(test) ? ifAbove : otherwise, by a mask rather than a branch: whether a
// close rose on the line before is a coin toss on real data, and a branch on it
// mispredicts every other line (the compiler makes a branch of a plain conditional).
inline double SelectAboveZero(double test, double ifAbove, double otherwise)
{
#if defined(__SSE2__)
    const __m128d above = _mm_cmpge_sd(_mm_set_sd(test + 0.5), _mm_set_sd(1.0));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(above, _mm_set_sd(ifAbove)), _mm_andnot_pd(above, _mm_set_sd(otherwise))));
#else
    return AboveZero(test) ? ifAbove : otherwise;
#endif
}

// a < b ? ifLess : otherwise, by a mask rather than a branch (see SelectAboveZero).
inline double SelectLess(double a, double b, double ifLess, double otherwise)
{
#if defined(__SSE2__)
    const __m128d less = _mm_cmplt_sd(_mm_set_sd(a), _mm_set_sd(b));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(less, _mm_set_sd(ifLess)), _mm_andnot_pd(less, _mm_set_sd(otherwise))));
#else
    return a < b ? ifLess : otherwise;
#endif
}

// value when change rounds above 0, -value when it rounds below 0 (NaN counting as
// below, as AboveZero and RoundsToZero leave it) and 0 when it rounds to 0: a running
// total's step by which way a price moved, by masks rather than a branch (see
// SelectAboveZero).
inline double SignedByMove(double change, double value)
{
#if defined(__SSE2__)
    const __m128d t = _mm_set_sd(change + 0.5);
    const __m128d up = _mm_cmpge_sd(t, _mm_set_sd(1.0));
    const __m128d down = _mm_cmpnge_sd(t, _mm_setzero_pd());   // NaN falls here, as unrounded
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(up, _mm_set_sd(value)), _mm_and_pd(down, _mm_set_sd(-value))));
#else
    return AboveZero(change) ? value : (!(change + 0.5 >= 0.0) ? -value : 0.0);
#endif
}

// Whether a and b lie within a few units of each other. Values 4 units or more apart
// round in the same order as they stand (rounding moves each by 1 at most), so only
// such near ties need rounding before a comparison.
inline bool NearTie(double a, double b) { return std::fabs(a - b) < 4.0; }

// a < b and a <= b as BPrice compares them (on whole units), rounding only at a near tie.
inline bool WholeLess(double a, double b) { return NearTie(a, b) ? Whole(a) < Whole(b) : a < b; }
inline bool WholeLessOrEqual(double a, double b) { return NearTie(a, b) ? Whole(a) <= Whole(b) : a <= b; }

// The widest of three ranges by BPrice's rounded comparison, ties going to a, then to
// b: the true range. Selected, not branched on, since which range is the widest changes
// from line to line; the ranges are rounded only when two of them nearly tie.
inline double WidestRange(double a, double b, double c)
{
    const bool nearTie = (int(NearTie(a, b)) | int(NearTie(a, c)) | int(NearTie(b, c))) != 0;
    const double wa = nearTie ? Whole(a) : a, wb = nearTie ? Whole(b) : b, wc = nearTie ? Whole(c) : c;
    const int aWidest = int(wa >= wb) & int(wa >= wc);
    const double bOrC = wb >= wc ? b : c;
    return aWidest != 0 ? a : bOrC;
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
    WriteDatedLines(pass.in, pass.out, 0, lo);
    for (int64_t i = lo; i <= hi; ++i)
        make(i, pass.out[i]);
    WriteDatedLines(pass.in, pass.out, hi + 1, pass.count);
}

// Writes the running total of the volume kinds into Close on the lines from the n-th
// valid one on: step(close, before, volume) is added on each line whose Close and the
// Close n lines earlier do not round to 0, volume being the average VolumeOrAverage
// takes. A look-back of one line takes WriteOwnVolumeTotals, two lines at a time.
template <class Step>
void WriteVolumeTotals(const OnePassStart& pass, const CIndicatorData& input, int32_t n, Step step)
{
    const CQuoteLineRec* const in = pass.in;
    double total = 0.0;
    WriteLinesBetween(pass, pass.walk.lo + n, pass.walk.hi, [&](int64_t i, CQuoteLineRec& result) {
        const double close = in[i].close.GetScaled(), before = in[i - n].close.GetScaled();
        if (!RoundsToZero(close) && !RoundsToZero(before))
            total += step(close, before, VolumeOrAverage(input, n, i));
        StoreClose(result, in[i].date, total);
    });
}

} // namespace vexil::kinds

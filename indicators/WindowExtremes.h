#pragma once
// The highest and lowest usable price of windows of quote lines slid one line at a
// time, for the stochastic kinds' one-pass calculations. The lines are taken in
// blocks of the window's length: a window then spans the tail of one block and the
// head of the next, so its extreme is the better of the earlier block's suffix
// extreme and the current block's prefix extreme. Every line costs the same few
// comparisons whatever the prices do, where a queue of candidates branches on each
// price (about every other line mispredicted on a random walk).

#include "indicators/KindPass.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace vexil::kinds {

// A line's usable extreme on one side: its price and that price rounded to whole
// scaled units, which alone decides comparisons.
struct ExtremeEntry
{
    double value;
    double whole;
};

// The usable high of a line is the larger of its non-zero High and Close, its usable
// low the smaller of its non-zero Low and Close, by the rounded comparison (High and
// Low win ties); a side without one keeps the "none" entry, which any usable price
// beats. A NaN never wins a comparison, so it is never taken.
inline constexpr double kNoExtremeWhole = 1e21;
// Whole(value) > whole for a whole bound, without rounding value: its value + 0.5
// reaches whole + 1 (which beyond 2^53 may round down to whole itself).
inline bool WholeAbove(double value, double whole)
{
    const double t = value + 0.5;
    return t >= whole + 1.0 && t != whole;
}
// Whole(value) < whole for a whole bound: value + 0.5 lies below it.
inline bool WholeBelow(double value, double whole) { return value + 0.5 < whole; }

inline void LineExtremes(const CQuoteLineRec& line, ExtremeEntry& top, ExtremeEntry& bottom)
{
    const double high = line.high.GetScaled(), low = line.low.GetScaled(), close = line.close.GetScaled();
    const double wholeHigh = Whole(high), wholeLow = Whole(low);
    top = ExtremeEntry{-kNoExtremeWhole, -kNoExtremeWhole};
    bottom = ExtremeEntry{kNoExtremeWhole, kNoExtremeWhole};
    if (wholeHigh != 0.0 && wholeHigh > top.whole)
        top = ExtremeEntry{high, wholeHigh};
    if (wholeLow != 0.0 && wholeLow < bottom.whole)
        bottom = ExtremeEntry{low, wholeLow};
    // The Close is rounded only when it lies outside the High and Low (seldom): it
    // takes a side only by rounding beyond it.
    if (!RoundsToZero(close) && (WholeAbove(close, top.whole) || WholeBelow(close, bottom.whole)))
    {
        const double wholeClose = Whole(close);
        if (wholeClose > top.whole)
            top = ExtremeEntry{close, wholeClose};
        if (wholeClose < bottom.whole)
            bottom = ExtremeEntry{close, wholeClose};
    }
}

// a when take, otherwise b, through a mask: the compiler turns a plain choice
// between doubles into a branch, and which side wins is the data's coin toss.
inline double Choose(bool take, double a, double b)
{
    const uint64_t mask = uint64_t(0) - uint64_t(take);
    return std::bit_cast<double>((std::bit_cast<uint64_t>(a) & mask) | (std::bit_cast<uint64_t>(b) & ~mask));
}

// later replaces earlier only when strictly beyond it, so equal extremes keep the
// earlier line's price, as a scan from the window's start would.
inline ExtremeEntry LaterIfHigher(const ExtremeEntry& earlier, const ExtremeEntry& later)
{
    const bool take = later.whole > earlier.whole;
    return ExtremeEntry{Choose(take, later.value, earlier.value), Choose(take, later.whole, earlier.whole)};
}
inline ExtremeEntry LaterIfLower(const ExtremeEntry& earlier, const ExtremeEntry& later)
{
    const bool take = later.whole < earlier.whole;
    return ExtremeEntry{Choose(take, later.value, earlier.value), Choose(take, later.whole, earlier.whole)};
}

// The windows of n lines (n >= 1) a pass over the input's valid range works out:
// those ending at first..last, first the earliest whose window lies in the series;
// from, where the first window starts, is the count when there is none.
struct ExtremeWindows
{
    int64_t first;
    int64_t last;
    int64_t from;
};
inline ExtremeWindows ExtremeWindowsOf(const OnePassStart& start, int64_t n)
{
    const int64_t first = std::max<int64_t>(start.walk.lo, n - 1);
    const int64_t last = start.walk.hi;
    return ExtremeWindows{first, last, first <= last ? first - n + 1 : start.count};
}

// For every line i of from..hi in order, emit(i, found, highest, lowest): the usable
// extremes of the window of the n lines ending at i (n >= 1), found false (the
// extremes unspecified) while i < from + n - 1 or while a side of the window has no
// usable price. Flattened: emit runs on every line and must not become a call.
template <class Emit>
[[gnu::flatten]] void SlideExtremes(const CQuoteLineRec* in, int64_t from, int64_t hi, int64_t n, Emit&& emit)
{
    if (from > hi)
        return;
    const size_t length = size_t(std::min(n, hi - from + 1));
    // The current block's lines, and the suffix extremes of the block before it.
    std::vector<ExtremeEntry> storage(4 * length);
    ExtremeEntry* tops = storage.data();
    ExtremeEntry* bottoms = tops + length;
    ExtremeEntry* topTails = bottoms + length;
    ExtremeEntry* bottomTails = topTails + length;
    const auto found = [](const ExtremeEntry& top, const ExtremeEntry& bottom) {
        return top.whole > -kNoExtremeWhole && bottom.whole < kNoExtremeWhole;
    };
    for (int64_t start = from; start <= hi; start += n)
    {
        const int64_t end = std::min(start + n - 1, hi);
        const bool after = start > from;
        ExtremeEntry top{-kNoExtremeWhole, -kNoExtremeWhole}, bottom{kNoExtremeWhole, kNoExtremeWhole};
        // Every line but the block's last: its window reaches back into the block before.
        const int64_t heads = std::min(end, start + n - 2);
        for (int64_t i = start; i <= heads; ++i)
        {
            const int64_t q = i - start;
            LineExtremes(in[i], tops[q], bottoms[q]);
            top = LaterIfHigher(top, tops[q]);
            bottom = LaterIfLower(bottom, bottoms[q]);
            if (after)
            {
                const ExtremeEntry highest = LaterIfHigher(topTails[q + 1], top);
                const ExtremeEntry lowest = LaterIfLower(bottomTails[q + 1], bottom);
                emit(i, found(highest, lowest), highest.value, lowest.value);
            }
            else
            {
                emit(i, false, 0.0, 0.0);
            }
        }
        if (end < start + n - 1)
            break;
        // The block's last line: its window is the block itself.
        const int64_t q = n - 1;
        LineExtremes(in[end], tops[q], bottoms[q]);
        top = LaterIfHigher(top, tops[q]);
        bottom = LaterIfLower(bottom, bottoms[q]);
        emit(end, found(top, bottom), top.value, bottom.value);
        // Scanned backwards, the earlier line takes ties. The running tails stay in
        // locals: read back from the arrays, each step would wait on the last store.
        ExtremeEntry topTail = tops[q], bottomTail = bottoms[q];
        topTails[q] = topTail;
        bottomTails[q] = bottomTail;
        for (int64_t k = q - 1; k >= 1; --k)
        {
            topTail = LaterIfHigher(tops[k], topTail);
            bottomTail = LaterIfLower(bottoms[k], bottomTail);
            topTails[k] = topTail;
            bottomTails[k] = bottomTail;
        }
    }
}

// 100 x (close - lowest) / (highest - lowest) with the close held between them, as
// BPrice works it out; false (nothing to write) when the range rounds to zero.
inline bool RawStochasticOf(double close, double highest, double lowest, double& result)
{
    const double range = highest - lowest;
    if (RoundsToZero(range))
        return false;
    double value = close - lowest;
    if (WholeBelow(value, 0.0))
        value = 0.0;
    if (WholeAbove(value, Whole(range)))
        value = range;
    result = value / range * BPrice::kScale * 100.0;
    return true;
}

} // namespace vexil::kinds

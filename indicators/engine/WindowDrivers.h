#pragma once
// The running-window driver shared by the simple moving average kernel and the
// kinds' one-pass calculations, so that both work a window out step for step alike.

#include "indicators/engine/RunningWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vexil::kernel {

// Lets values that are worked out line by line produce line i before it is read.
template <class Values>
inline void EnterValue(const Values& values, int64_t i)
{
    if constexpr (requires { values.Enter(i); })
        values.Enter(i);
}

// Enters lines i and i + 1 and reads them into first and second: whether both are whole
// units within bound (below 2^51), and not 0 where zeros are missing. Values that can
// tell this for a pair of their lines more cheaply than by producing and testing each
// define EnterWholePair(i, bound, zeroIsMissing, first, second) with this meaning.
template <bool ZeroIsMissing, class Values>
[[gnu::always_inline]] inline bool EnterWholePair(const Values& values, int64_t i, double bound, double& first,
                                                  double& second)
{
    if constexpr (requires { values.EnterWholePair(i, bound, ZeroIsMissing, first, second); })
        return values.EnterWholePair(i, bound, ZeroIsMissing, first, second);
    else
    {
        EnterValue(values, i);
        EnterValue(values, i + 1);
        first = values(i);
        second = values(i + 1);
        return BothWholeWithin(first, second, bound, ZeroIsMissing);
    }
}

// Slides a window of whole units on from line i while the lines entering it are whole
// units within bound (not missing 0s): two lines a step, tested together with one
// branch, and the line left over, or a pair that fails its test, one at a time.
// step(j, added, dropped) moves the caller's integer sums by line j and emits it, for
// j = i, i + 1, ... in order. The first line not slid: hi + 1, or one that is not a
// whole unit within bound.
template <bool ZeroIsMissing, class Values, class Step>
[[gnu::always_inline]] inline int64_t SlideWholeUnits(const Values& values, int64_t n, int64_t i, int64_t hi,
                                                      double bound, Step&& step)
{
    for (; i + 1 <= hi; i += 2)
    {
        double first = 0.0, second = 0.0;
        if (!EnterWholePair<ZeroIsMissing>(values, i, bound, first, second))
            break;
        step(i, int64_t(first), int64_t(values(i - n)));
        step(i + 1, int64_t(second), int64_t(values(i + 1 - n)));
    }
    for (; i <= hi; ++i)
    {
        EnterValue(values, i);
        int64_t added = 0;
        if (!UsableWholeWithin(values(i), bound, ZeroIsMissing, added))
            break;
        step(i, added, int64_t(values(i - n)));
    }
    return i;
}

// The simple moving average of values(lo..hi) over windows of n (n >= 2):
// emit(i, average) for every i of lo..hi in order, 0 before the first full window.
// Missing values leave the count and keep the running sum; a window holding a large
// value (or every window while an ExactWindowsScope lives) is summed in full; the
// running sum is summed afresh every kResumInterval slides, because rounding left by
// values that slid out would otherwise pile up. values(j) is read again as j leaves
// the window (values that define Enter are told of each line first, maybe twice but
// never after its average is emitted, and may be told of the line after the one last
// emitted: a ring of them holds n + 2).
// Windows without missing or large values slide in a loop of their own that keeps the
// sums in registers and needs no count; windows of whole units within
// WholeValueBound(n) slide in an int64 sum, which gives the same doubles as the
// window summed afresh (see RunningWindow.h): the sum is exact, so it needs neither
// compensation nor fresh sums, and sum / n is the very division the exact method
// makes. A window that holds another value is not tried again until that value has
// left it.
// Flattened: emit runs on every line and must not become a call.
template <bool ZeroIsMissing, class Values, class Emit>
[[gnu::flatten]] void SlideSimpleAverageOf(const Values& source, int64_t n, int64_t lo, int64_t hi, Emit&& emit)
{
    // A copy of its own, kept in registers: as far as the compiler knows, the lines
    // emit writes could overwrite the caller's object, and each read would load it again.
    const Values values = source;
    const bool exact = ExactWindowsScope::IsActive();
    const int64_t full = lo + n - 1;
    int64_t held = 0, missing = 0, count = 0, slides = 0;
    bool current = false;
    NeumaierSum sum;
    int64_t i = lo;
    for (; i <= std::min(full - 1, hi); ++i)
    {
        EnterValue(values, i);
        const double value = values(i);
        held += LargeWindowValue(value);
        missing += MissingWindowValue(value, ZeroIsMissing);
        emit(i, 0.0);
    }
    const double length = double(n);
    const double bound = WholeValueBound(length);
    int64_t wholeFrom = lo;   // the first line whose window may be all whole units
    while (i <= hi)
    {
        EnterValue(values, i);
        const double added = values(i);
        const bool leaves = i - n >= lo;
        const double dropped = leaves ? values(i - n) : 0.0;
        const bool addedMissing = MissingWindowValue(added, ZeroIsMissing);
        const bool droppedMissing = leaves && MissingWindowValue(dropped, ZeroIsMissing);
        held += int64_t(LargeWindowValue(added)) - int64_t(leaves && LargeWindowValue(dropped));
        missing += int64_t(addedMissing) - int64_t(droppedMissing);
        if (exact || held > 0)
        {
            double exactSum = 0.0;
            int64_t used = 0;
            for (int64_t j = i - n + 1; j <= i; ++j)
            {
                const double value = values(j);
                if (MissingWindowValue(value, ZeroIsMissing))
                    continue;
                exactSum += value;
                ++used;
            }
            emit(i, used > 0 ? exactSum / double(used) : 0.0);
            current = false;
            ++i;
            continue;
        }
        if (current && slides < kResumInterval)
        {
            // Adding 0 leaves a compensated sum exactly as it was: the same as skipping.
            sum.Add(droppedMissing ? 0.0 : -dropped);
            sum.Add(addedMissing ? 0.0 : added);
            count += int64_t(!addedMissing) - int64_t(!droppedMissing);
            ++slides;
        }
        else
        {
            sum.Reset();
            count = 0;
            for (int64_t j = i - n + 1; j <= i; ++j)
            {
                const double value = values(j);
                if (MissingWindowValue(value, ZeroIsMissing))
                    continue;
                sum.Add(value);
                ++count;
            }
            current = true;
            slides = 0;
        }
        emit(i, count != 0 ? sum.Get() / double(count) : 0.0);
        ++i;
        if (missing > 0)
            continue;
        if (i >= wholeFrom && i <= hi)
        {
            // The window ending at i - 1 in integers, if it holds whole units only.
            const int64_t rough = LastRoughValue(values, i - n, i - 1, bound, ZeroIsMissing);
            wholeFrom = rough + n + 1;
            if (rough < i - n)
            {
                int64_t whole = 0;
                for (int64_t j = i - n; j < i; ++j)
                    whole += int64_t(values(j));
                i = SlideWholeUnits<ZeroIsMissing>(values, n, i, hi, bound,
                                                   [&](int64_t j, int64_t added, int64_t dropped) {
                                                       whole += added - dropped;
                                                       emit(j, double(whole) / length);
                                                   });
                // Line i (if any) is not a whole unit: it slides compensated from here.
                sum.Reset(double(whole));
                slides = 0;
                wholeFrom = i + n + 1;
                continue;
            }
        }
        // The window holds n usable values: slide on while the next one is usable too.
        const int64_t stop = std::min(hi, i - 1 + (kResumInterval - slides));
        const int64_t start = i;
        NeumaierSum running = sum;
        for (; i <= stop; ++i)
        {
            EnterValue(values, i);
            const double value = values(i);
            if (LargeWindowValue(value) || MissingWindowValue(value, ZeroIsMissing))
                break;
            running.Add(-values(i - n));
            running.Add(value);
            emit(i, running.Get() / length);
        }
        sum = running;
        slides += i - start;
    }
}
template <class Values, class Emit>
void SlideSimpleAverage(const Values& values, int64_t n, int64_t lo, int64_t hi, bool zeroIsMissing, Emit&& emit)
{
    if (zeroIsMissing)
        SlideSimpleAverageOf<true>(values, n, lo, hi, emit);
    else
        SlideSimpleAverageOf<false>(values, n, lo, hi, emit);
}

} // namespace vexil::kernel

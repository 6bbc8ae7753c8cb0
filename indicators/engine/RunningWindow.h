#pragma once
// Windows in constant time per line: running sums that slide one line at a time,
// with the exact per-window method kept for the windows a running sum would get
// wrong. Each sum is compensated (Neumaier), and every kResumInterval lines the
// window is summed afresh: rounding left behind by values that have slid out would
// otherwise pile up without bound and, over a long series, move results by whole
// scaled units away from the exact method.

#include "indicators/engine/KernelSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexil::kernel {

// Lines between two fresh sums of a running window.
inline constexpr int64_t kResumInterval = 1024;
// Scaled values at or above this size (10^7 plain) leave rounding in running sums
// larger than a scaled unit; windows that hold one take the exact method.
inline constexpr double kLargeScaled = 1e12;

// Windows of whole scaled units. A double holds every whole number of at most 2^53
// in size exactly, so adding whole numbers whose partial sums all stay within that
// never rounds: in any order, plainly, compensated or in an int64 converted at the
// end, the sum is the same double. Prices are whole units whenever they were typed,
// imported or downloaded with at most five decimals, so a window of them can slide
// in integers, one 1-cycle addition per sum, and still give bit for bit the doubles
// that summing the window afresh in doubles gives, with no compensation and no fresh
// sums. A window holding any other value slides compensated as before.
inline constexpr double kExactWholeSum = 9007199254740992.0;   // 2^53

// The largest size of the values of a window whose sums multiply each value by
// weights adding up to at most weight (n for a plain sum) and still stay whole
// within 2^53; below kLargeScaled, so such a value never sends a window to the
// exact method.
inline double WholeValueBound(double weight)
{
    return std::floor(std::min(kExactWholeSum / weight, kLargeScaled - 1.0));
}

// Whether scaled is a whole number of at most bound in size (NaN is not), with that
// number in whole. bound must be below 2^63: the conversion is then defined.
[[gnu::always_inline]] inline bool WholeWithin(double scaled, double bound, int64_t& whole)
{
    if (!(std::fabs(scaled) <= bound))
        return false;
    whole = int64_t(scaled);
    return double(whole) == scaled;
}

// Whether scaled can slide in a window of whole units: a whole number of at most bound
// in size that is not a missing 0, with that number in whole.
[[gnu::always_inline]] inline bool UsableWholeWithin(double scaled, double bound, bool zeroIsMissing, int64_t& whole)
{
    return WholeWithin(scaled, bound, whole) && !(zeroIsMissing && whole == 0);
}

// Added to a double of at most 2^51 in size, this lands the sum where doubles are one
// apart, so the sum is the double rounded to a whole number, and taking it off again
// is exact: the result is the double itself exactly when it is whole.
inline constexpr double kWholeRoundingShift = 6755399441055744.0;   // 1.5 x 2^52

#if defined(__SSE2__)
// The lanes of values that are whole numbers of at most bound in size (bound below
// 2^51; with zeroIsMissing not 0) as all-ones, the others as 0, each rounded by
// kWholeRoundingShift and compared with itself; NaN fails every comparison. For
// callers that test several pairs with one branch.
[[gnu::always_inline]] inline __m128d WholeLanesWithin(__m128d values, double bound, bool zeroIsMissing)
{
    const __m128d magic = _mm_set1_pd(kWholeRoundingShift);
    const __m128d inside = _mm_cmple_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), values), _mm_set1_pd(bound));
    __m128d whole = _mm_and_pd(inside, _mm_cmpeq_pd(_mm_sub_pd(_mm_add_pd(values, magic), magic), values));
    if (zeroIsMissing)
        whole = _mm_and_pd(whole, _mm_cmpneq_pd(values, _mm_setzero_pd()));
    return whole;
}
#endif

// Whether a and b are both whole numbers of at most bound in size (bound below 2^51;
// with zeroIsMissing neither may be 0), tested side by side with one branch for the
// pair: the loops over whole units take two lines a step.
[[gnu::always_inline]] inline bool BothWholeWithin(double a, double b, double bound, bool zeroIsMissing)
{
#if defined(__SSE2__)
    return _mm_movemask_pd(WholeLanesWithin(_mm_set_pd(b, a), bound, zeroIsMissing)) == 3;
#else
    int64_t first = 0, second = 0;
    return UsableWholeWithin(a, bound, zeroIsMissing, first) && UsableWholeWithin(b, bound, zeroIsMissing, second);
#endif
}

// a / c and b / d in one packed division. Division is correctly rounded lane by lane,
// so each quotient is the very double the scalar division gives; the divider takes
// about as long for two lanes as for one.
struct QuotientPair
{
    double first;
    double second;
};
[[gnu::always_inline]] inline QuotientPair DividePair(double a, double b, double c, double d)
{
#if defined(__SSE2__)
    const __m128d quotients = _mm_div_pd(_mm_set_pd(b, a), _mm_set_pd(d, c));
    return {_mm_cvtsd_f64(quotients), _mm_cvtsd_f64(_mm_unpackhi_pd(quotients, quotients))};
#else
    return {a / c, b / d};
#endif
}

// Of the values(first..last), the last one that is not a whole number within bound
// (or is a whole 0 that counts as missing); first - 1 when there is none.
template <class Values>
int64_t LastRoughValue(const Values& values, int64_t first, int64_t last, double bound, bool zeroIsMissing)
{
    for (int64_t j = last; j >= first; --j)
    {
        int64_t whole = 0;
        if (!UsableWholeWithin(values(j), bound, zeroIsMissing, whole))
            return j;
    }
    return first - 1;
}

// A compensated running sum.
struct NeumaierSum
{
    double sum = 0.0;
    double compensation = 0.0;

    // The rounding error of each addition is found without asking which operand is
    // larger (the compilers made that select a branch, and which one is larger is a
    // coin toss on some data, mispredicted every other value): for finite sums both
    // this form and the larger-first one give the error exactly (it is a double), so
    // the compensation is the same double either way.
    void Add(double value)
    {
        const double t = sum + value;
        const double valuePart = t - sum;
        compensation += (sum - (t - valuePart)) + (value - valuePart);
        sum = t;
    }
    double Get() const { return sum + compensation; }
    void Reset(double value = 0.0)
    {
        sum = value;
        compensation = 0.0;
    }
};

// Sums of a full window with x the line's place in it (0..n - 1): sum(y) and
// sum(x y). A slide moves every x one place down and adds the new line at n - 1.
struct RunningMoments
{
    double n;
    NeumaierSum total;
    NeumaierSum moment;

    template <class Values>
    void Resum(const Values& values, int64_t first, int64_t last)
    {
        total.Reset();
        moment.Reset();
        double x = 0.0;
        for (int64_t j = first; j <= last; ++j, x += 1.0)
        {
            total.Add(values[j]);
            moment.Add(x * values[j]);
        }
    }
    // The dropped line had x = 0; taking the old total off moves the rest down. Each
    // sum takes one compensated addition per slide, its increment formed plainly
    // (exactly, for prices in whole scaled units): a slide then waits on one addition
    // per sum rather than on a chain of three.
    void Slide(double dropped, double added)
    {
        moment.Add((dropped - total.Get()) + (n - 1.0) * added);
        total.Add(added - dropped);
    }
};

// While one lives on a thread, every window the kernels on that thread work out is
// summed afresh by the exact method: the reference against which the running sums
// are checked over whole indicator kinds. Read once per kernel call, not per line.
class ExactWindowsScope
{
public:
    ExactWindowsScope() : mOuter(sActive) { sActive = true; }
    ~ExactWindowsScope() { sActive = mOuter; }
    ExactWindowsScope(const ExactWindowsScope&) = delete;
    ExactWindowsScope& operator=(const ExactWindowsScope&) = delete;

    static bool IsActive()
    {
        ++sAsked;
        return sActive;
    }
    // How often kernels on this thread have asked IsActive: a calculation that leaves
    // it unchanged slides no running window, so it computes the same both ways.
    static int64_t GetAskedCount() { return sAsked; }

private:
    static inline thread_local bool sActive = false;
    static inline thread_local int64_t sAsked = 0;
    bool mOuter;
};

// Whether a value is left out of a window: it rounds to 0 and zeros are missing.
inline bool MissingWindowValue(double scaled, bool zeroIsMissing)
{
    return zeroIsMissing && scaled + 0.5 >= 0.0 && scaled + 0.5 < 1.0;
}
// Whether a value is too large (or not a number) for a running sum.
inline bool LargeWindowValue(double scaled) { return !(std::fabs(scaled) < kLargeScaled); }
// Whether a value sends its windows to the exact method: missing (when zeros are
// missing), large, or not a number.
inline bool NeedsExactWindow(double scaled, bool zeroIsMissing)
{
    return MissingWindowValue(scaled, zeroIsMissing) || LargeWindowValue(scaled);
}

// The scaled values of one field of a series' lines (0 for a bit that names no price).
struct FieldColumn
{
    const CQuoteLineRec* lines;
    FieldMember member;

    double operator[](int64_t index) const { return member ? (lines[index].*member).GetScaled() : 0.0; }
};

// Calls emit(i, value) for every window end i of from..to (windows values[i - n + 1..i],
// n >= 1, from - n + 1 >= 0). Windows that hold a value NeedsExactWindow names get
// exact(i); the others running.Value(i) after running.Resum(values, first, last) or
// running.Slide(dropped, added), which keep the running sums of the current window.
// A running type may also answer HasCancelled() after a slide: true sums the window
// afresh at once.
template <class Running, class Exact, class Emit>
void SlideWindows(const FieldColumn& values, int64_t n, int64_t from, int64_t to, bool zeroIsMissing,
                  Running& running, Exact exact, Emit emit)
{
    if (from > to)
        return;
    if (ExactWindowsScope::IsActive())
    {
        for (int64_t i = from; i <= to; ++i)
            emit(i, exact(i));
        return;
    }
    int64_t special = 0;
    for (int64_t j = from - n + 1; j <= from; ++j)
        special += NeedsExactWindow(values[j], zeroIsMissing);
    bool current = false;   // whether the running sums hold the previous window
    int64_t slides = 0;
    for (int64_t i = from; i <= to; ++i)
    {
        if (i > from)
            special += int64_t(NeedsExactWindow(values[i], zeroIsMissing)) -
                       int64_t(NeedsExactWindow(values[i - n], zeroIsMissing));
        if (special > 0)
        {
            emit(i, exact(i));
            current = false;
            continue;
        }
        if (current && slides < kResumInterval)
        {
            running.Slide(values[i - n], values[i]);
            ++slides;
            // A running sum that has cancelled down to a small part of what it held
            // carries rounding from the large values, which is summed away afresh.
            if constexpr (requires { running.HasCancelled(); })
            {
                if (running.HasCancelled())
                {
                    running.Resum(values, i - n + 1, i);
                    slides = 0;
                }
            }
        }
        else
        {
            running.Resum(values, i - n + 1, i);
            current = true;
            slides = 0;
        }
        emit(i, running.Value(i));
    }
}

// Writes the window value of each line of the source's valid range that ends a full
// window of length lines into field of the destination's lines in its range, and 0
// into the other lines of the source's range (SlideWindows over sourceField).
template <class Running, class Exact>
void WriteSlidingWindowValues(const CIndicatorData& source, CIndicatorData& destination, int16_t sourceField,
                              int16_t field, int64_t length, Running& running, Exact exact)
{
    const FieldMember out = MemberOfField(field);
    CQuoteLineRec* to = MutableLinesOf(destination);
    const Walk walk = WalkOf(source);
    const int64_t full = walk.lo + length - 1;
    for (int64_t i = walk.lo; i <= std::min(full - 1, walk.hi); ++i)
        Write(to[i], out, BPrice());
    SlideWindows(FieldColumn{LinesOf(source), MemberOfField(sourceField)}, length, full, walk.hi,
                 source.zeroIsMissing != 0, running, exact,
                 [&](int64_t i, BPrice value) { Write(to[i], out, InValidRange(destination, i) ? value : BPrice()); });
}

} // namespace vexil::kernel

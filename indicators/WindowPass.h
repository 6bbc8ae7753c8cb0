#pragma once
// The sliding windows of the kinds' one-pass calculations: the simple and weighted
// moving averages, the regression's running moments and the moving standard
// deviation, each worked out step for step as its kernel works it out over a series,
// emitting one value per line into the kind's own loop so that every result line is
// written once.

#include "indicators/KindPass.h"
#include "indicators/engine/RunningWindow.h"
#include "indicators/engine/WindowDrivers.h"
#include "indicators/engine/WindowStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vexil::kinds {

// The power of two that holds a window of n values, the one leaving it and the one
// after the window (the simple average's whole-unit loop enters a line ahead).
inline size_t RingLength(int64_t n)
{
    size_t length = 4;
    while (length < size_t(n) + 2)
        length *= 2;
    return length;
}
using kernel::EnterValue;
using kernel::SlideSimpleAverage;

// Running sums of a window of values(lo..hi) of n lines (n >= 2) with x the line's
// place in it (0..n - 1), slid as the kernels slide them: sum(y) and sum(x y),
// compensated and summed afresh every kResumInterval slides, because rounding left by
// values that slid out would otherwise pile up. Windows holding a missing or large
// value (or every window while an ExactWindowsScope lives) take exact(i) instead of
// running(i, total, moment). emit(i, value) for every i in order, 0 before the first
// full window. Windows of whole units within WholeValueBound of the weights' sum
// slide both sums in int64, as the simple average does: every partial sum of
// sum(y), sum(x y) and sum((x + 1) y) is then a whole number within 2^53, so the
// compensated sums would hold exactly these integers too, and the exact method's
// weighted sum is the same double; running then gets them as int64 (doubles
// otherwise), so that it may add them in integers. Flattened, as the simple average.
template <bool ZeroIsMissing, class Values, class Running, class Exact, class Emit>
[[gnu::flatten]] void SlideMomentsOf(const Values& source, int64_t n, int64_t lo, int64_t hi, Running&& running,
                                     Exact&& exact, Emit&& emit)
{
    const Values values = source;   // kept in registers, as in the simple average
    const bool exactOnly = kernel::ExactWindowsScope::IsActive();
    const auto needsExact = [](double value) { return MissingValue(value, ZeroIsMissing) || LargeValue(value); };
    const int64_t full = lo + n - 1;
    int64_t special = 0;   // missing and large values in the window
    int64_t i = lo;
    for (; i <= std::min(full - 1, hi); ++i)
    {
        special += needsExact(values(i));
        emit(i, 0.0);
    }
    const double last = double(n) - 1.0;
    const double bound = kernel::WholeValueBound(double(n) * double(n + 1) / 2.0 + double(n));
    int64_t wholeFrom = lo;   // the first line whose window may be all whole units
    kernel::NeumaierSum total, moment;
    while (i <= hi)
    {
        const bool leaves = i - n >= lo;
        special += int64_t(needsExact(values(i))) - int64_t(leaves && needsExact(values(i - n)));
        if (exactOnly || special > 0)
        {
            emit(i, exact(i));
            ++i;
            continue;
        }
        total.Reset();
        moment.Reset();
        double x = 0.0;
        for (int64_t j = i - n + 1; j <= i; ++j, x += 1.0)
        {
            const double value = values(j);
            AddCompensated(total, value);
            AddCompensated(moment, x * value);
        }
        emit(i, running(i, total.Get(), moment.Get()));
        ++i;
        if (i >= wholeFrom && i <= hi)
        {
            // The window ending at i - 1 in integers, if it holds whole units only.
            const int64_t rough = kernel::LastRoughValue(values, i - n, i - 1, bound, ZeroIsMissing);
            wholeFrom = rough + n + 1;
            if (rough < i - n)
            {
                int64_t wholeTotal = 0, wholeMoment = 0;
                for (int64_t j = i - n, place = 0; j < i; ++j, ++place)
                {
                    const int64_t value = int64_t(values(j));
                    wholeTotal += value;
                    wholeMoment += place * value;
                }
                const int64_t lastPlace = n - 1;
                i = kernel::SlideWholeUnits<ZeroIsMissing>(
                    values, n, i, hi, bound, [&](int64_t j, int64_t added, int64_t dropped) {
                        wholeMoment += (dropped - wholeTotal) + lastPlace * added;
                        wholeTotal += added - dropped;
                        emit(j, running(j, wholeTotal, wholeMoment));
                    });
                // Line i (if any) is not a whole unit: it slides compensated from here.
                total.Reset(double(wholeTotal));
                moment.Reset(double(wholeMoment));
                wholeFrom = i + n + 1;
            }
        }
        // Up to kResumInterval slides while the window stays free of special values.
        const int64_t stop = std::min(hi, i - 1 + kernel::kResumInterval);
        for (; i <= stop; ++i)
        {
            const double added = values(i);
            if (needsExact(added))
                break;
            const double dropped = values(i - n);
            // As RunningMoments::Slide: one compensated addition per sum.
            AddCompensated(moment, (dropped - total.Get()) + last * added);
            AddCompensated(total, added - dropped);
            emit(i, running(i, total.Get(), moment.Get()));
        }
    }
}

// The linearly weighted moving average of values(lo..hi) over windows of n (n >= 2),
// step for step as the weighted moving average kernel, emitted like the simple one:
// weight n for the newest value down to 1, which is x + 1 for the place x, so the
// weighted sum is sum(x y) + sum(y); a window without a usable value has no average (0).
template <bool ZeroIsMissing, class Values, class Emit>
void SlideWeightedAverageOf(const Values& values, int64_t n, int64_t lo, int64_t hi, Emit&& emit)
{
    double weights = 0.0;
    for (double weight = double(n); weight >= 1.0; weight -= 1.0)
        weights += weight;
    // Whole sums come as integers: their sum is exact and below 2^53, so it converts to
    // the very double that adding the two exact doubles gives.
    SlideMomentsOf<ZeroIsMissing>(
        values, n, lo, hi, [weights](int64_t, auto total, auto moment) { return double(moment + total) / weights; },
        [&values, n](int64_t i) {
            double sum = 0.0, used = 0.0, weight = double(n);
            for (int64_t j = i; j > i - n; --j, weight -= 1.0)
            {
                const double value = values(j);
                if (MissingValue(value, ZeroIsMissing))
                    continue;
                sum += value * weight;
                used += weight;
            }
            return used != 0.0 ? sum / used : 0.0;
        },
        emit);
}
template <class Values, class Emit>
void SlideWeightedAverage(const Values& values, int64_t n, int64_t lo, int64_t hi, bool zeroIsMissing, Emit&& emit)
{
    if (zeroIsMissing)
        SlideWeightedAverageOf<true>(values, n, lo, hi, emit);
    else
        SlideWeightedAverageOf<false>(values, n, lo, hi, emit);
}

using kernel::WholeDeviationBound;
using kernel::WholeSquaredSpread;

// The population standard deviation of values(lo..hi) over windows of n (n >= 2)
// around a given mean (the simple moving average), step for step as the moving
// standard deviation kernel: the window's own mean and sum of squared deviations slid
// with Welford's update, summed afresh every kResumInterval slides and whenever the
// squares fall to a small share of their peak (a flat stretch after a lively one,
// where their rounding would read as a deviation of whole units); windows holding a
// missing or large value (or every window while an ExactWindowsScope lives) are
// summed in full around the given mean. Windows of whole units within mWholeBound
// slide sum(y) and sum(y^2) exactly in integers instead, and the deviation comes from
// n sum(y^2) - sum(y)^2 = n^2 variance, worked out exactly in 128 bits: one rounding
// to double, one division and the square root, where the running path rounds on
// every slide (so the two agree within a small fraction of a unit, the exact sums
// being the closer). Next is called for lo, lo + 1, ... in turn.
template <class Values>
class RunningDeviation
{
public:
    RunningDeviation(const Values& values, int64_t n, int64_t lo, bool zeroIsMissing)
        : mValues(values),
          mN(n),
          mLength(double(n)),
          mLo(lo),
          mFull(lo + n - 1),
          mZeroIsMissing(zeroIsMissing),
          mExact(kernel::ExactWindowsScope::IsActive()),
          mWholeBound(WholeDeviationBound(n)),
          mWholeFrom(mFull)
    {
    }

    // The deviation of the window ending at i around mean; 0 before the first full one.
    double Next(int64_t i, double mean) { return NextTerms(i, mean).Deviation(); }

    // The same, its square root and last divisions left to the caller: a kind that
    // finishes a block of lines at once overlaps their latency instead of waiting on
    // each line's (see DeferredLines).
    struct Terms
    {
        double squares;   // the sum of squares, or the squared deviation
        double count;     // what it is divided by
        bool exact;       // the sum of the exact method's squares, in BPrice's units

        double Deviation() const
        {
            if (!exact)
                return std::sqrt(squares / count);
            return count != 0.0 ? std::sqrt(squares / count / BPrice::kScale) * BPrice::kScale : 0.0;
        }
    };
    Terms NextTerms(int64_t i, double mean)
    {
        const double added = mValues(i);
        const bool leaves = i - mN >= mLo;
        const double dropped = leaves ? mValues(i - mN) : 0.0;
        mSpecial += int64_t(NeedsExact(added)) - int64_t(leaves && NeedsExact(dropped));
        if (i < mFull)
            return Terms{0.0, 1.0, false};
        if (mExact || mSpecial > 0)
        {
            mCurrent = false;
            mWhole = false;
            return ExactTerms(i, mean);
        }
        if (mWhole)
        {
            int64_t in = 0;
            if (kernel::UsableWholeWithin(added, mWholeBound, mZeroIsMissing, in))
            {
                const int64_t out = int64_t(dropped);
                mWholeSum += in - out;
                mWholeSquares += uint64_t(in * in) - uint64_t(out * out);
                return WholeTerms();
            }
            // Compensated from here, summed afresh, until this value has left.
            mWhole = false;
            mCurrent = false;
            mWholeFrom = i + mN;
        }
        else if (i >= mWholeFrom)
        {
            const int64_t first = i - mN + 1;
            const int64_t rough = kernel::LastRoughValue(mValues, first, i, mWholeBound, mZeroIsMissing);
            mWholeFrom = rough + mN;
            if (rough < first)
            {
                mWholeSum = 0;
                mWholeSquares = 0;
                for (int64_t j = first; j <= i; ++j)
                {
                    const int64_t value = int64_t(mValues(j));
                    mWholeSum += value;
                    mWholeSquares += uint64_t(value * value);
                }
                mWhole = true;
                mCurrent = false;
                return WholeTerms();
            }
        }
        if (mCurrent && mSlides < kernel::kResumInterval)
        {
            const double before = mMean.Get();
            AddCompensated(mMean, (added - dropped) / mLength);
            AddCompensated(mSquares, (added - dropped) * ((added - mMean.Get()) + (dropped - before)));
            mPeak = std::max(mPeak, mSquares.Get());
            ++mSlides;
            if (mSquares.Get() < mPeak * kCancelledShare)
                Resum(i);
        }
        else
        {
            Resum(i);
            mCurrent = true;
        }
        const double offset = mMean.Get() - mean;
        return Terms{std::max(mSquares.Get() + mLength * offset * offset, 0.0), mLength, false};
    }

private:
    // Squares below this share of their peak are summed afresh.
    static constexpr double kCancelledShare = 1e-4;

    bool NeedsExact(double value) const { return MissingValue(value, mZeroIsMissing) || LargeValue(value); }

    // n^2 variance from the exact sums, over n^2.
    Terms WholeTerms() const
    {
        return Terms{WholeSquaredSpread(mN, mWholeSum, mWholeSquares), mLength * mLength, false};
    }

    void Resum(int64_t i)
    {
        kernel::NeumaierSum total;
        for (int64_t j = i - mN + 1; j <= i; ++j)
            AddCompensated(total, mValues(j));
        mMean.Reset(total.Get() / mLength);
        const double centre = mMean.Get();
        mSquares.Reset();
        for (int64_t j = i - mN + 1; j <= i; ++j)
            AddCompensated(mSquares, (mValues(j) - centre) * (mValues(j) - centre));
        mPeak = mSquares.Get();
        mSlides = 0;
    }

    // Each square in BPrice's arithmetic, as the exact method squares them.
    Terms ExactTerms(int64_t i, double mean) const
    {
        double sum = 0.0;
        int64_t count = 0;
        for (int64_t j = i - mN + 1; j <= i; ++j)
        {
            const double value = mValues(j);
            if (MissingValue(value, mZeroIsMissing))
                continue;
            const double deviation = std::fabs(value - mean);
            sum += Times(deviation, deviation);
            ++count;
        }
        return Terms{sum, double(count), true};
    }

    Values mValues;
    int64_t mN;
    double mLength;
    int64_t mLo;
    int64_t mFull;
    bool mZeroIsMissing;
    bool mExact;
    int64_t mSpecial = 0;
    int64_t mSlides = 0;
    bool mCurrent = false;
    kernel::NeumaierSum mMean, mSquares;
    double mPeak = 0.0;
    double mWholeBound;
    int64_t mWholeFrom;   // the first line whose window may be all whole units
    bool mWhole = false;  // whether the whole sums hold the window
    int64_t mWholeSum = 0;
    uint64_t mWholeSquares = 0;
};

// Lines whose last steps wait to be worked out a block at a time: Add(i, held) for
// each line in turn, finish(i, held) called for them in order, a block at once, and
// for the rest at Flush. A kind whose every line ends in divisions and a square root
// keeps its running sums' loop short this way; finished one line at a time, that
// latency held up the next line's sums.
template <class Held, class Finish>
class DeferredLines
{
public:
    explicit DeferredLines(Finish finish) : mFinish(finish) {}

    [[gnu::always_inline]] void Add(int64_t i, const Held& held)
    {
        if (mCount == 0)
            mFirst = i;
        mHeld[mCount++] = held;
        if (mCount == kBlock)
            Flush();
    }
    void Flush()
    {
        for (int64_t k = 0; k < mCount; ++k)
            mFinish(mFirst + k, mHeld[k]);
        mCount = 0;
    }

private:
    static constexpr int64_t kBlock = 64;
    Finish mFinish;
    Held mHeld[kBlock];
    int64_t mFirst = 0;
    int64_t mCount = 0;
};

// The simple average of values(lo..hi) over windows of n (n >= 2) and the deviation
// around it, each as its kernel works it out: finish(i, mean, deviation) for every i
// of lo..hi in order (both 0 before the first full window).
// A series of whole units (the usual case: prices as typed, imported or downloaded)
// takes a loop of its own while its values stay whole units within
// WholeDeviationBound(n), a block of kWholeBlock lines at a time: the block's new
// values are read and checked together, with no branch per value; both sums slide in
// integers; then the block's means and deviations are worked out at once, where the
// processor can do several divisions and square roots side by side. Every line is
// the same double the general path gives it: its sums are the same exact integers
// (RunningDeviation's whole sums), converted, divided and rooted by the same
// correctly rounded operations, only not one line at a time. At the first value that
// is not such a unit the general path starts over from lo, finishing only the lines
// from there on: nothing is lost for a series whose first window is not whole units,
// and at most one pass for one that turns late.
// Values that define Enter are told of a whole block before its first line is
// finished: a ring of them must hold n + kWholeBlock lines, not RingLength(n), if
// finish reads values(i) (the kinds here read plain columns).
template <class Values, class Finish>
int64_t SlideWholeMeanAndDeviation(const Values& values, int64_t n, int64_t lo, int64_t hi, bool zeroIsMissing,
                                   Finish& finish)
{
    const int64_t full = lo + n - 1;
    if (full > hi || kernel::ExactWindowsScope::IsActive())
        return lo;
    const double bound = WholeDeviationBound(n);
    const double narrow = kernel::WholeNarrowBound(n);
    kernel::WholeDeviationWindow window{n, 0, 0, lo - 1, bound, narrow};
    // The window but its last value; the blocks slide it on from there, as if a 0 had
    // left it first.
    for (int64_t j = lo; j < full; ++j)
    {
        kernel::EnterValue(values, j);
        int64_t value = 0;
        if (!kernel::UsableWholeWithin(values(j), bound, zeroIsMissing, value))
            return lo;
        window.sum += value;
        window.squares += uint64_t(value * value);
        if (std::fabs(values(j)) > narrow)
            window.wideLast = j;
    }
    for (int64_t i = lo; i < full; ++i)
        finish(i, 0.0, 0.0);
    constexpr int64_t kBlock = kernel::kWholeBlock;
    double added[kBlock], dropped[kBlock], means[kBlock], deviations[kBlock];
    for (int64_t i = full; i <= hi;)
    {
        const int64_t wanted = std::min(kBlock, hi - i + 1);
        // The lines whose window starts at lo drop nothing (only the first block has
        // any); taken apart, the loop copying the rest has no test in it.
        const int64_t fresh = std::clamp<int64_t>(lo + n - i, 0, wanted);
        for (int64_t k = 0; k < fresh; ++k)
        {
            kernel::EnterValue(values, i + k);
            added[k] = values(i + k);
            dropped[k] = 0.0;
        }
        for (int64_t k = fresh; k < wanted; ++k)
        {
            kernel::EnterValue(values, i + k);
            added[k] = values(i + k);
            dropped[k] = values(i + k - n);
        }
        const int64_t slid =
            kernel::SlideWholeDeviations(window, i, added, dropped, wanted, zeroIsMissing, means, deviations);
        for (int64_t k = 0; k < slid; ++k)
            finish(i + k, means[k], deviations[k]);
        i += slid;
        if (slid < wanted)
            return i;
    }
    return hi + 1;
}

template <class Values, class Finish>
void SlideMeanAndDeviation(const Values& values, int64_t n, int64_t lo, int64_t hi, bool zeroIsMissing,
                           Finish&& finish)
{
    const int64_t from = SlideWholeMeanAndDeviation(values, n, lo, hi, zeroIsMissing, finish);
    if (from > hi)
        return;
    using Deviation = RunningDeviation<Values>;
    Deviation deviation(values, n, lo, zeroIsMissing);
    struct Held
    {
        double mean;
        typename Deviation::Terms terms;
    };
    const auto finishHeld = [&finish, from](int64_t i, const Held& held) {
        if (i >= from)
            finish(i, held.mean, held.terms.Deviation());
    };
    DeferredLines<Held, decltype(finishHeld)> deferred(finishHeld);
    SlideSimpleAverage(values, n, lo, hi, zeroIsMissing,
                       [&](int64_t i, double mean) { deferred.Add(i, Held{mean, deviation.NextTerms(i, mean)}); });
    deferred.Flush();
}

} // namespace vexil::kinds

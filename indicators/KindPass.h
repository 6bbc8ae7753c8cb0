#pragma once
// What the kinds' one-pass calculations share: output lines taken from the kind's
// result storage without clearing them first (the pass writes every line whole, so a
// recalculation touches each line once), and BPrice's rounding to whole scaled units
// without the library floor, which costs a call per comparison on the baseline
// instruction set.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/ResultStorage.h"
#include "indicators/engine/RunningWindow.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vexil::kinds {

// While one lives on a thread, the kinds that work in one pass take their kernels one
// after another instead, as they do for settings the pass does not cover: the
// reference the one-pass results are checked against. Read once per calculation.
class StepwiseKindsScope
{
public:
    StepwiseKindsScope() : mOuter(sActive) { sActive = true; }
    ~StepwiseKindsScope() { sActive = mOuter; }
    StepwiseKindsScope(const StepwiseKindsScope&) = delete;
    StepwiseKindsScope& operator=(const StepwiseKindsScope&) = delete;

    static bool IsActive() { return sActive; }

private:
    static inline thread_local bool sActive = false;
    bool mOuter;
};

// floor(scaled + 0.5), exactly as BPrice::Nearest (a zero may lose its sign, which no
// comparison sees).
inline double Whole(double scaled)
{
    const double t = scaled + 0.5;
    // Beyond 2^52 every double is whole already (and NaN stays NaN).
    if (!(std::fabs(t) < 4503599627370496.0))
        return t;
    const double truncated = double(int64_t(t));
    return truncated > t ? truncated - 1.0 : truncated;
}

// Whole(value) == 0 and > 0, without rounding at all.
inline bool RoundsToZero(double scaled)
{
    const double t = scaled + 0.5;
    return t >= 0.0 && t < 1.0;
}
inline bool AboveZero(double scaled) { return scaled + 0.5 >= 1.0; }

// a / b as BPrice divides: the divide-by-zero value when b rounds to zero.
inline double Divide(double a, double b)
{
    return !RoundsToZero(b) ? a / b * BPrice::kScale : BPrice::kDivideByZero;
}
// a x b as BPrice multiplies two prices.
inline double Times(double a, double b) { return a * b / BPrice::kScale; }

// 100 - 100 / (1 + up / down) in BPrice's arithmetic (the strength and money-flow
// indexes); 100 when only down rounds to 0, and 0 when both do.
inline double StrengthIndex(double up, double down)
{
    constexpr double kHundred = 100.0 * BPrice::kScale;
    if (!RoundsToZero(down))
        return kHundred - Divide(kHundred, BPrice::kScale + Divide(up, down));
    return !RoundsToZero(up) ? kHundred : 0.0;
}

// A series of input's length from spec's result storage (a new one without storage)
// whose lines hold whatever an earlier result left: the caller writes every line.
// Range, flag and periodicity as MakeOutputSeries sets them.
inline CIndicatorData TakeOutputLines(const CIndicatorSpec& spec, const CIndicatorData& input)
{
    CQuoteLineSeries lines;
    if (spec.resultStorage)
        lines = spec.resultStorage->Take(input.GetCount());
    else
        SizeLines(lines.GetLines().items, size_t(input.GetCount()));
    CIndicatorData out;
    out.Set(lines, input.first, input.last, input.zeroIsMissing, input.periodicity);
    return out;
}

// The start of a one-pass calculation: the task polled, output lines taken from the
// spec's storage, both series' lines, the line count and the input's valid lines.
struct OnePassStart
{
    CIndicatorData output;
    const CQuoteLineRec* in;
    CQuoteLineRec* out;
    int64_t count;
    kernel::Walk walk;
};
inline OnePassStart StartOnePass(const CIndicatorSpec& spec, const CIndicatorData& input, BMPTask* task)
{
    PollTask(task);
    OnePassStart start{TakeOutputLines(spec, input), kernel::LinesOf(input), nullptr, input.GetCount(),
                       kernel::WalkOf(input)};
    start.out = kernel::MutableLinesOf(start.output);
    return start;
}

// Moves data's first line later by lines (saturated, then clamped); the new first.
inline int64_t AdvanceFirst(CIndicatorData& data, int64_t lines)
{
    data.first = kernel::SaturatingAdd(data.first, lines);
    data.ClampRange();
    return data.first;
}

// A line with the date alone, every price 0.
inline CQuoteLineRec DatedLine(uint32_t date)
{
    CQuoteLineRec line;
    line.date = date;
    return line;
}

// Writes a whole result line field by field straight into its place: a line built
// on the stack and copied whole makes the processor forward 8-byte stores into wider
// loads, which stalls every line. Ordinary stores even for results far larger than
// the caches: where the processor writes a line stored whole without reading it in
// first, streaming stores saved nothing there and cost more below (HandLinesStream
// against HandLines in bench/RecalculationBench).
inline void PutLine(CQuoteLineRec& line, uint32_t date, double open, double high, double low, double close,
                    double volume, double openInterest)
{
    line.date = date;
    line.secondWord = 0;
    line.open.SetScaled(open);
    line.high.SetScaled(high);
    line.low.SetScaled(low);
    line.close.SetScaled(close);
    line.volume.SetScaled(volume);
    line.openInterest.SetScaled(openInterest);
}

// Writes the lines from..to - 1 as dated lines of the input's dates.
inline void WriteDatedLines(const CQuoteLineRec* in, CQuoteLineRec* out, int64_t from, int64_t to)
{
    for (int64_t i = from; i < to; ++i)
        PutLine(out[i], in[i].date, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
}

} // namespace vexil::kinds

namespace vexil::kinds {

// The scaled price of one member of the quote lines, read where it lies.
struct MemberValues
{
    const CQuoteLineRec* lines;
    kernel::FieldMember member;

    double operator()(int64_t i) const { return (lines[i].*member).GetScaled(); }
};

// The quote member of a price code that names one of the six stored prices; null for
// the derived prices (median, typical, change...) and unknown codes.
inline kernel::FieldMember MemberOfPriceCode(int32_t code)
{
    switch (code)
    {
    case kPriceFieldOpen: return &CQuoteLineRec::open;
    case kPriceFieldHigh: return &CQuoteLineRec::high;
    case kPriceFieldLow: return &CQuoteLineRec::low;
    case kPriceFieldClose: return &CQuoteLineRec::close;
    case kPriceFieldVolume: return &CQuoteLineRec::volume;
    case kPriceFieldOpenInterest: return &CQuoteLineRec::openInterest;
    default: return nullptr;
    }
}

// Whether a value is left out of a window: it rounds to 0 and zeros are missing.
inline bool MissingValue(double scaled, bool zeroIsMissing) { return kernel::MissingWindowValue(scaled, zeroIsMissing); }
// Whether a value is too large (or not a number) for a running sum.
inline bool LargeValue(double scaled) { return kernel::LargeWindowValue(scaled); }

// Adds to a compensated sum: NeumaierSum::Add, by the name the one-pass kinds use.
inline void AddCompensated(kernel::NeumaierSum& s, double value) { s.Add(value); }

// The simple average of the last n values pushed (n >= 2), worked out exactly as the
// simple moving average works it out over a series without missing values: a
// compensated running sum summed afresh every kResumInterval slides, and a window
// that holds a large value (or NaN) summed in full on its own, as is every window
// while an ExactWindowsScope lives. A push into a running window free of large values
// takes a short path that the compiler keeps inline with the sums in registers.
class WindowAverage
{
public:
    explicit WindowAverage(int64_t n)
        : mN(n), mStorage(size_t(n)), mRing(mStorage.data()), mExact(kernel::ExactWindowsScope::IsActive())
    {
    }

    // Takes in value; the average of the window it completes, or 0 while the window is
    // not yet full. Always inline: a call per line would cost more than the slide.
    [[gnu::always_inline]] double Push(double value)
    {
        const double dropped = mRing[mSlot];
        mRing[mSlot] = value;
        mSlot = mSlot + 1 == mN ? 0 : mSlot + 1;
        if (mFastLeft > 0 && !LargeValue(value))
        {
            // Full, running and free of large values, so the dropped value was not large.
            --mFastLeft;
            AddCompensated(mSum, -dropped);
            AddCompensated(mSum, value);
            return mSum.Get() / double(mN);
        }
        return Settle(value, dropped);
    }

    // Push of values[0..count) in turn, each average into averages[k]: the same values,
    // with the running sum held in locals while it slides (a window inside an object
    // that a kind's loop lets escape is otherwise read and written on every line).
    void PushBlock(const double* values, int64_t count, double* averages)
    {
        int64_t k = 0;
        while (k < count)
        {
            if (mFastLeft > 0)
            {
                kernel::NeumaierSum sum = mSum;
                int64_t slot = mSlot, left = mFastLeft;
                for (; k < count && left > 0 && !LargeValue(values[k]); ++k)
                {
                    const double value = values[k];
                    const double dropped = mRing[slot];
                    mRing[slot] = value;
                    slot = slot + 1 == mN ? 0 : slot + 1;
                    --left;
                    AddCompensated(sum, -dropped);
                    AddCompensated(sum, value);
                    averages[k] = sum.Get() / double(mN);
                }
                mSum = sum;
                mSlot = slot;
                mFastLeft = left;
                if (k == count)
                    return;
            }
            averages[k] = Push(values[k]);
            ++k;
        }
    }

private:
    // Everything but the running slide: the windows that are not yet full, exact or due
    // to be summed afresh.
    double Settle(double value, double dropped)
    {
        mSlides += mFastGranted - mFastLeft;
        mFastGranted = mFastLeft = 0;
        const bool full = mPushed >= mN;
        mHeld += LargeValue(value);
        if (full)
            mHeld -= LargeValue(dropped);
        ++mPushed;
        if (mPushed < mN)
            return 0.0;
        if (mExact || mHeld > 0)
        {
            // The ring from the oldest value (now at mSlot) to the newest, in plain sums.
            double sum = 0.0;
            for (int64_t k = 0; k < mN; ++k)
                sum += mRing[(mSlot + k) % mN];
            mCurrent = false;
            return sum / double(mN);
        }
        if (mCurrent && full && mSlides < kernel::kResumInterval)
        {
            AddCompensated(mSum, -dropped);
            AddCompensated(mSum, value);
            ++mSlides;
        }
        else
        {
            mSum.Reset();
            for (int64_t k = 0; k < mN; ++k)
                AddCompensated(mSum, mRing[(mSlot + k) % mN]);
            mCurrent = true;
            mSlides = 0;
        }
        mFastGranted = mFastLeft = kernel::kResumInterval - mSlides;
        return mSum.Get() / double(mN);
    }

    int64_t mN;
    std::vector<double> mStorage;
    double* mRing;
    bool mExact;
    int64_t mSlot = 0;
    int64_t mPushed = 0;
    int64_t mHeld = 0;
    int64_t mSlides = 0;
    int64_t mFastGranted = 0;   // fast slides allowed when last settled
    int64_t mFastLeft = 0;
    bool mCurrent = false;
    kernel::NeumaierSum mSum;
};

// The exponential average of the values pushed (factor 2 / (n + 1), or 1 / n when
// smoothed; n >= 2), worked out as the exponential moving average works it out over
// the lines of a valid range: 0 until the n-th value, which seeds it with the simple
// average of the first n, then A x (1 - f) + v x f in BPrice's arithmetic. With
// zeroIsMissing, values that round to 0 are left out: leading ones move the seed
// later, and later ones repeat the average.
class ExponentialAverage
{
public:
    ExponentialAverage(int32_t n, bool smoothed, bool zeroIsMissing = false)
        : mN(n),
          mFactor(ExponentialFactor(smoothed, n).GetScaled()),
          mKeep(BPrice::kScale - mFactor),
          mZeroIsMissing(zeroIsMissing)
    {
    }

    [[gnu::always_inline]] double Push(double value)
    {
        const bool missing = mZeroIsMissing && kernel::IsZero(BPrice::FromScaled(value));
        if (mPushed >= mN)
        {
            if (!missing)
                mAverage = Times(mAverage, mKeep) + Times(value, mFactor);
            return mAverage;
        }
        if (missing && mPushed == 0)
            return 0.0;
        if (!missing)
        {
            mSum += value;
            ++mUsed;
        }
        if (++mPushed < mN)
            return 0.0;
        return mAverage = mUsed > 0 ? mSum / double(mUsed) : 0.0;
    }

    // Once Seeded, Push is Running's Push on a copy of the average, which a kind's own
    // loop can hold in a local: an average inside an object whose address escapes (the
    // display step's, beside a vector) goes through memory on every line, a store and a
    // load on the step's chain, since the compiler cannot tell its value from the
    // doubles the loop stores into result lines.
    struct Running
    {
        double average;
        double keep;
        double factor;
        bool zeroIsMissing;

        [[gnu::always_inline]] double Push(double value)
        {
            if (!(zeroIsMissing && RoundsToZero(value)))
                average = Times(average, keep) + Times(value, factor);
            return average;
        }
    };
    bool Seeded() const { return mPushed >= mN; }
    Running Run() const { return {mAverage, mKeep, mFactor, mZeroIsMissing}; }

private:
    int32_t mN;
    double mFactor;
    double mKeep;
    bool mZeroIsMissing;
    int32_t mPushed = 0;
    int32_t mUsed = 0;
    double mSum = 0.0;
    double mAverage = 0.0;
};

// The common display-type step worked out a line at a time inside a kind's single
// pass: above 2, an average of the kind's line (Close) into Volume from the line's
// first value on; above 3 as well, line - average into Open Interest once the average
// has started. It covers lines without missing values (the kinds clear the flag
// first) and the simple and exponential averages; Covers says when.
class DisplayStep
{
public:
    DisplayStep(int32_t display, int32_t maLength, int32_t maType)
        : mDisplay(display),
          mLength(std::max(maLength, 2)),
          mSimple(maType == kMATypeSimple),
          mSimpleAverage(mSimple && display > 2 ? mLength : 2),
          mExponential(mLength, maType == kMATypeSmoothed)
    {
    }

    static bool Covers(int32_t display, int32_t maLength, int32_t maType)
    {
        return display <= 2 ||
               (maLength >= 2 && (maType == kMATypeSimple || maType == kMATypeExponential || maType == kMATypeSmoothed));
    }

    // Moves output's range on as the step does; output's range must be the line's.
    void Narrow(CIndicatorData& output)
    {
        mFirst = output.first;
        if (!AddsLines())
            return;
        mAverageFrom = AdvanceFirst(output, mLength - 1);
        if (mDisplay > 3)
            output.zeroIsMissing = 0;
    }

    // For each line i of the line's range in turn, its value: Volume and Open Interest.
    [[gnu::always_inline]] void Next(int64_t i, double value, double& volume, double& openInterest)
    {
        volume = openInterest = 0.0;
        if (!AddsLines() || i < mFirst)
            return;
        volume = mSimple ? mSimpleAverage.Push(value) : mExponential.Push(value);
        if (mDisplay > 3 && i >= mAverageFrom)
            openInterest = value - volume;
    }

    // Next on a copy held in locals (see ExponentialAverage::Running), once CanRun says
    // the step has nothing left to start from line i on: every line is past the first
    // and the average is exponential with its seed (or there is no average).
    struct Running
    {
        int32_t display;
        int64_t averageFrom;
        ExponentialAverage::Running average;

        [[gnu::always_inline]] void Next(int64_t i, double value, double& volume, double& openInterest)
        {
            volume = openInterest = 0.0;
            if (display <= 2)
                return;
            volume = average.Push(value);
            if (display > 3 && i >= averageFrom)
                openInterest = value - volume;
        }
    };
    // Whether the step writes anything (Volume and Open Interest stay 0 otherwise).
    bool AddsLines() const { return mDisplay > 2; }
    bool CanRun(int64_t i) const { return !AddsLines() || (i >= mFirst && !mSimple && mExponential.Seeded()); }
    Running Run() const { return {mDisplay, mAverageFrom, mExponential.Run()}; }

private:
    int32_t mDisplay;
    int32_t mLength;
    bool mSimple;
    WindowAverage mSimpleAverage;
    ExponentialAverage mExponential;
    int64_t mFirst = 0;
    int64_t mAverageFrom = 0;
};

// The value shift of a kind's shift record: p + amount in points, otherwise
// p x (100 + amount) / 100, in BPrice's arithmetic; nothing at all for an amount that
// rounds to 0.
struct ValueShift
{
    bool active;
    bool points;
    double amount;
    double percent;

    ValueShift(BPrice shift, int32_t unit)
        : active(!RoundsToZero(shift.GetScaled())),
          points(unit == 2),
          amount(shift.GetScaled()),
          percent(100.0 * BPrice::kScale + shift.GetScaled())
    {
    }
    double Apply(double scaled) const
    {
        if (!active)
            return scaled;
        return points ? scaled + amount : scaled * percent / BPrice::kScale / 100.0;
    }
};

} // namespace vexil::kinds

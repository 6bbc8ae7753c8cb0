#include "indicators/engine/MovingAverages.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/RunningWindow.h"
#include "indicators/engine/WindowDrivers.h"
#include "quotes/CQuoteLineSeries.h"

#include <algorithm>
#include <cmath>

using namespace vexil::kernel;

namespace {

// The window max(end - n + 1, 0)..end of a series, or false when end is outside it.
bool WindowOf(const CQuoteLineSeries& series, int32_t n, int32_t end, int64_t& first)
{
    if (end < 0 || end >= series.GetCount())
        return false;
    first = std::max<int64_t>(int64_t(end) - n + 1, 0);
    return true;
}

// Intersects the destination's range with the source's and starts it lines later
// (clamped to the series), the common last step of the averages.
void NarrowAndAdvance(CIndicatorData& destination, const CIndicatorData& source, int64_t lines)
{
    destination.IntersectRange(source);
    destination.first = SaturatingAdd(destination.first, lines);
    destination.ClampRange();
}

// The common start of the simple and weighted averages: the poll, the shape and
// self-copy tests, and a period of 1 or less copying the field. The window length,
// or 0 when nothing is left to do.
int32_t StartWindowAverage(int32_t n, const CIndicatorData& source, CIndicatorData& destination, int16_t sourceField,
                           int16_t destinationField, BMPTask* task)
{
    PollTask(task);
    if (SkipsOneField(source, destination, sourceField, destinationField))
        return 0;
    if (n > 1)
        return n;
    CopyField(source, destination, sourceField, destinationField, task, true);
    return 0;
}

// Weight n for the newest line down to 1 for the oldest is x + 1 for the line's place
// x in the window: the weighted sum is sum(x y) + sum(y).
struct RunningWeightedAverage
{
    double weights;   // n + (n - 1) + ... + 1, summed as the exact method sums them
    RunningMoments sums;

    void Resum(const FieldColumn& values, int64_t first, int64_t last) { sums.Resum(values, first, last); }
    void Slide(double dropped, double added) { sums.Slide(dropped, added); }
    BPrice Value(int64_t) const
    {
        return BPrice::FromScaled(sums.moment.Get() + sums.total.Get()) / weights;
    }
};

double WeightSum(int32_t n)
{
    double weights = 0.0;
    for (double weight = n; weight >= 1.0; weight -= 1.0)
        weights += weight;
    return weights;
}

} // namespace

BPrice AverageOfField(int32_t n, bool zeroIsMissing, const CQuoteLineSeries& series, int16_t field, int32_t end,
                      int32_t* count)
{
    int32_t used = 0;
    BPrice sum;
    int64_t first = 0;
    const FieldMember member = MemberOfField(field);
    if (WindowOf(series, n, end, first))
    {
        const CQuoteLineRec* lines = series.GetLines().items.data();
        for (int64_t i = first; i <= end; ++i)
        {
            const BPrice value = Read(lines[i], member);
            if (zeroIsMissing && IsZero(value))
                continue;
            sum += value;
            ++used;
        }
    }
    if (count)
        *count = used;
    return used > 0 ? sum / double(used) : BPrice();
}

BPrice WeightedAverageOfField(int32_t n, bool zeroIsMissing, const CQuoteLineSeries& series, int16_t field,
                              int32_t end)
{
    int64_t first = 0;
    const FieldMember member = MemberOfField(field);
    if (!member || !WindowOf(series, n, end, first))
        return BPrice();
    const CQuoteLineRec* lines = series.GetLines().items.data();
    double sum = 0.0;
    double weights = 0.0;
    double weight = n;
    if (zeroIsMissing)
    {
        for (int64_t i = end; i >= first; --i, weight -= 1.0)
        {
            const BPrice value = lines[i].*member;
            if (IsZero(value))
                continue;
            sum += (value * weight).GetScaled();
            weights += weight;
        }
    }
    else
    {
        for (int64_t i = end; i >= first; --i, weight -= 1.0)
        {
            sum += (lines[i].*member * weight).GetScaled();
            weights += weight;
        }
    }
    // A window without a usable value has no average: 0, the kernels' "no value",
    // rather than the division-by-zero value, which would plot as a huge spike.
    return weights != 0.0 ? BPrice::FromScaled(sum) / weights : BPrice();
}

void MovingAverageByType(int32_t type, int32_t n, CIndicatorData source, CIndicatorData& destination,
                         int16_t sourceField, int16_t destinationField, BMPTask* task, bool adjust)
{
    switch (type)
    {
    case vexil::kMATypeSimple:
        SimpleMovingAverage(n, source, destination, sourceField, destinationField, task, adjust);
        break;
    case vexil::kMATypeExponential:
        ExponentialMovingAverage(false, n, source, destination, sourceField, destinationField, task, adjust);
        break;
    case vexil::kMATypeWeighted:
        WeightedMovingAverage(n, source, destination, sourceField, destinationField, task, adjust);
        break;
    case vexil::kMATypeSmoothed:
        ExponentialMovingAverage(true, n, source, destination, sourceField, destinationField, task, adjust);
        break;
    default: break;
    }
}

namespace {

// A field read where it lies, each line produced (worked out in place) before it is read.
template <class Produce>
struct ProducedColumn
{
    FieldColumn column;
    Produce produce;

    void Enter(int64_t i) const { produce(i); }
    double operator()(int64_t i) const { return column[i]; }
};

template <class Produce>
void SimpleAverageOf(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                     int16_t destinationField, BMPTask* task, bool adjust, Produce produce)
{
    if (n <= 1)
    {
        // The copy reads the whole field at once, so every line is produced first.
        const Walk walk = WalkOf(source);
        for (int64_t i = walk.lo; i <= walk.hi; ++i)
            produce(i);
    }
    const int32_t length = StartWindowAverage(n, source, destination, sourceField, destinationField, task);
    if (length == 0)
        return;
    const FieldMember out = MemberOfField(destinationField);
    const FieldColumn values{LinesOf(source), MemberOfField(sourceField)};
    CQuoteLineRec* to = MutableLinesOf(destination);
    const bool zeroIsMissing = source.zeroIsMissing != 0;
    const Walk walk = WalkOf(source);
    // The running window follows the source whatever the destination's range, so a
    // destination that starts later still gets the true averages.
    const ProducedColumn<Produce> produced{values, produce};
    SlideSimpleAverage(produced, length, walk.lo, walk.hi, zeroIsMissing, [&](int64_t i, double average) {
        Write(to[i], out, InValidRange(destination, i) ? BPrice::FromScaled(average) : BPrice());
    });
    if (adjust)
        NarrowAndAdvance(destination, source, length - 1);
}

} // namespace

void SimpleMovingAverage(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                         int16_t destinationField, BMPTask* task, bool adjust)
{
    SimpleAverageOf(n, std::move(source), destination, sourceField, destinationField, task, adjust, [](int64_t) {});
}

void SimpleMovingAverageFed(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                            int16_t destinationField, BMPTask* task, bool adjust, LineProducer produce,
                            void* context)
{
    SimpleAverageOf(n, std::move(source), destination, sourceField, destinationField, task, adjust,
                    [produce, context](int64_t i) { produce(context, i); });
}

void WeightedMovingAverage(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                           int16_t destinationField, BMPTask* task, bool adjust)
{
    const int32_t length = StartWindowAverage(n, source, destination, sourceField, destinationField, task);
    if (length == 0)
        return;
    const bool zeroIsMissing = source.zeroIsMissing != 0;
    RunningWeightedAverage running{WeightSum(length), RunningMoments{double(length), {}, {}}};
    WriteSlidingWindowValues(source, destination, sourceField, destinationField, length, running, [&](int64_t i) {
        return WeightedAverageOfField(length, zeroIsMissing, source.series, sourceField, int32_t(i));
    });
    if (adjust)
        NarrowAndAdvance(destination, source, length - 1);
}

BPrice ExponentialFactor(bool smoothed, int32_t n)
{
    // Every period below 1 gives a factor outside 0..1, which smoothing treats as 1.
    return BPrice::FromDouble(n < 1 ? 1.0 : smoothed ? 1.0 / n : 2.0 / (double(n) + 1.0));
}

void ExponentialMovingAverage(bool smoothed, int32_t n, CIndicatorData source, CIndicatorData& destination,
                              int16_t sourceField, int16_t destinationField, BMPTask* task, bool adjust)
{
    ExponentialSmoothing(n, ExponentialFactor(smoothed, n), source, destination, sourceField, destinationField, task,
                         adjust);
}

RunningExponential::RunningExponential(int32_t n, BPrice factor, const CIndicatorData& source, int16_t field)
    : mSource(source),
      mField(field),
      mMember(MemberOfField(field)),
      mN(n),
      mFactor(factor),
      mKeep(1.0 - factor),
      mZeroIsMissing(source.zeroIsMissing != 0),
      mSeedBase(WalkOf(source).lo + int64_t(n) - 1)
{
}

BPrice RunningExponential::Next(int64_t e)
{
    const BPrice value = Read(LinesOf(mSource)[e], mMember);
    const bool missing = IsZero(value);
    mStarted = mStarted || !missing;
    if (!mStarted && mZeroIsMissing)
    {
        ++mSkipped;
        return BPrice();
    }
    const int64_t seed = mSeedBase + mSkipped;
    if (e == seed)
        return mAverage = AverageOfField(mN, mZeroIsMissing, mSource.series, mField, int32_t(e));
    if (e < seed)
        return BPrice();
    if (!missing || !mZeroIsMissing)
        mAverage = mAverage * mKeep + value * mFactor;
    return mAverage;
}

void ExponentialSmoothing(int32_t n, BPrice factor, CIndicatorData source, CIndicatorData& destination,
                          int16_t sourceField, int16_t destinationField, BMPTask* task, bool adjust)
{
    PollTask(task);
    if (SkipsOneField(source, destination, sourceField, destinationField))
        return;
    if (factor < 0.0 || factor > 1.0)
        factor = BPrice::FromDouble(1.0);
    if (factor == 1.0)
    {
        CopyField(source, destination, sourceField, destinationField, task, true);
        if (adjust)
            NarrowAndAdvance(destination, source, int64_t(n) - 1);
        return;
    }
    const FieldMember out = MemberOfField(destinationField);
    CQuoteLineRec* to = MutableLinesOf(destination);
    const Walk walk = WalkOf(source);
    // As in the simple average, the state follows the source; the destination's
    // range only decides which lines receive their value.
    RunningExponential average(n, factor, source, sourceField);
    for (int64_t e = walk.lo; e <= walk.hi; ++e)
    {
        const BPrice result = average.Next(e);
        Write(to[e], out, InValidRange(destination, e) ? result : BPrice());
    }
    if (adjust)
        NarrowAndAdvance(destination, source, int64_t(n) - 1);
}

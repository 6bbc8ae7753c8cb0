#pragma once
// Window averages and the four moving averages (simple, exponential, weighted and
// the smoothed 1/n form). With the zero-is-missing flag set, values of exactly 0
// (at whole scaled units) are left out of sums, counts and weights. The kernels
// follow the conventions of PriceFields.h: same shape or nothing, 0 outside the
// destination's valid range, the task polled first.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BMPTask;
class CQuoteLineRec;
class CQuoteLineSeries;

// Simple average of field over lines max(end - n + 1, 0)..end; 0 (count 0) when end
// is outside the series or no value is usable. count, when given, receives the
// number of values summed.
BPrice AverageOfField(int32_t n, bool zeroIsMissing, const CQuoteLineSeries& series, int16_t field, int32_t end,
                      int32_t* count = nullptr);
// Linearly weighted average of the same window: weight n for line end, one less per
// earlier line (skipped lines use up their weight). 0 when end is outside the series
// or no value is usable.
BPrice WeightedAverageOfField(int32_t n, bool zeroIsMissing, const CQuoteLineSeries& series, int16_t field,
                              int32_t end);

// Type 1 simple, 2 exponential, 3 weighted, 9 exponential with factor 1/n; any other
// type leaves the destination untouched.
void MovingAverageByType(int32_t type, int32_t n, CIndicatorData source, CIndicatorData& destination,
                         int16_t sourceField, int16_t destinationField, BMPTask* task, bool adjust);

// Simple moving average over a running sum: 0 before the first full window (source
// first + n - 1); n <= 1 copies the field. With adjust the destination's range is
// intersected with the source's and starts n - 1 lines later.
void SimpleMovingAverage(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                         int16_t destinationField, BMPTask* task, bool adjust);
// The simple average of a field that produce(context, i) writes into the source
// just before the window takes in line i (every line of the source's range), so a
// kind derives its values and averages them in one pass over the lines.
using LineProducer = void (*)(void* context, int64_t line);
void SimpleMovingAverageFed(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                            int16_t destinationField, BMPTask* task, bool adjust, LineProducer produce,
                            void* context);
// Weighted moving average in constant time per line (windows with a missing value
// are summed afresh); otherwise like the simple one.
void WeightedMovingAverage(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                           int16_t destinationField, BMPTask* task, bool adjust);
// Exponential average with factor 2 / (n + 1), or 1 / n when smoothed; n <= 1 copies.
void ExponentialMovingAverage(bool smoothed, int32_t n, CIndicatorData source, CIndicatorData& destination,
                              int16_t sourceField, int16_t destinationField, BMPTask* task, bool adjust);

// A = A x (1 - f) + v x f, seeded with the simple average at source first + n - 1;
// with the zero-is-missing flag, leading zeros move the seed later and a zero inside
// the data repeats the previous A. A factor of 1 copies the field. With adjust the
// destination's range is intersected and starts n - 1 lines later (earlier for n < 1,
// not below 0).
void ExponentialSmoothing(int32_t n, BPrice factor, CIndicatorData source, CIndicatorData& destination,
                          int16_t sourceField, int16_t destinationField, BMPTask* task, bool adjust);

// The factor ExponentialMovingAverage smooths with: 2 / (n + 1), or 1 / n when
// smoothed, and 1 (a copy) for n below 1.
BPrice ExponentialFactor(bool smoothed, int32_t n);

// One exponential smoothing walked a line at a time, so that a kind can run several
// in one pass: Next(e) for e = the first line of source's range onwards, in order,
// gives what ExponentialSmoothing writes into line e (the factor between 0 and 1,
// exclusive). The seed reads the field's window ending at e, which must be in place.
class RunningExponential
{
public:
    RunningExponential(int32_t n, BPrice factor, const CIndicatorData& source, int16_t field);
    BPrice Next(int64_t e);

private:
    const CIndicatorData& mSource;
    int16_t mField;
    BPrice CQuoteLineRec::*mMember;   // the field's price, decoded once (null: none)
    int32_t mN;
    BPrice mFactor;
    BPrice mKeep;
    bool mZeroIsMissing;
    int64_t mSeedBase;
    BPrice mAverage;
    bool mStarted = false;
    int64_t mSkipped = 0;
};

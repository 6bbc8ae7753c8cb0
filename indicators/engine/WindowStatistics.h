#pragma once
// Statistics over a window of one field: the population standard deviation around a
// given mean, its moving form, and the least-squares line. Windows end at a line and
// reach max(end - n + 1, 0); with the zero-is-missing flag, zero values are left out.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/RunningWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class BMPTask;
class CQuoteLineSeries;

// sqrt(sum((v - mean)^2) / count) over the used values (divided by the count, not
// count - 1); 0 when end is outside the series or no value is used.
BPrice StdDevOfField(BPrice mean, int32_t n, bool zeroIsMissing, const CQuoteLineSeries& series, int16_t field,
                     int32_t end);
// Moving standard deviation of sourceField over n lines into outputField (constant
// time per line; windows holding a missing value are summed afresh), around the
// simple average that it first writes into meanField (the destination's range is then
// always narrowed). n <= 1 zeroes outputField over the destination's range. With adjust
// the ranges are intersected and the destination's zero-is-missing flag is cleared.
void StdDevSeries(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                  int16_t outputField, int16_t meanField, BMPTask* task, bool adjust);
// Least-squares line through lines end - n + 1..end with x the absolute line index:
// the value at line i is intercept + slope x i. Both 0 when n < 3, when the window
// would reach before line 0, when end is outside the series or when all x coincide.
void LinearRegressionOfField(BPrice& slope, BPrice& intercept, int32_t n, const CIndicatorData& data, int16_t field,
                             int32_t end);
// For every window end of from..to (cut to both series and to ends with a full window):
// LinearRegressionOfField's line evaluated at end + offset, written into outputField
// of the destination, in constant time per line (windows holding a missing value, and
// n < 3, take the exact method). The destination may be data itself (another field).
void LinearRegressionForecast(int32_t n, double offset, const CIndicatorData& data, int16_t field, int64_t from,
                              int64_t to, CIndicatorData& destination, int16_t outputField);

namespace vexil::kernel {

// The lines of at most kWholeBlock that the deviation of whole units works out at once.
inline constexpr int64_t kWholeBlock = 64;

// The exact sums of a window of n whole scaled units, and where the last value too
// large for 64-bit spreads lies (see SlideWholeDeviations).
struct WholeDeviationWindow
{
    int64_t n;
    int64_t sum;
    uint64_t squares;   // may have wrapped: the true sum is below 2^64
    int64_t wideLast;   // the last line holding a value above WholeNarrowBound(n)
    // WholeDeviationBound(n) and WholeNarrowBound(n), worked out once for every block:
    // a square root and divisions each, which cost a block more than a line's sums.
    double bound;
    double narrowBound;
};
// The largest size of the whole units whose deviation is worked out from integer
// sums: every square below 2^63, n of them below 2^64, and n of them within 2^53.
inline double WholeDeviationBound(int64_t n)
{
    return std::min(WholeValueBound(double(n)), std::floor(std::sqrt(1.8e19 / double(n))));
}
// The largest size of the whole units of a window of n whose n sum(y^2) and sum(y)^2
// both stay below 2^63, so that their difference needs no more than 64 bits.
inline double WholeNarrowBound(int64_t n)
{
    return std::floor(3037000499.0 / double(n));   // floor(sqrt(2^63 - 1)) / n
}

// n^2 times the variance of a window of n whole units from their sum and their sum of
// squares, n sum(y^2) - sum(y)^2, worked out exactly in 128 bits and rounded once. The
// sum of squares may have wrapped: its true value is below 2^64. Never negative.
// Both products are unsigned 64 by 64 bits (one multiplication each); the difference
// is rarely wider than 63 bits, so it seldom needs the slow conversion.
inline double WholeSquaredSpread(int64_t n, int64_t sum, uint64_t squares)
{
    using Wide = unsigned __int128;
    const uint64_t size = uint64_t(sum < 0 ? -sum : sum);
    const Wide spread = Wide(uint64_t(n)) * squares - Wide(size) * size;
    return spread >> 63 == 0 ? double(int64_t(spread)) : double(spread);
}
// Slides window over the count (at most kWholeBlock) lines first.. whose new values are
// added[k] and whose leaving ones dropped[k], while the new values are whole units within
// WholeDeviationBound(n) (and not 0 where zeros are missing), and for each such line k
// sets means[k] to the window's mean and deviations[k] to its population deviation, as
// RunningDeviation's whole sums give them. Returns how many lines it slid: count unless
// a value was not such a unit.
int64_t SlideWholeDeviations(WholeDeviationWindow& window, int64_t first, const double* added, const double* dropped,
                             int64_t count, bool zeroIsMissing, double* means, double* deviations);

} // namespace vexil::kernel

#pragma once
// Statistics over a window of one field: the population standard deviation around a
// given mean, its moving form, and the least-squares line. Windows end at a line and
// reach max(end - n + 1, 0); with the zero-is-missing flag, zero values are left out.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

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

#include "indicators/engine/WindowStatistics.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CQuoteLineSeries.h"

#include <algorithm>
#include <cmath>

using namespace vexil::kernel;

BPrice StdDevOfField(BPrice mean, int32_t n, bool zeroIsMissing, const CQuoteLineSeries& series, int16_t field,
                     int32_t end)
{
    if (end < 0 || end >= series.GetCount())
        return BPrice();
    const FieldMember member = MemberOfField(field);
    const CQuoteLineRec* lines = series.GetLines().items.data();
    const int64_t first = std::max<int64_t>(int64_t(end) - n + 1, 0);
    // Each window is summed afresh around its own mean: a running sum of squares
    // would cancel badly on values scaled by 100000.
    BPrice sum;
    int64_t count = 0;
    for (int64_t i = first; i <= end; ++i)
    {
        const BPrice value = Read(lines[i], member);
        if (zeroIsMissing && IsZero(value))
            continue;
        const BPrice deviation = BPrice::FromScaled(std::fabs((value - mean).GetScaled()));
        sum += deviation * deviation;
        ++count;
    }
    if (count == 0)
        return BPrice();
    return BPrice::FromDouble(std::sqrt((sum / double(count)).GetDouble()));
}

void StdDevSeries(int32_t n, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                  int16_t outputField, int16_t meanField, BMPTask* task, bool adjust)
{
    PollTask(task);
    if (SkipsOneField(source, destination, sourceField, outputField))
        return;
    const int32_t length = std::max(n, 1);
    if (length == 1)
        FillField(0.0, true, destination, outputField);
    else
    {
        SimpleMovingAverage(length, source, destination, sourceField, meanField, task, true);
        const FieldMember mean = MemberOfField(meanField);
        const CQuoteLineRec* means = LinesOf(destination);
        const bool zeroIsMissing = source.zeroIsMissing != 0;
        WriteWindowValues(source, destination, outputField, length, [&](int64_t i) {
            return StdDevOfField(Read(means[i], mean), length, zeroIsMissing, source.series, sourceField, int32_t(i));
        });
    }
    if (adjust)
    {
        destination.IntersectRange(source);
        destination.zeroIsMissing = 0;
    }
}

void LinearRegressionOfField(BPrice& slope, BPrice& intercept, int32_t n, const CIndicatorData& data, int16_t field,
                             int32_t end)
{
    slope = BPrice();
    intercept = BPrice();
    const int64_t first = int64_t(end) - n + 1;
    if (end < 0 || end >= data.GetCount() || first < 0 || n < 3)
        return;
    const bool zeroIsMissing = data.zeroIsMissing != 0;
    const double xMean = (double(first) + double(end)) * 0.5;
    const BPrice yMean = AverageOfField(n, zeroIsMissing, data.series, field, end);
    const FieldMember member = MemberOfField(field);
    const CQuoteLineRec* lines = LinesOf(data);
    BPrice sxy;
    BPrice sxx;
    for (int64_t i = first; i <= end; ++i)
    {
        const BPrice y = Read(lines[i], member);
        if (zeroIsMissing && IsZero(y))
            continue;
        const BPrice dx = BPrice::FromDouble(double(i) - xMean);
        sxy += dx * (y - yMean);
        sxx += dx * dx;
    }
    if (IsZero(sxx))
        return;
    slope = sxy / sxx;
    intercept = yMean - slope * xMean;
}

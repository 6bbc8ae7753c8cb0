#include "indicators/engine/WindowStatistics.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PackedLines.h"
#include "indicators/engine/RunningWindow.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CQuoteLineSeries.h"

#include <algorithm>
#include <cmath>


using namespace vexil::kernel;

namespace {

// The window's own mean and sum of squared deviations from it, slid with Welford's
// update, which works on deviations and so keeps the cancellation of a plain sum of
// squares out. The answer is taken around the given mean (the moving average).
// When the window calms down (a flat stretch after a lively one), the squares left
// are a small difference of large ones and their rounding would read as a deviation
// of whole units where the exact method finds none, so such a window is summed afresh.
struct RunningDeviation
{
    double n;
    const CQuoteLineRec* means;
    FieldMember meanField;
    NeumaierSum mean;
    NeumaierSum squares;
    double peak = 0.0;   // the largest squares since the last fresh sum

    // Squares below this share of their peak are summed afresh.
    static constexpr double kCancelledShare = 1e-4;

    void Resum(const FieldColumn& values, int64_t first, int64_t last)
    {
        NeumaierSum total;
        for (int64_t j = first; j <= last; ++j)
            total.Add(values[j]);
        mean.Reset(total.Get() / n);
        const double centre = mean.Get();
        squares.Reset();
        for (int64_t j = first; j <= last; ++j)
            squares.Add((values[j] - centre) * (values[j] - centre));
        peak = squares.Get();
    }
    void Slide(double dropped, double added)
    {
        const double before = mean.Get();
        mean.Add((added - dropped) / n);
        squares.Add((added - dropped) * ((added - mean.Get()) + (dropped - before)));
        peak = std::max(peak, squares.Get());
    }
    bool HasCancelled() const { return squares.Get() < peak * kCancelledShare; }
    BPrice Value(int64_t i) const
    {
        const double offset = mean.Get() - Read(means[i], meanField).GetScaled();
        const double sum = std::max(squares.Get() + n * offset * offset, 0.0);
        return BPrice::FromScaled(std::sqrt(sum / n));
    }
};

} // namespace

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
        RunningDeviation running{double(length), means, mean, {}, {}, 0.0};
        WriteSlidingWindowValues(source, destination, sourceField, outputField, length, running, [&](int64_t i) {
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

void LinearRegressionForecast(int32_t n, double offset, const CIndicatorData& data, int16_t field, int64_t from,
                              int64_t to, CIndicatorData& destination, int16_t outputField)
{
    const FieldMember out = MemberOfField(outputField);
    CQuoteLineRec* lines = MutableLinesOf(destination);
    from = std::max<int64_t>(from, std::max(n, 1) - 1);
    to = std::min<int64_t>(to, std::min(data.GetCount(), destination.GetCount()) - 1);
    const auto exact = [&](int64_t end) {
        BPrice slope, intercept;
        LinearRegressionOfField(slope, intercept, n, data, field, int32_t(end));
        return slope * (double(end) + offset) + intercept;
    };
    if (n < 3)
    {
        for (int64_t end = from; end <= to; ++end)
            Write(lines[end], out, exact(end));
        return;
    }
    // The same sum of squared x distances as the exact method, which depends on n alone.
    const double xHalf = (double(n) - 1.0) * 0.5;
    BPrice sxx;
    for (int32_t k = 0; k < n; ++k)
    {
        const BPrice dx = BPrice::FromDouble(double(k) - xHalf);
        sxx += dx * dx;
    }
    RunningMoments running{double(n), {}, {}};
    struct Forecast
    {
        RunningMoments& sums;
        const BPrice& sxx;
        bool sxxIsZero;
        double n;
        double offset;
        void Resum(const FieldColumn& values, int64_t first, int64_t last) { sums.Resum(values, first, last); }
        void Slide(double dropped, double added) { sums.Slide(dropped, added); }
        BPrice Value(int64_t end) const
        {
            // sum((x - mean x) (y - mean y)) = sum(x y) - mean x sum(y).
            const double covariance = sums.moment.Get() - (n - 1.0) * 0.5 * sums.total.Get();
            // BPrice's division spelled out: it is out of line, and its zero test
            // comes out the same for every window (sxx depends on n alone).
            const BPrice slope = BPrice::FromScaled(sxxIsZero ? BPrice::kDivideByZero
                                                              : covariance / sxx.GetScaled() * BPrice::kScale);
            const BPrice yMean = BPrice::FromScaled(sums.total.Get()) / n;
            const double xMean = (double(end - int64_t(n) + 1) + double(end)) * 0.5;
            return slope * (double(end) + offset) + (yMean - slope * xMean);
        }
    } forecast{running, sxx, sxx.Nearest() == 0.0, double(n), offset};
    SlideWindows(FieldColumn{LinesOf(data), MemberOfField(field)}, n, from, to, data.zeroIsMissing != 0, forecast,
                 exact, [&](int64_t end, BPrice value) { Write(lines[end], out, value); });
}

// Both sums slide exactly in integers. While no value of a line's window is above
// WholeNarrowBound(n), n sum(y^2) and sum(y)^2 are each below 2^63, so their difference
// is the same integer in 64 bits as in 128 and converts to the same double; a block
// whose windows may hold a larger value takes the 128-bit form.
int64_t vexil::kernel::SlideWholeDeviations(WholeDeviationWindow& window, int64_t first, const double* added,
                                            const double* dropped, int64_t count, bool zeroIsMissing, double* means,
                                            double* deviations)
{
    const int64_t n = window.n;
    const double bound = window.bound, narrowBound = window.narrowBound;
    double largest = 0.0;
    const int64_t whole = WholeLeadOf(added, count, bound, zeroIsMissing, largest);
    const bool narrow = largest <= narrowBound && window.wideLast < first - n + 1;
    SlideWholeSums(n, window.sum, window.squares, added, dropped, whole, narrow, means, deviations);
    if (largest > narrowBound)
        window.wideLast = first + whole - 1;
    return whole;
}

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

#include <immintrin.h>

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

// The loops below run over whole blocks of lines with nothing that depends on an
// earlier lane, so they take two lanes at a time on the baseline processor (SSE2) and
// four where it has AVX (WidePackedLanes). The compiler would not make packed forms
// of them itself: a square root may set errno, and a bool reduction stays scalar.
// Division and square root round correctly in every width and nothing is fused or
// reassociated, so each value is the same bits in every form.
namespace {

// A double of at most 2^51 in size plus 1.5 x 2^52 lies where the doubles are the
// whole numbers, so the sum rounds to the nearest one and taking 1.5 x 2^52 off again
// is exact: the value comes back unchanged exactly when it was whole.
constexpr double kWholeShift = 6755399441055744.0;   // 1.5 x 2^52

bool RoughWholeValue(double value, double bound, bool zeroIsMissing)
{
    return !(std::fabs(value) <= bound) || (value + kWholeShift) - kWholeShift != value ||
           (zeroIsMissing && value == 0.0);
}

// Whether any of values[0..count - count % 4) is rough, four at a time.
__attribute__((target("avx"))) bool AnyRoughWide(const double* values, int64_t count, double bound,
                                                 bool zeroIsMissing, double& largest)
{
    const __m256d limit = _mm256_set1_pd(bound), shift = _mm256_set1_pd(kWholeShift);
    const __m256d sign = _mm256_set1_pd(-0.0), zero = _mm256_setzero_pd();
    const __m256d zeros = zeroIsMissing ? _mm256_castsi256_pd(_mm256_set1_epi64x(-1)) : zero;
    __m256d rough = zero, top = zero;
    for (int64_t k = 0; k + 4 <= count; k += 4)
    {
        const __m256d value = _mm256_loadu_pd(values + k);
        const __m256d size = _mm256_andnot_pd(sign, value);
        const __m256d rounded = _mm256_sub_pd(_mm256_add_pd(value, shift), shift);
        top = _mm256_max_pd(top, size);
        rough = _mm256_or_pd(rough, _mm256_cmp_pd(size, limit, _CMP_NLE_UQ));
        rough = _mm256_or_pd(rough, _mm256_cmp_pd(rounded, value, _CMP_NEQ_UQ));
        rough = _mm256_or_pd(rough, _mm256_and_pd(zeros, _mm256_cmp_pd(value, zero, _CMP_EQ_OQ)));
    }
    alignas(32) double tops[4];
    _mm256_store_pd(tops, top);
    largest = std::max(std::max(tops[0], tops[1]), std::max(tops[2], tops[3]));
    return _mm256_movemask_pd(rough) != 0;
}
bool AnyRoughNarrow(const double* values, int64_t count, double bound, bool zeroIsMissing, double& largest)
{
    const __m128d limit = _mm_set1_pd(bound), shift = _mm_set1_pd(kWholeShift);
    const __m128d sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd();
    const __m128d zeros = zeroIsMissing ? _mm_castsi128_pd(_mm_set1_epi64x(-1)) : zero;
    __m128d rough = zero, top = zero;
    for (int64_t k = 0; k + 2 <= count; k += 2)
    {
        const __m128d value = _mm_loadu_pd(values + k);
        const __m128d size = _mm_andnot_pd(sign, value);
        const __m128d rounded = _mm_sub_pd(_mm_add_pd(value, shift), shift);
        top = _mm_max_pd(top, size);
        rough = _mm_or_pd(rough, _mm_cmpnle_pd(size, limit));
        rough = _mm_or_pd(rough, _mm_cmpneq_pd(rounded, value));
        rough = _mm_or_pd(rough, _mm_and_pd(zeros, _mm_cmpeq_pd(value, zero)));
    }
    alignas(16) double tops[2];
    _mm_store_pd(tops, top);
    largest = std::max(tops[0], tops[1]);
    return _mm_movemask_pd(rough) != 0;
}

__attribute__((target("avx"))) int64_t FinishWholeWide(const double* sums, const double* spreads, int64_t count,
                                                       double n, double* means, double* deviations)
{
    const __m256d size = _mm256_set1_pd(n), area = _mm256_set1_pd(n * n);
    int64_t k = 0;
    for (; k + 4 <= count; k += 4)
    {
        _mm256_storeu_pd(means + k, _mm256_div_pd(_mm256_loadu_pd(sums + k), size));
        _mm256_storeu_pd(deviations + k, _mm256_sqrt_pd(_mm256_div_pd(_mm256_loadu_pd(spreads + k), area)));
    }
    return k;
}
int64_t FinishWholeNarrow(const double* sums, const double* spreads, int64_t count, double n, double* means,
                          double* deviations)
{
    const __m128d size = _mm_set1_pd(n), area = _mm_set1_pd(n * n);
    int64_t k = 0;
    for (; k + 2 <= count; k += 2)
    {
        _mm_storeu_pd(means + k, _mm_div_pd(_mm_loadu_pd(sums + k), size));
        _mm_storeu_pd(deviations + k, _mm_sqrt_pd(_mm_div_pd(_mm_loadu_pd(spreads + k), area)));
    }
    return k;
}

} // namespace

// Both sums slide exactly in integers. While no value of a line's window is above
// WholeNarrowBound(n), n sum(y^2) and sum(y)^2 are each below 2^63, so their difference
// is the same integer in 64 bits as in 128 and converts to the same double; a block
// whose windows may hold a larger value takes the 128-bit form.
int64_t vexil::kernel::SlideWholeDeviations(WholeDeviationWindow& window, int64_t first, const double* added,
                                            const double* dropped, int64_t count, bool zeroIsMissing, double* means,
                                            double* deviations)
{
    const int64_t n = window.n;
    const double bound = WholeDeviationBound(n), narrowBound = WholeNarrowBound(n);
    const bool wide = vexil::kernel::WidePackedLanes();
    const int64_t lanes = wide ? 4 : 2;
    const int64_t packed = count - count % lanes;
    double largest = 0.0;
    const bool rough = wide ? AnyRoughWide(added, packed, bound, zeroIsMissing, largest)
                            : AnyRoughNarrow(added, packed, bound, zeroIsMissing, largest);
    int64_t whole = rough ? 0 : packed;
    for (; whole < count && !RoughWholeValue(added[whole], bound, zeroIsMissing); ++whole)
        largest = std::max(largest, std::fabs(added[whole]));
    if (whole < count || rough)
        largest = bound;   // the scan stopped short: take the block as wide
    double sums[kWholeBlock], spreads[kWholeBlock];
    int64_t sum = window.sum;
    uint64_t squares = window.squares;
    if (largest <= narrowBound && window.wideLast < first - n + 1)
    {
        for (int64_t k = 0; k < whole; ++k)
        {
            const int64_t in = int64_t(added[k]), out = int64_t(dropped[k]);
            sum += in - out;
            squares += uint64_t(in * in) - uint64_t(out * out);
            sums[k] = double(sum);
            spreads[k] = double(int64_t(uint64_t(n) * squares - uint64_t(sum * sum)));
        }
    }
    else
    {
        for (int64_t k = 0; k < whole; ++k)
        {
            const int64_t in = int64_t(added[k]), out = int64_t(dropped[k]);
            sum += in - out;
            squares += uint64_t(in * in) - uint64_t(out * out);
            sums[k] = double(sum);
            spreads[k] = WholeSquaredSpread(n, sum, squares);
        }
        if (largest > narrowBound)
            window.wideLast = first + whole - 1;
    }
    window.sum = sum;
    window.squares = squares;
    int64_t k = wide ? FinishWholeWide(sums, spreads, whole, double(n), means, deviations)
                     : FinishWholeNarrow(sums, spreads, whole, double(n), means, deviations);
    const double area = double(n) * double(n);
    for (; k < whole; ++k)
    {
        means[k] = sums[k] / double(n);
        deviations[k] = std::sqrt(spreads[k] / area);
    }
    return whole;
}

#include "indicators/engine/PackedLines.h"

#include "foundation/BPrice.h"
#include "indicators/engine/WindowStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// The four-lane forms are built for AVX and picked at run time on x86-64; elsewhere
// they are plain functions that are never picked.
#if defined(__x86_64__)
#include <immintrin.h>
#define VX_PACKED_WIDE __attribute__((target("avx")))
#else
#define VX_PACKED_WIDE
#endif

namespace {

// Lanes of doubles as the compiler's vector extension: arithmetic on them is the
// packed instruction of the function's instruction set, lane by lane.
typedef double PackedWide __attribute__((vector_size(32)));
typedef double PackedNarrow __attribute__((vector_size(16)));
typedef long long PackedWideMask __attribute__((vector_size(32)));
typedef long long PackedNarrowMask __attribute__((vector_size(16)));

// Helpers pass lanes by reference: a vector passed by value would change the calling
// convention between the instruction sets.
template <class V>
[[gnu::always_inline]] inline void PackedLoad(V& lanes, const double* from)
{
    std::memcpy(&lanes, from, sizeof lanes);
}
template <class V>
[[gnu::always_inline]] inline void PackedStore(double* to, const V& lanes)
{
    std::memcpy(to, &lanes, sizeof lanes);
}
// Whether x rounds to 0 at whole units (-0.5 <= x < 0.5): all bits set in the lanes
// where it does, or true for a single double (V double, M bool).
template <class V, class M>
[[gnu::always_inline]] inline void PackedRoundsToZero(const V& x, M& zero)
{
    const V t = x + 0.5;
    zero = M(t >= 0.0) & M(t < 1.0);
}

constexpr double kWholeShift = vexil::kernel::kWholeRoundingShift;

bool RoughWholeValue(double value, double bound, bool zeroIsMissing)
{
    return !(std::fabs(value) <= bound) || (value + kWholeShift) - kWholeShift != value ||
           (zeroIsMissing && value == 0.0);
}

// Each returns how many lines it took: a whole number of lanes, the rest left to the
// caller's one-line form.
template <class V, class M>
[[gnu::always_inline]] inline int64_t TypicalLanes(const double* high, const double* low, const double* close,
                                                   int64_t count, double* typicals, bool& rough)
{
    constexpr int64_t lanes = sizeof(V) / sizeof(double);
    M zero{};
    int64_t k = 0;
    for (; k + lanes <= count; k += lanes)
    {
        V h, l, c;
        PackedLoad(h, high + k);
        PackedLoad(l, low + k);
        PackedLoad(c, close + k);
        M zeroHigh, zeroLow, zeroClose;
        PackedRoundsToZero(h, zeroHigh);
        PackedRoundsToZero(l, zeroLow);
        PackedRoundsToZero(c, zeroClose);
        zero |= zeroHigh | zeroLow | zeroClose;
        const V typical = h / 3.0 + l / 3.0 + c / 3.0;
        PackedStore(typicals + k, typical);
    }
    for (int64_t lane = 0; lane < lanes; ++lane)
        rough |= zero[lane] != 0;
    return k;
}
template <class V, class M>
[[gnu::always_inline]] inline int64_t DistanceLanes(const double* typicals, const double* means, int64_t count,
                                                    double* distances)
{
    constexpr int64_t lanes = sizeof(V) / sizeof(double);
    int64_t k = 0;
    // |x| as fabs takes it: the sign bit cleared (of -0 too).
    const M sign = M{} + std::numeric_limits<long long>::min();
    for (; k + lanes <= count; k += lanes)
    {
        V typical, mean;
        PackedLoad(typical, typicals + k);
        PackedLoad(mean, means + k);
        const V apart = (typical - mean) / BPrice::kScale;
        const V distance = V(M(apart) & ~sign) * BPrice::kScale;
        PackedStore(distances + k, distance);
    }
    return k;
}
template <class V, class M>
[[gnu::always_inline]] inline int64_t ReadingLanes(const double* typicals, const double* means,
                                                   const double* distances, const double* spreads, int64_t count,
                                                   double* readings)
{
    constexpr int64_t lanes = sizeof(V) / sizeof(double);
    int64_t k = 0;
    for (; k + lanes <= count; k += lanes)
    {
        V typical, mean, distance, spread;
        PackedLoad(typical, typicals + k);
        PackedLoad(mean, means + k);
        PackedLoad(distance, distances + k);
        PackedLoad(spread, spreads + k);
        M near, flat;
        PackedRoundsToZero(distance, near);
        PackedRoundsToZero(spread, flat);
        // Flat lanes may divide by 0; their quotient is dropped.
        const V reading = (typical - mean) / spread * BPrice::kScale;
        const V kept = V(M(reading) & ~(near | flat));
        PackedStore(readings + k, kept);
    }
    return k;
}

// Whether any value is rough (RoughWholeValue), the largest size in largest.
template <class V, class M>
[[gnu::always_inline]] inline int64_t RoughLanes(const double* values, int64_t count, double bound,
                                                 bool zeroIsMissing, bool& rough, double& largest)
{
    constexpr int64_t lanes = sizeof(V) / sizeof(double);
    const M sign = M{} + std::numeric_limits<long long>::min();
    const M zeros = M{} - (zeroIsMissing ? 1 : 0);
    const V limit = V{} + bound;
    M found{};
    V top{};
    int64_t k = 0;
    for (; k + lanes <= count; k += lanes)
    {
        V value;
        PackedLoad(value, values + k);
        const V size = V(M(value) & ~sign);
        const V rounded = (value + kWholeShift) - kWholeShift;
        const M larger = M(size > top);
        top = V((M(size) & larger) | (M(top) & ~larger));
        found |= ~M(size <= limit) | M(rounded != value) | (zeros & M(value == 0.0));
    }
    for (int64_t lane = 0; lane < lanes; ++lane)
    {
        rough |= found[lane] != 0;
        largest = std::max(largest, top[lane]);
    }
    return k;
}
VX_PACKED_WIDE int64_t RoughWide(const double* values, int64_t count, double bound, bool zeroIsMissing, bool& rough,
                                 double& largest)
{
    return RoughLanes<PackedWide, PackedWideMask>(values, count, bound, zeroIsMissing, rough, largest);
}

// Square roots of lanes, for the vector extension has no operator for them: each
// form built for the instruction set of the function it goes into.
struct NarrowRoots
{
    static void Store(double* to, const PackedNarrow& x)
    {
#if defined(__x86_64__)
        _mm_storeu_pd(to, _mm_sqrt_pd(__m128d(x)));
#else
        for (int lane = 0; lane < 2; ++lane)
            to[lane] = std::sqrt(x[lane]);
#endif
    }
};
struct WideRoots
{
    VX_PACKED_WIDE static void Store(double* to, const PackedWide& x)
    {
#if defined(__x86_64__)
        _mm256_storeu_pd(to, _mm256_sqrt_pd(__m256d(x)));
#else
        for (int lane = 0; lane < 4; ++lane)
            to[lane] = std::sqrt(x[lane]);
#endif
    }
};

// One line's slide of the whole sums; n^2 times its variance, in 64 bits while narrow
// (both terms then below 2^63, so the same integer as in 128) and WholeSquaredSpread
// otherwise.
template <bool Narrow>
[[gnu::always_inline]] inline double SlideWholeLine(int64_t n, double added, double dropped, int64_t& sum,
                                                     uint64_t& squares)
{
    const int64_t in = int64_t(added), out = int64_t(dropped);
    sum += in - out;
    squares += uint64_t(in * in) - uint64_t(out * out);
    if constexpr (Narrow)
        return double(int64_t(uint64_t(n) * squares - uint64_t(sum * sum)));
    else
        return vexil::kernel::WholeSquaredSpread(n, sum, squares);
}

// SlideWholeDeviations's lines a lane group at a time: the group's sums in integers,
// then its means, variances and square roots packed, so that the divider works on one
// group while the next one's sums are made (a block's divisions after all its sums
// left the integer units idle meanwhile). Each value is the one-line form's: the same
// exact integers, divided and rooted by the same correctly rounded operations.
template <class V, class Roots, bool Narrow>
inline int64_t SlideDeviationLanes(int64_t n, int64_t& sum, uint64_t& squares, const double* added,
                                   const double* dropped, int64_t count, double* means, double* deviations)
{
    constexpr int64_t lanes = sizeof(V) / sizeof(double);
    const double length = double(n), area = length * length;
    // In locals: through the references every line's stores might change them.
    int64_t total = sum;
    uint64_t totalSquares = squares;
    int64_t k = 0;
    for (; k + lanes <= count; k += lanes)
    {
        V sums, spreads;
        for (int64_t lane = 0; lane < lanes; ++lane)
        {
            spreads[lane] = SlideWholeLine<Narrow>(n, added[k + lane], dropped[k + lane], total, totalSquares);
            sums[lane] = double(total);
        }
        PackedStore(means + k, V(sums / length));
        Roots::Store(deviations + k, V(spreads / area));
    }
    sum = total;
    squares = totalSquares;
    return k;
}
// Flattened, so that the lanes' loop and its roots are built for AVX in here.
template <bool Narrow>
[[gnu::flatten]] VX_PACKED_WIDE int64_t SlideDeviationsWide(int64_t n, int64_t& sum, uint64_t& squares,
                                                            const double* added, const double* dropped, int64_t count,
                                                            double* means, double* deviations)
{
    return SlideDeviationLanes<PackedWide, WideRoots, Narrow>(n, sum, squares, added, dropped, count, means,
                                                              deviations);
}
template <bool Narrow>
[[gnu::flatten]] int64_t SlideDeviationsNarrow(int64_t n, int64_t& sum, uint64_t& squares, const double* added,
                                               const double* dropped, int64_t count, double* means, double* deviations)
{
    return SlideDeviationLanes<PackedNarrow, NarrowRoots, Narrow>(n, sum, squares, added, dropped, count, means,
                                                                  deviations);
}
template <bool Narrow>
void SlideDeviations(int64_t n, int64_t& sum, uint64_t& squares, const double* added, const double* dropped,
                     int64_t count, double* means, double* deviations)
{
    int64_t k = vexil::kernel::WidePackedLanes()
                    ? SlideDeviationsWide<Narrow>(n, sum, squares, added, dropped, count, means, deviations)
                    : SlideDeviationsNarrow<Narrow>(n, sum, squares, added, dropped, count, means, deviations);
    const double length = double(n);
    for (; k < count; ++k)
    {
        const double spread = SlideWholeLine<Narrow>(n, added[k], dropped[k], sum, squares);
        means[k] = double(sum) / length;
        deviations[k] = std::sqrt(spread / (length * length));
    }
}

VX_PACKED_WIDE int64_t TypicalsWide(const double* high, const double* low, const double* close,
                                                    int64_t count, double* typicals, bool& rough)
{
    return TypicalLanes<PackedWide, PackedWideMask>(high, low, close, count, typicals, rough);
}
VX_PACKED_WIDE int64_t DistancesWide(const double* typicals, const double* means, int64_t count,
                                                     double* distances)
{
    return DistanceLanes<PackedWide, PackedWideMask>(typicals, means, count, distances);
}
VX_PACKED_WIDE int64_t ReadingsWide(const double* typicals, const double* means,
                                                    const double* distances, const double* spreads, int64_t count,
                                                    double* readings)
{
    return ReadingLanes<PackedWide, PackedWideMask>(typicals, means, distances, spreads, count, readings);
}

// PackedRoundsToZero for the lines left over after the lanes.
bool RoundsToZeroOnce(double x)
{
    bool zero = false;
    PackedRoundsToZero(x, zero);
    return zero;
}

} // namespace

bool vexil::kernel::WidePackedLanes()
{
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx");
#else
    constexpr bool wide = false;
#endif
    return wide && !BaselineLanesScope::IsActive();
}

int64_t vexil::kernel::WholeLeadOf(const double* values, int64_t count, double bound, bool zeroIsMissing,
                                   double& largest)
{
    bool rough = false;
    const int64_t packed =
        WidePackedLanes() ? RoughWide(values, count, bound, zeroIsMissing, rough, largest)
                          : RoughLanes<PackedNarrow, PackedNarrowMask>(values, count, bound, zeroIsMissing, rough,
                                                                        largest);
    int64_t whole = rough ? 0 : packed;
    for (; whole < count && !RoughWholeValue(values[whole], bound, zeroIsMissing); ++whole)
        largest = std::max(largest, std::fabs(values[whole]));
    if (whole < count)
        largest = bound;   // the lanes stopped short: take the block as holding the largest
    return whole;
}

void vexil::kernel::SlideWholeSums(int64_t n, int64_t& sum, uint64_t& squares, const double* added,
                                   const double* dropped, int64_t count, bool narrow, double* means,
                                   double* deviations)
{
    if (narrow)
        SlideDeviations<true>(n, sum, squares, added, dropped, count, means, deviations);
    else
        SlideDeviations<false>(n, sum, squares, added, dropped, count, means, deviations);
}

bool vexil::kernel::TypicalPricesOf(const double* high, const double* low, const double* close, int64_t count,
                                    double* typicals)
{
    bool rough = false;
    int64_t k = vexil::kernel::WidePackedLanes() ? TypicalsWide(high, low, close, count, typicals, rough)
                                  : TypicalLanes<PackedNarrow, PackedNarrowMask>(high, low, close, count, typicals,
                                                                                 rough);
    for (; k < count; ++k)
    {
        rough |= RoundsToZeroOnce(high[k]) || RoundsToZeroOnce(low[k]) || RoundsToZeroOnce(close[k]);
        typicals[k] = high[k] / 3.0 + low[k] / 3.0 + close[k] / 3.0;
    }
    return rough;
}

void vexil::kernel::DistancesOf(const double* typicals, const double* means, int64_t count, double* distances)
{
    int64_t k = vexil::kernel::WidePackedLanes() ? DistancesWide(typicals, means, count, distances)
                                  : DistanceLanes<PackedNarrow, PackedNarrowMask>(typicals, means, count, distances);
    for (; k < count; ++k)
    {
        distances[k] = std::fabs((typicals[k] - means[k]) / BPrice::kScale) * BPrice::kScale;
    }
}

void vexil::kernel::ChannelReadingsOf(const double* typicals, const double* means, const double* distances,
                                      const double* spreads, int64_t count, double* readings)
{
    int64_t k = vexil::kernel::WidePackedLanes()
                    ? ReadingsWide(typicals, means, distances, spreads, count, readings)
                    : ReadingLanes<PackedNarrow, PackedNarrowMask>(typicals, means, distances, spreads, count,
                                                                   readings);
    for (; k < count; ++k)
        readings[k] = RoundsToZeroOnce(distances[k]) || RoundsToZeroOnce(spreads[k])
                          ? 0.0
                          : (typicals[k] - means[k]) / spreads[k] * BPrice::kScale;
}

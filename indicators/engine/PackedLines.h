#pragma once
// Steps that every line of a block takes alike, worked out several lines at a time:
// two on the baseline processor (SSE2), four where it has AVX. Each value is the same
// correctly rounded chain of operations as one line at a time would give it (nothing
// is fused or reassociated), so a kind may take a block of lines this way wherever its
// lines do not depend on one another, and save the divisions that bound its loop.

#include <cstdint>

namespace vexil::kernel {

// While one lives on a thread, the steps here (and the deviation's blocks) take two
// lanes at a time even where the processor has AVX: the form of the processors
// without it, which a test can then check on any machine.
class BaselineLanesScope
{
public:
    BaselineLanesScope() : mOuter(sActive) { sActive = true; }
    ~BaselineLanesScope() { sActive = mOuter; }
    BaselineLanesScope(const BaselineLanesScope&) = delete;
    BaselineLanesScope& operator=(const BaselineLanesScope&) = delete;

    static bool IsActive() { return sActive; }

private:
    static inline thread_local bool sActive = false;
    bool mOuter;
};
// Whether the packed steps take four lanes: the processor has AVX and no
// BaselineLanesScope lives on this thread.
bool WidePackedLanes();

// The lines a kind hands these steps at a time (the steps themselves take any count).
inline constexpr int64_t kPackedBlock = 64;

// typicals[k] = high[k] / 3 + low[k] / 3 + close[k] / 3, as BPrice divides and adds
// them; also whether any of the three rounds to 0 on some line (its typical price is
// then another sum, for the caller to put in).
bool TypicalPricesOf(const double* high, const double* low, const double* close, int64_t count, double* typicals);
// distances[k] = |(typicals[k] - means[k]) / 10^5| x 10^5, a price's distance from its
// average in BPrice's units.
void DistancesOf(const double* typicals, const double* means, int64_t count, double* distances);
// How many of values[0..count) lead as whole numbers of at most bound in size (and not
// 0 where zeros are missing); largest is then at least the largest size among them
// (bound when not all are such numbers). bound must be below 2^51.
int64_t WholeLeadOf(const double* values, int64_t count, double bound, bool zeroIsMissing, double& largest);
// For k < count in turn: the whole units added[k] enter a window of n whose sum and
// sum of squares (which may wrap: the true one is below 2^64) slide in integers as
// dropped[k] leaves, then means[k] = sum / n and deviations[k] = sqrt(spread / n^2),
// with spread = n squares - sum^2 exactly (in 64 bits when narrow says both terms stay
// below 2^63, in 128 otherwise). Every added and dropped value must be a whole number
// whose square is below 2^63.
void SlideWholeSums(int64_t n, int64_t& sum, uint64_t& squares, const double* added, const double* dropped,
                    int64_t count, bool narrow, double* means, double* deviations);
// The commodity channel's reading of each line: (typicals[k] - means[k]) / spreads[k]
// as BPrice divides, or 0 where the distance or the spread rounds to 0.
void ChannelReadingsOf(const double* typicals, const double* means, const double* distances, const double* spreads,
                       int64_t count, double* readings);

} // namespace vexil::kernel

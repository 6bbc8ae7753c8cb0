/*
 * Computes, bar by bar, the highest or lowest value in a look-back window, or how many bars ago it
 * occurred. The keyword id settles both choices, and the window length is read anew at each bar
 * from the second argument. Bars that pass the length test are gathered in the tracker, which is
 * applied to the output after the loop.
 */
#include "tests/formula/reference/ReferenceEvaluator.h"

#include "formula/BuiltinFamilies.h"
#include "formula/SeriesFunctionSupport.h"

using vexil::BarRange;
using vexil::ValidBarTracker;
using vexil::WholeBars;

namespace {

BPrice BarsValue(int64_t bars)
{
    return BPrice::FromDouble(double(bars));
}

} // namespace

void ReferenceCallHighestLowest(int32_t id, const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec s = vexil::SeriesArgument(params, 0, store);
    const OutRec n = vexil::SeriesArgument(params, 1, store);
    InitSeriesRecForPair(out, s, n);
    const bool highest = id == vexil::kKeywordHighest || id == vexil::kKeywordHighestBarsAgo;
    const bool barsAgo = id == vexil::kKeywordHighestBarsAgo || id == vexil::kKeywordLowestBarsAgo;
    const BPrice start = BPrice::FromDouble(highest ? -1e16 : 1e16);
    const BarRange common = vexil::CommonBars(s, n);
    ValidBarTracker valid;
    for (int64_t i = common.first; i <= common.last; ++i) {
        const int64_t length = WholeBars(n[int32_t(i)]);
        // With common.first 0 and length 3, bar 2 is the first to pass, as 2 - 3 + 1 = 0.
        if (length < 0 || i - length + 1 < common.first)
            continue;
        valid.Add(i);
        // A zero length counts as a valid bar but writes no value.
        if (length == 0)
            continue;
        BPrice extreme = start;
        int64_t at = i;
        // Strict comparisons keep the oldest of equal extremes.
        for (int64_t j = i - length + 1; j <= i; ++j) {
            const BPrice v = s[int32_t(j)];
            if (highest ? v > extreme : v < extreme) {
                extreme = v;
                at = j;
            }
        }
        out[int32_t(i)] = barsAgo ? BarsValue(i - at) : extreme;
    }
    valid.Apply(out, s, common);
}

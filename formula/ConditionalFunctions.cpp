// The conditional series built-ins: If, the crosses, BarsSince, Cumulate, Alert,
// ValueWhen and Previous. Each is one pass over its range; reads outside a
// series' values give 0 instead of reaching past its vector.

#include "formula/BuiltinFamilies.h"

#include "formula/OperatorLoops.h"
#include "formula/SeriesFunctionSupport.h"
#include "formula/StoredFormulaValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

using vexil::BarRange;
using vexil::IsTrue;
using vexil::ValueAt;

// Chooses bar by bar between the second and third arguments, according to whether the first is
// true on that bar.
VX_ROUNDING_CLONES void CallIf(const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec cond = vexil::SeriesArgument(params, 0, store);
    const OutRec a = vexil::SeriesArgument(params, 1, store);
    const OutRec b = vexil::SeriesArgument(params, 2, store);
    // The loop reads the condition by raw index without a check, so it relies on this range lying
    // within the values the condition holds.
    const BarRange bars = vexil::ValidBars(cond);
    // Every bar of the condition's range is written; only the others are cleared.
    InitSeriesRecToFill(out, cond.values ? cond.GetCount() : 0, vexil::ToIndex(bars.first), vexil::ToIndex(bars.last));
    // The result reports the condition's own first and last, which need not equal the range the
    // loop runs over.
    out.first = cond.first;
    out.last = cond.last;
    // The branches' own valid ranges play no part: their values are taken
    // wherever the bar lies, 0 past the values a branch holds.
    const int64_t countA = a.values ? a.GetCount() : 0;
    const int64_t countB = b.values ? b.GetCount() : 0;
    // A branch without values leaves its pointer null; its count is then 0, so the index test in
    // the loop keeps the pointer from being read.
    const BPrice* valuesA = countA > 0 ? a.values->items.data() : nullptr;
    const BPrice* valuesB = countB > 0 ? b.values->items.data() : nullptr;
    const BPrice* condition = cond.values ? cond.values->items.data() : nullptr;
    BPrice* written = out.values->items.data();
    for (int64_t i = bars.first; i <= bars.last; ++i) {
        if (IsTrue(condition[i]))
            written[i] = i < countA ? valuesA[i] : BPrice();
        else
            written[i] = i < countB ? valuesB[i] : BPrice();
    }
}

// Compares each bar with the one before it. The id selects upward or downward crosses, and an id
// that is neither accepts both.
void CallCross(int32_t id, const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec a = vexil::SeriesArgument(params, 0, store);
    const OutRec b = vexil::SeriesArgument(params, 1, store);
    InitSeriesRecForPair(out, a, b);
    BarRange bars = vexil::CommonBars(a, b);
    // A cross needs the bar before, so the first common bar never is one.
    bars.first += 1;
    for (int64_t i = bars.first; i <= bars.last; ++i) {
        const BPrice a0 = a[int32_t(i - 1)];
        const BPrice b0 = b[int32_t(i - 1)];
        const BPrice a1 = a[int32_t(i)];
        const BPrice b1 = b[int32_t(i)];
        // Equality counts on the earlier bar but not on the later one. Going from 4 against 5 to 5
        // against 5 is no cross yet; moving on to 6 against 5 is an upward one.
        const bool up = a0 <= b0 && a1 > b1;
        const bool down = a0 >= b0 && a1 < b1;
        const bool hit = id == vexil::kKeywordCrossesAbove ? up : id == vexil::kKeywordCrossesBelow ? down : up || down;
        out[int32_t(i)] = vexil::TruthValue(hit);
    }
    // Common bars 3 to 9 give a result valid from 4 to 9. With a single common bar, first ends one
    // above last and the loop writes nothing.
    out.first = vexil::ToIndex(bars.first);
    out.last = vexil::ToIndex(bars.last);
}

// Restarts the count at 0 on a true bar and adds one on each later false bar. Before the first
// true bar the result is also 0: false, true, false, false, true gives 0, 0, 1, 2, 0.
void CallBarsSince(const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec cond = vexil::SeriesArgument(params, 0, store);
    InitSeriesRecLike(out, cond);
    const BarRange bars = vexil::ValidBars(cond);
    int64_t count = 0;
    bool seen = false;
    for (int64_t i = bars.first; i <= bars.last; ++i) {
        if (IsTrue(cond[int32_t(i)])) {
            count = 0;
            seen = true;
        } else if (seen) {
            ++count;
        }
        out[int32_t(i)] = BPrice::FromDouble(double(count));
    }
}

// Keeps a running total from the first valid bar, so 2, 3, 4 gives 2, 5, 9. Testing the final sum
// once is enough to tell whether the stored values need mapping.
void CallCumulate(const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec s = vexil::SeriesArgument(params, 0, store);
    InitSeriesRecLike(out, s);
    const BarRange bars = vexil::ValidBars(s);
    BPrice sum;
    for (int64_t i = bars.first; i <= bars.last; ++i) {
        sum += s[int32_t(i)];
        out[int32_t(i)] = sum;
    }
    // A running sum that met an infinity or NaN never leaves it.
    if (!std::isfinite(sum.GetScaled()))
        vexil::MapStoredFormulaValues(out.values->items.data(), bars.first, bars.last);
}

void CallAlert(const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec cond = vexil::SeriesArgument(params, 0, store);
    const OutRec n = vexil::SeriesArgument(params, 1, store);
    InitSeriesRecLike(out, cond);
    const BarRange bars = vexil::ValidBars(cond);
    int64_t remaining = 0;
    for (int64_t i = bars.first; i <= bars.last; ++i) {
        if (IsTrue(cond[int32_t(i)])) {
            out[int32_t(i)] = vexil::TruthValue(true);
            // The length is read at the true bar itself. Taking the larger count keeps a short new
            // alert from cutting off a longer one still running.
            remaining = std::max(remaining, vexil::WholeBars(ValueAt(n, i)));
        } else if (remaining > 0) {
            out[int32_t(i)] = vexil::TruthValue(true);
        }
        // The true bar uses up one of its own bars: a length of 3 at bar 10 marks bars 10, 11 and
        // 12. A length of 0 still marks the true bar.
        if (remaining > 0)
            --remaining;
    }
}

void CallValueWhen(const ParamList& params, OutRec& out, KonstStore& konst, SeriesStore& store)
{
    // A count below 1 is raised to 1, which asks for the most recent true bar.
    const int64_t wanted = std::max<int64_t>(vexil::WholeBars(vexil::ConstantArgument(params, 0, konst)), 1);
    const OutRec cond = vexil::SeriesArgument(params, 1, store);
    const OutRec s = vexil::SeriesArgument(params, 2, store);
    InitSeriesRecForPair(out, s, cond);
    const BarRange bars = vexil::CommonBars(s, cond);
    // The values at the most recent true bars, newest first.
    std::deque<BPrice> values;
    for (int64_t i = bars.first; i <= bars.last; ++i) {
        if (IsTrue(cond[int32_t(i)])) {
            values.push_front(s[int32_t(i)]);
            if (int64_t(values.size()) > wanted)
                values.pop_back();
        }
        // The deque never holds more than the wanted count, so when full its back is the value
        // asked for. With a count of 2 and true bars 3 and 7, bar 7 onward gives the value from
        // bar 3.
        if (int64_t(values.size()) == wanted)
            out[int32_t(i)] = values.back();
    }
}

// Copies the series that EvaluateCalcLine fills as it goes: the result of bar j is stored at j +
// 1, so reading bar i here yields the result of the bar before.
void CallPrevious(CIndicatorData input, int32_t previousId, OutRec& out, SeriesStore& store)
{
    const OutRec previous = GetSeriesRec(store, previousId);
    InitSeriesRecFromData(out, input);
    // Both ends are cut to the lines the output holds, so the writes below stay inside it.
    const int64_t from = std::max<int64_t>(input.first, 0);
    const int64_t to = std::min<int64_t>(input.last, int64_t(out.GetCount()) - 1);
    for (int64_t i = from; i <= to; ++i)
        out[int32_t(i)] = ValueAt(previous, i);
}

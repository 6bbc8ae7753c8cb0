// The look-back series built-ins: Reference, Summation, the highest and lowest
// values of a window, Change and Slope, and the peaks and troughs of a zig-zag.
// Every window and offset is computed in 64 bits and checked against the valid
// ranges (cut to the values held) before a value is read.

#include "formula/BuiltinFamilies.h"

#include "formula/OperatorLoops.h"
#include "formula/SeriesFunctionSupport.h"
#include "formula/StoredFormulaValue.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

using vexil::BarRange;
using vexil::ValidBarTracker;
using vexil::ValueAt;
using vexil::WholeBars;

namespace {

// Zig-zag parameters: unit 1 percent, 2 points; prices 1 closes, 2 highs and lows.
constexpr int32_t kZigZagHighsLows = 2;

BPrice BarsValue(int64_t bars)
{
    return BPrice::FromDouble(double(bars));
}

// Sets entry index of a parameter list, growing it with defaults when a kind set
// up fewer entries.
template <class T>
void SetEntry(BVector<T>& list, int32_t index, const T& value)
{
    while (list.GetCount() <= index)
        list.push_back(T());
    list[index] = value;
}

// True when every value of n over its own valid range equals its first one.
bool IsConstantLength(const CCustomIndicatorEvalDataArrayRec& n)
{
    if (n.uniform)
        return true;
    const BarRange range = vexil::ValidBars(n);
    for (int64_t i = range.first + 1; i <= range.last; ++i)
        if (!(ValueAt(n, i) == ValueAt(n, range.first)))
            return false;
    return true;
}

// The whole bars of n, when every bar of common gives the same; 0 otherwise.
int64_t WholeBarsThroughout(const CCustomIndicatorEvalDataArrayRec& n, const BarRange& common)
{
    if (common.IsEmpty())
        return 0;
    const int64_t length = WholeBars(n[int32_t(common.first)]);
    if (n.uniform)
        return length;
    for (int64_t i = common.first + 1; i <= common.last; ++i)
        if (WholeBars(n[int32_t(i)]) != length)
            return 0;
    return length;
}

} // namespace

void CallReference(const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec s = vexil::SeriesArgument(params, 0, store);
    const OutRec k = vexil::SeriesArgument(params, 1, store);
    const BarRange source = vexil::ValidBars(s);
    const BarRange bars = vexil::ValidBars(k);
    if (k.uniform && !bars.IsEmpty()) {
        // One offset for every bar: the bars it reaches form one run, copied as
        // such, and only the bars outside it are cleared.
        const int64_t offset = WholeBars(k[int32_t(bars.first)]);
        const int64_t from = std::max(bars.first, source.first - offset);
        const int64_t to = std::min(bars.last, source.last - offset);
        InitSeriesRecToFill(out, k.GetCount(), vexil::ToIndex(from), vexil::ToIndex(to));
        out.first = k.first;
        out.last = k.last;
        if (from > to)
            return;
        std::copy(s.values->items.begin() + (from + offset), s.values->items.begin() + (to + offset + 1),
                  out.values->items.begin() + from);
        out.first = vexil::ToIndex(from);
        out.last = vexil::ToIndex(to);
        return;
    }
    InitSeriesRecLike(out, k);
    ValidBarTracker written;
    for (int64_t i = bars.first; i <= bars.last; ++i) {
        const int64_t from = i + WholeBars(k[int32_t(i)]);
        if (!source.Contains(from))
            continue;
        out[int32_t(i)] = s[int32_t(from)];
        written.Add(i);
    }
    // Without a written bar the output keeps k's range and holds zeros.
    if (written.Any()) {
        out.first = vexil::ToIndex(written.First());
        out.last = vexil::ToIndex(written.Last());
    }
}

void CallSummation(const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec s = vexil::SeriesArgument(params, 0, store);
    const OutRec n = vexil::SeriesArgument(params, 1, store);
    const BarRange common = vexil::CommonBars(s, n);
    if (IsConstantLength(n)) {
        const int64_t length = WholeBars(ValueAt(n, vexil::ValidBars(n).first));
        // Every bar from the first full window on is written; the rest stay 0.
        InitSeriesRecToFill(out, s.GetCount(), length > 0 ? vexil::ToIndex(common.first + length - 1) : 0,
                            length > 0 ? vexil::ToIndex(common.last) : -1);
        if (length <= 0) {
            out.first = vexil::ToIndex(common.first);
            out.last = vexil::ToIndex(common.last);
            return;
        }
        // One running sum: each bar enters once and leaves length bars later.
        const int64_t f = common.first;
        const BPrice* values = s.values->items.data();
        BPrice* written = out.values->items.data();
        BPrice sum;
        for (int64_t i = f; i <= common.last; ++i) {
            sum += values[i];
            if (i >= f + length)
                sum -= values[i - length];
            if (i >= f + length - 1)
                written[i] = sum;
        }
        // A running sum that met an infinity or NaN never leaves it.
        if (!std::isfinite(sum.GetScaled()))
            vexil::MapStoredFormulaValues(written, f + length - 1, common.last);
        out.first = vexil::ToIndex(f + length - 1);
        out.last = vexil::ToIndex(common.last);
        return;
    }
    InitSeriesRecForPair(out, s, n);
    ValidBarTracker valid;
    for (int64_t i = common.first; i <= common.last; ++i) {
        const int64_t length = WholeBars(n[int32_t(i)]);
        const int64_t start = length >= 1 ? i - length + 1 : i;
        if (start < common.first)
            continue;
        valid.Add(i);
        if (length < 1)
            continue;
        BPrice sum;
        for (int64_t j = start; j <= i; ++j)
            sum += s[int32_t(j)];
        out[int32_t(i)] = vexil::StoredFormulaValue(sum);
    }
    valid.Apply(out, s, common);
}

namespace {

// b, or a when `first`: arithmetic on the bits rather than a branch, since which
// bar wins is as unpredictable as the prices.
template <class T>
[[gnu::always_inline]] inline T Choose(bool first, T a, T b)
{
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    const Bits mask = Bits(0) - Bits(first);
    const Bits from = std::bit_cast<Bits>(a);
    const Bits to = std::bit_cast<Bits>(b);
    return std::bit_cast<T>(Bits(to ^ ((from ^ to) & mask)));
}

// Highest or lowest over a window of constant length without a branch that
// depends on the data (a queue of candidates mispredicted about once a bar on
// wandering prices). The bars are cut into blocks of the window's length; a window
// then covers the tail of one block and the head of the next, so its extreme is
// the better of that tail's best (found walking each block backwards) and that
// head's best (walking forwards). Every bar is compared by its value rounded to
// whole units, once: ties go to the oldest bar, whose own value is the answer.
// Values that can never beat the starting extreme (NaN, beyond +-1e16) never
// count, so a window without one answers the start value at the bar itself.
// What follows the best bar is its value, or its index for the bars-ago forms.
// Inlined into each form of CallHighestLowest, so it rounds as that form does.
template <bool kBarsAgo>
[[gnu::always_inline]] inline void SlideHighestLowest(const CCustomIndicatorEvalDataArrayRec& s,
                                                      const BarRange& common, int64_t length, bool highest,
                                                      BPrice start, OutRec& out, ValidBarTracker& valid)
{
    using Payload = std::conditional_t<kBarsAgo, int32_t, double>;
    const int64_t bars = common.last - common.first + 1;
    if (length > bars)
        return;
    const int32_t n = int32_t(bars);
    const int32_t window = int32_t(length);
    // Per bar, relative to common.first: its key (sign * rounded value, -inf when
    // it never counts), and the best of the block's tail from it (key and
    // payload). Kept for the thread's next window.
    thread_local std::vector<double> keyStore;
    thread_local std::vector<double> tailKeyStore;
    thread_local std::vector<Payload> tailStore;
    keyStore.resize(size_t(n));
    tailKeyStore.resize(size_t(n));
    tailStore.resize(size_t(n));
    double* const keys = keyStore.data();
    double* const tailKeys = tailKeyStore.data();
    Payload* const tails = tailStore.data();
    const double* const values = reinterpret_cast<const double*>(s.values->items.data()) + common.first;
    BPrice* const written = out.values->items.data() + common.first;
    const auto payload = [&](int32_t q) -> Payload {
        if constexpr (kBarsAgo)
            return q;
        else
            return values[q];
    };
    // sign * a > sign * b is a > b for highest and a < b for lowest, NaN false.
    const double sign = highest ? 1.0 : -1.0;
    const double startKey = sign * start.Nearest();
    constexpr double kNever = -std::numeric_limits<double>::infinity();
    for (int32_t q = 0; q < n; ++q) {
        const double key = sign * BPrice::Nearest(values[q]);
        keys[q] = key > startKey ? key : kNever;
    }
    for (int32_t from = 0; from < n; from += window) {
        const int32_t to = std::min(from + window, n) - 1;
        double bestKey = kNever;
        Payload best = payload(to);
        for (int32_t q = to; q >= from; --q) {
            // Walking backwards, an equal bar is older and takes over.
            best = Choose(keys[q] >= bestKey, payload(q), best);
            bestKey = std::max(bestKey, keys[q]);
            tailKeys[q] = bestKey;
            tails[q] = best;
        }
    }
    for (int32_t from = 0; from < n; from += window) {
        const int32_t to = std::min(from + window, n) - 1;
        double headKey = kNever;
        Payload head = payload(from);
        for (int32_t q = from; q <= to; ++q) {
            // Strictly better: an equal later bar leaves the older one in place.
            head = Choose(keys[q] > headKey, payload(q), head);
            headKey = std::max(headKey, keys[q]);
            if (q < window - 1)
                continue;
            const int32_t older = q - window + 1;
            const bool tail = tailKeys[older] >= headKey;
            const bool never = (tail ? tailKeys[older] : headKey) == kNever;
            const Payload best = Choose(tail, tails[older], head);
            if constexpr (kBarsAgo)
                written[q] = BarsValue(q - Choose(never, q, best));
            else
                written[q] = BPrice::FromScaled(Choose(never, start.GetScaled(), best));
        }
    }
    valid.Add(common.first + length - 1);
    valid.Add(common.last);
}

} // namespace

VX_ROUNDING_CLONES void CallHighestLowest(int32_t id, const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec s = vexil::SeriesArgument(params, 0, store);
    const OutRec n = vexil::SeriesArgument(params, 1, store);
    const bool highest = id == vexil::kKeywordHighest || id == vexil::kKeywordHighestBarsAgo;
    const bool barsAgo = id == vexil::kKeywordHighestBarsAgo || id == vexil::kKeywordLowestBarsAgo;
    const BPrice start = BPrice::FromDouble(highest ? -1e16 : 1e16);
    const BarRange common = vexil::CommonBars(s, n);
    ValidBarTracker valid;
    if (const int64_t length = WholeBarsThroughout(n, common); length > 0) {
        // Every bar from the first full window on is written; the rest stay 0.
        InitSeriesRecToFill(out, s.GetCount(), vexil::ToIndex(common.first + length - 1),
                            vexil::ToIndex(common.last));
        if (barsAgo)
            SlideHighestLowest<true>(s, common, length, highest, start, out, valid);
        else
            SlideHighestLowest<false>(s, common, length, highest, start, out, valid);
        valid.Apply(out, s, common);
        return;
    }
    InitSeriesRecForPair(out, s, n);
    for (int64_t i = common.first; i <= common.last; ++i) {
        const int64_t length = WholeBars(n[int32_t(i)]);
        if (length < 0 || i - length + 1 < common.first)
            continue;
        valid.Add(i);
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

namespace {

// Change, Slope, IsRising or IsFalling over bars from..to, each against the bar
// gap bars back (gap not 0, every bar read inside the series).
void WriteChanges(int32_t id, const OutRec& s, int64_t gap, int64_t from, int64_t to, OutRec& out)
{
    const BPrice* values = s.values->items.data();
    BPrice* written = out.values->items.data();
    // Change and Slope can overflow or meet an infinity of the input; the check
    // rides in their loops, which keep their vector form.
    uint64_t stored = 0;
    switch (id) {
    case vexil::kKeywordSlope:
        for (int64_t i = from; i <= to; ++i) {
            written[i] = (values[i] - values[i - gap]) / double(gap);
            stored |= vexil::StoredBits(written[i].GetScaled());
        }
        break;
    case vexil::kKeywordIsRising:
        for (int64_t i = from; i <= to; ++i)
            written[i] = vexil::TruthValue(values[i] - values[i - gap] > 0.0);
        break;
    case vexil::kKeywordIsFalling:
        for (int64_t i = from; i <= to; ++i)
            written[i] = vexil::TruthValue(values[i] - values[i - gap] < 0.0);
        break;
    default:
        for (int64_t i = from; i <= to; ++i) {
            written[i] = values[i] - values[i - gap];
            stored |= vexil::StoredBits(written[i].GetScaled());
        }
        break;
    }
    if (vexil::MetNotFinite(stored, reinterpret_cast<const double*>(written), from, to))
        vexil::MapStoredFormulaValues(written, from, to);
}

} // namespace

void CallChangeSlope(int32_t id, const ParamList& params, OutRec& out, SeriesStore& store)
{
    const OutRec s = vexil::SeriesArgument(params, 0, store);
    const OutRec n = vexil::SeriesArgument(params, 1, store);
    const BarRange common = vexil::CommonBars(s, n);
    ValidBarTracker valid;
    if (n.uniform && !common.IsEmpty()) {
        // One gap for every bar: the valid bars form one run, and only the bars
        // outside it (all of them for a gap of 0) are cleared.
        const int64_t gap = WholeBars(n[int32_t(common.first)]);
        const int64_t from = std::max(common.first, common.first + gap);
        const int64_t to = std::min(common.last, common.last + gap);
        InitSeriesRecToFill(out, s.GetCount(), gap == 0 ? 0 : vexil::ToIndex(from), gap == 0 ? -1 : vexil::ToIndex(to));
        if (from <= to) {
            valid.Add(from);
            valid.Add(to);
        }
        if (gap != 0)
            WriteChanges(id, s, gap, from, to, out);
        valid.Apply(out, s, common);
        return;
    }
    InitSeriesRecForPair(out, s, n);
    for (int64_t i = common.first; i <= common.last; ++i) {
        const int64_t gap = WholeBars(n[int32_t(i)]);
        if (!common.Contains(i - gap))
            continue;
        valid.Add(i);
        if (gap == 0)
            continue;
        WriteChanges(id, s, gap, i, i, out);
    }
    valid.Apply(out, s, common);
}

void CallPeakTrough(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, KonstStore& konst,
                    BMPTask* task)
{
    const int64_t wanted = std::max<int64_t>(WholeBars(vexil::ConstantArgument(params, 0, konst)), 1);
    const BPrice amount = vexil::ConstantArgument(params, 1, konst);
    const int32_t unit = vexil::ChoiceArgument(params, 2, 1);
    const int32_t prices = vexil::ChoiceArgument(params, 3, kZigZagHighsLows);

    CIndicatorIdentityRec identity;
    identity.typeCode = FourCharCode("ZZag");
    const std::shared_ptr<CIndicatorSpec> zigZag = CreateIndicatorSpec(identity, nullptr, nullptr);
    if (!zigZag) {
        // Without the zig-zag kind there are no turning points: zeros over the input.
        InitSeriesRecFromData(out, input);
        return;
    }
    SetEntry(zigZag->calcParams.prices, 0, amount);
    SetEntry(zigZag->calcParams.longs, 0, unit);
    SetEntry(zigZag->calcParams.longs, 1, prices);
    const CIndicatorData result = zigZag->Calculate(input, task);

    InitSeriesRecFromData(out, result);
    const bool peaks = id == vexil::kKeywordPeakValue || id == vexil::kKeywordPeakBarsAgo;
    const bool barsAgo = id == vexil::kKeywordPeakBarsAgo || id == vexil::kKeywordTroughBarsAgo;
    const double marker = peaks ? 1.0 : -1.0;
    const int64_t lines = std::min(result.GetCount(), input.GetCount());
    const int64_t from = std::max<int64_t>(result.first, 0);
    const int64_t to = std::min<int64_t>(result.last, lines - 1);
    // The turning points met so far, newest first, at most `wanted` of them.
    std::deque<std::pair<int64_t, BPrice>> turns;
    for (int64_t i = from; i <= to; ++i) {
        if (result.series[int32_t(i)].volume == marker) {
            const CQuoteLineRec& line = input.series[int32_t(i)];
            const BPrice value = prices != kZigZagHighsLows ? line.close : peaks ? line.high : line.low;
            turns.emplace_front(i, value);
            if (int64_t(turns.size()) > wanted)
                turns.pop_back();
        }
        if (int64_t(turns.size()) == wanted)
            out[int32_t(i)] = barsAgo ? BarsValue(i - turns.back().first) : turns.back().second;
    }
}

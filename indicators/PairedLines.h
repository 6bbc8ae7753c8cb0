#pragma once
// The cheap one-pass kinds work out two neighbouring lines at once: each line's value
// is a division or two, and the processor divides a pair of doubles in the time it
// divides one, where a line at a time leaves the divider the bound of the pass; the
// two lines are then written in seven 16-byte stores. Lane by lane the arithmetic is
// the scalar arithmetic, so every value is the same double.

#include "indicators/KindPassExtras.h"

#include <cstdint>

namespace vexil::kinds {

// Two doubles, lane 0 the earlier line's; comparisons give a mask of all-ones lanes.
using Pair = double __attribute__((vector_size(16)));
using PairMask = int64_t __attribute__((vector_size(16)));

inline Pair PairOf(double value) { return Pair{value, value}; }
// Lanes of value where mask is clear, 0 where it is set.
inline Pair ZeroWhere(PairMask mask, Pair value) { return Pair(PairMask(value) & ~mask); }
// Lanes of ifSet where mask is set, of otherwise where it is clear.
inline Pair PairSelect(PairMask mask, Pair ifSet, Pair otherwise)
{
    return Pair((mask & PairMask(ifSet)) | (~mask & PairMask(otherwise)));
}
// NearTie lane by lane.
inline PairMask PairNearTie(Pair a, Pair b)
{
    const Pair d = a - b;
    return PairMask(d < 4.0) & PairMask(d > -4.0);
}
// SignedByMove lane by lane.
inline Pair PairSignedByMove(Pair change, Pair value)
{
    const Pair t = change + 0.5;
    const PairMask up = PairMask(t >= 1.0);
    const PairMask down = ~PairMask(t >= 0.0);   // NaN falls here, as unrounded
    return Pair((up & PairMask(value)) | (down & PairMask(-value)));
}
// RoundsToZero lane by lane.
inline PairMask PairRoundsToZero(Pair scaled)
{
    const Pair t = scaled + 0.5;
    return PairMask(t >= 0.0) & PairMask(t < 1.0);
}

// A price of lines i and j of lines as a pair.
inline Pair PricePair(const CQuoteLineRec* lines, int64_t i, int64_t j, BPrice CQuoteLineRec::*member)
{
    return Pair{(lines[i].*member).GetScaled(), (lines[j].*member).GetScaled()};
}
inline Pair ClosePair(const CQuoteLineRec* lines, int64_t i, int64_t j)
{
    return PricePair(lines, i, j, &CQuoteLineRec::close);
}

// Lines i and i + 1 with their dates and the Close of each, every other field 0, in
// seven 16-byte stores; line i starts on a 16-byte boundary.
inline void StoreClosePair(CQuoteLineRec* lines, uint32_t date0, uint32_t date1, Pair close)
{
    // The stores cover the dates too: a type that may alias any other keeps the
    // compiler from moving a later read of a date ahead of them.
    using LineStore = double __attribute__((vector_size(16), __may_alias__));
    auto* const at = reinterpret_cast<LineStore*>(lines);
    const Pair zero{0.0, 0.0};
    at[0] = Pair(PairMask{int64_t(date0), 0});
    at[1] = zero;
    at[2] = Pair{close[0], 0.0};
    at[3] = Pair(PairMask{0, int64_t(date1)});
    at[4] = zero;
    at[5] = Pair{0.0, close[1]};
    at[6] = zero;
}

// WriteLinesBetween with each line's Close worked out in pairs: close(i, j) gives the
// Close of lines i and j (lane 0 and 1; j = i + 1, or j = i for a last line alone,
// whose lane 1 is ignored) and the line holds the date and that Close alone.
template <class MakeClose>
void WriteClosesBetween(const OnePassStart& pass, int64_t from, int64_t to, MakeClose close)
{
    const int64_t lo = std::clamp<int64_t>(from, 0, pass.count);
    const int64_t hi = std::clamp<int64_t>(to, lo - 1, pass.count - 1);
    const CQuoteLineRec* const in = pass.in;
    CQuoteLineRec* const out = pass.out;
    WriteDatedLines(in, out, 0, lo);
    int64_t i = lo;
    if (i < hi && (reinterpret_cast<uintptr_t>(out + i) & 15) != 0)
    {
        StoreClose(out[i], in[i].date, close(i, i)[0]);
        ++i;
    }
    for (; i < hi; i += 2)
        StoreClosePair(out + i, in[i].date, in[i + 1].date, close(i, i + 1));
    if (i == hi)
        StoreClose(out[i], in[i].date, close(i, i)[0]);
    WriteDatedLines(in, out, hi + 1, pass.count);
}

// What two lines add to a running total, and the lanes that add nothing.
struct PairSteps
{
    Pair value;
    PairMask none;
};

// WriteClosesBetween for a running total: step(i, j) gives what lines i and j add to
// it, and each line holds the total up to it. The steps are worked out in pairs, the
// sums made one after the other as a line at a time makes them. Whether a line adds
// anything is a branch on its lane of the mask, not a masked 0 added: lines that add
// nothing are rare (a missing price), and a masked step costs more than the divisions
// the pair saves (measured: the price and volume trend ran slower than a line at a
// time).
template <class Step>
void WriteTotalsBetween(const OnePassStart& pass, int64_t from, int64_t to, Step step)
{
    double total = 0.0;
    WriteClosesBetween(pass, from, to, [&](int64_t i, int64_t j) {
        const PairSteps added = step(i, j);
        if (added.none[0] == 0)
            total += added.value[0];
        const double first = total;
        if (j != i && added.none[1] == 0)
            total += added.value[1];
        return Pair{first, total};
    });
}

// WriteVolumeTotals for a look-back of one line: each line's own Volume, the steps
// step(close, before, volume) worked out for two lines at once (a pair of each).
template <class PairStep>
void WriteOwnVolumeTotals(const OnePassStart& pass, PairStep step)
{
    const CQuoteLineRec* const in = pass.in;
    WriteTotalsBetween(pass, pass.walk.lo + 1, pass.walk.hi, [&](int64_t i, int64_t j) {
        const Pair close = ClosePair(in, i, j), before = ClosePair(in, i - 1, j - 1);
        // Lanes with a Close that rounds to 0 add nothing, whatever their step made.
        return PairSteps{step(close, before, PricePair(in, i, j, &CQuoteLineRec::volume)),
                         PairRoundsToZero(close) | PairRoundsToZero(before)};
    });
}

} // namespace vexil::kinds

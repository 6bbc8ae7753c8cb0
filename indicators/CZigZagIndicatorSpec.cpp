#include "indicators/CZigZagIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/SeriesKernels.h"
#include "indicators/engine/SwingSearch.h"

#include <vector>

namespace {

enum : int32_t
{
    kZigZagLongUnit = 0,
    kZigZagLongPrices = 1,
    kZigZagLongCount = 2,
};
constexpr int32_t kPriceAmount = 0;
constexpr double kDefaultAmount = 20.0;
// Fewest bars from the first to the last with a usable price that give a line.
constexpr int64_t kMinimumBars = 4;

// The state of the walk from swing to swing.
struct ZigZagWalk
{
    ZigZagWalk(BPrice reversal, int32_t reversalUnit, bool skipZeros, CIndicatorData& result)
        : amount(reversal), unit(reversalUnit), skipZero(skipZeros), output(result)
    {}

    BPrice amount;
    int32_t unit;
    bool skipZero;
    CIndicatorData& output;

    int32_t lastPeak = 0, lastTrough = 0;
    BPrice peakValue, troughValue;

    // Marks the swings at both ends of a leg and draws it.
    void DrawLeg(int32_t from, BPrice fromValue, double fromMarker, int32_t to, BPrice toValue, double toMarker)
    {
        FillLinear(from, to, fromValue, toValue, output, vexil::kQuoteFieldClose);
        CQuoteLineRec* out = vexil::kernel::MutableLinesOf(output);
        out[from].volume = BPrice::FromDouble(fromMarker);
        out[to].volume = BPrice::FromDouble(toMarker);
    }
};


// A swing price of a line and its whole scaled units.
struct ZigZagPrice
{
    double value;
    double whole;
};

// What GetMinOfFields / GetMaxOfFields answer when no field qualifies, and the bound
// of a usable price (1e16 plain).
constexpr double kZigZagNone = 1e16 * BPrice::kScale;

// The swing searches over plain scaled values: the same walk, comparisons and
// thresholds as FindSwingLow / FindSwingHigh, with each line's lowest and highest
// swing price picked inline (High, Low, Close in that order, or Close alone; ties
// keep the earlier field, zeros skipped exactly when asked) and every rounded
// comparison made on whole units worked out once per value.
class ZigZagSearch
{
public:
    ZigZagSearch(const CQuoteLineRec* lines, vexil::kernel::Walk walk, double amount, bool percent, bool closesOnly,
                 bool skipZero)
        : mLines(lines), mWalk(walk), mAmount(amount), mPercent(percent), mClosesOnly(closesOnly), mSkipZero(skipZero)
    {
    }

    // The line's lowest and highest swing prices, each price rounded once.
    struct Extremes
    {
        ZigZagPrice lowest, highest;
    };
    Extremes Prices(const CQuoteLineRec& line) const
    {
        Extremes best{{kZigZagNone, kZigZagNone}, {-kZigZagNone, -kZigZagNone}};
        const auto take = [&](double value) {
            if (mSkipZero && value == 0.0)
                return;
            const double whole = vexil::kinds::Whole(value);
            if (whole < best.lowest.whole)
                best.lowest = ZigZagPrice{value, whole};
            if (whole > best.highest.whole)
                best.highest = ZigZagPrice{value, whole};
        };
        if (!mClosesOnly)
        {
            take(line.high.GetScaled());
            take(line.low.GetScaled());
        }
        take(line.close.GetScaled());
        return best;
    }
    template <bool kLowest>
    ZigZagPrice Extreme(const CQuoteLineRec& line) const
    {
        const Extremes prices = Prices(line);
        return kLowest ? prices.lowest : prices.highest;
    }

    // The line's lowest and highest swing prices, as Prices picks them. Rounding keeps
    // the order of prices, and ties go to High, then Low: so with the Close between Low
    // and High the Low is lowest and the High highest, unless High and Low round to the
    // same unit (then High is both), which prices 4 units apart cannot. Only such near
    // ties, a Close outside the range and zeros take the rounded pick.
    struct Pick
    {
        double lowest, highest;
    };
    Pick PickPrices(const CQuoteLineRec& line) const
    {
        const double high = line.high.GetScaled(), low = line.low.GetScaled(), close = line.close.GetScaled();
        const bool apart = mClosesOnly ? close != 0.0
                                       : (int(low <= close) & int(close <= high) & int(low + 4.0 <= high) &
                                          int(low != 0.0) & int(high != 0.0)) != 0;
        if (apart)
            return mClosesOnly ? Pick{close, close} : Pick{low, high};
        const Extremes prices = Prices(line);
        return Pick{prices.lowest.value, prices.highest.value};
    }

    // As FindSwingLow (kFalling) or FindSwingHigh, on scaled values. A comparison of a
    // price's whole units with a whole bound W needs no rounding: floor(p + 0.5) >= W
    // exactly when p + 0.5 >= W, and <= W exactly when p + 0.5 < W + 1 (or equals W,
    // where W + 1 is no longer a double of its own).
    template <bool kFalling>
    int64_t Find(int64_t& index, double& extreme, double& reversal) const
    {
        double wholeExtreme = vexil::kinds::Whole(extreme);
        double wholeLimit = Limit<kFalling>(extreme);
        int64_t swing = index - 1;
        while (true)
        {
            if (index < mWalk.lo || index > mWalk.hi)
            {
                index = -1;
                return -1;
            }
            const Pick prices = PickPrices(mLines[index]);
            const double value = kFalling ? prices.lowest : prices.highest;
            const double t = value + 0.5;
            if (UsableHalfUp(t) && (kFalling ? AtMost(t, wholeExtreme) : t >= wholeExtreme))
            {
                swing = index;
                extreme = value;
                wholeExtreme = vexil::kinds::Whole(value);
                wholeLimit = Limit<kFalling>(extreme);
                ++index;
                continue;
            }
            const double back = kFalling ? prices.highest : prices.lowest;
            const double b = back + 0.5;
            reversal = back;
            ++index;
            if (UsableHalfUp(b) && (kFalling ? b >= wholeLimit : AtMost(b, wholeLimit)))
                return swing;
        }
    }

    // Usable(Whole(p)) from t = p + 0.5: the bounds are whole, and no double lies
    // strictly between -kZigZagNone and the next whole number above it.
    static bool UsableHalfUp(double t) { return t > -kZigZagNone && t < kZigZagNone; }
    // floor(t) <= whole, for a whole bound.
    static bool AtMost(double t, double whole) { return (int(t < whole + 1.0) | int(t == whole)) != 0; }

    // Whether a price's whole units stand for a usable price.
    static bool Usable(double whole) { return whole > -kZigZagNone && whole < kZigZagNone; }

private:

    // The whole units of the price a swing from extreme must come back to
    // (ReversalAmount's reference x amount / 100, or the amount).
    template <bool kFalling>
    double Limit(double extreme) const
    {
        const double distance = mPercent ? extreme * mAmount / BPrice::kScale / 100.0 : mAmount;
        return vexil::kinds::Whole(kFalling ? extreme + distance : extreme - distance);
    }

    const CQuoteLineRec* mLines;
    vexil::kernel::Walk mWalk;
    double mAmount;
    bool mPercent;
    bool mClosesOnly;
    bool mSkipZero;
};

// Where a swing search stopped: its swing (-1 when it ran out of lines), the line after
// the reversal (-1 likewise), the swing's price and the last reversal price seen.
struct ZigZagSearchEnd
{
    int64_t swing;
    int64_t next;
    double extreme;
    double reversal;
};

// The drawing of a zig-zag as FillLinear and the swing markers would leave it: straight
// segments in the order drawn (a later one wins the line it shares with an earlier one)
// and markers in the order set. Written out in one pass over the lines.
class ZigZagDrawing
{
public:
    void Fill(int64_t from, int64_t to, double start, double end)
    {
        if (to - from >= 1)
            mSegments.push_back(Segment{from, to, start, (end - start) / double(to - from)});
    }
    void Mark(int64_t index, double marker) { mMarks.push_back(Marker{index, marker * BPrice::kScale}); }

    // Every line of out: the input's date, the segment's value in Close inside walk, the
    // last marker set on it in Volume, every other price 0. Segments are taken whole,
    // each up to its end or to where the next one starts, so no line asks which
    // segment or marker it is in; the few markers are set afterwards.
    void Write(const CQuoteLineRec* in, CQuoteLineRec* out, int64_t count, vexil::kernel::Walk walk) const
    {
        using vexil::kinds::PutLine;
        using vexil::kinds::WriteDatedLines;
        const int64_t lo = std::clamp<int64_t>(walk.lo, 0, count);
        const int64_t hi = std::clamp<int64_t>(walk.hi, lo - 1, count - 1);
        WriteDatedLines(in, out, 0, lo);
        int64_t i = lo;
        for (size_t k = 0; k < mSegments.size(); ++k)
        {
            const Segment& segment = mSegments[k];
            const int64_t next = k + 1 < mSegments.size() ? mSegments[k + 1].from - 1 : hi;
            const int64_t end = std::min({segment.to, next, hi});
            for (; i < segment.from && i <= hi; ++i)
                PutLine(out[i], in[i].date, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
            double value = segment.start;
            for (i = std::max(i, segment.from); i <= end; ++i, value += segment.step)
                PutLine(out[i], in[i].date, 0.0, 0.0, 0.0, value, 0.0, 0.0);
        }
        WriteDatedLines(in, out, i, hi + 1);
        for (const Marker& mark : mMarks)
            if (mark.index >= lo && mark.index <= hi)
                out[mark.index].volume.SetScaled(mark.scaled);
        WriteDatedLines(in, out, hi + 1, count);
    }

private:
    struct Segment
    {
        int64_t from, to;
        double start, step;
    };
    struct Marker
    {
        int64_t index;
        double scaled;
    };
    std::vector<Segment> mSegments;
    std::vector<Marker> mMarks;
};

} // namespace

CZigZagIndicatorSpec::CZigZagIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    calcParams.prices.items.assign(1, BPrice());
    calcParams.longs.items.assign(kZigZagLongCount, 0);
    SetDefaults();
}

CZigZagIndicatorSpec::CZigZagIndicatorSpec(BPrice amount, int32_t unit, int32_t prices) : CZigZagIndicatorSpec()
{
    calcParams.prices[kPriceAmount] = amount;
    calcParams.longs[kZigZagLongUnit] = unit;
    calcParams.longs[kZigZagLongPrices] = prices;
}

CZigZagIndicatorSpec::CZigZagIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 1, kZigZagLongCount, 0);
    vexil::EnsureCalcPricesAndDates(*this, 1, 0);
}

std::shared_ptr<CIndicatorSpec> CZigZagIndicatorSpec::Clone() const
{
    return std::make_shared<CZigZagIndicatorSpec>(*this);
}

int32_t CZigZagIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupPrice;
}

BCFString CZigZagIndicatorSpec::GetName(bool) const
{
    return LocalizedString(vexil::kIndicatorsTable, "Zig Zag");
}

int32_t CZigZagIndicatorSpec::GetPlottedFieldMask() const
{
    return -vexil::kQuoteFieldClose;
}

CIndicatorPlotLinesRec CZigZagIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    plot.AddLine(lines[0], -vexil::kQuoteFieldClose);
    return plot;
}

void CZigZagIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.5f, 0.5f, 0.5f, 1.0f}, BRGBAColorRec{0.5f, 0.5f, 0.5f, 1.0f});
    calcParams.prices[kPriceAmount] = BPrice::FromDouble(kDefaultAmount);
    calcParams.longs[kZigZagLongUnit] = vexil::kReversalPercent;
    calcParams.longs[kZigZagLongPrices] = vexil::kHighLowHighsLows;
}

BColorString CZigZagIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    return BColorString(BCFString(" ") + calcParams.prices[kPriceAmount].Format(BPrice::kFloat, true, false) +
                            GetChangeUnitText(calcParams.longs[kZigZagLongUnit]) + BCFString(" ") +
                            GetHighLowModeName(calcParams.longs[kZigZagLongPrices]),
                        GetLineColorAt(*this, 0, background));
}

BColorString CZigZagIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                int16_t decimals) const
{
    return vexil::MakeCloseValueText(*this, bar, result, background, decimals);
}

CIndicatorData CZigZagIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input);
    auto [output, in, out, count, range] = StartOnePass(*this, input, task);
    // The searches run over the input first (they look ahead to confirm a swing); the
    // legs they find are then drawn into every line at once.
    ZigZagDrawing drawing;
    const ZigZagSearch search(in, range, calcParams.prices[kPriceAmount].GetScaled(),
                              calcParams.longs[kZigZagLongUnit] == vexil::kReversalPercent,
                              calcParams.longs[kZigZagLongPrices] != vexil::kHighLowHighsLows,
                              input.zeroIsMissing != 0);
    // The line runs from the first to the last bar with a usable price: a gap at either
    // end has no price to start or end a leg at, and bars beyond carry nothing.
    const CQuoteLineRec* const lines = in;
    const auto usable = [&](int64_t i) { return ZigZagSearch::Usable(search.Prices(lines[i]).lowest.whole); };
    int64_t first = range.lo, last = range.hi;
    if (last - first + 1 >= kMinimumBars)
    {
        while (first <= last && !usable(first))
            ++first;
        while (last > first && !usable(last))
            --last;
    }
    if (last - first + 1 >= kMinimumBars)
    {
        const ZigZagSearch::Extremes firstPrices = search.Prices(in[first]);
        const double firstLow = firstPrices.lowest.value;
        const double firstHigh = firstPrices.highest.value;
        const double lastLow = search.Extreme<true>(in[last]).value;
        const double lastHigh = search.Extreme<false>(in[last]).value;

        // Which way prices left the first bar decides whether it stands for a peak or a trough.
        double extreme = firstLow, opposite = 0.0;
        int64_t index = first;
        const int64_t trough = search.Find<true>(index, extreme, opposite);
        const ZigZagSearchEnd troughEnd{trough, index, extreme, opposite};
        extreme = firstHigh;
        index = first;
        const int64_t peak = search.Find<false>(index, extreme, opposite);
        const ZigZagSearchEnd peakEnd{peak, index, extreme, opposite};
        // With a usable price on the first bar, the search from it takes that bar as its
        // first extreme and goes on exactly as the walk's first search from the next bar
        // would: that search's end is taken over instead of being walked again.
        bool reuseFirstSearch = ZigZagSearch::Usable(firstPrices.lowest.whole) &&
                                ZigZagSearch::Usable(firstPrices.highest.whole);
        if (trough < 0 || peak < 0)
            drawing.Fill(first, last, firstLow, lastHigh);
        else
        {
            double low = firstLow, high = firstHigh;
            int64_t lastPeak = first, lastTrough = first;
            double peakValue = firstHigh, troughValue = firstLow;
            bool seekTrough = trough >= peak;
            bool anyLeg = false;
            int64_t next = first + 1;
            while (next <= last)
            {
                int64_t swing = 0;
                if (reuseFirstSearch)
                {
                    const ZigZagSearchEnd& end = seekTrough ? troughEnd : peakEnd;
                    swing = end.swing;
                    next = end.next;
                    (seekTrough ? low : high) = end.extreme;
                    (seekTrough ? high : low) = end.reversal;
                    reuseFirstSearch = false;
                }
                else
                    swing = seekTrough ? search.Find<true>(next, low, high) : search.Find<false>(next, high, low);
                // A reversal seen only on the series' last line leaves its swing unconfirmed.
                if (next < 0 || next >= count)
                    break;
                if (seekTrough)
                {
                    lastTrough = swing;
                    troughValue = search.Extreme<true>(in[swing]).value;
                    drawing.Fill(lastPeak, swing, peakValue, troughValue);
                    drawing.Mark(lastPeak, 1.0);
                    drawing.Mark(swing, -1.0);
                }
                else
                {
                    lastPeak = swing;
                    peakValue = search.Extreme<false>(in[swing]).value;
                    drawing.Fill(lastTrough, swing, troughValue, peakValue);
                    drawing.Mark(lastTrough, -1.0);
                    drawing.Mark(swing, 1.0);
                }
                anyLeg = true;
                seekTrough = !seekTrough;
            }
            if (!anyLeg)
                drawing.Fill(first, last, firstLow, lastHigh);
            else if (!seekTrough) // the last leg ended in a trough
                drawing.Fill(lastTrough, last, troughValue, lastHigh);
            else
                drawing.Fill(lastPeak, last, peakValue, lastLow);
        }
    }
    drawing.Write(in, out, count, range);
    return output;
}

CIndicatorData CZigZagIndicatorSpec::CalculateInSteps(const CIndicatorData& input) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    const Walk range = WalkOf(input);
    if (range.hi - range.lo + 1 < kMinimumBars)
        return output;
    const int16_t fields = calcParams.longs[kZigZagLongPrices] == vexil::kHighLowHighsLows
                               ? int16_t(vexil::kQuoteFieldHigh | vexil::kQuoteFieldLow | vexil::kQuoteFieldClose)
                               : int16_t(vexil::kQuoteFieldClose);
    ZigZagWalk walk(calcParams.prices[kPriceAmount], calcParams.longs[kZigZagLongUnit], input.zeroIsMissing != 0,
                    output);
    const CQuoteLineRec* in = LinesOf(input);
    const auto usable = [&](int32_t i) {
        const double scaled = in[i].GetMinOfFields(fields, walk.skipZero).GetScaled();
        return scaled > -kZigZagNone && scaled < kZigZagNone;
    };
    int32_t first = int32_t(range.lo);
    int32_t last = int32_t(range.hi);
    while (first <= last && !usable(first))
        ++first;
    while (last > first && !usable(last))
        --last;
    if (last - first + 1 < kMinimumBars)
        return output;
    const BPrice firstLow = in[first].GetMinOfFields(fields, walk.skipZero);
    const BPrice firstHigh = in[first].GetMaxOfFields(fields, walk.skipZero);
    const BPrice lastLow = in[last].GetMinOfFields(fields, walk.skipZero);
    const BPrice lastHigh = in[last].GetMaxOfFields(fields, walk.skipZero);

    // Which way prices left the first bar decides whether it stands for a peak or a trough.
    BPrice extreme = firstLow, opposite;
    int32_t index = first;
    const int32_t trough = FindSwingLow(walk.amount, walk.unit, fields, walk.skipZero, input, index, extreme, opposite);
    extreme = firstHigh;
    index = first;
    const int32_t peak = FindSwingHigh(walk.amount, walk.unit, fields, walk.skipZero, input, index, extreme, opposite);
    if (trough < 0 || peak < 0)
    {
        FillLinear(first, last, firstLow, lastHigh, output, vexil::kQuoteFieldClose);
        return output;
    }

    BPrice low = firstLow, high = firstHigh;
    walk.lastPeak = walk.lastTrough = first;
    walk.peakValue = firstHigh;
    walk.troughValue = firstLow;
    bool seekTrough = trough >= peak;
    bool anyLeg = false;
    const int32_t lineCount = input.GetCount();
    int32_t search = first + 1;
    while (search <= last)
    {
        const int32_t swing =
            seekTrough ? FindSwingLow(walk.amount, walk.unit, fields, walk.skipZero, input, search, low, high)
                       : FindSwingHigh(walk.amount, walk.unit, fields, walk.skipZero, input, search, high, low);
        // A reversal seen only on the series' last line leaves its swing unconfirmed.
        if (search < 0 || search >= lineCount)
            break;
        if (seekTrough)
        {
            walk.lastTrough = swing;
            walk.troughValue = in[swing].GetMinOfFields(fields, walk.skipZero);
            walk.DrawLeg(walk.lastPeak, walk.peakValue, 1.0, swing, walk.troughValue, -1.0);
        }
        else
        {
            walk.lastPeak = swing;
            walk.peakValue = in[swing].GetMaxOfFields(fields, walk.skipZero);
            walk.DrawLeg(walk.lastTrough, walk.troughValue, -1.0, swing, walk.peakValue, 1.0);
        }
        anyLeg = true;
        seekTrough = !seekTrough;
    }
    if (!anyLeg)
        FillLinear(first, last, firstLow, lastHigh, output, vexil::kQuoteFieldClose);
    else if (!seekTrough) // the last leg ended in a trough
        FillLinear(walk.lastTrough, last, walk.troughValue, lastHigh, output, vexil::kQuoteFieldClose);
    else
        FillLinear(walk.lastPeak, last, walk.peakValue, lastLow, output, vexil::kQuoteFieldClose);
    return output;
}

/*
 * Condenses a series into alternating rising and falling columns. BuildPointAndFigure settles the
 * box size, looks ahead for the first direction, then walks the lines once, stretching the open
 * column and closing it when a line passes the reversal level. Running extremes called high and
 * low carry the state between lines, and GetBoxBounds turns them into box edges for both the
 * levels and the finished columns.
 */
#include "indicators/engine/PointAndFigure.h"

#include "indicators/engine/CChartPointFigureRec.h"
#include "indicators/engine/MovingAverages.h"

#include <cmath>

namespace {

// Highest decade AutoBoxSize searches (in scaled units, a price of 10^12); a close
// beyond it, or one that is not a number, takes the default box.
constexpr double kLargestDecadeScaled = 1e17;

BPrice PriceScaleBox(BPrice price)
{
    // The limits are strict, so a price of exactly 20 already takes the box of 1 and a price of
    // exactly 100 the box of 2.
    if (price < 20.0)
        return BPrice::FromDouble(0.5);
    if (price < 100.0)
        return BPrice::FromDouble(1.0);
    return BPrice::FromDouble(2.0);
}

BPrice High(const CQuoteLineRec& line, int32_t basis)
{
    return basis == vexil::kPnFBasisClose ? line.close : line.high;
}

BPrice Low(const CQuoteLineRec& line, int32_t basis)
{
    return basis == vexil::kPnFBasisClose ? line.close : line.low;
}

// Closes the column over the n lines ending at end and stores it; the result's
// first line carries the marker.
void InsertColumn(CQuoteLineSeries& result, CQuoteLineRec column, const CQuoteLineSeries& source, int32_t n,
                  int32_t end, BPrice marker)
{
    // The n lines are those walked since the last turn, including the one that caused this turn.
    // The series' very first line is not counted, because the walk starts at the second.
    column.volume = AverageOfField(n, true, source, vexil::kQuoteFieldVolume, end);
    column.openInterest = result.GetCount() == 0
                              ? marker
                              : AverageOfField(n, true, source, vexil::kQuoteFieldOpenInterest, end);
    result.InsertLine(column);
}

} // namespace

vexil::BoxBounds GetBoxBounds(BPrice price, BPrice box, int32_t boxMethod)
{
    vexil::BoxBounds bounds;
    // With the price scale the box passed in is ignored, and the size chosen is returned in the
    // bounds because callers go on to calculate with it.
    bounds.box = boxMethod == vexil::kPnFBoxPriceScale ? PriceScaleBox(price) : box;
    const double boxUnits = bounds.box.Nearest();
    // A zero box would divide by zero below.
    if (boxUnits == 0.0)
        return bounds;
    // Whole scaled units divide exactly, so a price on a box bound stays on it.
    const double lowerUnits = std::floor(price.Nearest() / boxUnits) * boxUnits;
    bounds.lower = BPrice::FromScaled(lowerUnits);
    bounds.upper = BPrice::FromScaled(lowerUnits + boxUnits);
    return bounds;
}

vexil::LineBoxes GetBoxesOfLine(const CQuoteLineRec& line, BPrice box, int32_t boxMethod, int32_t priceBasis)
{
    return vexil::LineBoxes{GetBoxBounds(High(line, priceBasis), box, boxMethod),
                            GetBoxBounds(Low(line, priceBasis), box, boxMethod)};
}

BPrice ReversalLevel(vexil::ReversalDirection direction, const CChartPointFigureRec& settings, BPrice box,
                     BPrice high, BPrice low)
{
    const bool percent = settings.reversalMethod == vexil::kPnFReversalPercent;
    const double fraction = settings.reversalPercent.GetDouble() / 100.0;
    // A low of 47.3 with a box of 2 and 3 reversal boxes gives 46 + 6 = 52; by percent, a low of
    // 50 with 10 gives 55. Only low matters for this direction, and only high for the other.
    if (direction == vexil::ReversalDirection::up)
    {
        if (percent)
            return low + low * fraction;
        const vexil::BoxBounds bounds = GetBoxBounds(low, box, settings.boxMethod);
        return bounds.lower + bounds.box * double(settings.reversalBoxes);
    }
    if (percent)
        return high - high * fraction;
    // The size of the box that holds the high is used for the whole distance, even if the price
    // scale changes on the way. A high of 47.3 with a box of 2 and 3 reversal boxes gives 48 - 6 =
    // 42.
    const vexil::BoxBounds bounds = GetBoxBounds(high, box, settings.boxMethod);
    return bounds.upper - bounds.box * double(settings.reversalBoxes);
}

BPrice AutoBoxSize(const CQuoteLineSeries& series)
{
    const BPrice fallback = BPrice::FromDouble(1.0);
    if (series.GetCount() == 0)
        return fallback;
    const double last = series.GetLastLine().close.Nearest();
    if (!std::isfinite(last))
        return fallback;
    // The decade s = 0.001 x 10^k, kept in whole scaled units so it stays exact.
    double decade = 100.0;
    double step = 0.0;
    // Worked in prices, a close of 30 passes the decades up to 10, where it lies below 50 and
    // takes step 5: 5 * 10 / 100 = 0.5, doubled to 1. A zero or negative close stops at the first
    // decade with step 1.
    while (step == 0.0)
    {
        if (decade > kLargestDecadeScaled)
            return fallback;
        if (last < decade)
            step = 1.0;
        else if (last < 2.5 * decade)
            step = 2.5;
        else if (last < 5.0 * decade)
            step = 5.0;
        else
            decade *= 10.0;
    }
    double box = step * decade / 100.0;
    if (last < 200.0 * BPrice::kScale)
        box *= step == 1.0 ? 2.5 : 2.0;
    return BPrice::FromScaled(box);
}

CQuoteLineSeries BuildPointAndFigure(const CQuoteLineSeries& source, const CChartPointFigureRec& settings)
{
    CQuoteLineSeries result;
    const int32_t count = source.GetCount();
    if (count == 0)
        return result;
    const int32_t method = settings.boxMethod;
    const int32_t basis = settings.priceBasis;
    const BPrice box = method == vexil::kPnFBoxAutomatic ? AutoBoxSize(source) : settings.boxSize;
    const BPrice marker = method == vexil::kPnFBoxPriceScale ? BPrice::FromDouble(-1.0) : box;
    const CQuoteLineRec& first = source[0];
    const vexil::LineBoxes firstBoxes = GetBoxesOfLine(first, box, method, basis);
    // A lone line becomes a column running from its low's box to its high's box. It keeps its own
    // volume and open interest, so no marker is stored.
    if (count == 1)
    {
        CQuoteLineRec column = first;
        column.open = firstBoxes.lo.lower;
        column.low = Low(first, basis);
        column.high = High(first, basis);
        column.close = firstBoxes.hi.lower;
        result.InsertLine(column);
        return result;
    }

    const BPrice start = firstBoxes.lo.lower;
    // Both levels start from the same box edge. With a box of 1, 3 reversal boxes and a first low
    // of 50.4, start is 50, the up level 53 and the down level 51 - 3 = 48.
    const BPrice upLevel = ReversalLevel(vexil::ReversalDirection::up, settings, box, start, start);
    const BPrice downLevel = ReversalLevel(vexil::ReversalDirection::down, settings, box, start, start);
    bool rising = true;
    for (int32_t i = 1; i < count; ++i)
    {
        // The high is tested first, so a line passing both levels counts as rising. The direction
        // also stays rising when no line passes either level.
        if (High(source[i], basis) > upLevel)
            break;
        if (Low(source[i], basis) < downLevel)
        {
            rising = false;
            break;
        }
    }

    CQuoteLineRec column;
    column.date = first.date;
    column.low = Low(first, basis);
    column.high = High(first, basis);
    column.open = rising ? column.low : column.high;
    BPrice high = column.high;
    BPrice low = column.low;
    int32_t n = 0;
    for (int32_t i = 1; i < count; ++i)
    {
        const CQuoteLineRec& line = source[i];
        // The level comes from the extremes before this line is applied. A line may therefore set
        // a new high and still reverse the column, which then closes at the box of that new high.
        const BPrice reversal = rising ? ReversalLevel(vexil::ReversalDirection::down, settings, box, high, low)
                                       : ReversalLevel(vexil::ReversalDirection::up, settings, box, high, low);
        ++n;
        if (rising)
        {
            if (High(line, basis) > high)
                high = High(line, basis);
            // Touching the level is not enough; the column goes on until the level is passed.
            if (!(Low(line, basis) < reversal))
                continue;
            const vexil::BoxBounds top = GetBoxBounds(high, box, method);
            column.high = top.upper;
            column.close = top.upper;
            InsertColumn(result, column, source, n, i, marker);
            // The next column opens one box away from the extreme. With a box of 1 and a high of
            // 53.4 the old column ends at 54 and the new one opens at 52. The bounds are looked up
            // again because the price scale may use another size there: from 20.4 the turn is 19,
            // cut with boxes of 0.5.
            const BPrice turn = GetBoxBounds(high - top.box, box, method).lower;
            column = CQuoteLineRec();
            column.date = line.date;
            column.open = turn;
            column.high = turn;
            high = turn;
            low = Low(line, basis);
        }
        else
        {
            if (Low(line, basis) < low)
                low = Low(line, basis);
            if (!(High(line, basis) > reversal))
                continue;
            const vexil::BoxBounds bottom = GetBoxBounds(low, box, method);
            column.low = bottom.lower;
            column.close = bottom.lower;
            InsertColumn(result, column, source, n, i, marker);
            // Mirrors the turn at the top: with a box of 1 and a low of 47.6 the falling column
            // ends at 47 and the rising one opens at 48.
            const BPrice turn = GetBoxBounds(low + bottom.box, box, method).lower;
            column = CQuoteLineRec();
            column.date = line.date;
            column.open = turn;
            column.low = turn;
            low = turn;
            high = High(line, basis);
        }
        rising = !rising;
        n = 0;
    }
    // The last column is still open, so it keeps the raw extreme instead of a box edge.
    if (rising)
        column.high = high;
    else
        column.low = low;
    column.close = source[count - 1].close;
    // Here n is 0 if the last line itself began this column.
    InsertColumn(result, column, source, n, count - 1, marker);
    return result;
}

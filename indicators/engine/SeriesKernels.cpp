/*
 * Arithmetic over the lines of bar series: subtracting, shifting, scaling, filling, merging and
 * normalizing their fields. Subtract, shift and scale pair lines by index and write nothing when
 * the two shapes differ, while the merge pairs them by date. Those four take the source by value,
 * so one object can be passed as both source and destination and its range still be read as it was
 * on entry. With adjust, the destination's valid range changes only after the values are written,
 * because subtract and scale test each line against the old range.
 */
#include "indicators/engine/SeriesKernels.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PriceFields.h"
#include "quotes/CQuoteLineSeries.h"

#include <algorithm>

using namespace vexil::kernel;

namespace {

constexpr int32_t kScaleByPoints = 2;

// Both ends are inclusive, so an empty walk (lo above hi) contains no index.
bool Contains(const Walk& walk, int64_t index)
{
    return index >= walk.lo && index <= walk.hi;
}

} // namespace

// Dates are not compared: callers that pass this test go on to pair lines by index alone.
bool IsSameShape(const CIndicatorData& a, const CIndicatorData& b)
{
    return a.GetCount() == b.GetCount() && a.periodicity == b.periodicity;
}

bool IsSameSeries(const CIndicatorData& a, const CIndicatorData& b)
{
    return a.series.SharesLinesWith(b.series);
}

bool IsOtherSeries(const CIndicatorData& a, const CIndicatorData& b)
{
    return !IsSameSeries(a, b);
}

BPrice GetAverageRange(const CIndicatorData& data, int32_t end, int32_t span)
{
    const Walk walk = WalkOf(data);
    const int64_t from = std::max<int64_t>(int64_t(end) - span, walk.lo);
    const int64_t to = std::min<int64_t>(from + span, walk.hi);
    if (from > to)
        return BPrice();
    const CQuoteLineRec* lines = LinesOf(data);
    BPrice sum;
    for (int64_t i = from; i <= to; ++i)
        sum += lines[i].high - lines[i].low;
    return sum / double(to - from + 1);
}

void SubtractFields(CIndicatorData source, CIndicatorData& destination, int16_t fieldA, int16_t fieldB,
                    int16_t fieldOut, BMPTask* task, bool adjust)
{
    PollTask(task);
    if (!IsSameShape(source, destination))
        return;
    const FieldMember a = MemberOfField(fieldA);
    const FieldMember b = MemberOfField(fieldB);
    const FieldMember out = MemberOfField(fieldOut);
    const CQuoteLineRec* from = LinesOf(source);
    CQuoteLineRec* to = MutableLinesOf(destination);
    const Walk walk = WalkOf(source);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        // Both operands are read before the write, so fieldOut may be fieldA or fieldB. Lines
        // outside the destination's range get 0.
        const BPrice value = InValidRange(destination, i) ? Read(from[i], a) - Read(from[i], b) : BPrice();
        Write(to[i], out, value);
    }
    if (adjust)
        destination.IntersectRange(source);
}

// Works in stages: up to 2 nothing happens, 3 puts the average of Close into Volume, and above 3
// Close minus that average also goes into OpenInterest. The average must come first, since the
// subtraction reads it from Volume, and whatever those two fields held is lost.
void ApplyDisplayType(CIndicatorData& data, int32_t displayType, int32_t maLength, int32_t maType, BMPTask* task,
                      bool clearZeroIsMissing)
{
    if (displayType <= 2)
        return;
    MovingAverageByType(maType, maLength, data, data, vexil::kQuoteFieldClose, vexil::kQuoteFieldVolume, task, true);
    if (displayType <= 3)
        return;
    SubtractFields(data, data, vexil::kQuoteFieldClose, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest,
                   task, true);
    // A difference of 0 is a genuine value, where Close meets its average, so it must not be taken
    // for a missing one.
    if (clearZeroIsMissing)
        data.zeroIsMissing = 0;
}

void ShiftField(int32_t shift, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                int16_t destinationField, BMPTask* task, bool adjust)
{
    PollTask(task);
    if (!IsSameShape(source, destination))
        return;
    // The task has been polled already and the range is adjusted below, hence the null task and
    // the false.
    if (shift == 0)
        CopyField(source, destination, sourceField, destinationField, nullptr, false);
    else
    {
        const FieldMember in = MemberOfField(sourceField);
        const FieldMember out = MemberOfField(destinationField);
        const CQuoteLineRec* from = LinesOf(source);
        CQuoteLineRec* to = MutableLinesOf(destination);
        const Walk readable = WalkOf(source);
        const int64_t count = destination.GetCount();
        const auto shiftLine = [&](int64_t j) {
            const int64_t origin = j - shift;
            Write(to[j], out, Contains(readable, origin) ? Read(from[origin], in) : BPrice());
        };
        // Walking against the direction of the shift reads every origin before it is
        // overwritten, so the shift is safe in place.
        if (shift > 0)
            for (int64_t j = count - 1; j >= 0; --j)
                shiftLine(j);
        else
            for (int64_t j = 0; j < count; ++j)
                shiftLine(j);
    }
    if (adjust)
    {
        // Intersect first, while both ranges still refer to unshifted lines, then move the result
        // along with the values: 5..90 shifted by 3 becomes 8..93. The saturating add keeps an
        // extreme shift from overflowing before the clamp.
        destination.IntersectRange(source);
        destination.first = SaturatingAdd(destination.first, shift);
        destination.last = SaturatingAdd(destination.last, shift);
        destination.ClampRange();
    }
}

// An amount of 5 turns 200 into 205 by points and into 200 x 105 / 100 = 210 in any other mode. A
// zero amount returns early: destinationField is not filled from sourceField, and the range stays
// as it was even with adjust.
void ScaleField(BPrice amount, int32_t mode, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                int16_t destinationField, BMPTask* task, bool adjust)
{
    PollTask(task);
    if (!IsSameShape(source, destination) || IsZero(amount))
        return;
    const FieldMember in = MemberOfField(sourceField);
    const FieldMember out = MemberOfField(destinationField);
    const CQuoteLineRec* from = LinesOf(source);
    CQuoteLineRec* to = MutableLinesOf(destination);
    const BPrice percent = BPrice::FromDouble(100.0) + amount;
    const Walk walk = WalkOf(source);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        BPrice value;
        if (InValidRange(destination, i))
        {
            const BPrice v = Read(from[i], in);
            value = mode == kScaleByPoints ? v + amount : (v * percent) / 100.0;
        }
        Write(to[i], out, value);
    }
    if (adjust)
        destination.IntersectRange(source);
}

void ShiftAndScaleField(int32_t shift, BPrice amount, int32_t mode, CIndicatorData source,
                        CIndicatorData& destination, int16_t sourceField, int16_t destinationField, BMPTask* task,
                        bool adjust)
{
    ScaleField(amount, mode, source, destination, sourceField, destinationField, task, adjust);
    ShiftField(shift, source, destination, sourceField, destinationField, task, adjust);
}

// scaledValue is in scaled units, not a plain price: 150000 stands for 1.5. Without validRangeOnly
// every line of the series is written, and the valid range itself is left unchanged.
void FillField(double scaledValue, bool validRangeOnly, CIndicatorData& data, int16_t field)
{
    const FieldMember out = MemberOfField(field);
    CQuoteLineRec* lines = MutableLinesOf(data);
    const Walk walk = validRangeOnly ? WalkOf(data) : Walk{0, int64_t(data.GetCount()) - 1};
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
        Write(lines[i], out, BPrice::FromScaled(scaledValue));
}

void FillLinear(int32_t first, int32_t last, BPrice start, BPrice end, CIndicatorData& data, int16_t field)
{
    const Walk walk = WalkOf(data);
    const int64_t from = std::max<int64_t>(first, walk.lo);
    const int64_t to = std::min<int64_t>(last, walk.hi);
    // Fewer than two lines leave the field untouched, which also keeps the division below from
    // having a zero divisor.
    if (to - from < 1)
        return;
    const BPrice step = (end - start) / double(to - from);
    const FieldMember out = MemberOfField(field);
    CQuoteLineRec* lines = MutableLinesOf(data);
    BPrice value = start;
    for (int64_t i = from; i <= to; ++i, value += step)
        Write(lines[i], out, value);
}

// Advances two cursors, always the one with the earlier date, so both series must be in ascending
// date order. Source dates 1, 2, 4 against destination dates 2, 3, 4 match at 2 and 4; the
// destination's line for 3 keeps its contents. Each line is matched at most once, so repeated
// dates pair off one to one.
void MergeSeriesByDate(CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                       int16_t destinationField, BMPTask* task, bool adjust)
{
    PollTask(task);
    const FieldMember in = MemberOfField(sourceField);
    const FieldMember out = MemberOfField(destinationField);
    const CQuoteLineRec* from = LinesOf(source);
    CQuoteLineRec* to = MutableLinesOf(destination);
    const Walk sourceWalk = WalkOf(source);
    const Walk destinationWalk = WalkOf(destination);
    int64_t firstMatch = -1;
    int64_t lastMatch = -1;
    for (int64_t d = sourceWalk.lo, i = destinationWalk.lo; d <= sourceWalk.hi && i <= destinationWalk.hi;)
    {
        if (to[i].date < from[d].date)
            ++i;
        else if (from[d].date < to[i].date)
            ++d;
        else
        {
            // Field 0 stands for the whole line here, so every field is copied.
            if (sourceField != 0)
                Write(to[i], out, Read(from[d], in));
            else
                to[i] = from[d];
            if (firstMatch < 0)
                firstMatch = i;
            lastMatch = i;
            ++d;
            ++i;
        }
    }
    if (adjust)
    {
        // The range spans from the first match to the last, including unmatched lines between
        // them. With no match both ends are -1 when the clamp runs.
        destination.first = int32_t(firstMatch);
        destination.last = int32_t(lastMatch);
        destination.ClampRange();
    }
}

void NormalizeToSeries(const CIndicatorData& reference, CIndicatorData& data, int32_t code, uint32_t anchorDate,
                       BMPTask* task)
{
    PollTask(task);
    if (code != vexil::kNormalizeArithmetic && code != vexil::kNormalizeRatio)
        return;
    const Walk walk = WalkOf(data);
    if (walk.lo > walk.hi)
        return;
    // The first line dated at or after anchorDate, held within the valid range.
    const int64_t anchor = std::max<int64_t>(std::min<int64_t>(data.series.GetGTOETRecNum(anchorDate), data.last),
                                             data.first);
    const CQuoteLineRec* ref = LinesOf(reference);
    CQuoteLineRec* lines = MutableLinesOf(data);
    const int64_t referenceCount = reference.GetCount();
    int64_t k = std::max(anchor, walk.lo);
    // Moves forward to the first line where both closes are non-zero, which the ratio's division
    // needs. The count test must stay first, as it stops ref from being read past its end. Lines
    // pair by index, so reference has to be aligned with data.
    while (k <= walk.hi && (k >= referenceCount || IsZero(lines[k].close) || IsZero(ref[k].close)))
        ++k;
    if (k > walk.hi)
        return;
    // Both are fixed before the loop, which overwrites lines[k].close. A reference close of 50
    // against 200 gives ratio 0.25 and offset -150, so a price of 220 becomes 55 or 70.
    const BPrice ratio = ref[k].close / lines[k].close;
    const BPrice offset = ref[k].close - lines[k].close;
    // The whole valid range is adjusted, lines before the anchor included. Zero prices stay 0, so
    // an offset cannot turn an absent price into a real-looking one.
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
        for (BPrice* price : {&lines[i].open, &lines[i].high, &lines[i].low, &lines[i].close})
            if (!IsZero(*price))
                *price = code == vexil::kNormalizeRatio ? *price * ratio : *price + offset;
}

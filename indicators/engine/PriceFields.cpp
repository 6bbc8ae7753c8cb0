/*
 * Works out one price per line, chosen by a code, and writes it into a field of another series, or
 * copies a field as it is. ExtractPriceField looks up a pass built for the code, and that pass
 * calls PriceOfLine, which leans on the derived-price functions. A zero price means a missing one
 * in those functions. The destination's valid range decides which lines get a value and which get
 * 0, so both entry points write first and narrow the range afterwards.
 */
#include "indicators/engine/PriceFields.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CQuoteLineRec.h"

using vexil::kernel::IsZero;

namespace {

// The price of code for line x of lines; x - 1 is read for the change codes even
// when it lies before the valid range.
inline BPrice PriceOfLine(int32_t code, const CQuoteLineRec* lines, int64_t x)
{
    const CQuoteLineRec& line = lines[x];
    switch (code)
    {
    case vexil::kPriceFieldOpen: return line.open;
    case vexil::kPriceFieldHigh: return line.high;
    case vexil::kPriceFieldLow: return line.low;
    case vexil::kPriceFieldClose: return line.close;
    case vexil::kPriceFieldVolume: return line.volume;
    case vexil::kPriceFieldOpenInterest: return line.openInterest;
    case vexil::kPriceFieldMedian: return MedianPrice(line);
    case vexil::kPriceFieldTypicalHLC: return TypicalPriceHLC(line);
    case vexil::kPriceFieldTypicalOHLC: return TypicalPriceOHLC(line);
    case vexil::kPriceFieldWeightedClose: return WeightedClosePrice(line);
    // The first line has no predecessor, so its change is 0 and nothing is read before the array.
    case vexil::kPriceFieldChange: return x == 0 ? BPrice() : line.close - lines[x - 1].close;
    case vexil::kPriceFieldPercentChange:
    {
        // A zero previous close would be the divisor. The result is a plain ratio: from 50 to 51
        // gives 0.02, not 2.
        if (x == 0 || IsZero(lines[x - 1].close))
            return BPrice();
        const BPrice previous = lines[x - 1].close;
        return (line.close - previous) / previous;
    }
    case vexil::kPriceFieldRange:
        // With a missing low the difference would be the whole high, 12 - 0 = 12, so a missing
        // side gives 0 instead.
        return IsZero(line.high) || IsZero(line.low) ? BPrice() : line.high - line.low;
    case vexil::kPriceFieldAdjustedRange:
        // The close is tested as well because it divides: high 12, low 8 and close 10 give 0.4.
        return IsZero(line.high) || IsZero(line.low) || IsZero(line.close) ? BPrice()
                                                                           : (line.high - line.low) / line.close;
    default: return BPrice();
    }
}

// One pass writing the price of Code into member of every destination line. Code
// is a template argument so that the choice of price is made once per series, not
// once per line. In place (one series for both) the change codes read the previous
// line's Close after it was written, as a single pass always has.
template <int32_t Code>
void ExtractLines(const CIndicatorData& source, CIndicatorData& destination, vexil::kernel::FieldMember member)
{
    const CQuoteLineRec* in = vexil::kernel::LinesOf(source);
    CQuoteLineRec* out = vexil::kernel::MutableLinesOf(destination);
    const auto walk = vexil::kernel::WalkOf(source);
    for (int64_t x = walk.lo; x <= walk.hi; ++x)
    {
        // The price is worked out before the line is written, so in place a line's own fields are
        // still intact at this point. The previous line's are not: writing Change over closes of
        // 10, 12, 15 and 16 gives 0, 12, 3 and 13 when all four lines are in range.
        const BPrice value = vexil::kernel::InValidRange(destination, x) ? PriceOfLine(Code, in, x) : BPrice();
        vexil::kernel::Write(out[x], member, value);
    }
}

using Extractor = void (*)(const CIndicatorData&, CIndicatorData&, vexil::kernel::FieldMember);

// The pass for a price code, or null for codes that name no price (7 and 12 among them).
Extractor ExtractorOf(int32_t code)
{
    // This list has to match the cases in PriceOfLine. A code missing here writes nothing, while
    // one missing only there would fill the field with zeros.
    switch (code)
    {
    case vexil::kPriceFieldOpen: return &ExtractLines<vexil::kPriceFieldOpen>;
    case vexil::kPriceFieldHigh: return &ExtractLines<vexil::kPriceFieldHigh>;
    case vexil::kPriceFieldLow: return &ExtractLines<vexil::kPriceFieldLow>;
    case vexil::kPriceFieldClose: return &ExtractLines<vexil::kPriceFieldClose>;
    case vexil::kPriceFieldVolume: return &ExtractLines<vexil::kPriceFieldVolume>;
    case vexil::kPriceFieldOpenInterest: return &ExtractLines<vexil::kPriceFieldOpenInterest>;
    case vexil::kPriceFieldMedian: return &ExtractLines<vexil::kPriceFieldMedian>;
    case vexil::kPriceFieldTypicalHLC: return &ExtractLines<vexil::kPriceFieldTypicalHLC>;
    case vexil::kPriceFieldTypicalOHLC: return &ExtractLines<vexil::kPriceFieldTypicalOHLC>;
    case vexil::kPriceFieldWeightedClose: return &ExtractLines<vexil::kPriceFieldWeightedClose>;
    case vexil::kPriceFieldChange: return &ExtractLines<vexil::kPriceFieldChange>;
    case vexil::kPriceFieldPercentChange: return &ExtractLines<vexil::kPriceFieldPercentChange>;
    case vexil::kPriceFieldRange: return &ExtractLines<vexil::kPriceFieldRange>;
    case vexil::kPriceFieldAdjustedRange: return &ExtractLines<vexil::kPriceFieldAdjustedRange>;
    default: return nullptr;
    }
}

} // namespace

BPrice MedianPrice(const CQuoteLineRec& line)
{
    // Halving before adding keeps the intermediate values no larger than the prices themselves: 12
    // and 8 give 6 + 4 = 10.
    if (!IsZero(line.high) && !IsZero(line.low))
        return line.high / 2.0 + line.low / 2.0;
    // At most one price is present here, and if both are missing the zero high is returned.
    return IsZero(line.low) ? line.high : line.low;
}

BPrice TypicalPriceOHLC(const CQuoteLineRec& line)
{
    // One missing price is enough to drop the open, even if it is present: open 10, high 0, low 8
    // and close 9 give (8 + 9) / 2 = 8.5.
    if (!IsZero(line.open) && !IsZero(line.high) && !IsZero(line.low) && !IsZero(line.close))
        return line.open / 4.0 + line.high / 4.0 + line.low / 4.0 + line.close / 4.0;
    return TypicalPriceHLC(line);
}

BPrice WeightedClosePrice(const CQuoteLineRec& line)
{
    const bool h = !IsZero(line.high), l = !IsZero(line.low), c = !IsZero(line.close);
    // The close counts twice: 12, 8 and 11 give 3 + 2 + 5.5 = 10.5.
    if (h && l && c)
        return line.high / 4.0 + line.low / 4.0 + line.close / 2.0;
    if (h && l)
        return line.high / 2.0 + line.low / 2.0;
    // The close keeps its double weight when one side is missing, so high 12 and close 9 give 4 +
    // 6 = 10, not the plain mean of 10.5.
    if (h && c)
        return line.high / 3.0 + (line.close / 3.0) * 2.0;
    if (l && c)
        return line.low / 3.0 + (line.close / 3.0) * 2.0;
    return vexil::kernel::AnyPresentPrice(line);
}

void ExtractPriceField(int32_t code, CIndicatorData source, CIndicatorData& destination, int16_t field,
                       BMPTask* task, bool adjust)
{
    PollTask(task);
    // The pass uses one index for both series, so they must have the same shape.
    if (!IsSameShape(source, destination))
        return;
    // Lines are judged by the range the destination had on entry. A code without a pass leaves the
    // field as it was, but the range is still narrowed below.
    if (const Extractor extract = ExtractorOf(code))
        extract(source, destination, vexil::kernel::MemberOfField(field));
    if (adjust)
    {
        // The source is a copy of the caller's object, so narrowing the destination does not
        // change the range read here, even if the caller passed one object for both.
        destination.IntersectRange(source);
        if (code == vexil::kPriceFieldChange || code == vexil::kPriceFieldPercentChange)
        {
            destination.first = vexil::kernel::SaturatingAdd(destination.first, 1);
            destination.ClampRange();
            // An unchanged close gives a real 0, which must not be taken for a missing value.
            destination.zeroIsMissing = 0;
        }
    }
}

void CopyField(CIndicatorData source, CIndicatorData& destination, int16_t sourceField, int16_t destinationField,
               BMPTask* task, bool adjust)
{
    PollTask(task);
    if (vexil::kernel::SkipsOneField(source, destination, sourceField, destinationField))
        return;
    const auto from = vexil::kernel::MemberOfField(sourceField);
    const auto to = vexil::kernel::MemberOfField(destinationField);
    const CQuoteLineRec* in = vexil::kernel::LinesOf(source);
    CQuoteLineRec* out = vexil::kernel::MutableLinesOf(destination);
    const auto walk = vexil::kernel::WalkOf(source);
    // Lines outside the destination's range are cleared, not skipped, so no old values stay behind
    // in the lines walked.
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
        vexil::kernel::Write(out[i], to,
                             vexil::kernel::InValidRange(destination, i) ? vexil::kernel::Read(in[i], from) : BPrice());
    if (adjust)
        destination.IntersectRange(source);
}

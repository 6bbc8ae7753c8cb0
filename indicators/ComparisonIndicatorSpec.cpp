/*
 * Reads a second ticker's series, lines it up with the chart by date and optionally shifts or
 * scales it to meet the chart at a base date. The result is reached by two routes that have to
 * agree: MakeWorkingSeries builds a whole aligned series step by step, while PrepareOnePass only
 * finds the range, ratio and offset, leaving the lines to the caller's single pass. Both start
 * from ReadComparison and take their settings from the calculation parameters, which the
 * constructors size before they are indexed.
 */
#include "indicators/ComparisonIndicatorSpec.h"

#include "indicators/IndicatorKindSupport.h"
#include "indicators/KeptTickerSeries.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerID.h"

#include <algorithm>
#include <limits>

namespace {

enum : int32_t
{
    kComparisonLongSecType = 0,
    kComparisonLongNormalization = 1,
    kComparisonLongPriceField = 2,
    kComparisonLongCount = 3,
};
constexpr int32_t kComparisonTextTicker = 0;
constexpr int32_t kDateBase = 0;
constexpr int32_t kComparisonSecTypeIndex = 3;
constexpr const char* kComparisonDefaultTicker = "SPX";

// Price fields read from the Volume or Open Interest of a series, which the
// comparison's normalized prices do not carry.
bool ReadsVolumeOrInterest(int32_t priceField)
{
    // For these two fields MakeWorkingSeries has to go back to the comparison as it was read.
    return priceField == vexil::kPriceFieldVolume || priceField == vexil::kPriceFieldOpenInterest;
}

} // namespace

namespace vexil {

ComparisonIndicatorSpec::ComparisonIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    EnsureKindLayout(*this, 1, kComparisonLongCount, 0);
    EnsureCalcPricesAndDates(*this, 0, 1);
    // The other methods index text 0 without a check, so a source of another kind that carries no
    // text gets an empty one.
    if (calcParams.texts.GetCount() < 1)
        calcParams.texts.push_back(BCFString());
}

// The lists get their sizes before SetDefaults runs, because SetComparisonDefaults and
// SetComparison write into them by index.
void ComparisonIndicatorSpec::SetUp(int32_t typeCode)
{
    identity.typeCode = typeCode;
    calcParams.longs.items.assign(kComparisonLongCount, 0);
    calcParams.texts.items.assign(1, BCFString());
    calcParams.dates.items.assign(1, BDate());
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    SetDefaults();
}

// The price field comes before the normalization here but after it in the stored longs; both are
// int32_t, so swapped arguments would compile unnoticed.
void ComparisonIndicatorSpec::SetComparison(const BCFString& ticker, int32_t secType, int32_t priceField,
                                            int32_t normalization, uint32_t baseDate)
{
    calcParams.texts[kComparisonTextTicker] = ticker;
    calcParams.longs[kComparisonLongSecType] = secType;
    calcParams.longs[kComparisonLongPriceField] = priceField;
    calcParams.longs[kComparisonLongNormalization] = normalization;
    calcParams.dates[kDateBase] = BDate(baseDate);
}

void ComparisonIndicatorSpec::SetComparisonDefaults(int32_t normalization, const BRGBAColorRec& dark,
                                                    const BRGBAColorRec& light)
{
    SetLineAndDropColors(lines[0], dark, light);
    BDate base;
    base.SetDate(2004, 12, 31);
    SetComparison(BCFString(kComparisonDefaultTicker), kComparisonSecTypeIndex, kPriceFieldClose, normalization,
                  base.GetSeconds());
}

BColorString ComparisonIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    return BColorString(BCFString(" ") + calcParams.texts[kComparisonTextTicker] + BCFString(" ") +
                            GetPriceFieldName(calcParams.longs[kComparisonLongPriceField], false),
                        GetLineColorAt(*this, 0, background));
}

BColorString ComparisonIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                   const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                   int16_t decimals) const
{
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    return BColorString(BCFString(" ") + calcParams.texts[kComparisonTextTicker] + BCFString(" ") +
                            result.series[bar].close.Format(decimals, true, false),
                        GetLineColorAt(*this, 0, background));
}

CTickerID ComparisonIndicatorSpec::GetComparisonTicker() const
{
    return MakeTickerIDFromText(calcParams.texts[kComparisonTextTicker],
                                int16_t(CSecurityType::MakeSecType(calcParams.longs[kComparisonLongSecType])));
}

void ComparisonIndicatorSpec::ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const
{
    callback(GetComparisonTicker());
}

bool ComparisonIndicatorSpec::ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker)
{
    const CTickerID current = GetComparisonTicker();
    // BCFString equality ignores case.
    if (!(current.GetTicker() == oldTicker.GetTicker()) || current.GetSecType() != oldTicker.GetSecType())
        return false;
    // Text and security type are replaced together, since GetComparisonTicker builds the ticker
    // from the pair.
    calcParams.texts[kComparisonTextTicker] = newTicker.GetTicker();
    calcParams.longs[kComparisonLongSecType] = newTicker.GetSecType();
    return true;
}

CIndicatorData ComparisonIndicatorSpec::ReadComparison(const CIndicatorData& input) const
{
    const int32_t secType = calcParams.longs[kComparisonLongSecType];
    // The stored long is clamped so that a value too big for int16_t saturates instead of
    // wrapping: 70000 becomes 32767. The chart's periodicity is passed on so that the comparison
    // is read in matching bars.
    return KeptComparisonSeries(
        *this, GetComparisonTicker(),
        int16_t(std::clamp<int32_t>(secType, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max())),
        input.periodicity);
}

CIndicatorData ComparisonIndicatorSpec::PlaceNormalized(const CIndicatorData& input, const CIndicatorData& comparison,
                                                        BMPTask* task) const
{
    PollTask(task);
    // Placing comes first because the normalization compares closes line by line and then changes
    // the placed prices in working.
    CIndicatorData working = PlaceComparisonPrices(*this, input, comparison);
    NormalizeToSeries(input, working, calcParams.longs[kComparisonLongNormalization],
                      calcParams.dates[kDateBase].GetSeconds(), task);
    return working;
}

bool ComparisonIndicatorSpec::ReadsPlainPrice() const
{
    const int32_t priceField = calcParams.longs[kComparisonLongPriceField];
    // Relies on the codes from Open to Close being contiguous, with nothing else between them.
    return priceField >= kPriceFieldOpen && priceField <= kPriceFieldClose;
}

CIndicatorData ComparisonIndicatorSpec::TakeOutputLinesOf(const CIndicatorData& input) const
{
    return TakeOutputLines(*this, input);
}

// Finds what MakeWorkingSeries would arrive at without building the aligned series: first the
// shared range, then the anchor line, then the ratio and offset. A change to placing or
// normalizing there needs the same change here.
std::optional<ComparisonIndicatorSpec::OnePassComparison>
ComparisonIndicatorSpec::PrepareOnePass(const CIndicatorData& input, BMPTask* task) const
{
    if (!ReadsPlainPrice())
        return std::nullopt;
    OnePassComparison prepared;
    prepared.member = kinds::MemberOfPriceCode(calcParams.longs[kComparisonLongPriceField]);
    prepared.comparison = ReadComparison(input);
    PollTask(task);
    const CIndicatorData& comparison = prepared.comparison;
    const CQuoteLineRec* from = kernel::LinesOf(comparison);
    const kernel::Walk source = kernel::WalkOf(comparison);
    // The comparison's line of a chart date (its lines are in date order), or null.
    const auto lineOn = [&](uint32_t date) -> const CQuoteLineRec* {
        if (source.lo > source.hi)
            return nullptr;
        const CQuoteLineRec* begin = from + source.lo;
        const CQuoteLineRec* end = from + source.hi + 1;
        const CQuoteLineRec* found = std::lower_bound(
            begin, end, date, [](const CQuoteLineRec& line, uint32_t wanted) { return line.date < wanted; });
        // The search yields the first line not before the date, so a later line has to be turned
        // down: with lines on days 10 and 12, day 11 finds 12 and gives null.
        return found != end && found->date == date ? found : nullptr;
    };
    // The range placing the comparison on the chart gives: its first and last date
    // on the chart's lines within the chart's range.
    prepared.range = input;
    prepared.range.ClampRange();
    const kernel::Walk chart = kernel::WalkOf(prepared.range);
    const CQuoteLineRec* in = kernel::LinesOf(input);
    int64_t firstMatch = -1;
    int64_t lastMatch = -1;
    for (int64_t i = chart.lo; i <= chart.hi && firstMatch < 0; ++i)
        if (lineOn(in[i].date))
            firstMatch = i;
    // Skipped when the forward search found nothing, which leaves both ends at -1.
    for (int64_t i = chart.hi; i >= chart.lo && firstMatch >= 0 && lastMatch < 0; --i)
        if (lineOn(in[i].date))
            lastMatch = i;
    prepared.range.first = int32_t(firstMatch);
    prepared.range.last = int32_t(lastMatch);
    prepared.range.ClampRange();
    // The normalization's anchor as NormalizeToSeries finds it on the placed prices.
    const int32_t code = calcParams.longs[kComparisonLongNormalization];
    const kernel::Walk placed = kernel::WalkOf(prepared.range);
    if ((code == kNormalizeArithmetic || code == kNormalizeRatio) && placed.lo <= placed.hi)
    {
        const int64_t anchor =
            std::max<int64_t>(std::min<int64_t>(input.series.GetGTOETRecNum(calcParams.dates[kDateBase].GetSeconds()),
                                                prepared.range.last),
                              prepared.range.first);
        const auto placedClose = [&](int64_t k) {
            const CQuoteLineRec* line = lineOn(in[k].date);
            return line ? line->close : BPrice();
        };
        // Moves on from the anchor to the first line where both closes are non-zero, as a zero
        // would make the ratio meaningless or divide by zero. If there is none, normalization
        // stays 0 and the prices are used as they are.
        int64_t k = std::max(anchor, placed.lo);
        while (k <= placed.hi && (kernel::IsZero(placedClose(k)) || kernel::IsZero(in[k].close)))
            ++k;
        if (k <= placed.hi)
        {
            prepared.normalization = code;
            // A chart close of 50 against a comparison close of 1250 gives the ratio 0.04 and the
            // offset -1200; the normalization code decides which of them is applied.
            prepared.ratio = in[k].close / placedClose(k);
            prepared.offset = in[k].close - placedClose(k);
        }
    }
    // Putting the chart's price beside it cuts the range to the chart's.
    prepared.range.IntersectRange(input);
    // Taken after the last cut, so lo and hi describe the same lines as the range handed back.
    const kernel::Walk walk = kernel::WalkOf(prepared.range);
    prepared.lo = walk.lo;
    prepared.hi = walk.hi;
    return prepared;
}

CIndicatorData ComparisonIndicatorSpec::MakeWorkingSeries(const CIndicatorData& input, BMPTask* task) const
{
    const CIndicatorData comparison = ReadComparison(input);
    CIndicatorData working = PlaceNormalized(input, comparison, task);
    const int32_t priceField = calcParams.longs[kComparisonLongPriceField];
    // Volume now holds the chart's price field, so from here on working can no longer supply a
    // volume of the comparison.
    ExtractPriceField(priceField, input, working, kQuoteFieldVolume, task, true);
    if (!ReadsVolumeOrInterest(priceField))
    {
        // Working's Open to Close are the normalized comparison, so a field derived from them
        // comes out normalized too.
        ExtractPriceField(priceField, working, working, kQuoteFieldOpenInterest, task, true);
        return working;
    }
    // The comparison's own Volume and Open Interest, aligned the same way.
    CIndicatorData quantities = MakeOutputSeries(input);
    // Merged from the comparison as read, so these quantities are not normalized.
    for (int16_t field : {kQuoteFieldVolume, kQuoteFieldOpenInterest})
        MergeSeriesByDate(comparison, quantities, field, field, task, true);
    // Keeps the quantities to the bars that working already covers before the field is extracted
    // from them.
    quantities.IntersectRange(working);
    ExtractPriceField(priceField, quantities, working, kQuoteFieldOpenInterest, task, true);
    return working;
}

} // namespace vexil

#pragma once
// What Relative Performance and Spread share: a comparison ticker read from the quote
// database, aligned with the charted series by date, optionally normalized to it at a
// base date, and one price field of each put side by side. Calculation text 0 the
// ticker, longs 0 its security type, 1 the normalization, 2 the price field;
// calculation date 0 the base date; one line.

#include "indicators/KeptTickerSeries.h"
#include "indicators/KindPass.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <cstdint>
#include <optional>

class CTickerID;

namespace vexil {

class ComparisonIndicatorSpec : public CIndicatorSpec
{
public:
    // Nothing to repair: false.
    bool ValidateParams() override { return false; }
    // " <ticker> <price field>" in line 0's colour.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // " <ticker> <Close>" in line 0's colour; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The comparison ticker.
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override;
    // When the comparison ticker equals oldTicker (text ignoring case, same security
    // type) it becomes newTicker; true then.
    bool ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker) override;

    // The comparison ticker: text 0 with security type long 0.
    CTickerID GetComparisonTicker() const;

protected:
    ComparisonIndicatorSpec() = default;
    // A member-wise copy of source with the lists this kind indexes padded.
    explicit ComparisonIndicatorSpec(const CIndicatorSpec& source);
    // Type code, three longs, one text, one date, one line, then SetDefaults.
    void SetUp(int32_t typeCode);
    // The parameter constructor's values.
    void SetComparison(const BCFString& ticker, int32_t secType, int32_t priceField, int32_t normalization,
                       uint32_t baseDate);
    // The defaults shared by both kinds: "SPX" of type Index, Close, 2004-12-31, and the
    // normalization and colours given.
    void SetComparisonDefaults(int32_t normalization, const BRGBAColorRec& dark, const BRGBAColorRec& light);
    // A series with the input's dates: Open to Close the comparison's (normalized),
    // Volume the input's price field and Open Interest the comparison's, its range the
    // bars both have. Throws what reading the comparison throws.
    CIndicatorData MakeWorkingSeries(const CIndicatorData& input, BMPTask* task) const;

    // What a kind needs to compute its result in one pass over the chart, for a price
    // field read straight from a line (Open to Close): the comparison as read, the
    // normalization found for it, and the lines lo..hi that MakeWorkingSeries's range
    // would hold (range: that range over the chart's lines).
    struct OnePassComparison
    {
        CIndicatorData comparison;
        BPrice CQuoteLineRec::*member = nullptr;
        int32_t normalization = 0;   // kNormalizeArithmetic or kNormalizeRatio when it applies, else 0
        BPrice ratio, offset;
        int64_t lo = 0, hi = -1;
        CIndicatorData range;
    };
    // Empty for any other price field. Throws what reading the comparison throws.
    std::optional<OnePassComparison> PrepareOnePass(const CIndicatorData& input, BMPTask* task) const;
    // Whether the price field is one PrepareOnePass takes.
    bool ReadsPlainPrice() const;
    // The kind's result the former way, in steps over MakeWorkingSeries (kept for the
    // price fields the single pass does not take, and as the tests' reference for it).
    virtual CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const = 0;
    // The kind's result: for a price field of Open to Close in one pass, lines with
    // input's dates and range, Close on the lines lo..hi from value(chart price,
    // comparison price normalized (0 where the comparison has no line), whether it is
    // line lo, Close written at the line before), then the range cut to the prepared
    // range, every line written once, and the zero-is-missing flag cleared when
    // clearZeroIsMissing; zeros (with input's flag) when the comparison cannot be read
    // (only task signals pass). CalculateInSteps for any other price field.
    template <class Value>
    CIndicatorData CalculateInOnePass(const CIndicatorData& input, BMPTask* task, bool clearZeroIsMissing,
                                      const Value& value) const;

    // Input's count lines from the result storage, not yet written, with input's range
    // (clamped), flag and periodicity.
    CIndicatorData TakeOutputLinesOf(const CIndicatorData& input) const;

private:
    // The comparison's series, kept while its file is unchanged.
    CIndicatorData ReadComparison(const CIndicatorData& input) const;
    // The comparison's Open to Close on the chart's dates, normalized.
    CIndicatorData PlaceNormalized(const CIndicatorData& input, const CIndicatorData& comparison, BMPTask* task) const;
};

namespace detail {

// The lines lo..hi of CalculateInOnePass with the normalization normalize(price) of
// a comparison price that does not round to 0: each line written once, the chart's
// line paired with the comparison's of its date.
template <class Normalize, class Value>
void WriteComparisonLines(const CQuoteLineRec* in, CQuoteLineRec* out, int64_t lo, int64_t hi,
                          const CQuoteLineRec* comparison, int64_t d, int64_t comparisonEnd,
                          BPrice CQuoteLineRec::*member, const Normalize& normalize, const Value& value)
{
    BPrice previous;
    const auto put = [&](int64_t i, BPrice price) {
        previous = value(in[i].*member, price, i == lo, previous);
        kinds::PutLine(out[i], in[i].date, 0.0, 0.0, 0.0, previous.GetScaled(), 0.0, 0.0);
    };
    PairByDate(
        in, lo, hi, d, comparisonEnd, [comparison](int64_t k) { return comparison[k].date; },
        [&](int64_t i, int64_t k) {
            const BPrice price = comparison[k].*member;
            put(i, kernel::IsZero(price) ? price : normalize(price));
        },
        [&](int64_t i) { put(i, BPrice()); });
}

} // namespace detail

template <class Value>
CIndicatorData ComparisonIndicatorSpec::CalculateInOnePass(const CIndicatorData& input, BMPTask* task,
                                                           bool clearZeroIsMissing, const Value& value) const
{
    if (!ReadsPlainPrice())
        return CalculateInSteps(input, task);
    PollTask(task);
    std::optional<OnePassComparison> read;
    RunDroppingErrors(task, [&] { read = PrepareOnePass(input, task); });
    if (!read)
        return MakeOutputSeries(input);
    const OnePassComparison& prepared = *read;
    CIndicatorData output = TakeOutputLinesOf(input);
    const CQuoteLineRec* in = input.series.GetLines().items.data();
    const CQuoteLineRec* comparison = prepared.comparison.series.GetLines().items.data();
    const int64_t comparisonEnd = std::min<int64_t>(prepared.comparison.last, prepared.comparison.GetCount() - 1) + 1;
    const int64_t d = std::max<int64_t>(prepared.comparison.first, 0);
    CQuoteLineRec* out = output.series.GetLines().items.data();
    const int64_t count = output.GetCount();
    const int64_t lo = std::clamp<int64_t>(prepared.lo, 0, count);
    const int64_t hi = std::clamp<int64_t>(prepared.hi, lo - 1, count - 1);
    kinds::WriteDatedLines(in, out, 0, lo);
    const auto write = [&](const auto& normalize) {
        detail::WriteComparisonLines(in, out, lo, hi, comparison, d, comparisonEnd, prepared.member, normalize, value);
    };
    const BPrice ratio = prepared.ratio, offset = prepared.offset;
    if (prepared.normalization == kNormalizeRatio)
        write([ratio](BPrice price) { return price * ratio; });
    else if (prepared.normalization == kNormalizeArithmetic)
        write([offset](BPrice price) { return price + offset; });
    else
        write([](BPrice price) { return price; });
    kinds::WriteDatedLines(in, out, hi + 1, count);
    if (clearZeroIsMissing)
        output.zeroIsMissing = 0;
    output.IntersectRange(prepared.range);
    return output;
}

} // namespace vexil

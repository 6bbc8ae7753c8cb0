#pragma once
// What Relative Performance and Spread share: a comparison ticker read from the quote
// database, aligned with the charted series by date, optionally normalized to it at a
// base date, and one price field of each put side by side. Calculation text 0 the
// ticker, longs 0 its security type, 1 the normalization, 2 the price field;
// calculation date 0 the base date; one line.

#include "indicators/engine/CIndicatorSpec.h"
#include "quotes/CQuoteLineRec.h"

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

    using PriceMember = BPrice CQuoteLineRec::*;
    // For a price field read straight from a line (Open to Close), the working series
    // without its Volume and Open Interest: the comparison's normalized prices with
    // the range MakeWorkingSeries gives; the chart's price of a bar is then member of
    // input's line and the comparison's member of this series' line, so a kind can
    // compute its result in one pass. Empty for any other price field. Throws what
    // reading the comparison throws.
    std::optional<CIndicatorData> MakeAlignedPrices(const CIndicatorData& input, BMPTask* task,
                                                    PriceMember& member) const;

private:
    // The comparison's series, kept while its file is unchanged.
    CIndicatorData ReadComparison(const CIndicatorData& input) const;
    // The comparison's Open to Close on the chart's dates, normalized.
    CIndicatorData PlaceNormalized(const CIndicatorData& input, const CIndicatorData& comparison, BMPTask* task) const;
};

} // namespace vexil

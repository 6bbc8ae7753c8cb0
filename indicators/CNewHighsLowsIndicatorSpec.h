#pragma once
// Net New Highs-Lows 'HiLo': the exponential average of new highs (Open) minus that
// of new lows (High) of the market-data series "<market> H/L", optionally summed,
// laid over the chart's dates. Common layout with one text: text 0 the market
// (default "NYSE"), long 0 the period (default 1), 2 display type, 3 moving-average
// length, 4 its type; flag 0 the running total (default on).

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <functional>

class CNewHighsLowsIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("HiLo");

    // Type code 'HiLo', the common layout with one text, defaults.
    CNewHighsLowsIndicatorSpec();
    // The default set-up, then text 0 = market and long 0 = period.
    CNewHighsLowsIndicatorSpec(const BCFString& market, int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CNewHighsLowsIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 71 (cumulative).
    int32_t GetScaleGroup() const override;
    // "H-L" or "Net New Highs-Lows".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " NYSE Sum", the period when above 1, in the main line's colour, and the
    // display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Calls back once with the "<market> H/L" ticker of type 7 (Market Data).
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override;
    // The net value (or its running total over the breadth series' own days) in
    // Close on the chart's dates the breadth series has; a missing breadth file leaves
    // zeros. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
};

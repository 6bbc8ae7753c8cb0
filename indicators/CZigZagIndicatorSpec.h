#pragma once
// Zig Zag 'ZZag': a line over the price pane from swing point to swing point, a swing
// being confirmed once prices move back from it by the reversal amount, and a marker
// of each swing (+1 high, -1 low in Volume). Calculation price 0 the reversal amount
// (default 20), long 0 its unit (1 percent, any other value points; shown "Pts" for
// 2), long 1 the prices (2 Highs & Lows, any other value Closes).

#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CZigZagIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("ZZag");

    // Type code 'ZZag', one line, one calculation price, two calculation longs, defaults.
    CZigZagIndicatorSpec();
    // The default set-up, then the amount, unit and prices.
    CZigZagIndicatorSpec(BPrice amount, int32_t unit, int32_t prices);
    // A member-wise copy of source (of any kind), padded to this layout.
    explicit CZigZagIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 100 (price).
    int32_t GetScaleGroup() const override;
    // "Zig Zag" both ways.
    BCFString GetName(bool shortName) const override;
    // -16: Close with zero values as gaps.
    int32_t GetPlottedFieldMask() const override;
    // Line 0 drawing -16.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // " 20% Highs & Lows" in line 0's colour.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's Close in line 0's colour; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The line in Close (0 outside the drawn span) and the swing markers in Volume,
    // keeping the input's range and flag. A range of 3 bars or fewer gives zeros; prices
    // that never move back by the amount give one straight line from the first bar's
    // low to the last bar's high. A swing confirmed only by the series' last line is
    // not recorded.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The same from swing search to swing search, each leg drawn over lines that were
    // cleared first: the reference of the one-pass calculation.
    CIndicatorData CalculateInSteps(const CIndicatorData& input) const;
};

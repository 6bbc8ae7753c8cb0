#pragma once
// Standard Deviations 'StdD': the population standard deviation of a price field over
// the last n bars, around their simple average, times a multiplier. Two lines; long 0
// the period n (default 26), 1 the price field (4 Close), 2 display type, 3
// moving-average length (9), 4 its type; calculation price 0 the multiplier (1.0).

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CStdDevIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("StdD");

    // Type code 'StdD', two lines, five calculation longs, one calculation price, defaults.
    CStdDevIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CStdDevIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to this layout.
    explicit CStdDevIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 0 (own scale).
    int32_t GetScaleGroup() const override;
    // "StdDev" or "Standard Deviations".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines, no horizontal line.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0 and 3 into 1..9999, the first one out of range only; true when it changed.
    bool ValidateParams() override;
    // " 26", " * 2.5" for a multiplier other than 1, " Close", and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The price field in Open, its average in High and the deviation in Close from the
    // first full window (0 everywhere for n of 1 or less); then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same, one kernel after another: what Calculate does for settings its single
    // pass does not cover (derived prices, periods below 2, weighted display averages),
    // and the reference its single pass is checked against.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

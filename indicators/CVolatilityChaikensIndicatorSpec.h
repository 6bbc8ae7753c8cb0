#pragma once
// Volatility (Chaikin's) 'VolC': the rate of change over m bars of an exponential
// average over n bars of High - Low. Common layout: long 0 the averaging length n
// (default 10), 1 the rate-of-change length m (10), 2 display type, 3 moving-average
// length (default 9), 4 its type.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CVolatilityChaikensIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("VolC");

    // Type code 'VolC', the common layout, defaults.
    CVolatilityChaikensIndicatorSpec();
    // The default set-up, then long 0 = averageLength and long 1 = changeLength.
    CVolatilityChaikensIndicatorSpec(int32_t averageLength, int32_t changeLength);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CVolatilityChaikensIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 0 (own scale).
    int32_t GetScaleGroup() const override;
    // "Vol (Ch)" or "Volatility (Chaikin's)".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999, the first one out of range only; true when it changed.
    bool ValidateParams() override;
    // " 10,10" (longs 0 and 1) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The average of High - Low (bars with a zero High or Low left out) in a working
    // series, then a Rate of Change of it over m bars, calculated at once without the
    // task; then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The working series and the nested Rate of Change one after another: periods
    // below 2 and a series shorter than m.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

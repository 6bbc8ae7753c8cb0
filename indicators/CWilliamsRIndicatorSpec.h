#pragma once
// Williams' %R 'WilR': where the Close lies within the range of the last n bars, 0
// at the lowest and 100 at the highest. Common layout: long 0 the period n (default
// 26), 2 display type, 3 moving-average length (default 9), 4 its type; reference
// lines at 20 and 80.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CWilliamsRIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("WilR");

    // Type code 'WilR', the common layout, defaults.
    CWilliamsRIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CWilliamsRIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CWilliamsRIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 10 (bounded oscillator), or 0 (own scale) for the oscillator display.
    int32_t GetScaleGroup() const override;
    // "%R" or "Williams' %R".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999, the first one out of range only; true when it changed.
    bool ValidateParams() override;
    // " 26" (long 0) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The raw stochastic of n bars in Close from the line where the first window is
    // complete; then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The raw stochastic kernel, then the display type.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

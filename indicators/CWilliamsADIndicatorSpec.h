#pragma once
// Williams' A/D 'WmAD': a running total of each Close's distance from the true low
// (on a rise) or the true high (on a fall). Common layout: long 0 unused, 2 display
// type, 3 moving-average length (default 9), 4 its type.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CWilliamsADIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("WmAD");

    // Type code 'WmAD', the common layout, defaults.
    CWilliamsADIndicatorSpec();
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CWilliamsADIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 0 (own scale).
    int32_t GetScaleGroup() const override;
    // "W A/D" or "Williams' A/D".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Nothing to repair: false.
    bool ValidateParams() override;
    // The line sample and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The total (from 0) in Close from the input's first line + 1; a bar with a zero
    // Close, previous Close, High or Low, or an unchanged Close, repeats it. Then the
    // display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The same into lines cleared first, each line's value written as it is worked
    // out: the reference of the one-pass calculation.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

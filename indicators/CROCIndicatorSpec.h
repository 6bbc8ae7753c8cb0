#pragma once
// Rate of Change 'ROCh': the percentage change of the Close against the Close n lines
// earlier. Common layout: long 0 the period n (default 26), 2 display type, 3
// moving-average length (default 9), 4 its type.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CROCIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("ROCh");

    // Type code 'ROCh', the common layout, defaults.
    CROCIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CROCIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CROCIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 70 (around zero), or 0 (own scale) for the oscillator.
    int32_t GetScaleGroup() const override;
    // "ROC" or "Rate of Change".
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
    // 100 x (Close - Close n lines earlier) / the earlier Close in Close from the input's
    // first line + n; a zero earlier Close, or a zero Close of derived data, leaves 0.
    // Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The same into lines cleared first, each line's value written as it is worked
    // out: the reference of the one-pass calculation.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

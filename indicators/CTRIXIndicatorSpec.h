#pragma once
// TRIX 'TRIX': the percentage change per bar of a triple exponential average of the
// Close. Common layout: long 0 the period (default 12), 2 display type (default 3,
// with the MA line), 3 moving-average length (default 9), 4 its type (default 2,
// exponential).

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CTRIXIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("TRIX");

    // Type code 'TRIX', the common layout, defaults.
    CTRIXIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CTRIXIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CTRIXIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 0 (own scale).
    int32_t GetScaleGroup() const override;
    // "TRIX" or "TRIX".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999, the first one out of range only; true when it changed.
    bool ValidateParams() override;
    // " 12" (long 0) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The three averages in Open, High and Low, each narrowing the range by n - 1 (in
    // quote data each seeds after its leading zeros); 100 x the change of the third
    // against the bar before, over that bar, in Close from one line later; a zero
    // previous average leaves 0. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The three averages and the change one after another: periods below 2.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

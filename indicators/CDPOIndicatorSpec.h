#pragma once
// The Detrended Price Oscillator kind 'DPOs': each Close minus the simple average that
// ends period / 2 + 1 lines later, so the last period / 2 + 1 lines carry no value.
// Common layout: long 0 period (26), 2 display type (1), 3 and 4 length (9) and type
// (1) of the moving-average line.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CDPOIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("DPOs");

    // Type code 'DPOs', the common layout, defaults.
    CDPOIndicatorSpec();
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CDPOIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupOwn; }
    // "DPO" or "Detrended Price Oscillator".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other type.
    int32_t GetPlottedFieldMask() const override;
    // The lines of the display type and the horizontal line (at 0 for the oscillator).
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 26" and the moving-average part of the display type.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Displaced average in Open, the Close in High, the oscillator in Close, valid from
    // max(first, first + period - 1 - m) to last - m (m = period / 2 + 1); then the
    // display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same, one kernel after another: what Calculate does for periods below 2 and
    // weighted display averages, and the reference its single pass is checked against.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

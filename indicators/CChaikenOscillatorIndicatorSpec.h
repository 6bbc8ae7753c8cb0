#pragma once
// Chaikin Oscillator 'ChOs': the fast minus the slow exponential average of the
// Accumulation/Distribution line. Common layout: long 0 the slow period (default
// 10), 1 the fast period (default 3; the periods are not ordered), 2 display type,
// 3 moving-average length, 4 its type. Result: Open the slow average, High the fast
// one, Close the oscillator.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CChaikenOscillatorIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("ChOs");

    // Type code 'ChOs', the common layout, defaults.
    CChaikenOscillatorIndicatorSpec();
    // The default set-up, then long 0 = slow and long 1 = fast.
    CChaikenOscillatorIndicatorSpec(int32_t slow, int32_t fast);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CChaikenOscillatorIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 71 (cumulative).
    int32_t GetScaleGroup() const override;
    // "Chaikin Osc" or "Chaikin Oscillator".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 10,3" (both periods) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The A/D line of the input (period 1) smoothed with both periods; valid from the
    // input's first line + max(slow, fast) - 1. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The nested A/D line and the averaging kernels one after another: periods below 2.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

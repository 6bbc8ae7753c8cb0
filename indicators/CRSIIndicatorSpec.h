#pragma once
// Relative Strength Index 'RSIn': 100 - 100 / (1 + average gain / average loss), both
// averages smoothed with factor 1/n. Common layout: long 0 the period n (default 14),
// 2 display type, 3 moving-average length (default 9), 4 its type; reference lines at
// 30 and 70.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CRSIIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("RSIn");

    // Type code 'RSIn', the common layout, defaults.
    CRSIIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CRSIIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CRSIIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 10 (bounded oscillator), or 0 (own scale) for the oscillator display.
    int32_t GetScaleGroup() const override;
    // "RSI" or "Relative Strength Index".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999, the first one out of range only; true when it changed.
    bool ValidateParams() override;
    // " 14" (long 0) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The index in Close from the input's first line + n (the averages in Open and
    // High, the bar's loss in Low); bars where both averages are 0 stay 0, a bar
    // without losses is 100. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The changes and the averages one after another: a period of 1.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

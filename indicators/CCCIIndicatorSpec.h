#pragma once
// The Commodity Channel Index kind 'CCIn': the typical price's distance from its
// simple average, over 0.015 times the average of the daily distances (each from
// that day's own average). Common layout: long 0 period of both averages (14),
// 2 display type (1), 3 and 4 length (9) and type (1) of the moving-average line.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CCCIIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("CCIn");

    // Type code 'CCIn', the common layout, defaults.
    CCCIIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CCCIIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CCCIIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupOwn; }
    // "CCI" or "Commodity Channel Index".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other type.
    int32_t GetPlottedFieldMask() const override;
    // The lines of the display type and the horizontal line (at 0 for the oscillator).
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 14" and the moving-average part of the display type.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Typical price in Open, its average in High, distance in Low, the index in Close
    // from the input's first line + 2 x (period - 1); 0 where the average distance is
    // too small to divide by. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same, one kernel after another: what Calculate does for settings its single
    // pass does not cover (periods below 2, weighted display averages), and the
    // reference its single pass is checked against.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

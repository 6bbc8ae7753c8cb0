#pragma once
// The Average True Range kind 'ATRa': the simple average of each bar's true range
// (the largest of High - Low and the distances of High and Low from the previous
// Close). Common layout: long 0 period (default 14), 2 display type (1), 3 and 4
// length (9) and type (1) of the moving-average line; long 1 is unused.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CATRIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("ATRa");

    // Type code 'ATRa', the common layout, defaults.
    CATRIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CATRIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CATRIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupAroundZero; }
    // "ATR" or "Average True Range".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other type.
    int32_t GetPlottedFieldMask() const override;
    // The lines of the display type, no horizontal line.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 14" and the moving-average part of the display type.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // True range into Open (a bar without one counts as 0), its simple average into
    // Close from the input's first line + period, then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The ranges fed to the engine's simple average over cleared lines: the reference of
    // the one-pass calculation, and the calculation of a period of 1.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

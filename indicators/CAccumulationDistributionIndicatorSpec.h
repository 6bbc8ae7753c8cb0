#pragma once
// Accumulation/Distribution 'AcDi': a running total of the volume-weighted location
// of the close within the bar's range (-1 at the low, +1 at the high). Common layout:
// long 0 the period n (bars per step, default 1; a wider step takes the n bars'
// highest High, lowest Low and average non-zero Volume and adds a 1/n share),
// 2 display type, 3 moving-average length (default 14), 4 its type.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CAccumulationDistributionIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("AcDi");

    // Type code 'AcDi', the common layout, defaults.
    CAccumulationDistributionIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CAccumulationDistributionIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CAccumulationDistributionIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupCumulative; }
    // "A/D" or "Accumulation/Distribution (Chaikin's)".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 1" and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The total in Close from the input's first line + n - 1; a zero Close or a zero
    // range carries the total unchanged. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The same into lines cleared first: the reference of the one-pass calculation, and
    // the calculation of periods above 1.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

#pragma once
// The Parabolic SAR kind 'Para': a stop level that accelerates towards the trend's
// extreme price and flips to the other side of the prices when they reach it, drawn
// as a small cross per day on the price scale. Calculation prices: 0 starting factor
// (0.02), 1 step per new extreme (0.02), 2 largest factor (0.2); none is checked.

#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CParabolicsIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("Para");

    // Type code 'Para', one line, three prices, defaults.
    CParabolicsIndicatorSpec();
    // The default set-up, then the three factors.
    CParabolicsIndicatorSpec(BPrice startFactor, BPrice step, BPrice maximumFactor);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CParabolicsIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupPrice; }
    // "Parabolics" or "Parabolic SAR".
    BCFString GetName(bool shortName) const override;
    // -16: Close, with values of 0 as gaps.
    int32_t GetPlottedFieldMask() const override { return -16; }
    // The line drawn from Close with zeros as gaps; no horizontal line.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // White / black small crosses without a connecting line; factors 0.02, 0.02, 0.2.
    void SetDefaults() override;
    // " 0.02  0.02  0.2" in the line's colour.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's Close in the line's colour; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The SAR worked out from each day's data into Close of the next line, from the
    // third valid line on; fewer than two valid lines give all zeros.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The SAR into each day's own line, then shifted a line later: the reference of the
    // one-pass calculation.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

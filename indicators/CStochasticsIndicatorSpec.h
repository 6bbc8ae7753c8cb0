#pragma once
// Stochastics 'Stoc': the raw stochastic of the last n bars (Open), slowed by a moving
// average into %K (Close), averaged again into %D (Volume), and %K - %D (Open
// Interest). Long 0 the %K period (default 14), 1 the slowing (3), 2 the %D period
// (5), 3 the moving-average type (1), 4 the display type (3): 1 %K, 2 nothing drawn,
// 3 %K and %D, 4 %K - %D, 5 reserved; reference lines at 20 and 80.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CStochasticsIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("Stoc");

    // Type code 'Stoc', two lines, one horizontal line, five calculation longs, defaults.
    CStochasticsIndicatorSpec();
    // The default set-up, then longs 0, 1 and 2.
    CStochasticsIndicatorSpec(int32_t kPeriod, int32_t slowing, int32_t dPeriod);
    // A member-wise copy of source (of any kind), padded to this layout.
    explicit CStochasticsIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 10 (bounded oscillator) for display types below 4, else 0.
    int32_t GetScaleGroup() const override;
    // "Stochastics" both ways.
    BCFString GetName(bool shortName) const override;
    // Display type 1: 16; 3: 48; 4 and 5: 64; others 0.
    int32_t GetPlottedFieldMask() const override;
    // Horizontal line 0 always (level 0 for type 4); type 1 %K, 3 %K and %D, 4 the
    // difference; other types no line.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 2 into 1..9999, the first one out of range only; true when it changed.
    bool ValidateParams() override;
    // " %K 14(3)", then " %D 5" (types 2, 3) or " - %D 5" (4 and above) in line 1's colour.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // Type 4 or 5: the difference; 1: %K; 3: %K and %D; otherwise empty.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The fields above; a moving-average type other than 1, 2, 3 or 9 leaves %K, %D and
    // their difference at 0.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
};

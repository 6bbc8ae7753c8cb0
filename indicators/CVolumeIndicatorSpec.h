#pragma once
// Volume 'Volu': the input's Volume drawn as drop lines. One line record; nothing to
// calculate (a copy of the input), so it runs without a task of its own.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CVolumeIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("Volu");

    // Type code 'Volu', one line, defaults.
    CVolumeIndicatorSpec();
    // A member-wise copy of source (of any kind), padded to one line.
    explicit CVolumeIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 110 (volume).
    int32_t GetScaleGroup() const override;
    // "Vol" or "Volume".
    BCFString GetName(bool shortName) const override;
    // -32: Volume with zero values as gaps.
    int32_t GetPlottedFieldMask() const override;
    // Line 0 drawing -32.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // Drop lines only, heavy.
    void SetDefaults() override;
    // The line sample of line 0.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's Volume in line 0's colour; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The input's lines copied into the reused result storage.
};

#pragma once
// Negative Volume Index 'NVIn': from 100, moved by the percentage change of the Close on
// the bars whose Volume fell against the bar n lines earlier. Common layout: long 0
// the look-back n (default 1), 2 display type, 3 moving-average length, 4 its type.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CNegativeVolumeIndexIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("NVIn");

    // Type code 'NVIn', the common layout, defaults.
    CNegativeVolumeIndexIndicatorSpec();
    // The default set-up, then long 0 = look-back.
    explicit CNegativeVolumeIndexIndicatorSpec(int32_t lookBack);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CNegativeVolumeIndexIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 0 (own scale).
    int32_t GetScaleGroup() const override;
    // "NVI" or "Negative Volume Index".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines (horizontal line 0 is not drawn).
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 14" (long 0) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The index in Close from the input's first line + n; a bar with a zero Close or
    // Volume at either end of the comparison carries it. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
};

#pragma once
// On Balance Volume 'OBVo': a running total of Volume, added when the Close is above
// the Close n lines earlier and subtracted when below. Common layout: long 0 the
// distance n (default 1; above 1 the total moves by the average non-zero Volume of
// the n lines), 2 display type, 3 moving-average length (default 14), 4 its type.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class COBVIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("OBVo");

    // Type code 'OBVo', the common layout, defaults.
    COBVIndicatorSpec();
    // The default set-up, then long 0 = distance.
    explicit COBVIndicatorSpec(int32_t distance);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit COBVIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 71 (cumulative).
    int32_t GetScaleGroup() const override;
    // "OBV" or "On Balance Volume".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 14" (long 0) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The total (from 0) in Close from the input's first line + n; an unchanged Close,
    // or a zero Close at either end, repeats it. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The same into lines cleared first, each line's value written as it is worked
    // out: the reference of the one-pass calculation.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

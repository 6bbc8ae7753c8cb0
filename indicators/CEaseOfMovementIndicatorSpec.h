#pragma once
// Ease of Movement 'EOMv': the move of each day's midpoint per box of volume
// (Volume / 100000 over the day's range), smoothed exponentially. Common layout:
// long 0 the period (default 14), 2 display type, 3 moving-average length, 4 its
// type. Result: Open the midpoint, High the raw value, Close the smoothed value.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CEaseOfMovementIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("EOMv");

    // Type code 'EOMv', the common layout, defaults.
    CEaseOfMovementIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CEaseOfMovementIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CEaseOfMovementIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 0 (own scale).
    int32_t GetScaleGroup() const override;
    // "EMV" or "Ease of Movement".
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
    // Raw values from the input's second line (0 for a day with a zero Volume, range
    // or midpoint on it or the day before, or a box that rounds to 0), averaged into
    // Close from the input's first line + period. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The median price, the moves and the average one after another: periods below 2.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

#pragma once
// Force Index 'Forc': each day's change of the Close times its Volume, smoothed
// exponentially, optionally summed into a running line. Common layout: long 0 the
// period (default 2), 2 display type, 3 moving-average length, 4 its type; flag 0
// the sum switch (default off). Result: Open the raw force, Close the plotted line.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CForceIndexIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("Forc");

    // Type code 'Forc', the common layout, defaults.
    CForceIndexIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CForceIndexIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CForceIndexIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 71 (cumulative).
    int32_t GetScaleGroup() const override;
    // "FI" or "Force Index".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 2", with the sum switch " Sum", and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Raw force from the input's second line (0 where either Close is 0), averaged
    // into Close; with the sum switch the valid lines become their running total.
    // Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The forces, the average and the sum one after another: periods below 2.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

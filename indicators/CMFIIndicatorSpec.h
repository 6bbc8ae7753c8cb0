#pragma once
// Money Flow Index 'MFIn': 100 - 100 / (1 + P / N) of the averages (factor 1/n) of
// the positive and negative money flows (typical price times Volume; a day without
// a rise of the typical price counts as negative). Common layout: long 0 the period
// (default 14), 2 display type, 3 moving-average length, 4 its type. Result: Open
// the average positive flow, High the average negative flow, Close the index.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CMFIIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("MFIn");

    // Type code 'MFIn', the common layout, defaults.
    CMFIIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CMFIIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CMFIIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 10 (bounded oscillator) below display type 4, else 0.
    int32_t GetScaleGroup() const override;
    // "MFI" or "Money Flow Index".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0 (20, mirrored at 80).
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 14" (long 0) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The index in Close from the input's first line + period: 100 when only positive
    // flow was averaged, 0 when no flow at all. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The typical price, the flows and the averages one after another: periods below 2.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

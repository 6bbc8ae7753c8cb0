#pragma once
// The Linear Regression Forecast kind 'LRFo': the least-squares line through the last
// values of a price field, read some lines beyond each window's end. Longs: 0 window
// (26, kept in 1..9999), 1 forecast offset (0, kept in 0..9999), 2 display type (1),
// 3 and 4 length (9, kept in 1..9999) and type (1) of the moving-average line, 5 price
// field (4, Close). One shift record.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CLRFIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("LRFo");

    // Type code 'LRFo', two lines, six longs, one shift {0, 0, 1}, defaults.
    CLRFIndicatorSpec();
    // The default set-up, then long 0 = window, 1 = offset, 5 = price field.
    CLRFIndicatorSpec(int32_t window, int32_t offset, int32_t priceField);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CLRFIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // The price field's scale group; 0 for the oscillator display.
    int32_t GetScaleGroup() const override;
    // "LRF" or "Linear Regression Forecast".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other type.
    int32_t GetPlottedFieldMask() const override;
    // The lines of the display type, no horizontal line.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Clamps long 0 and 3 into 1..9999 and long 1 into 0..9999; true when any changed.
    bool ValidateParams() override;
    // " 26,0 Close", the shift text in lower case, the moving-average part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The price in Open, the forecast in Close from the input's first line + window - 1
    // (windows of 1 or 2 give the price itself), then the shift and the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same, one kernel after another: what Calculate does for settings its single
    // pass does not cover (windows below 3, derived prices, bar shifts, weighted
    // display averages), and the reference its single pass is checked against.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

#pragma once
// The moving-average kind 'MovA': one line, a moving average of a chosen price field,
// optionally shifted in time and value. Calculation longs: 0 price-field code
// (default 4, Close), 1 period (default 21, kept in 1..9999), 2 moving-average type
// (default 1, simple). One shift record, no shift by default.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CMovingAverageIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("MovA");

    // Type code 'MovA', one line, three calculation longs, one shift {0, 0, 1}, defaults.
    CMovingAverageIndicatorSpec();
    // The default set-up, then long 1 = period, long 2 = type, long 0 = price field.
    CMovingAverageIndicatorSpec(int32_t period, int32_t type, int32_t priceField);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CMovingAverageIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // The scale group of the price field (100 prices, 110 Volume, 120 Open Interest).
    int32_t GetScaleGroup() const override;
    // "MA" or "Moving Average".
    BCFString GetName(bool shortName) const override;
    int32_t GetPlottedFieldMask() const override { return 16; }
    // Line 0 drawn from Close; no horizontal lines.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Clamps the period into 1..9999; true when it changed.
    bool ValidateParams() override;
    // " 21 Simple/Closes" and the shift text in lower case.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's Close in line 0's colour; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The price field into Volume, its moving average into Close, then the shift.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same, one kernel after another: what Calculate does for settings its single
    // pass does not cover (derived prices, bar shifts, periods below 2), and the
    // reference its single pass is checked against.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

#pragma once
// The data line 'Data': one price field of the series drawn as a plain line,
// optionally shifted in time or value. Calculation long 0 is the price-field code
// (default 4, Close; not checked: an unknown code draws nothing). One shift record.
// A value of exactly 0 is a gap.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CDataLineIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("Data");

    // Type code 'Data', one line, one calculation long, one shift {0, 0, 1}, defaults.
    CDataLineIndicatorSpec();
    // The default set-up, then long 0 = priceField.
    explicit CDataLineIndicatorSpec(int32_t priceField);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CDataLineIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupPrice; }
    // "Data Line", short and long alike.
    BCFString GetName(bool shortName) const override;
    int32_t GetPlottedFieldMask() const override { return -16; }
    // Line 0 drawn from Close with zeros as gaps; no horizontal lines.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // The price field's name in the line's colour, then the shift text.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's Close in the line's colour; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The price field into Close, then the shift.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The field extracted into lines cleared first, then shifted: the reference of the
    // one-pass copy, and the calculation of derived fields and shifts.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

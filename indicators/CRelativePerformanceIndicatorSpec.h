#pragma once
// Relative Performance 'RelP': 100 x the charted series' price over the comparison's,
// by default normalized to the chart at the base date (Ratio), so 100 means both moved
// alike since then. A bar without a comparison value repeats the previous one.
// Layout and parameters as ComparisonIndicatorSpec.

#include "foundation/MacTypes.h"
#include "indicators/ComparisonIndicatorSpec.h"

class CRelativePerformanceIndicatorSpec : public vexil::ComparisonIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("RelP");

    // Type code 'RelP', the comparison layout, defaults.
    CRelativePerformanceIndicatorSpec();
    // The default set-up, then the comparison's ticker, security type, price field,
    // normalization and base date.
    CRelativePerformanceIndicatorSpec(const BCFString& ticker, int32_t secType, int32_t priceField,
                                      int32_t normalization, uint32_t baseDate);
    // A member-wise copy of source (of any kind), padded to the comparison layout.
    explicit CRelativePerformanceIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 70 (around zero).
    int32_t GetScaleGroup() const override;
    // "RelPerf" or "Relative Performance".
    BCFString GetName(bool shortName) const override;
    // Line 0 drawing Close, and a new default horizontal line at 100.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // The indicator in Close over the bars both series have; reading errors other than
    // a task signal leave zeros.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same result in steps over a working series (Calculate's way for price fields
    // other than Open to Close, and the tests' reference for its one pass).
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const override;
};

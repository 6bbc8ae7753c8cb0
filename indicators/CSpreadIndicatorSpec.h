#pragma once
// Spread 'Sprd': the charted series' price minus the comparison's (by default not
// normalized). A bar without a comparison value shows the charted price.
// Layout and parameters as ComparisonIndicatorSpec.

#include "foundation/MacTypes.h"
#include "indicators/ComparisonIndicatorSpec.h"

class CSpreadIndicatorSpec : public vexil::ComparisonIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("Sprd");

    // Type code 'Sprd', the comparison layout, defaults.
    CSpreadIndicatorSpec();
    // The default set-up, then the comparison's ticker, security type, price field,
    // normalization and base date.
    CSpreadIndicatorSpec(const BCFString& ticker, int32_t secType, int32_t priceField, int32_t normalization,
                         uint32_t baseDate);
    // A member-wise copy of source (of any kind), padded to the comparison layout.
    explicit CSpreadIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 70 (around zero).
    int32_t GetScaleGroup() const override;
    // "Spread" both ways.
    BCFString GetName(bool shortName) const override;
    // Line 0 drawing Close, and a new default horizontal line at 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // The indicator in Close over the bars both series have; reading errors other than
    // a task signal leave zeros.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same result in steps over a working series (Calculate's way for price fields
    // other than Open to Close, and the tests' reference for its one pass).
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const override;
};

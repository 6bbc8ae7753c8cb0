#pragma once
// Open Interest 'OInt': the chart's own Open Interest field drawn as heavy drop lines
// from 0 in a pane of its own. It computes nothing (the result is a copy of the
// input) and has no parameters: one line record only.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class COpenInterestIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("OInt");

    // Type code 'OInt', one line record, defaults.
    COpenInterestIndicatorSpec();
    // A member-wise copy of source (of any kind), padded to one line.
    explicit COpenInterestIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupOpenInterest; }
    // "OpenInt" or "Open Interest".
    BCFString GetName(bool shortName) const override;
    // Open Interest with zero values as gaps.
    int32_t GetPlottedFieldMask() const override { return -vexil::kQuoteFieldOpenInterest; }
    // Line 0 drawn from Open Interest with zeros as gaps; no horizontal lines.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // Line hidden, drop lines shown, heavy, from 0.
    void SetDefaults() override;
    // The swatch of line 0 ("|||" while only its drop lines are drawn).
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's Open Interest alone in line 0's colour; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The input's lines copied into the reused result storage.
};

#pragma once
// TRIN (Arms Index) 'TRIN': (advancing / declining issues) / (up / down volume) of one
// market, read from its " A/D" and " VOL" market-data files, each count smoothed
// exponentially. Common layout with one text: the market (default "NYSE"), long 0
// the smoothing (default 10; 1 none), 2 display type, 3 moving-average length (9), 4
// its type; flag 0 Inverted (default 1): (up / down volume) / (advancing / declining).

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <functional>

namespace vexil {
class KeptColumn;
}

class CTRINIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("TRIN");

    // Type code 'TRIN', the common layout with one text, defaults.
    CTRINIndicatorSpec();
    // The default set-up, then the market and the smoothing.
    CTRINIndicatorSpec(const BCFString& market, int32_t smoothing);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CTRINIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 30 (ratio).
    int32_t GetScaleGroup() const override;
    // "TRIN" or "TRIN (Arms Index)".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999, the first one out of range only; true when it changed.
    bool ValidateParams() override;
    // " NYSE Inverted 10" (the smoothing when above 1) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The market's " A/D" and " VOL" tickers, security type 7.
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override;
    // The index in Close on the chart's dates that both market files have (a bar with
    // a zero count, or a ratio that rounds to 0, stays 0); then the display type. A
    // missing file or other reading error leaves zeros; task signals pass on.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The index over the issues' dates that both files have, in one pass over each.
    void DeriveInOnePass(const BCFString& issuesTicker, const BCFString& volumesTicker, int16_t periodicity,
                         vexil::KeptColumn& column) const;
};

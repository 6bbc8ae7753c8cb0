#pragma once
// Put/Call Ratio 'PutC': the exponential average of the put figure (Open) over that
// of the call figure (High) of the market-data series "PUT/CALL", on the chart's
// dates. Common layout: long 0 the period (default 1), 2 display type, 3
// moving-average length, 4 its type.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <functional>

class COEXPutCallRatioIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("PutC");

    // Type code 'PutC', the common layout, defaults.
    COEXPutCallRatioIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit COEXPutCallRatioIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit COEXPutCallRatioIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 30 (ratio) below display type 4, else 0.
    int32_t GetScaleGroup() const override;
    // "P/C" or "Put/Call Ratio".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines (horizontal line 0 is not drawn).
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 14" (long 0) and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Calls back once with the "PUT/CALL" ticker of type 7 (Market Data).
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override;
    // The ratio in Close on the dates both series have (0 where the averaged call
    // figure is 0); a missing "PUT/CALL" file leaves zeros. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
};

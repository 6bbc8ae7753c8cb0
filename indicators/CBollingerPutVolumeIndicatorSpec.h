#pragma once
// Bollinger Put Volume Indicator 'BPVI': each day's put volume (Open of the
// market-data series "PUT/CALL") over its simple average, on the chart's dates.
// Common layout: long 0 the period (default 10), 2 display type, 3 moving-average
// length, 4 its type.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <functional>

class CBollingerPutVolumeIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("BPVI");

    // Type code 'BPVI', the common layout, defaults.
    CBollingerPutVolumeIndicatorSpec();
    // The default set-up, then long 0 = period.
    explicit CBollingerPutVolumeIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CBollingerPutVolumeIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 30 (ratio) below display type 4, else 0.
    int32_t GetScaleGroup() const override;
    // "Bol PVI" or "Bollinger Put Volume Indicator".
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
    // The ratio in Close on the dates both series have (0 for a day with a zero put
    // volume, which the average leaves out); a missing "PUT/CALL" file leaves zeros.
    // Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
};

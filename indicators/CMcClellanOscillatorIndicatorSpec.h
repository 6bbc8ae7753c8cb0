#pragma once
// McClellan Oscillator 'McOs': two exponential averages of the net advances
// (advancing minus declining issues: Open minus High of the market-data series
// "<market> A/D") and their difference; with the summation switch the running total
// of that difference from 1000. Laid over the chart's dates. Common layout with one
// text: text 0 the market (default "NYSE"), long 0 the first length (default 19),
// 1 the second (default 39), 2 display type, 3 moving-average length, 4 its type;
// flag 0 the summation switch (default on).

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <functional>

class CMcClellanOscillatorIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("McOs");

    // Type code 'McOs', the common layout with one text, defaults.
    CMcClellanOscillatorIndicatorSpec();
    // The default set-up, then text 0 = market, long 0 = first and long 1 = second.
    CMcClellanOscillatorIndicatorSpec(const BCFString& market, int32_t first, int32_t second);
    // A member-wise copy of source (of any kind), padded to the common layout.
    explicit CMcClellanOscillatorIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 71 (cumulative) below display type 4, else 0.
    int32_t GetScaleGroup() const override;
    // "McOsc" or "McClellan Oscillator".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other.
    int32_t GetPlottedFieldMask() const override;
    // The display type's lines with horizontal line 0 (for display type 1 at 1000 with
    // the summation switch, else at 0).
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " NYSE 19,39 Sum" in the main line's colour and the display-type part.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Calls back once with the "<market> A/D" ticker of type 7 (Market Data).
    void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const override;
    // The oscillator (or summation index, 1000 on the line before the first
    // oscillator value) in Close on the chart's dates the breadth series has; a
    // missing breadth file leaves zeros. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
};

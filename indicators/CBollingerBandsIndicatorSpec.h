#pragma once
// The Bollinger Bands kind 'BBnd': a moving average of a price field with bands a
// number of standard deviations above and below, or the price's position within the
// bands (%B). Longs: 0 display (1 bands, 2 bands and middle line, 3 %B; default 2),
// 1 period (20, kept in 1..9999), 2 moving-average type of the middle line (1),
// 3 price field (4, Close). Price 0: band width in standard deviations (2.0). One
// shift record.

#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CBollingerBandsIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("BBnd");

    // Type code 'BBnd', two lines, four longs, one price, one shift {0, 0, 1}, defaults.
    CBollingerBandsIndicatorSpec();
    // The default set-up, then long 1 = period, price 0 = bandWidth, long 0 = 3 with
    // percentB, else 2.
    CBollingerBandsIndicatorSpec(int32_t period, BPrice bandWidth, bool percentB);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CBollingerBandsIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 0 for %B, else the scale group of the price field.
    int32_t GetScaleGroup() const override;
    // "BBands" or "Bollinger Bands".
    BCFString GetName(bool shortName) const override;
    // Display 1: 12 (High, Low); 2: 28 (and Close); 3: 32 (Volume); others 0.
    int32_t GetPlottedFieldMask() const override;
    // Line 1 for each band (or %B), line 0 for the middle line; no horizontal lines.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Clamps the period into 1..9999; true when it changed.
    bool ValidateParams() override;
    // [" %B "] " 20 : 2 Simple/Closes" and the shift text.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // "MA:" middle " ", "UB:" upper " LB:" lower, or "%B:" value, by display;
    // empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Open the standard deviation, High and Low the bands, Close the middle line,
    // Volume %B (display 3; 0 for a zero band height), Open Interest the price; valid
    // from the input's first line + period - 1, then shifted.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same, one kernel after another: what Calculate does for settings its single
    // pass does not cover (other averages, derived prices, bar shifts, periods below
    // 2), and the reference its single pass is checked against.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

#pragma once
// The MACD kind 'MACD': a short minus a long moving average of a price field, with
// the signal line and histogram of the display types. Longs: 0 long length (26),
// 1 short length (12), 2 display type (4, histogram), 3 signal length (9), 4 type of
// all three averages (2, exponential), 5 price field (4, Close).

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CMACDIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("MACD");

    // Type code 'MACD', the common layout with six longs, defaults.
    CMACDIndicatorSpec();
    // The default set-up, then long 0 = longLength, 1 = shortLength, 3 = signalLength.
    CMACDIndicatorSpec(int32_t longLength, int32_t shortLength, int32_t signalLength);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CMACDIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupAroundZero; }
    // "MACD", short and long alike.
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other type.
    int32_t GetPlottedFieldMask() const override;
    // The lines of the display type and the horizontal line (at 0 for the histogram).
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Longs 0, 1 and 3 into 1..9999; true when any changed.
    bool ValidateParams() override;
    // " 26,12" and the moving-average part of the display type.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Price in Open, long average in High, short in Low, their difference in Close
    // from the input's first line + max(long, short) - 1; then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // With exponential or smoothed averages: both averages, the MACD, its signal and
    // the histogram in one pass over output's extracted prices, with the values and
    // ranges of the separate passes. False (output untouched) for other settings.
    bool CalculateInOnePass(CIndicatorData& output) const;
};

#pragma once
// The Directional Movement kind 'ADXR': the directional indicators +DI and -DI, the
// directional index DX, its average ADX and the rating ADXR, any of them shown. Longs:
// 0 period of the indicators (14), 1 ADX period (14), 2 ADXR period (14), all kept in
// 1..9999; 3 lines shown, one bit each (1 +DI, 2 -DI, 4 DX, 8 ADX, 16 ADXR; default 3).
// Line k draws field bit k x 2 (Open, High, Low, Close, Volume).

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CDirectionalMovementIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("ADXR");

    // Type code 'ADXR', five lines, four longs, defaults.
    CDirectionalMovementIndicatorSpec();
    // The default set-up, then longs 0..3.
    CDirectionalMovementIndicatorSpec(int32_t period, int32_t adxPeriod, int32_t adxrPeriod, int32_t shownLines);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CDirectionalMovementIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupBoundedOscillator; }
    // "DM" or "Directional Movement".
    BCFString GetName(bool shortName) const override;
    // The shown bits times 2.
    int32_t GetPlottedFieldMask() const override;
    // One drawn line per shown bit, in bit order; no horizontal line.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Clamps longs 0, 1 and 2 into 1..9999; true when any changed. Long 3 is kept.
    bool ValidateParams() override;
    // " +DI 14 -DI 14" ...: each shown line's label and period in its colour.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // " " and the value of each shown line in its colour; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // +DI, -DI from the input's first line + period; DX (0 where +DI + -DI rounds to
    // 0), ADX and ADXR narrow the shared valid range when shown.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The indicators first, then ADX over them and ADXR over ADX, into cleared lines:
    // the reference of the one-pass calculation, and the calculation of periods it
    // does not cover.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

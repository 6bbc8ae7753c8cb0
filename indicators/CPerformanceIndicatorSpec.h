#pragma once
// The Performance kind 'Perf': how far each Close lies from the Close of an anchor
// date, in percent or in points. Longs: 0 unit (1 percent, 2 points; default 1),
// 1 unused, 2 display type (1), 3 and 4 length (9, kept in 1..9999) and type (1) of
// the moving-average line. Calculation date 0: the anchor (default 1999-12-31).

#include "foundation/BDate.h"
#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CPerformanceIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("Perf");

    // Type code 'Perf', two lines, one horizontal line, five longs, one date, defaults.
    CPerformanceIndicatorSpec();
    // The default set-up, then long 0 = unit and date 0 = anchor.
    CPerformanceIndicatorSpec(BDate anchor, int32_t unit);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CPerformanceIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupOwn; }
    // "Perf" or "Performance".
    BCFString GetName(bool shortName) const override;
    // 16, 48 or 64 by display type; 0 for any other type.
    int32_t GetPlottedFieldMask() const override;
    // The lines of the display type and the horizontal line (at 0 for the oscillator).
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    void SetDefaults() override;
    // Clamps long 3 into 1..9999; true when it changed.
    bool ValidateParams() override;
    // " % 12/31/99" ("Pts" for unit 2) and the moving-average part of the display type.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The display type's values of the bar; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The change from the anchor line's Close (the first line on or after the anchor
    // date, kept within the valid range) into Close; all zeros when that Close is
    // missing or would be divided by. Then the display type.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The same into lines cleared first: the reference of the one-pass calculation.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

#pragma once
// What Bull Power and Bear Power share: each bar's High (Bull) or Low (Bear) minus
// the exponential moving average of the Close, drawn with drop lines to 0. One line,
// one calculation long: the period (default 13, kept in 1..9999). The two kinds
// differ only in the row their PowerKind gives.

#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <cstdint>

namespace vexil {

class PowerIndicatorSpec : public CIndicatorSpec
{
public:
    int32_t GetScaleGroup() const override { return kScaleGroupAroundZero; }
    // "BP" (short) or the kind's long name.
    BCFString GetName(bool shortName) const override;
    int32_t GetPlottedFieldMask() const override { return 16; }
    // The line drawn from Close and a grey horizontal line at 0, made afresh.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // The kind's colours, drop lines shown, period 13.
    void SetDefaults() override;
    // Clamps the period into 1..9999; true when it changed.
    bool ValidateParams() override;
    // " " and the period in the line's colour.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's Close in the line's colour; empty outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The average in Open, the power in Close (a bar without the measured price takes
    // its Close), valid from the input's first line + period - 1; 0 is a reading.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The same, one kernel after another: what Calculate does for periods below 2, and
    // the reference its single pass is checked against.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;

protected:
    // The row of one kind.
    struct PowerKind
    {
        int32_t typeCode;
        const char* longName;
        int16_t measuredField;   // kQuoteFieldHigh or kQuoteFieldLow
        BRGBAColorRec dark;
        BRGBAColorRec light;
    };

    PowerIndicatorSpec() = default;
    // A member-wise copy of source with the lists this kind indexes padded.
    explicit PowerIndicatorSpec(const CIndicatorSpec& source);
    // Type code, one line, one long, then SetDefaults; the derived default
    // constructors call it once their row is reachable.
    void SetUp();
    virtual const PowerKind& GetKind() const = 0;
};

} // namespace vexil

#pragma once
// Market Facilitation Index 'WMFI': 1,000,000 x (High - Low) / Volume per bar, and
// each bar's class against the bar before (1 "Green": volume and index higher, 2
// "Fade": both lower, 3 "Fake": volume lower and index higher, 4 "Squat": volume
// higher and index lower). Four line records, one per class, drawn as drop lines.

#include "foundation/MacTypes.h"
#include "indicators/engine/CIndicatorSpec.h"

class CWMFIIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("WMFI");

    // Type code 'WMFI', four lines, defaults.
    CWMFIIndicatorSpec();
    // A member-wise copy of source (of any kind), padded to four lines.
    explicit CWMFIIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    // 0 (own scale).
    int32_t GetScaleGroup() const override;
    // "WMFI" or "Market Facilitation Index".
    BCFString GetName(bool shortName) const override;
    // -30: Open, High, Low and Close with zero values as gaps.
    int32_t GetPlottedFieldMask() const override;
    // Lines 0 to 3 drawing -2, -4, -8 and -16.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // The class colours; drop lines only, heavy.
    void SetDefaults() override;
    // " Green Fade Fake Squat", each word in its class's colour.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's index (Open Interest) in its class's colour, the text colour when it has
    // none; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // The index in Open Interest where High and Low are non-zero and Volume is above
    // 9; from the input's first line + 1 the class code in Volume and the index again
    // in the class's field. The input's zero-is-missing flag is kept.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;

private:
    // The indexes first, then the classes, into lines cleared first: the reference of
    // the one-pass calculation.
    CIndicatorData CalculateInSteps(const CIndicatorData& input, BMPTask* task) const;
};

#pragma once
// The Binary Wave 'BWav': the position a trading system (a 'VXLs' document in
// the "Trading Systems" folder) holds at every bar, in Close: 1 long, -1 short,
// 0 flat. Its parameters are the system's inputs (the shared layout of
// TradingSystemKindSupport.h): display text 0 the system's name, calculation
// long 0 the revision, calculation prices 0..4 the input values, document long
// 0 the input count, document texts 0..4 the input names.

#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "foundation/StHandle.h"
#include "indicators/engine/CIndicatorSpec.h"

class CBinaryWaveIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("BWav");

    // Type code 'BWav', folder selector 2, one line, the shared layout, defaults.
    CBinaryWaveIndicatorSpec();
    // The default set-up; the document alias (copied; null keeps none) becomes the
    // reference, its inputs are read, then the first count (at most five) input
    // values are set from values.
    CBinaryWaveIndicatorSpec(const StHandle& alias, int32_t count, const BPrice* values);
    // A member-wise copy of source, lists padded to this kind's layout.
    explicit CBinaryWaveIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    bool UsesDocumentFile() const override { return true; }
    // With a reference, the name becomes the referenced file's name.
    void RefreshFromFile() override;
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupBinaryWave; }
    // The system's name; "Trading System Not Found" / "Trading System File Not
    // Found" while there is none.
    BCFString GetName(bool shortName) const override;
    int32_t GetPlottedFieldMask() const override { return 16; }
    // Line 0 on Close and one grey horizontal line at 0.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // Purple drop lines of width 2 (the line itself hidden), no inputs, values 0.
    void SetDefaults() override;
    // " 14  2.5" in line 0's colour, or line 0's swatch without inputs.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The bar's Close in line 0's colour.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Re-reads the document's inputs (the chart's values kept), runs the system's
    // rules and marks each bar of the signals' range with the position's sign. A
    // document that cannot be read leaves zeros; task signals pass to the caller.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The base's take-over plus the name, reference and input values Calculate
    // found in the document.
    void ApplyCalculatedValues(const CIndicatorSpec& calculated) override;

    // Re-reads the document's name and inputs (see LoadTradingSystemInputs).
    void LoadSystemInputs(bool keepValues);
    // Adds 1 to the revision so that the indicator recalculates.
    void BumpRevision();
    // Input values 0, 1, ... from values (at most five).
    void SetInputValues(const BVector<BPrice>& values);
};

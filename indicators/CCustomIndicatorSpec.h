#pragma once
// The custom-indicator kind 'CstI', and the general formula runner of the
// system: a formula (calculation text 0) evaluated over the input, with up to
// five output lines. The last output line always lands in Volume and is drawn by
// line 0; output k of n lands in quote field 32 >> (n - 1 - k).
// Lists: five lines; display texts 0 the document name, 1 unused; five
// calculation prices (the formula's input values, statement order); eleven
// calculation texts (0 the formula); document data longs 0 the input count and
// 1 the output-line count (both 0..5); document data texts 0..4 the input
// names, 5 + i the name of line i.

#include "foundation/Handles.h"
#include "foundation/MacTypes.h"
#include "formula/CCustomIndicatorEvalDataArrayRec.h"
#include "formula/PreparedFormulaCache.h"
#include "indicators/engine/CIndicatorSpec.h"

class CCustomIndicatorEvalResultRec;

class CCustomIndicatorSpec : public CIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("CstI");
    // Most inputs and output lines a custom indicator keeps.
    static constexpr int32_t kMaxLines = 5;

    // Type code 'CstI', folder selector 1, the lists above empty or zero, defaults.
    CCustomIndicatorSpec();
    // The default set-up, then the document of alias (null: found by name, which
    // is then empty) is loaded through the installed document loader; then
    // inputCount (clamped into 0..5; 0 when inputValues is null) inputs take the
    // given values. A document that cannot be read leaves the defaults.
    CCustomIndicatorSpec(Handle alias, int32_t inputCount, const BPrice* inputValues);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter
    // than this kind indexes get default entries appended.
    explicit CCustomIndicatorSpec(const CIndicatorSpec& source);

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }
    bool UsesDocumentFile() const override { return true; }
    // Takes the document's name and formula again (and its reference when this
    // spec had none); lines, colours and input values stay. Failures change nothing.
    void RefreshFromFile() override;
    // The document name (both lengths); "Custom Indicator Not Found" (short) or
    // "Custom Indicator File Not Found" (long) while it is empty.
    BCFString GetName(bool shortName) const override;
    // By the output-line count: 2 → 48, 3 → 56, 4 → 60, 5 → 62, else 32.
    int32_t GetPlottedFieldMask() const override;
    // Lines n - 1 down to 0, line i drawing quote field 32 >> i; no horizontal lines.
    CIndicatorPlotLinesRec GetDefaultHorzLines() const override;
    // The five line colours, input and output counts 0, input values 0.
    void SetDefaults() override;
    // Empty without output lines; else the input values (" 14  2.5") in the colour
    // of the first output's line, or that line's swatch when there are no inputs.
    BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const override;
    // The plotted values of the bar from the first output line to the last, each in
    // its line's colour, separated by two blanks; empty for a bar outside the result.
    BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                              const CChartDualRGBARec& textColors, int16_t decimals) const override;
    // Runs the formula with the spec's input values, then takes over the formula's
    // inputs (names, values after the override) and output-line names. A formula
    // error is not reported: outputs made before it are kept, the rest is 0. Task
    // signals pass to the caller.
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task) override;
    // The base's take-over plus the input values, which Calculate sets together
    // with the input count and names.
    void ApplyCalculatedValues(const CIndicatorSpec& calculated) override;
    // Calculate's work without the output series: the values of the formula line
    // that Calculate puts in Volume (the last of the first five), first and last
    // cut to the bars where Calculate's Volume holds them (elsewhere Volume is 0);
    // no values (null) when Volume would be 0 throughout. A value past the values
    // held is 0. Spares a caller that reads one line (a scan) writing whole quote
    // lines for every output.
    CCustomIndicatorEvalDataArrayRec CalculateVolumeValues(const CIndicatorData& input, BMPTask* task);

    // Runs the formula over input into result (which the caller creates fresh) with
    // the first inputCount (clamped into 0..5) input values; returns the output
    // series holding the first five output lines. The spec is not changed.
    CIndicatorData Evaluate(CCustomIndicatorEvalResultRec& result, const CIndicatorData& input, BMPTask* task,
                            int32_t inputCount) const;
    // Test-runs the formula with its own constant values over the sample series.
    // checkReferences off only collects the documents named, never opening them.
    // Returns the error code (0 none); a non-zero code stores its first and last
    // position through the pointers given.
    int32_t CheckFormula(int32_t* errorStart, int32_t* errorEnd, bool checkReferences) const;

    // The formula (calculation text 0).
    BCFString GetFormulaText() const;
    void SetFormulaText(const BCFString& formula);
    // The document name (display text 0).
    BCFString GetDocumentName() const;
    void SetDocumentName(const BCFString& name);
    // A renamed document: its name becomes newName, and the lines that took the old
    // name for want of one of their own take the new one (an evaluation names them
    // so again).
    void RenameDocument(const BCFString& newName);
    // Document data long 0 and long 1, clamped into 0..5.
    int32_t GetInputCount() const;
    int32_t GetOutputLineCount() const;
    // The formula as last prepared, carried from one spec to the next one made
    // afresh for the same formula (a rule run ticker after ticker); a spec whose
    // formula or values differ prepares its own.
    const vexil::PreparedFormulaCache& GetPreparedFormula() const { return mPrepared; }
    void SetPreparedFormula(const vexil::PreparedFormulaCache& prepared) { mPrepared = prepared; }

private:
    // Runs the formula with the spec's input values inside this document's
    // evaluation, then takes over its inputs and output-line names (Calculate).
    void EvaluateAndTakeOver(CCustomIndicatorEvalResultRec& result, const CIndicatorData& input, BMPTask* task);
    // Runs the formula into result without the output series.
    void EvaluateLines(CCustomIndicatorEvalResultRec& result, const CIndicatorData& input, BMPTask* task,
                       int32_t inputCount) const;

    // The formula as last prepared, so recalculating over ticker after ticker does
    // not read the text again each time.
    mutable vexil::PreparedFormulaCache mPrepared;
};

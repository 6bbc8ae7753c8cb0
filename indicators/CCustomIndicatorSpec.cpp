#include "indicators/CCustomIndicatorSpec.h"

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaDocuments.h"
#include "formula/FormulaEvaluation.h"
#include "formula/PreparedFormula.h"
#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/CustomIndicatorDocuments.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>
#include <optional>

namespace {

// Five lines use up the quote fields from Volume (32) down to Open (2); FieldOfLine has no field
// for a sixth.
constexpr int32_t kMax = CCustomIndicatorSpec::kMaxLines;

enum : int32_t
{
    kDisplayTextCount = 2,
    kCalcTextCount = 11,
    kDocLongInputs = 0,
    kDocLongOutputs = 1,
    kDocLongCount = 2,
    kDocTextLineNames = 5,   // text 5 + i names line i
    // Texts 0 to 4 name the inputs, texts 5 to 9 the lines.
    kDocTextCount = 10,
};

void PadTexts(BVector<BCFString>& texts, int32_t count)
{
    // Only appends, so texts already held keep their place.
    while (texts.GetCount() < count)
        texts.push_back(BCFString());
}

// Sets up every list this kind indexes, keeping entries already there; the
// counts of a stored specification come from outside and may be short.
void EnsureCustomIndicatorLayout(CCustomIndicatorSpec& spec)
{
    vexil::EnsureKindLayout(spec, kMax, 0, 0);
    vexil::EnsureCalcPricesAndDates(spec, kMax, 0);
    PadTexts(spec.displayParams.texts, kDisplayTextCount);
    PadTexts(spec.calcParams.texts, kCalcTextCount);
    while (spec.docData.longs.GetCount() < kDocLongCount)
        spec.docData.longs.push_back(0);
    PadTexts(spec.docData.texts, kDocTextCount);
}

// The quote field that output k of n lands in, and that line n - 1 - k draws.
int16_t FieldOfLine(int32_t line) { return int16_t(vexil::kQuoteFieldVolume >> line); }

// Output k of the formula's first five into its field of output.
void CopyOutputLines(const CCustomIndicatorEvalResultRec& result, CIndicatorData& output, BMPTask* task)
{
    const int32_t n = int32_t(std::min(result.outputSeries.size(), size_t(kMax)));
    for (int32_t k = 0; k < n; ++k)
        CopyField(result.outputSeries[size_t(k)], output, vexil::kQuoteFieldClose, FieldOfLine(n - 1 - k), task,
                  true);
}

} // namespace

CCustomIndicatorSpec::CCustomIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    identity.folderSelector = vexil::kFolderCustomIndicator;
    EnsureCustomIndicatorLayout(*this);
    SetDefaults();
}

CCustomIndicatorSpec::CCustomIndicatorSpec(Handle alias, int32_t inputCount, const BPrice* inputValues)
    : CCustomIndicatorSpec()
{
    // The delegated constructor has already set the defaults, so whatever the file supplies goes
    // over them.
    vexil::ReadIndicatorFile(alias, *this);
    // A loaded stored specification may hold fewer entries than we index.
    EnsureCustomIndicatorLayout(*this);
    // A null array counts as no inputs, whatever inputCount says, and 7 becomes 5. The array must
    // hold at least the clamped number of values. The count replaces the one read from the file,
    // so with 0 the formula runs on its own input values.
    const int32_t count = inputValues != nullptr ? std::clamp(inputCount, 0, kMax) : 0;
    docData.longs[kDocLongInputs] = count;
    for (int32_t i = 0; i < count; ++i)
        calcParams.prices[i] = inputValues[i];
}

CCustomIndicatorSpec::CCustomIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    EnsureCustomIndicatorLayout(*this);
}

std::shared_ptr<CIndicatorSpec> CCustomIndicatorSpec::Clone() const
{
    return std::make_shared<CCustomIndicatorSpec>(*this);
}

void CCustomIndicatorSpec::RefreshFromFile() { vexil::RefreshIndicatorSpec(*this); }

BCFString CCustomIndicatorSpec::GetName(bool shortName) const
{
    // An empty document name stands for a file that was not found. EvaluateAndTakeOver and
    // RenameDocument also use this result as the name of unnamed output lines.
    const BCFString name = GetDocumentName();
    if (name.GetLength() > 0)
        return name;
    return LocalizedString(vexil::kIndicatorsTable,
                           shortName ? "Custom Indicator Not Found" : "Custom Indicator File Not Found");
}

int32_t CCustomIndicatorSpec::GetPlottedFieldMask() const
{
    // The sum of FieldOfLine over the lines in use: three lines give 32 + 16 + 8 = 56. A count of
    // 0 answers like one line, so the mask always holds Volume. The two functions have to change
    // together.
    switch (GetOutputLineCount()) {
    case 2: return 48;
    case 3: return 56;
    case 4: return 60;
    case 5: return 62;
    default: return 32;
    }
}

CIndicatorPlotLinesRec CCustomIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    // Counting down adds the formula's first output first. With no output lines the plot stays
    // empty.
    for (int32_t i = GetOutputLineCount() - 1; i >= 0; --i)
        plot.AddLine(lines[i], FieldOfLine(i));
    return plot;
}

void CCustomIndicatorSpec::SetDefaults()
{
    struct LineColors
    {
        BRGBAColorRec dark;
        BRGBAColorRec light;
    };
    static constexpr LineColors kColors[kMax] = {
        {{0.8f, 0.8f, 0.0f, 1.0f}, {0.5f, 0.3f, 0.0f, 1.0f}},
        {{0.0f, 0.8f, 0.8f, 1.0f}, {0.0f, 0.3f, 0.5f, 1.0f}},
        {{0.8f, 0.0f, 0.8f, 1.0f}, {0.5f, 0.0f, 0.3f, 1.0f}},
        {{0.8f, 0.8f, 0.8f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f}},
        {{0.2f, 0.5f, 0.7f, 1.0f}, {0.5f, 0.3f, 0.0f, 1.0f}},
    };
    for (int32_t i = 0; i < kMax; ++i)
        vexil::SetLineAndDropColors(lines[i], kColors[i].dark, kColors[i].light);
    // Zero counts mark the formula as not yet evaluated, and the zeroed input values below are
    // then not passed to it. The formula text and the document name are left untouched.
    docData.longs[kDocLongInputs] = 0;
    docData.longs[kDocLongOutputs] = 0;
    for (int32_t i = 0; i < kMax; ++i)
        calcParams.prices[i] = BPrice();
}

BColorString CCustomIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    const int32_t n = GetOutputLineCount();
    if (n == 0)
        return BColorString();
    const int32_t inputs = GetInputCount();
    // Without inputs there are no values to list, only the separator. Line n - 1 is the formula's
    // first output, and its colour is used for the whole text.
    if (inputs == 0)
        return MakeSeparatorText(*this, n - 1, background);
    BCFString text(" ");
    for (int32_t i = 0; i < inputs; ++i) {
        if (i > 0)
            text = text + BCFString("  ");
        text = text + calcParams.prices[i].Format(BPrice::kFloat, true, false);
    }
    return BColorString(text, GetLineColorAt(*this, n - 1, background));
}

BColorString CCustomIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                int16_t decimals) const
{
    BColorString text;
    if (bar < 0 || bar >= result.GetCount())
        return text;
    const CQuoteLineRec& line = result.series[bar];
    const int32_t mask = GetPlottedFieldMask();
    // Open down to Close: the first output line's value comes first.
    for (int32_t i = kMax - 1; i >= 1; --i) {
        const int16_t field = FieldOfLine(i);
        if ((mask & field) != 0)
            text.AppendColored(line.GetField(field).Format(decimals, true, false) + BCFString("  "),
                               GetLineColorAt(*this, i, background));
    }
    // Needs no mask test, since each mask includes Volume; being last, it takes no trailing
    // spaces.
    text.AppendColored(line.volume.Format(decimals, true, false), GetLineColorAt(*this, 0, background));
    return text;
}

CIndicatorData CCustomIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    CCustomIndicatorEvalResultRec result(uint8_t(0));
    // Comes with a side effect on this specification: the counts and names are those of the
    // formula just run, so the mask and lines asked for afterwards match the output.
    EvaluateAndTakeOver(result, input, task);
    CIndicatorData output = MakeOutputSeries(input);
    CopyOutputLines(result, output, task);
    return output;
}

CCustomIndicatorEvalDataArrayRec CCustomIndicatorSpec::CalculateVolumeValues(const CIndicatorData& input,
                                                                             BMPTask* task)
{
    CCustomIndicatorEvalResultRec result(uint8_t(0));
    // Asks for bare values in place of full output series; both kinds of answer are handled below,
    // and both yield the formula's last output, the one Calculate puts in Volume.
    result.valuesOnly = 1;
    EvaluateAndTakeOver(result, input, task);
    // The answer when there is nothing to give: a null value list and a last line of -1, so
    // callers have to test for it before reading values.
    CCustomIndicatorEvalDataArrayRec none;
    none.values = nullptr;
    none.last = -1;
    // A formula evaluated from its text still answers with output series.
    if (!result.outputSeries.empty()) {
        const size_t n = std::min(result.outputSeries.size(), size_t(kMax));
        // The range Calculate's copies leave: each copy narrows the output's range
        // to the line copied, so a line is kept only where every line before it is
        // valid.
        CIndicatorData kept = input;
        kept.ClampRange();
        // Stops short of the last output, whose own range is joined in further down. An output of
        // another shape does not narrow the range.
        for (size_t k = 0; k + 1 < n; ++k)
            if (IsSameShape(result.outputSeries[k], kept))
                kept.IntersectRange(result.outputSeries[k]);
        const CIndicatorData& line = result.outputSeries[n - 1];
        if (!IsSameShape(line, kept))
            return none;
        CCustomIndicatorEvalDataArrayRec values;
        // Every line's value is taken, also those outside the valid range, so that an index into
        // the values stays a bar number.
        for (const CQuoteLineRec& made : line.series.GetLines().items)
            values.values->items.push_back(made.close);
        values.first = std::max({line.first, kept.first, 0});
        values.last = std::min({line.last, kept.last, line.GetCount() - 1});
        return values;
    }
    const size_t n = std::min(result.outputValues.size(), size_t(kMax));
    if (n == 0)
        return none;
    // A plan's output values always span the input's lines, so every earlier
    // line narrows the range, as Calculate's copies do.
    int32_t first = std::max(input.first, 0);
    int32_t last = std::min(input.last, input.GetCount() - 1);
    // If the input spans 0 to 99, output 0 starts at 9 and the last output at 4, the loop raises
    // first to 9 and the values returned start at 9, although the last output has earlier ones.
    for (size_t k = 0; k + 1 < n; ++k) {
        first = std::max(first, result.outputValues[k].first);
        last = std::min(last, result.outputValues[k].last);
    }
    // Moved out only after the earlier outputs' ranges have been read; result is local and not
    // used again.
    CCustomIndicatorEvalDataArrayRec values = std::move(result.outputValues[n - 1]);
    values.first = std::max(values.first, first);
    values.last = std::min(values.last, last);
    return values;
}

void CCustomIndicatorSpec::EvaluateAndTakeOver(CCustomIndicatorEvalResultRec& result, const CIndicatorData& input,
                                               BMPTask* task)
{
    {
        // Nested document evaluations see this document on the chain, so a
        // formula that comes back to it is refused instead of running forever.
        std::optional<vexil::ScopedDocumentEvaluation> running;
        const BCFString name = vexil::CustomIndicatorReferenceName(GetDocumentName());
        // A document without a name cannot be referred to, so it is not put on the chain. The
        // enclosing block takes the document off again before the results are stored.
        if (name.GetLength() > 0)
            running.emplace(CCustomIndicatorFileRefRec{vexil::kFormulaRefCustomIndicator, name});
        // The input count is read here, before the lines below replace it with the number of
        // inputs the formula reported.
        EvaluateLines(result, input, task, GetInputCount());
    }

    // A failed evaluation can hold more than five of each; the lists keep five.
    const int32_t constants = std::min(result.constantNames.GetCount(), kMax);
    // The values used in this run are stored along with the names, so the next calculation passes
    // the same ones back by position.
    docData.longs[kDocLongInputs] = constants;
    for (int32_t i = 0; i < constants; ++i) {
        docData.texts[i] = result.constantNames[i];
        calcParams.prices[i] = result.constantValues[i];
    }
    const int32_t n = std::min(result.outputNames.GetCount(), kMax);
    docData.longs[kDocLongOutputs] = n;
    for (int32_t k = 0; k < n; ++k) {
        const BCFString& name = result.outputNames[k];
        // Reversed to match the lines: with three outputs, output 0 names text 7 and output 2
        // names text 5. An unnamed output takes the document's name. Texts beyond the count keep
        // their old contents and are not in use.
        docData.texts[kDocTextLineNames + n - 1 - k] = name.GetLength() > 0 ? name : GetName(false);
    }
}

void CCustomIndicatorSpec::ApplyCalculatedValues(const CIndicatorSpec& calculated)
{
    // Without the values, an input the formula just gained would be counted but
    // hold 0, and the next calculation would override the formula's value with it.
    CIndicatorSpec::ApplyCalculatedValues(calculated);
    calcParams.prices = calculated.calcParams.prices;
}

CIndicatorData CCustomIndicatorSpec::Evaluate(CCustomIndicatorEvalResultRec& result, const CIndicatorData& input,
                                              BMPTask* task, int32_t inputCount) const
{
    // The caller chooses how many stored input values apply and reads errors and names from
    // result; this specification's counts, names and values stay as they are.
    EvaluateLines(result, input, task, inputCount);
    CIndicatorData output = MakeOutputSeries(input);
    CopyOutputLines(result, output, task);
    return output;
}

void CCustomIndicatorSpec::EvaluateLines(CCustomIndicatorEvalResultRec& result, const CIndicatorData& input,
                                         BMPTask* task, int32_t inputCount) const
{
    BVector<BPrice> parameters(uint8_t(1));
    // Values are matched to the formula's inputs by position. The count is held to the values
    // present, and 0 passes an empty list.
    const int32_t count = std::clamp(inputCount, 0, std::min(kMax, calcParams.prices.GetCount()));
    for (int32_t i = 0; i < count; ++i)
        parameters.push_back(calcParams.prices[i]);
    // Collecting references works from the formula text directly; an ordinary run goes through the
    // prepared formula.
    if (result.collectReferences) {
        EvaluateFormula(input, result, GetFormulaText(), &parameters, task);
    } else {
        // Has to be a named object: a temporary would end before Evaluate runs.
        const vexil::ScopedFormulaEvaluation evaluation;
        // SetFormulaText does not touch mPrepared; the current text and values are handed to Get
        // on each call instead.
        mPrepared.Get(GetFormulaText(), &parameters)->Evaluate(input, result, task);
    }
}

int32_t CCustomIndicatorSpec::CheckFormula(int32_t* errorStart, int32_t* errorEnd, bool checkReferences) const
{
    CCustomIndicatorEvalResultRec result(uint8_t(checkReferences ? 0 : 1));
    // Runs on the sample quotes with no stored input values, so the check depends on the formula
    // and not on the settings of this instance.
    Evaluate(result, GetSampleQuoteSeries(), nullptr, 0);
    // The error positions are written only on failure and either pointer may be null; callers must
    // not read them when 0 is returned.
    if (result.errorCode != 0) {
        if (errorStart != nullptr)
            *errorStart = result.errorStart;
        if (errorEnd != nullptr)
            *errorEnd = result.errorEnd;
    }
    return result.errorCode;
}

BCFString CCustomIndicatorSpec::GetFormulaText() const
{
    return calcParams.texts.GetCount() > 0 ? calcParams.texts[0] : BCFString();
}

// Relies on text 0 being there, which the layout step in the constructors provides.
void CCustomIndicatorSpec::SetFormulaText(const BCFString& formula) { calcParams.texts[0] = formula; }

BCFString CCustomIndicatorSpec::GetDocumentName() const
{
    return displayParams.texts.GetCount() > 0 ? displayParams.texts[0] : BCFString();
}

void CCustomIndicatorSpec::SetDocumentName(const BCFString& name) { displayParams.texts[0] = name; }

void CCustomIndicatorSpec::RenameDocument(const BCFString& newName)
{
    // Read before the name changes, because GetName answers from the name currently stored.
    const BCFString oldName = GetName(false);
    SetDocumentName(newName);
    const BCFString named = GetName(false);
    const int32_t lines = GetOutputLineCount();
    // Only lines that carried the document's name follow it. Renaming "Alpha" to "Beta" turns a
    // line called "Alpha" into "Beta" and leaves one called "Upper" alone.
    for (int32_t k = 0; k < lines; ++k) {
        const size_t at = size_t(kDocTextLineNames + k);
        if (at < docData.texts.items.size() && docData.texts.items[at] == oldName)
            docData.texts.items[at] = named;
    }
}

int32_t CCustomIndicatorSpec::GetInputCount() const
{
    // The count comes from stored documents; it never runs past the input values held.
    const int32_t held = std::min(kMax, calcParams.prices.GetCount());
    // A stored count of 9 with five values held gives 5, and a negative one gives 0.
    return docData.longs.GetCount() > kDocLongInputs ? std::clamp(docData.longs[kDocLongInputs], 0, held) : 0;
}

int32_t CCustomIndicatorSpec::GetOutputLineCount() const
{
    // Gives 0 for a specification with default settings that has not been calculated; callers
    // treat that as nothing to draw or list.
    return docData.longs.GetCount() > kDocLongOutputs ? std::clamp(docData.longs[kDocLongOutputs], 0, kMax) : 0;
}

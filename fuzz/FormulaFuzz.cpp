// Feeds arbitrary text to the formula evaluator over a fixed series: every
// input must end in a result (a value or an error code with positions inside
// the text), never a crash, a hang or a sanitizer report. Documents named in
// the text resolve to the same text, so the reference check recurses too.

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaDocuments.h"
#include "formula/FormulaEvaluation.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BPrice.h"
#include "fuzz/FuzzDataFolder.h"
#include "fuzz/FuzzText.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteLineRec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Long enough for the look-back built-ins, short enough that a Previous line
// (one evaluation per bar) stays quick.
constexpr int32_t kBars = 24;
// Formulas beyond this many units add nothing but time.
constexpr size_t kMaxUnits = 2048;

class SameTextDocuments final : public vexil::FormulaDocumentReader
{
public:
    BCFString text;
    bool ReadFormulaTexts(const CCustomIndicatorFileRefRec&, BVector<BCFString>& formulas) override
    {
        formulas.push_back(text);
        return true;
    }
};

SameTextDocuments gDocuments;

CIndicatorData MakeSeries()
{
    CIndicatorData data;
    auto& lines = data.series.GetLines().items;
    for (int32_t i = 0; i < kBars; ++i) {
        CQuoteLineRec line;
        line.date = 3000000000u + uint32_t(i) * 86400u;
        const double close = 50.0 + (i * 7 % 11) - (i % 3);
        line.open = BPrice::FromDouble(close - 1.0);
        line.high = BPrice::FromDouble(close + 2.0);
        line.low = BPrice::FromDouble(close - 2.0);
        line.close = BPrice::FromDouble(i == 5 ? 0.0 : close);
        line.volume = BPrice::FromDouble(1000.0 + i);
        lines.push_back(line);
    }
    data.SetWholeSeries(vexil::kPeriodicityDaily);
    return data;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    BuildKeywordTable();
    vexil::SetFormulaDocumentReader(&gDocuments);
    return 0;
}

// The first byte chooses how the rest reads as text (see TextUnits).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::u16string units = vexil::fuzz::TextUnits(data, size, kMaxUnits);
    static const CIndicatorData series = MakeSeries();
    const BCFString formula(std::move(units));
    gDocuments.text = formula;
    BVector<BPrice> parameters(uint8_t(1));
    parameters.push_back(BPrice::FromDouble(3.0));
    CCustomIndicatorEvalResultRec result;
    EvaluateFormula(series, result, formula, &parameters, nullptr);
    const int32_t n = formula.GetLength();
    if (result.errorCode > 0 && n > 0 &&
        (result.errorStart < 0 || result.errorStart > n || result.errorEnd >= n || result.errorEnd < -1))
        std::abort();
    if (result.errorCode == 0 && result.outputSeries.size() != size_t(result.outputNames.GetCount()))
        std::abort();
    return 0;
}

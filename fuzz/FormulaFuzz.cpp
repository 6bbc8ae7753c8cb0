// Feeds arbitrary text to the formula evaluator over a fixed series: every
// input must end in a result (a value or an error code with positions inside
// the text), never a crash, a hang or a sanitizer report. Documents named in
// the text resolve to the same text, so the reference check recurses too.

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaDocuments.h"
#include "formula/FormulaEvaluation.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BPrice.h"
#include "foundation/ProcessContext.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteLineRec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

namespace {

// Long enough for the look-back built-ins, short enough that a Previous line
// (one evaluation per bar) stays quick.
constexpr int32_t kBars = 24;
// Formulas beyond this many units add nothing but time.
constexpr size_t kMaxUnits = 2048;

std::unique_ptr<vexil::ProcessContext> gContext;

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
    std::string root = (std::filesystem::temp_directory_path() / "vexil-fuzz-XXXXXX").string();
    if (!::mkdtemp(root.data()))
        std::abort();
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/config");
    gContext = std::make_unique<vexil::ProcessContext>();
    BuildKeywordTable();
    vexil::SetFormulaDocumentReader(&gDocuments);
    return 0;
}

// The first byte chooses the reading of the rest: odd, UTF-16 units (little
// end first), so every unit reaches the scanner; even, one unit per byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::u16string units;
    if (data[0] & 1) {
        for (size_t i = 1; i + 1 < size && units.size() < kMaxUnits; i += 2)
            units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    } else {
        for (size_t i = 1; i < size && units.size() < kMaxUnits; ++i)
            units.push_back(char16_t(data[i]));
    }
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

// The formula document windows' live check and the function library catalogue:
// (a) the syntax check of a 2,000-character formula over the sample series, as
// typing runs it (referenced documents not read), beside a hand-written loop that
// only classifies the same characters; (b) the one-off build of the 134-row
// catalogue, beside a hand-written loop copying the same number of texts.

#include <benchmark/benchmark.h>

#include "formula/VoskKeywordTable.h"
#include "foundation/ProcessContext.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "scans/FunctionLibraryCatalogue.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch process context for the run.
struct BenchContext
{
    BenchContext()
    {
        home = fs::temp_directory_path() / ("vexil-formula-doc-bench-" + std::to_string(::getpid()));
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<vexil::ProcessContext>();
        BuildKeywordTable();
        vexil::RegisterFormulaIndicatorKinds();
    }
    ~BenchContext()
    {
        context.reset();
        std::error_code error;
        fs::remove_all(home, error);
    }
    fs::path home;
    std::unique_ptr<vexil::ProcessContext> context;
};

BenchContext& Context()
{
    static BenchContext context;
    return context;
}

// About 2,000 characters of a plausible rule: comparisons of built-ins joined by AND.
std::string LongFormula()
{
    std::string formula;
    while (formula.size() < 1960)
        formula += "MA(C, 20) > Ref(C, -1) AND RSI(14) < 70 AND ";
    return formula + "C > O";
}

void CheckFormula2000(benchmark::State& state)
{
    Context();
    CCustomIndicatorSpec spec;
    spec.SetFormulaText(BCFString::FromUTF8(LongFormula()));
    int32_t start = 0;
    int32_t end = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(spec.CheckFormula(&start, &end, false));
}
BENCHMARK(CheckFormula2000)->Unit(benchmark::kMicrosecond);

void ClassifyFormula2000Loop(benchmark::State& state)
{
    const std::string formula = LongFormula();
    for (auto _ : state) {
        int32_t letters = 0;
        int32_t digits = 0;
        int32_t other = 0;
        for (unsigned char c : formula) {
            letters += std::isalpha(c) != 0;
            digits += std::isdigit(c) != 0;
            other += std::ispunct(c) != 0;
        }
        benchmark::DoNotOptimize(letters + digits + other);
    }
}
BENCHMARK(ClassifyFormula2000Loop)->Unit(benchmark::kMicrosecond);

void BuildCatalogue(benchmark::State& state)
{
    Context();
    for (auto _ : state) {
        vexil::GetFunctionLibraryCatalogue() = BVector<CFunctionLibraryRec>(1);
        vexil::BuildFunctionLibraryCatalogue();
        benchmark::DoNotOptimize(vexil::GetFunctionLibraryCatalogue().GetCount());
    }
}
BENCHMARK(BuildCatalogue)->Unit(benchmark::kMicrosecond);

void CopyCatalogueTextsLoop(benchmark::State& state)
{
    // Five texts a row, of the catalogue's typical lengths.
    const std::vector<std::string> texts = {"MovingAverage", "MA", "(Period, TypeCode, Array)",
                                            std::string(160, 'd'), "TypeCodes:  S,  E,  W"};
    std::vector<std::string> copies;
    copies.reserve(134 * texts.size());
    for (auto _ : state) {
        copies.clear();
        for (int row = 0; row < 134; ++row)
            for (const std::string& text : texts)
                copies.push_back(text);
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(CopyCatalogueTextsLoop)->Unit(benchmark::kMicrosecond);

} // namespace

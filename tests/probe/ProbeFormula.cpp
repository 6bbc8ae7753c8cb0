// The formula command: one formula over a test series, its chosen output line
// printed bar by bar, or its error with the positions of the offending text.
// Documents the formula names are copied into the run's own data folders first.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaEvaluation.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BFile.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CDataFoldersRec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace vexil::probe {
namespace {

// Saves the formula as a custom-indicator document, for the cases that run
// documents.
int SaveFormulaDocument(const std::string& formula, const std::string& path, std::ostream& out)
{
    // The text is stored as given. Nothing here evaluates it, so a formula with an error in it can
    // be saved for a case that needs one.
    CCustomIndicatorSpec spec;
    spec.SetFormulaText(BCFString::FromUTF8(formula));
    const std::filesystem::path target(path);
    BFile file(target.parent_path(), BCFString::FromUTF8(target.filename().string()));
    SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    out << "saved " << file.GetName(false).ToUTF8() << '\n';
    return 0;
}

} // namespace

// Copies a custom-indicator or trading-system document into the run's own
// folder of its kind (told by the type in its header), where formulas find it.
void InstallDocument(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[8] = {};
    // A read of fewer than eight bytes fails the stream, so a file too short to hold a type throws
    // here.
    if (!in.read(header, sizeof header))
        throw ProbeError("cannot read the document " + path);
    // The type is bytes 4 to 7. The length is passed because the header array has no terminating
    // zero.
    const std::string type(header + 4, 4);
    std::filesystem::path folder;
    if (type == "VXLf")
        folder = GetDataFolders().customIndicators;
    else if (type == "VXLs")
        folder = GetDataFolders().tradingSystems;
    else
        throw ProbeError(path + " is neither a custom indicator nor a trading system");
    std::filesystem::create_directories(folder);
    const std::filesystem::path source(path);
    // The copy keeps its file name, and a second document of the same name and kind replaces the
    // first. That lets a case swap a document during a run.
    std::filesystem::copy_file(source, folder / source.filename(), std::filesystem::copy_options::overwrite_existing);
}

// Works in one of two forms. With --save the formula is only written to a document and no series
// is needed. Otherwise the formula is evaluated over the series and one of its output lines is
// printed.
int RunFormula(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(
        args, {"formula", "param", "output", "first", "last", "series", "document", "quote", "save"}, {});
    RegisterAllIndicatorKinds();
    RegisterFormulaDocuments();
    if (a.words.empty() && a.Has("formula") && a.Has("save"))
        return SaveFormulaDocument(a.Get("formula"), a.Get("save"), out);
    if (!a.words.empty() || !a.Has("formula") || !a.Has("series"))
        throw UsageError("formula --formula TEXT [--param V ...] [--output K] [--first I --last J] --series FILE");
    BuildKeywordTable();
    // Documents and quotes are put in place before EvaluateFormula runs, because the formula may
    // refer to them.
    if (a.Has("document"))
        for (const std::string& document : a.options.at("document"))
            InstallDocument(document);
    WriteQuoteOptions(a);
    const CQuoteLineSeries series = ReadSeriesFile(a.Get("series"));
    // Reads an optional whole number. Clamping comes before the narrowing cast, so 3000000000
    // becomes 2147483647 instead of wrapping to a negative number.
    const auto index = [&](const char* name, int32_t fallback) {
        return a.Has(name) ? static_cast<int32_t>(std::clamp<long long>(ParseWhole(a.Get(name), name), INT32_MIN,
                                                                        INT32_MAX))
                           : fallback;
    };
    CIndicatorData input;
    // Without --first and --last the range spans the whole series: 250 lines give 0 to 249.
    input.Set(series, index("first", 0), index("last", series.GetCount() - 1), 1, kPeriodicityDaily);

    BVector<BPrice> parameters(uint8_t(1));
    if (a.Has("param"))
        for (const std::string& text : a.options.at("param")) {
            BPrice value;
            // The separate test refuses an empty value whatever ParseDecimalCell would make of it.
            if (text.empty() || !ParseDecimalCell(text, value))
                throw UsageError("--param must be a decimal number: " + text);
            parameters.push_back(value);
        }

    CCustomIndicatorEvalResultRec result;
    // Without --param the evaluator gets a null pointer, not an empty list. The parameters keep
    // their command-line order.
    EvaluateFormula(input, result, BCFString::FromUTF8(a.Get("formula")), a.Has("param") ? &parameters : nullptr,
                    nullptr);
    // A formula error is a result in its own right: it goes to `out` with its code and positions
    // and the status is 0, so golden files can cover faulty formulas too.
    if (result.errorCode != 0) {
        out << "ERROR " << result.errorCode << ' ' << result.errorStart << ' ' << result.errorEnd << ' '
            << FormulaErrorText(result).ToUTF8() << '\n';
        return 0;
    }
    const int32_t count = static_cast<int32_t>(result.outputSeries.size());
    if (count == 0)
        throw ProbeError("the formula gave no output line");
    // Outputs count from 0 and the last is the default. With three outputs a missing --output
    // picks 2, and --output 0 picks the first.
    const int32_t k = index("output", count - 1);
    if (k < 0 || k >= count)
        throw UsageError("--output must be 0.." + std::to_string(count - 1));
    const CIndicatorData& line = result.outputSeries[size_t(k)];
    // The range comes from the chosen output line, not from the input. The index column below
    // starts at 0 in that line's own series, whatever `first` is.
    out << "range " << line.first << ' ' << line.last << '\n' << "index,date,value\n";
    for (int32_t i = 0; i < line.GetCount(); ++i)
        out << i << ',' << FormatIsoDate(line.series[i].date) << ','
            << FormatNumber(line.series[i].close.GetScaled() / BPrice::kScale) << '\n';
    return 0;
}
} // namespace vexil::probe

#include "formula/FormulaEvaluation.h"

#include "formula/FormulaDocuments.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaExpression.h"
#include "formula/FormulaPlan.h"
#include "formula/PreparedFormula.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BMPTask.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace vexil;

namespace {

struct Statement
{
    int32_t first = 0;
    int32_t last = 0;
};

struct Constant
{
    BCFString name;
    BCFString upperName;
    BPrice value;
    int32_t statement = 0;
};

constexpr size_t kMaxOutputs = 5;

int32_t FirstKept(const CCustomIndicatorEvalTextRec& text, const Statement& s)
{
    int32_t at = 0;
    NextMarkedChar(text, s.first, s.last, &at, IsKeptMark);
    return at;
}

std::vector<Statement> SplitStatements(const CCustomIndicatorEvalTextRec& text)
{
    std::vector<Statement> statements;
    const int32_t n = text.GetCount();
    int32_t start = 0;
    NextMarkedChar(text, 0, n - 1, &start, IsKeptMark);
    for (int32_t i = start; i < n; ++i) {
        if (text.marks[i] == kMarkPlain && text.upper[i] == ';') {
            if (i > start)
                statements.push_back({start, i - 1});
            start = i + 1;
        }
    }
    if (start < n)
        statements.push_back({start, n - 1});
    std::erase_if(statements, [&](const Statement& s) { return FirstKept(text, s) > s.last; });
    return statements;
}

// Whether the formula can name another document at all; saves the collecting
// evaluation for the formulas that cannot.
bool MayNameDocuments(const CCustomIndicatorEvalTextRec& text)
{
    const auto begin = text.upper.items.begin();
    const auto end = text.upper.items.end();
    const auto same = [](unsigned short a, char16_t b) { return a == b; };
    for (const std::u16string& word : GetVoskKeywordTables().upperDocumentWords)
        if (text.MayHold(word) && std::search(begin, end, word.begin(), word.end(), same) != end)
            return true;
    return false;
}

BPrice ValueAt(const CCustomIndicatorEvalKonstStore& konst, const CCustomIndicatorEvalDataStoreRec& store, int32_t id,
               int32_t index)
{
    if (IsConstantId(id))
        return GetConstantValue(konst, id);
    const CCustomIndicatorEvalDataArrayRec rec = GetSeriesRec(store, id);
    return index >= 0 && index < rec.GetCount() ? rec[index] : BPrice();
}

// Reads the statements into constants and calculation lines; false with the
// result's error set.
bool ParseStatements(CCustomIndicatorEvalTextRec& text, const std::vector<Statement>& statements,
                     std::vector<Constant>& constants, std::vector<CCustomIndicatorEvalCalcLineRec>& lines,
                     CCustomIndicatorEvalResultRec& result)
{
    bool hasOutputExpression = false;
    CCustomIndicatorEvalCalcLineRec outputExpression;
    for (size_t k = 0; k < statements.size(); ++k) {
        const Statement& s = statements[k];
        const int32_t colon = FindCharAtDepth(text, ':', s.first, s.last, false, IsPlainMark);
        if (colon < 0) {
            if (k + 1 != statements.size()) {
                result.SetError(kFormulaOutputNotLast, FirstKept(text, s), s.last);
                return false;
            }
            hasOutputExpression = true;
            outputExpression.first = s.first;
            outputExpression.last = s.last;
            outputExpression.output = 1;
            outputExpression.statement = int32_t(k);
            continue;
        }
        int32_t equals = 0;
        const bool calculation = NextMarkedChar(text, colon + 1, s.last, &equals, IsKeptMark) == '=' &&
                                 text.marks[equals] == kMarkPlain;
        CCustomIndicatorEvalCalcLineRec line;
        if (calculation) {
            const int32_t hash = FirstKept(text, s);
            if (text.upper[hash] == '#' && text.marks[hash] == kMarkPlain) {
                text.marks[hash] = kMarkDropped;
                line.output = 1;
            }
        }
        BCFString name;
        BCFString upperName;
        const int32_t nameCode = ParseName(text, s.first, colon - 1, name, upperName);
        if (nameCode != 0) {
            result.SetError(nameCode, FirstKept(text, s), colon - 1);
            return false;
        }
        if (!calculation) {
            BPrice value;
            const int32_t numberCode = ParseNumber(text, colon + 1, s.last, value);
            if (numberCode != 0) {
                result.SetError(numberCode, colon + 1, s.last);
                return false;
            }
            constants.push_back({name, upperName, value, int32_t(k)});
            continue;
        }
        line.name = name;
        line.upperName = upperName;
        line.first = equals + 1;
        line.last = s.last;
        line.statement = int32_t(k);
        lines.push_back(line);
    }

    const auto redefined = [&](int32_t statement) {
        const Statement& s = statements[size_t(statement)];
        result.SetError(kFormulaNameRedefined, FirstKept(text, s), s.last);
        return false;
    };
    for (size_t i = 0; i < constants.size(); ++i)
        for (size_t j = i + 1; j < constants.size(); ++j)
            if (constants[i].upperName == constants[j].upperName)
                return redefined(constants[j].statement);
    for (const Constant& c : constants)
        for (const CCustomIndicatorEvalCalcLineRec& line : lines)
            if (c.upperName.View() == line.upperName.View())
                return redefined(std::max(c.statement, line.statement));
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (lines[i].upperName.View() == lines[j].upperName.View())
                return redefined(lines[j].statement);

    if (!hasOutputExpression && lines.empty()) {
        result.errorCode = kFormulaNoCalculationLine;
        return false;
    }
    if (hasOutputExpression)
        lines.push_back(outputExpression);
    else
        lines.back().output = 1;
    return true;
}

} // namespace

void EvaluateFormula(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result, const BCFString& formula,
                     const BVector<BPrice>* parameters, BMPTask* task)
{
    const vexil::ScopedFormulaEvaluation evaluation;
    if (result.collectReferences) {
        EvaluateFormulaText(input, result, formula, parameters, task, nullptr);
        return;
    }
    vexil::PreparedFormula::EvaluateOnce(formula, parameters, input, result, task);
}

void EvaluateFormulaText(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result,
                         const BCFString& formula, const BVector<BPrice>* parameters, BMPTask* task,
                         FormulaPlan* plan)
{
    const vexil::ScopedFormulaEvaluation evaluation;
    if (task)
        task->CheckForCommand();
    CCustomIndicatorEvalTextRec text = PrepareFormulaText(formula);
    const int32_t n = text.GetCount();
    result.errorStart = 0;
    result.errorEnd = n - 1;
    if (n == 0)
        result.errorCode = kFormulaEmpty;
    if (input.last + 1 == input.first) {
        result.errorCode = kFormulaEmptyInputRange;
        return;
    }
    if (result.errorCode != 0)
        return;
    const bool mayNameDocuments = MayNameDocuments(text);
    if (plan && mayNameDocuments) {
        // Documents may change between evaluations, so such a formula is never
        // planned; reading them for a recording would only be thrown away.
        plan->MarkUnplannable();
        return;
    }
    if (!result.collectReferences && mayNameDocuments &&
        CheckFileReferences(formula, CCustomIndicatorFileRefList(uint8_t(0)))) {
        result.errorCode = kFormulaCircularReference;
        return;
    }

    const int32_t tooDeep = text.MayHold(u"(") ? FindTooDeepParenthesis(text, 0, n - 1) : -1;
    if (tooDeep >= 0) {
        result.SetError(kFormulaParentheses, tooDeep, tooDeep);
        return;
    }
    const std::vector<Statement> statements = SplitStatements(text);
    if (statements.empty()) {
        result.errorCode = kFormulaNoSubstance;
        return;
    }
    std::vector<Constant> constants;
    std::vector<CCustomIndicatorEvalCalcLineRec> lines;
    if (!ParseStatements(text, statements, constants, lines, result))
        return;

    for (size_t j = 0; parameters && j < size_t(parameters->GetCount()) && j < constants.size(); ++j)
        constants[j].value = (*parameters)[int32_t(j)];
    for (const Constant& c : constants) {
        result.constantNames.push_back(c.name);
        result.constantUpperNames.push_back(c.upperName);
        result.constantValues.push_back(c.value);
    }

    CCustomIndicatorEvalKonstStore konst(uint8_t(0));
    CCustomIndicatorEvalDataStoreRec store;
    store.series = BVectorSorted<CCustomIndicatorEvalDataArrayRec>(uint8_t(0));
    store.plan = plan;
    store.nameSeries = plan == nullptr;
    // Room for the values of most formulas at once, kept within a kilobyte: the
    // allocator serves blocks that small from its per-thread cache, and a larger
    // first block costs more to make and free than a rare growth (which moves the
    // records, their values shared) costs later.
    store.series.items.reserve(16);
    konst.items.reserve(16);
    for (const Constant& c : constants) {
        const int32_t id = AddRecordedConstant(konst, store, c.value);
        for (const CCustomIndicatorEvalCalcLineRec& line : lines)
            ReplaceWholeWords(text, c.upperName, line.first, line.last, [id] { return id; });
    }

    for (size_t k = 0; k < lines.size(); ++k) {
        CCustomIndicatorEvalCalcLineRec& line = lines[k];
        line.valueId = EvaluateCalcLine(input, text, line.first, line.last, result, konst, store, task);
        if (result.errorCode != 0)
            return;
        if (line.output) {
            result.outputNames.push_back(line.name);
            result.outputUpperNames.push_back(line.upperName);
            if (IsConstantId(line.valueId))
                line.valueId = AddRecordedConstantSeries(store, GetConstantValue(konst, line.valueId), input);
            // A recording keeps only its steps: the lines it would write are thrown away.
            if (store.plan)
                store.plan->RecordOutput(line.valueId);
            else
                result.outputSeries.push_back(MakeOutputData(store, line.valueId, input));
        }
        if (line.upperName.GetLength() > 0)
            for (size_t later = k + 1; later < lines.size(); ++later)
                ReplaceWholeWords(text, line.upperName, lines[later].first, lines[later].last,
                                  [&line] { return line.valueId; });
    }

    while (result.constantNames.GetCount() > int32_t(kMaxOutputs)) {
        result.constantNames.RemoveLastItem();
        result.constantUpperNames.RemoveLastItem();
        result.constantValues.RemoveLastItem();
    }
    while (result.outputNames.GetCount() > int32_t(kMaxOutputs)) {
        result.outputNames.RemoveLastItem();
        result.outputUpperNames.RemoveLastItem();
        if (!result.outputSeries.empty())
            result.outputSeries.pop_back();
    }
}

int32_t EvaluateCalcLine(const CIndicatorData& input, CCustomIndicatorEvalTextRec& text, int32_t first,
                         int32_t last, CCustomIndicatorEvalResultRec& result, CCustomIndicatorEvalKonstStore& konst,
                         CCustomIndicatorEvalDataStoreRec& store, BMPTask* task)
{
    if (task)
        task->CheckForCommand();
    int32_t start = 0;
    int32_t end = 0;
    int32_t next = 0;
    bool usesPrevious = false;
    const BCFString longName = GetKeywordLongName(118);
    const BCFString shortName = GetKeywordShortName(118);
    if (FindWholeWord(text, longName, first, last, start, end, next) ||
        FindWholeWord(text, shortName, first, last, start, end, next))
        usesPrevious = NextMarkedChar(text, end + 1, last, nullptr, IsKeptMark) == '(';

    const int32_t previousId = AddConstantSeries(store, BPrice(), input);
    if (store.plan)
        store.plan->RecordLineSlot(previousId);
    if (!usesPrevious)
        return EvaluateExpression(input, previousId, text, first, last, result, konst, store, task);

    // Only the last bar's evaluation stays in the stores, so a plan records only
    // its steps; the bars before it leave nothing behind.
    vexil::FormulaPlan* const plan = store.plan;
    vexil::FormulaPlan lastBar;
    struct RestorePlan
    {
        CCustomIndicatorEvalDataStoreRec& store;
        vexil::FormulaPlan* plan;
        bool nameSeries;
        ~RestorePlan()
        {
            store.plan = plan;
            store.nameSeries = nameSeries;
        }
    } restore{store, plan, store.nameSeries};
    store.plan = nullptr;
    // The bars before the last drop their series unread.
    store.nameSeries = false;

    CCustomIndicatorEvalDataArrayRec previous = GetSeriesRec(store, previousId);
    const int32_t count = input.GetCount();
    // The bars of an evaluation share one copy of the lines; a recording runs the
    // last bar alone, which only reads them, so it shares the caller's.
    const CIndicatorData work = plan ? input : input.Clone();
    int32_t id = 0;
    // Each bar evaluates its own copy of the text; one record serves them all, so
    // only the first copy allocates.
    CCustomIndicatorEvalTextRec copy;
    // A recording keeps the last bar's steps alone, and the bars before it could
    // neither fail where the last does not (each reads the same text, and a line
    // is planned only when it holds no built-in but Previous) nor leave anything
    // in the stores: their values, thrown away with the recording's, are not made.
    const int32_t firstBar = plan ? std::max(count - 1, int32_t(0)) : 0;
    for (int32_t j = firstBar; j < count; ++j) {
        CIndicatorData bar = work;
        bar.last = j;
        bar.ClampRange();
        if (j < count - 1) {
            // Counted without the price-field series: counting them kept as many of
            // each bar's series alive, a whole series per bar for the whole run.
            const int32_t seriesHeld = CountComputedSeries(store);
            const int32_t constantsHeld = konst.GetCount();
            copy = text;
            id = EvaluateExpression(bar, previousId, copy, first, last, result, konst, store, task);
            if (result.errorCode != 0)
                return 0;
            (*previous.values)[j + 1] = ValueAt(konst, store, id, j);
            DropSeriesAbove(store, 1000000 + seriesHeld);
            // This bar's constants died with its copy of the text; keeping them
            // would run constant ids into the series range on long inputs.
            while (konst.GetCount() > constantsHeld)
                konst.RemoveLastItem();
        } else {
            store.plan = plan ? &lastBar : nullptr;
            store.nameSeries = restore.nameSeries;
            id = EvaluateExpression(bar, previousId, text, first, last, result, konst, store, task);
            store.plan = nullptr;
            if (result.errorCode != 0)
                return 0;
            for (int32_t k = 1; k <= j; ++k)
                (*previous.values)[k - 1] = (*previous.values)[k];
            (*previous.values)[j] = ValueAt(konst, store, id, j);
        }
    }
    CCustomIndicatorEvalDataArrayRec out = RecordToFill();
    out.values = std::make_shared<BVector<BPrice>>(*previous.values);
    out.first = input.first;
    out.last = input.last;
    if (vexil::IsSeriesId(id)) {
        const CCustomIndicatorEvalDataArrayRec final = GetSeriesRec(store, id);
        out.first = std::max(final.first, input.first);
        out.last = std::max(final.last, input.last);
    }
    if (restore.nameSeries)
        out.name = GetRangeText(text, first, last);
    const int32_t lineId = AddSeries(store, std::move(out));
    if (plan)
        plan->RecordPreviousLine(lastBar, id, lineId);
    return lineId;
}

CCustomIndicatorFileRefList CollectFileReferences(const BCFString& formula)
{
    CCustomIndicatorEvalResultRec collected(uint8_t(1));
    EvaluateFormula(GetSampleQuoteSeries(), collected, formula, nullptr, nullptr);
    return collected.references;
}

bool CheckFileReferences(const BCFString& formula, const CCustomIndicatorFileRefList& path)
{
    for (const CCustomIndicatorFileRefRec& reference : CollectFileReferences(formula)) {
        if (path.ItemExists(reference))
            return true;
        try {
            CCustomIndicatorFileRefList extended = path;
            extended.Insert(reference);
            BVector<BCFString> formulas(uint8_t(1));
            if (!GetFormulaDocumentReader().ReadFormulaTexts(reference, formulas))
                continue;
            for (const BCFString& text : formulas)
                if (CheckFileReferences(text, extended))
                    return true;
        } catch (...) {
            // A document that cannot be read or checked is no circle.
        }
    }
    return false;
}

/*
 * Evaluates a formula by repeatedly rewriting the marks of its text until one value covers the
 * whole range. ReferenceEvaluateExpression runs the passes in a fixed order: function calls, price
 * fields and TRUE/FALSE, checks for leftover quotes and names, parentheses, numbers, signs, binary
 * operators. Parentheses recurse into the same function. A value occupies a run: its id on the
 * first position and consumed marks behind it, and each pass depends on the earlier ones having
 * left such runs. Errors go into the shared result record and end the evaluation.
 */
#include "tests/formula/reference/ReferenceEvaluator.h"

#include "formula/FormulaExpression.h"

#include "formula/BuiltinDispatch.h"
#include "formula/FormulaErrors.h"
#include "formula/StoredFormulaValue.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BMPTask.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vexil;

namespace {

bool IsNumberChar(UniChar c) { return (c >= '0' && c <= '9') || c == '.'; }
// Accepts the id at the head of a run as well as the consumed marks behind it, so looking left
// from an operator may land on the last position of a value.
bool IsValueOrConsumedMark(int32_t mark) { return mark >= kMarkConsumed && mark < kMarkRemoved; }

// Last position of the value run that starts at `start`.
int32_t RunEnd(const CCustomIndicatorEvalTextRec& text, int32_t start, int32_t last)
{
    // Stops at the first mark that is not consumed, so two values standing side by side stay two
    // runs.
    int32_t end = start;
    while (end < last && text.marks[end + 1] == kMarkConsumed)
        ++end;
    return end;
}

// The maximal runs of plain ASCII letters and digits in first..last that start
// with a letter, sorted. A whole word is always such a run, so a name (letters
// only) that is none of them needs no search.
std::vector<std::u16string> PlainWords(const CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last)
{
    std::vector<std::u16string> words;
    std::u16string word;
    bool inRun = false;
    // Runs one step past last with a character of 0, so that a word ending exactly at last is
    // still stored. The text itself is not read at that extra position.
    for (int32_t i = first; i <= last + 1; ++i) {
        const UniChar c = i <= last ? text.upper[i] : 0;
        if (i <= last && text.marks[i] == kMarkPlain && IsAsciiLetterOrDigit(c)) {
            // A run must begin with a letter, but inRun is set for digits too. In "2ABC" the 2
            // opens the run with word still empty, so A, B and C are dropped; "ABC2" is kept
            // whole.
            if (!inRun && IsAsciiLetter(c))
                word.push_back(static_cast<char16_t>(c));
            else if (!word.empty())
                word.push_back(static_cast<char16_t>(c));
            inRun = true;
            continue;
        }
        inRun = false;
        if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // Holds does a binary search, so the list must stay sorted by the plain character order it
    // compares with.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

bool Holds(const std::vector<std::u16string>& words, const BCFString& name)
{
    return std::binary_search(words.begin(), words.end(), name.View(),
                              [](std::u16string_view a, std::u16string_view b) { return a < b; });
}

// AND and OR treat any value other than zero as true, so 0.5 AND 2 gives 1.
bool IsTrue(BPrice v) { return v.Nearest() != 0.0; }

// Arithmetic results are stored as every formula value is: NaN as 0, an
// infinity as the division-by-zero value with its sign.
BPrice Apply(int32_t op, BPrice l, BPrice r)
{
    // Comparisons yield an ordinary 1 or 0, which can go on into arithmetic: (3>2)*5 is 5.
    const auto flag = [](bool b) { return BPrice::FromDouble(b ? 1.0 : 0.0); };
    switch (op) {
    case kOpMultiply:
        return StoredFormulaValue(l * r);
    case kOpDivide:
        // A zero divisor gives 0 rather than the division-by-zero value.
        return r.Nearest() == 0.0 ? BPrice() : StoredFormulaValue(l / r);
    case kOpAdd:
        return StoredFormulaValue(l + r);
    case kOpSubtract:
        return StoredFormulaValue(l - r);
    case kOpLessOrEqual:
        return flag(l <= r);
    case kOpGreaterOrEqual:
        return flag(l >= r);
    case kOpNotEqual:
        return flag(!(l == r));
    case kOpEqual:
        return flag(l == r);
    case kOpLess:
        return flag(l < r);
    case kOpGreater:
        return flag(l > r);
    case kOpAnd:
        return flag(IsTrue(l) && IsTrue(r));
    case kOpOr:
        return flag(IsTrue(l) || IsTrue(r));
    default:
        return BPrice();
    }
}

// The single value left in first..last, written over the range: 500 when there
// is none, 400 when a second one follows.
int32_t FinishSingleValue(CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last,
                          CCustomIndicatorEvalResultRec& result)
{
    // Looks for the first id, then checks what follows its run. In "(1)(2)" the first value covers
    // 0..2 and the second starts at 3, so the missing operator is reported as 3..2: with nothing
    // between the values, the error start lies one past its end.
    int32_t at = first;
    while (at <= last && !IsValueMark(text.marks[at]))
        ++at;
    if (at > last) {
        result.SetError(kFormulaMissingExpression, first, last);
        return 0;
    }
    const int32_t end = RunEnd(text, at, last);
    for (int32_t i = end + 1; i <= last; ++i) {
        if (IsValueMark(text.marks[i])) {
            result.SetError(kFormulaMissingOperator, end + 1, i - 1);
            return 0;
        }
    }
    const int32_t id = text.marks[at];
    // Spreading the id over the whole range turns it into one run, which is what
    // EvaluateParentheses relies on when it joins the brackets to it.
    ReplaceRange(text, id, first, last);
    return id;
}

// Replaces calls in table order, aliases first, not in text order. An inner call whose name comes
// earlier in the tables is therefore evaluated before the call around it. Returns false once an
// error is set.
bool CallFunctions(const CIndicatorData& input, int32_t previousId, CCustomIndicatorEvalTextRec& text,
                   int32_t first, int32_t last, CCustomIndicatorEvalResultRec& result,
                   CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store, BMPTask* task)
{
    const VoskKeywordTables& tables = GetVoskKeywordTables();
    // Taken once before any call is made, so it may still list a word that an earlier call has
    // used up. It only rules names out; FindWholeWord decides on the current marks.
    const std::vector<std::u16string> words = PlainWords(text, first, last);
    if (words.empty())
        return true;
    for (const CVoskKeywordTable* table : {&tables.upperAliases, &tables.upperFunctionNames}) {
        for (const CVoskKeywordRec& keyword : *table) {
            if (!Holds(words, keyword.name))
                continue;
            int32_t at = first;
            int32_t start = 0;
            int32_t end = 0;
            int32_t next = 0;
            while (FindWholeWord(text, keyword.name, at, last, start, end, next)) {
                at = next;
                // A name with no opening parenthesis after it is left alone here. It can still
                // match a price field later, and otherwise ends as an unknown name.
                int32_t open = 0;
                if (NextMarkedChar(text, end + 1, last, &open, IsKeptMark) != '(' || open > last)
                    continue;
                const int32_t close = FindClosingParenthesis(text, open, last);
                if (close < 0) {
                    result.SetError(kFormulaParentheses, start, last);
                    return false;
                }
                // The returned id is dropped, so the call itself has to leave its value in the
                // marks over start..close. Any letters still plain afterwards would be reported as
                // an unknown name.
                ReferenceCallBuiltinFunction(input, previousId, keyword.id, text, start, close, open + 1, close - 1, result,
                                    konst, store, task);
                if (result.errorCode != 0)
                    return false;
                // Continues behind the closing parenthesis, so this loop does not look for the
                // same name inside the arguments just handled.
                at = close + 1;
            }
        }
    }
    return true;
}

// Handles the outermost pairs from left to right; pairs inside them are resolved by the recursive
// call. Calls must be replaced before this, or their argument brackets would be taken for
// grouping.
bool EvaluateParentheses(const CIndicatorData& input, int32_t previousId, CCustomIndicatorEvalTextRec& text,
                         int32_t first, int32_t last, CCustomIndicatorEvalResultRec& result,
                         CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                         BMPTask* task)
{
    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] != kMarkPlain || text.upper[i] != '(')
            continue;
        const int32_t close = FindClosingParenthesis(text, i, last);
        if (close < 0) {
            result.SetError(kFormulaParentheses, i, last);
            return false;
        }
        const int32_t id =
            ReferenceEvaluateExpression(input, previousId, text, i + 1, close - 1, result, konst, store, task);
        if (result.errorCode != 0)
            return false;
        // The nested evaluation left its id at i + 1. Moving it onto the opening parenthesis and
        // consuming i + 1 and close makes a single run: "(1+2)" ends with the id at 0 and consumed
        // marks at 1..4. An empty pair never gets here, as the nested call reports a missing
        // expression.
        text.marks[i] = id;
        text.marks[i + 1] = kMarkConsumed;
        text.marks[close] = kMarkConsumed;
        i = close;
    }
    // Matched pairs are no longer plain by now, so what is found here is a stray parenthesis, such
    // as the one at position 1 of "1)".
    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] == kMarkPlain && (text.upper[i] == '(' || text.upper[i] == ')')) {
            result.SetError(kFormulaParentheses, i, i);
            return false;
        }
    }
    return true;
}

// Turns each stretch of digits and points into a constant. In "12.5+3" the first constant covers
// 0..3 and the second covers 5. The characters are not checked for form here: "1.2.3" reaches the
// parser as one string.
void ReadNumbers(CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last,
                 CCustomIndicatorEvalKonstStore& konst)
{
    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] != kMarkPlain || !IsNumberChar(text.upper[i]))
            continue;
        std::string number(1, static_cast<char>(text.upper[i]));
        int32_t end = i;
        for (int32_t j = i + 1; j <= last; ++j) {
            // Positions whose mark is not kept are stepped over, so they do not split a number,
            // and the replaced range i..end covers them too.
            if (!IsKeptMark(text.marks[j]))
                continue;
            if (!IsNumberChar(text.upper[j]))
                break;
            number.push_back(static_cast<char>(text.upper[j]));
            end = j;
        }
        ReplaceRange(text, AddConstant(konst, BPrice::ParseBytes(number, '.', 0)), i, end);
        i = end;
    }
}

// Applies minus signs before any binary operator, so a sign binds tightest: "-2*3" is (-2)*3 and
// "2*-3" needs no brackets. Operands must be values already, which is why ReadNumbers and
// EvaluateParentheses come first.
bool ApplySigns(CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last, CCustomIndicatorEvalResultRec& result,
                CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store)
{
    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] != kMarkPlain || text.upper[i] != '-')
            continue;
        int32_t before = 0;
        const UniChar b = PreviousMarkedChar(text, i - 1, first, &before, IsKeptMark);
        const bool afterOperator = std::u16string_view(u"*+-/<=>").find(char16_t(b)) != std::u16string_view::npos;
        // A minus is a sign at the start of the range, after an operator character or after an AND
        // or OR word. In "3--2" the first minus follows 3 and stays an operator, while the second
        // follows a minus and is a sign, giving 5.
        const bool sign = before < first || afterOperator || text.marks[before] == kMarkAndWord ||
                          text.marks[before] == kMarkOrWord;
        if (!sign)
            continue;
        int32_t operand = 0;
        NextMarkedChar(text, i + 1, last, &operand, IsKeptMark);
        if (operand > last)
            continue;   // a sign with nothing after it fails later as an operator
        const int32_t id = text.marks[operand];
        // In "--2" the operand of the first sign is the second minus, which is no value, so
        // position 1 is reported. Signs do not stack without brackets.
        if (!IsValueMark(id)) {
            result.SetError(kFormulaUnexpectedCharacters, operand, operand);
            return false;
        }
        const int32_t end = RunEnd(text, operand, last);
        int32_t negated = 0;
        if (IsConstantId(id)) {
            // The negated constant is added as a new entry, leaving the one already in the store
            // unchanged.
            negated = AddConstant(konst, StoredFormulaValue(-GetConstantValue(konst, id)));
        } else {
            const CCustomIndicatorEvalDataArrayRec rec = GetSeriesRec(store, id);
            CCustomIndicatorEvalDataArrayRec out;
            InitSeriesRecLike(out, rec);
            // Covers every stored line, including those outside the valid range first..last.
            for (int32_t k = 0; k < rec.GetCount(); ++k)
                out[k] = StoredFormulaValue(rec[k] * -1.0);
            out.name = GetRangeText(text, i, end);
            negated = AddSeries(store, out);
        }
        ReplaceRange(text, negated, i, end);
        i = end;
    }
    return true;
}

// Applies the operators level by level, two per level, strongest first. Inside a level both are
// taken from left to right: "8-3-2" first writes 5 over 0..2 and then gives 3.
bool ApplyBinaryOperators(CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last,
                          CCustomIndicatorEvalResultRec& result, CCustomIndicatorEvalKonstStore& konst,
                          CCustomIndicatorEvalDataStoreRec& store, BMPTask* task)
{
    const CVoskKeywordList& ops = GetVoskKeywordTables().operators;
    // With an incomplete table nothing is applied. The operators then stay raw, and the caller
    // reports them as unexpected characters.
    if (ops.GetCount() < 12)
        return true;
    for (int32_t level = 0; level < 6; ++level) {
        const CVoskKeywordRec& a = ops[level * 2];
        const CVoskKeywordRec& b = ops[level * 2 + 1];
        int32_t at = first;
        // An operator found beyond the one applied stays where it is: applying
        // rewrites only the marks up to the right operand's end, before it.
        int32_t sa = -1, ea = 0, sb = -1, eb = 0;
        bool searchA = true, searchB = true;
        int32_t runStart = -1, runEnd = -1;   // the run the last operator wrote
        for (;;) {
            // Searches again only when the remembered hit lies before at, meaning it has been
            // applied. Once a search fails the position stays -1 and the operator is not looked
            // for again on this level.
            if (searchA || (sa >= 0 && sa < at))
                sa = FindOperatorOrName(text, a.name, at, last, sa, ea, IsRawMark) == 1 ? sa : -1;
            if (searchB || (sb >= 0 && sb < at))
                sb = FindOperatorOrName(text, b.name, at, last, sb, eb, IsRawMark) == 1 ? sb : -1;
            searchA = searchB = false;
            const bool foundA = sa >= 0;
            const bool foundB = sb >= 0;
            if (!foundA && !foundB)
                break;
            // Takes whichever operator stands further left; if both were found at the same
            // position, b wins.
            const bool takeB = foundB && (!foundA || sb <= sa);
            const int32_t op = takeB ? b.id : a.id;
            const int32_t start = takeB ? sb : sa;
            const int32_t end = takeB ? eb : ea;
            int32_t leftLast = 0;
            PreviousMarkedChar(text, start - 1, first, &leftLast, IsKeptMark);
            int32_t rightFirst = 0;
            NextMarkedChar(text, end + 1, last, &rightFirst, IsKeptMark);
            const bool leftOk = leftLast >= first && IsValueOrConsumedMark(text.marks[leftLast]);
            const bool rightOk = rightFirst <= last && IsValueMark(text.marks[rightFirst]);
            // When the left operand is what the last operator wrote, its start is already known,
            // which saves walking back over an ever longer run in a long chain. The 0 used for a
            // missing left operand is not read, since the test below stops at leftOk first.
            const int32_t leftStart =
                !leftOk ? 0 : leftLast == runEnd ? runStart : FindValueStart(text, leftLast, first);
            // Both "*2" and "2*" end here, with the error placed on the operator and not on the
            // gap beside it.
            if (!leftOk || !rightOk || !IsValueMark(text.marks[leftStart])) {
                result.SetError(kFormulaUnexpectedOperator, start, end);
                return false;
            }
            runStart = leftStart;
            runEnd = RunEnd(text, rightFirst, last);
            ReferenceApplyOperatorToRun(op, text, leftStart, leftLast, runEnd, text.marks[leftStart], text.marks[rightFirst],
                               konst, store, task);
            // The right operand now belongs to the run just written, so continuing right behind
            // the operator finds the next one still unapplied.
            at = end + 1;
        }
    }
    return true;
}

} // namespace

// Counts plain parentheses only. With a limit of N, N open levels pass and the next opening one is
// returned. A closing one at depth 0 is ignored, so stray ones cannot push the count below zero
// and hide later nesting.
int32_t ReferenceFindTooDeepParenthesis(const CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last)
{
    int32_t depth = 0;
    const int32_t end = std::min(last, text.GetCount() - 1);
    for (int32_t i = std::max(first, int32_t(0)); i <= end; ++i) {
        if (text.marks[i] != kMarkPlain)
            continue;
        if (text.upper[i] == '(' && ++depth > kMaxFormulaNesting)
            return i;
        if (text.upper[i] == ')' && depth > 0)
            --depth;
    }
    return -1;
}

int32_t ReferenceEvaluateExpression(const CIndicatorData& input, int32_t previousId, CCustomIndicatorEvalTextRec& text,
                           int32_t first, int32_t last, CCustomIndicatorEvalResultRec& result,
                           CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                           BMPTask* task)
{
    // Sets the whole range as the default error position, before clamping. The missing-expression
    // case below sets just the code and relies on it.
    result.errorStart = first;
    result.errorEnd = last;
    if (task)
        task->CheckForCommand();
    last = std::min(last, text.GetCount() - 1);
    first = std::max(first, int32_t(0));

    int32_t kept = 0;
    NextMarkedChar(text, first, last, &kept, IsKeptMark);
    if (kept > last) {
        result.errorCode = kFormulaMissingExpression;
        return 0;
    }
    int32_t raw = 0;
    NextMarkedChar(text, first, last, &raw, IsRawMark);
    // Nothing raw is left when an earlier pass has already reduced this range to values, so all
    // the passes can be skipped.
    if (raw > last)
        return FinishSingleValue(text, first, last, result);

    if (!CallFunctions(input, previousId, text, first, last, result, konst, store, task))
        return 0;

    const VoskKeywordTables& tables = GetVoskKeywordTables();
    // Built again because the calls have changed the marks since CallFunctions made its own list.
    const std::vector<std::u16string> words = PlainWords(text, first, last);
    for (const CVoskKeywordList* fields : {&tables.priceFieldAliases, &tables.priceFields})
        for (const CVoskKeywordRec& field : *fields)
            if (Holds(words, field.name))
                ReplaceWholeWords(text, field.name, first, last, [&] {
                return GetPriceFieldSeries(store, static_cast<int16_t>(field.id - kPriceFieldIdBase), input);
            });

    ReplaceWholeWords(text, BCFString("FALSE"), first, last, [&] { return AddConstant(konst, BPrice()); });
    ReplaceWholeWords(text, BCFString("TRUE"), first, last,
                      [&] { return AddConstant(konst, BPrice::FromDouble(1.0)); });

    // Calls have been replaced by now, so quoted text that is still marked stands outside any call
    // and cannot be a value.
    int32_t quoted = -1;
    int32_t quotedEnd = -1;
    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] == kMarkQuoted) {
            if (quoted < 0)
                quoted = i;
            quotedEnd = i;
        }
    }
    if (quoted >= 0) {
        result.SetError(kFormulaUnexpectedQuotedText, quoted, quotedEnd);
        return 0;
    }

    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] != kMarkPlain || !IsAsciiLetter(text.upper[i]))
            continue;
        // Non-plain positions inside the name are skipped, so a name broken up by them is reported
        // as one range. This check precedes the parentheses, so a bad name inside brackets is
        // found at the outer level.
        int32_t end = i;
        for (int32_t j = i + 1; j <= last; ++j) {
            if (text.marks[j] != kMarkPlain)
                continue;
            if (!IsAsciiLetter(text.upper[j]))
                break;
            end = j;
        }
        result.SetError(kFormulaUnknownName, i, end);
        return 0;
    }

    if (!EvaluateParentheses(input, previousId, text, first, last, result, konst, store, task))
        return 0;
    ReadNumbers(text, first, last, konst);
    if (!ApplySigns(text, first, last, result, konst, store))
        return 0;
    if (!ApplyBinaryOperators(text, first, last, result, konst, store, task))
        return 0;

    // Whatever no pass could use is reported as one range from the first to the last raw position,
    // even if values lie between them.
    int32_t rawFirst = -1;
    int32_t rawLast = -1;
    for (int32_t i = first; i <= last; ++i) {
        if (IsRawMark(text.marks[i])) {
            if (rawFirst < 0)
                rawFirst = i;
            rawLast = i;
        }
    }
    if (rawFirst >= 0) {
        result.SetError(kFormulaUnexpectedCharacters, rawFirst, rawLast);
        return 0;
    }
    return FinishSingleValue(text, first, last, result);
}

// Passing first as the end of the left operand makes the run version rewrite everything behind
// first, so the left operand need not be a consumed run beforehand.
int32_t ReferenceApplyOperator(int32_t op, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last, int32_t left,
                      int32_t right, CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                      BMPTask* task)
{
    return ReferenceApplyOperatorToRun(op, text, first, first, last, left, right, konst, store, task);
}

int32_t ReferenceApplyOperatorToRun(int32_t op, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t leftEnd,
                           int32_t last, int32_t left, int32_t right, CCustomIndicatorEvalKonstStore& konst,
                           CCustomIndicatorEvalDataStoreRec& store, BMPTask* task)
{
    if (task)
        task->CheckForCommand();
    int32_t id = 0;
    if (IsConstantId(left) && IsConstantId(right)) {
        id = AddConstant(konst, Apply(op, GetConstantValue(konst, left), GetConstantValue(konst, right)));
    } else {
        // A constant operand stands for a series of the other operand's length
        // holding it on every line (first 0, last length - 1); it is read
        // directly rather than made.
        const bool leftConstant = IsConstantId(left);
        const bool rightConstant = IsConstantId(right);
        // With one constant operand, l is the series, whichever side of the operator it stands on.
        const CCustomIndicatorEvalDataArrayRec l = GetSeriesRec(store, leftConstant ? right : left);
        CCustomIndicatorEvalDataArrayRec out;
        if (leftConstant || rightConstant) {
            const BPrice constant = GetConstantValue(konst, leftConstant ? left : right);
            InitSeriesRecLike(out, l);
            // Keeps the valid range within the stored lines: a range of 2..9 over 5 values becomes
            // 2..4. Lines outside it are not computed.
            out.first = std::max(l.first, int32_t(0));
            out.last = std::min(l.last, l.GetCount() - 1);
            // The operand order is kept, because 10 - C and C - 10 differ.
            for (int32_t i = out.first; i <= out.last; ++i)
                out[i] = leftConstant ? Apply(op, constant, l[i]) : Apply(op, l[i], constant);
        } else {
            const CCustomIndicatorEvalDataArrayRec r = GetSeriesRec(store, right);
            InitSeriesRecForPair(out, l, r);
            // The loop also stops at the end of the shorter operand, so neither one is read past
            // its length, while out.first and out.last stay as InitSeriesRecForPair set them.
            const int32_t end = std::min({out.last, l.GetCount() - 1, r.GetCount() - 1});
            for (int32_t i = std::max(out.first, int32_t(0)); i <= end; ++i)
                out[i] = Apply(op, l[i], r[i]);
        }
        out.name = GetRangeText(text, first, last);
        id = AddSeries(store, out);
    }
    // The left operand's run past `first` is consumed already; rewriting only
    // the rest keeps a long chain of operators linear.
    ReplaceRange(text, id, first, first);
    // For the second plus in "1+2+3", first is 0, leftEnd is 2 and last is 4: the new id goes to
    // 0, 3..4 become consumed, and 1..2 were consumed by the first plus.
    if (leftEnd < last)
        ReplaceRange(text, kMarkConsumed, leftEnd + 1, last);
    return id;
}

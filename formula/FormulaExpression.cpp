#include "formula/FormulaExpression.h"

#include "formula/BuiltinDispatch.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaPlan.h"
#include "formula/FusedOperatorGroup.h"
#include "formula/OperatorLoops.h"
#include "formula/StoredFormulaValue.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BMPTask.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace vexil;

namespace {

bool IsNumberChar(UniChar c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsValueOrConsumedMark(int32_t mark) { return mark >= kMarkConsumed && mark < kMarkRemoved; }

// Last position of the value run that starts at `start`.
int32_t RunEnd(const CCustomIndicatorEvalTextRec& text, int32_t start, int32_t last)
{
    int32_t end = start;
    while (end < last && text.marks[end + 1] == kMarkConsumed)
        ++end;
    return end;
}

// The maximal runs of plain ASCII letters and digits in first..last that start
// with a letter, sorted and each once. A whole word is always such a run, so a
// name (letters only) that is none of them needs no search. Every expression and
// argument makes one of these: the words of an ordinary formula are held in the
// object itself, without an allocation.
class PlainWordList
{
public:
    PlainWordList(const CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last)
    {
        size_t chars = 0;
        size_t words = 0;
        Walk(text, first, last, [&](int32_t, bool starts) {
            ++chars;
            words += starts ? 1 : 0;
        });
        char16_t* into = mInlineChars;
        mWords = mInlineWords;
        if (chars > kInlineChars) {
            mHeapChars.resize(chars);
            into = mHeapChars.data();
        }
        if (words > kInlineWords) {
            mHeapWords.resize(words);
            mWords = mHeapWords.data();
        }
        const char16_t* wordStart = into;
        Walk(text, first, last, [&](int32_t i, bool starts) {
            if (starts && into != wordStart) {
                mWords[mCount++] = std::u16string_view(wordStart, size_t(into - wordStart));
                wordStart = into;
            }
            *into++ = static_cast<char16_t>(text.upper[i]);
        });
        if (into != wordStart)
            mWords[mCount++] = std::u16string_view(wordStart, size_t(into - wordStart));
        std::sort(mWords, mWords + mCount);
        mCount = size_t(std::unique(mWords, mWords + mCount) - mWords);
        for (size_t k = 0; k < mCount; ++k)
            mFirstUnits |= uint32_t(1) << (mWords[k][0] & 31);
    }
    PlainWordList(const PlainWordList&) = delete;
    PlainWordList& operator=(const PlainWordList&) = delete;

    bool IsEmpty() const { return mCount == 0; }
    const std::u16string_view* begin() const { return mWords; }
    const std::u16string_view* end() const { return mWords + mCount; }
    // Whether a word may begin with `unit`: every word begins with an ASCII
    // letter, so a name whose first unit is none of theirs (by its low five bits)
    // needs no search.
    bool MayBeginWith(char16_t unit) const { return unit >= 128 || (mFirstUnits >> (unit & 31) & 1) != 0; }
    bool Holds(std::u16string_view name) const
    {
        return !name.empty() && MayBeginWith(name[0]) && std::binary_search(begin(), end(), name);
    }

private:
    static constexpr size_t kInlineChars = 160;
    static constexpr size_t kInlineWords = 24;

    // Calls take(position, startsWord) for each unit of a word, in order.
    template <class Take>
    static void Walk(const CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last, Take take)
    {
        bool inRun = false;
        bool inWord = false;
        for (int32_t i = first; i <= last; ++i) {
            const UniChar c = text.upper[i];
            if (text.marks[i] != kMarkPlain || !IsAsciiLetterOrDigit(c)) {
                inRun = inWord = false;
                continue;
            }
            // A run that starts with a digit is no word, nor is any of its rest.
            const bool starts = !inRun && IsAsciiLetter(c);
            inWord = inWord || starts;
            inRun = true;
            if (inWord)
                take(i, starts);
        }
    }

    char16_t mInlineChars[kInlineChars];
    std::u16string_view mInlineWords[kInlineWords];
    std::u16string mHeapChars;
    std::vector<std::u16string_view> mHeapWords;
    std::u16string_view* mWords = nullptr;
    size_t mCount = 0;
    uint32_t mFirstUnits = 0;   // bit (u & 31) for each word's first unit u
};

using KeywordPositions = std::vector<std::pair<std::u16string, int32_t>>;

// The table positions, in table order, of the keywords among `words`: the
// keywords a walk through the whole table would find in the words. An ordinary
// expression names a few built-ins at most, held without an allocation.
class KeywordsAmong
{
public:
    KeywordsAmong(const PlainWordList& words, const KeywordPositions& index, const std::vector<uint64_t>& keys,
                  const std::array<uint32_t, 129>& starts, const std::array<uint32_t, 129>& lengths)
    {
        for (const std::u16string_view word : words) {
            // Words are never empty; only the keywords sharing the first unit and
            // the length can match, and of them only those whose packed first units
            // match too: the texts, each a cache line or two away, are read for
            // those alone.
            const size_t unit = std::min(size_t(word[0]), size_t(128));
            if ((lengths[unit] & KeywordLengthBit(word.size())) == 0)
                continue;
            const auto from = keys.begin() + starts[unit];
            const auto to = unit < 128 ? keys.begin() + starts[unit + 1] : keys.end();
            const uint64_t key = KeywordPrefixKey(word);
            for (auto at = std::lower_bound(from, to, key); at != to && *at == key; ++at)
                if (const auto& entry = index[size_t(at - keys.begin())]; entry.first == word)
                    Add(entry.second);
        }
        int32_t* const all = mHeap.empty() ? mInline : mHeap.data();
        std::sort(all, all + mCount);
        mCount = size_t(std::unique(all, all + mCount) - all);
    }
    KeywordsAmong(const KeywordsAmong&) = delete;
    KeywordsAmong& operator=(const KeywordsAmong&) = delete;

    const int32_t* begin() const { return mHeap.empty() ? mInline : mHeap.data(); }
    const int32_t* end() const { return begin() + mCount; }

private:
    static constexpr size_t kInline = 8;

    void Add(int32_t position)
    {
        if (mCount < kInline && mHeap.empty()) {
            mInline[mCount++] = position;
            return;
        }
        if (mHeap.empty())
            mHeap.assign(mInline, mInline + mCount);
        mHeap.push_back(position);
        ++mCount;
    }

    int32_t mInline[kInline];
    std::vector<int32_t> mHeap;
    size_t mCount = 0;
};

// The ASCII units at raw positions of a range, and those of them at plain
// positions: a pass looking for units absent from them has nothing to do.
struct RangeUnits
{
    uint64_t raw[2] = {0, 0};
    uint64_t plain[2] = {0, 0};

    void Add(UniChar u, bool isPlain)
    {
        if (u >= 128)
            return;
        const uint64_t bit = uint64_t(1) << (u & 63);
        raw[u >> 6] |= bit;
        if (isPlain)
            plain[u >> 6] |= bit;
    }
    // Units beyond ASCII are not kept, so they may always be present.
    bool MayBeRaw(char16_t u) const { return u >= 128 || (raw[u >> 6] >> (u & 63) & 1) != 0; }
    bool IsPlain(char u) const { return (plain[u >> 6] >> (u & 63) & 1) != 0; }
    // A digit or '.' (all below 64).
    bool HasPlainNumberChar() const { return (plain[0] & (uint64_t(0x3FF) << '0' | uint64_t(1) << '.')) != 0; }
};

// Offers each price field, the aliases first and each list in its order, whose
// first unit `mayBegin` accepts to `take`, until it takes one (then true). The
// names are held apart from their first units and read only for those: each is
// a string of its own, and reading them all costs a cache miss or two apiece.
template <class MayBegin, class Take>
bool ForEachPriceField(MayBegin mayBegin, Take take)
{
    const VoskKeywordTables& tables = GetVoskKeywordTables();
    const std::pair<const CVoskKeywordList*, const std::vector<char16_t>*> fieldLists[] = {
        {&tables.priceFieldAliases, &tables.priceFieldAliasFirstUnits},
        {&tables.priceFields, &tables.priceFieldFirstUnits}};
    for (const auto& [fields, firstUnits] : fieldLists)
        for (size_t k = 0; k < firstUnits->size(); ++k)
            if (mayBegin((*firstUnits)[k]) && take((*fields)[int32_t(k)]))
                return true;
    return false;
}

int32_t RecordedFieldSeries(CCustomIndicatorEvalDataStoreRec& store, const CVoskKeywordRec& field,
                            const CIndicatorData& input)
{
    return GetRecordedPriceFieldSeries(store, static_cast<int16_t>(field.id - kPriceFieldIdBase), input);
}

// A range whose kept units are all plain and are either one price field's name
// (at adjacent positions) or one number, with or without a leading '-' (a look
// back such as Ref(C, -5)): most built-ins' arguments are such. Read as the
// passes of EvaluateExpression read it, the same steps recorded and the same
// marks written, without their searches; false (nothing changed) for any other
// range.
bool ReadLoneOperand(const CIndicatorData& input, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last,
                     CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store)
{
    constexpr size_t kLongestName = 16;
    char16_t name[kLongestName];
    char number[kLongestName];
    size_t count = 0;
    int32_t sign = -1;
    int32_t start = -1;
    int32_t end = -1;
    bool numeric = true;
    bool lettered = true;
    for (int32_t i = first; i <= last; ++i) {
        const int32_t mark = text.marks[i];
        if (mark >= kMarkRemoved)
            continue;
        const UniChar c = text.upper[i];
        if (mark != kMarkPlain || count == kLongestName || c >= 128)
            return false;
        if (c == '-' && sign < 0 && start < 0) {
            // Nothing stands before it, so it is a sign, and only a number may follow.
            sign = i;
            lettered = false;
            continue;
        }
        if (start < 0)
            start = i;
        // A name is read over adjacent positions only: a removed unit inside
        // splits it in two.
        lettered = lettered && IsAsciiLetterOrDigit(c) && (count == 0 ? IsAsciiLetter(c) : i == end + 1);
        numeric = numeric && IsNumberChar(c);
        if (!lettered && !numeric)
            return false;
        name[count] = char16_t(c);
        number[count] = char(c);
        ++count;
        end = i;
    }
    if (count == 0)
        return false;
    if (numeric) {
        const int32_t id = AddRecordedConstant(konst, store, ParseFormulaNumber(std::string_view(number, count)));
        ReplaceRange(text, id, start, end);
        if (sign >= 0)
            ReplaceRange(text, AddRecordedConstant(konst, store, -GetConstantValue(konst, id)), sign, end);
        return true;
    }
    const std::u16string_view word(name, count);
    return ForEachPriceField([&word](char16_t unit) { return unit == word[0]; },
                             [&](const CVoskKeywordRec& field) {
                                 if (field.name.View() != word)
                                     return false;
                                 ReplaceRange(text, RecordedFieldSeries(store, field, input), start, end);
                                 return true;
                             });
}

// The single value left in first..last, written over the range: 500 when there
// is none, 400 when a second one follows.
int32_t FinishSingleValue(CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last,
                          CCustomIndicatorEvalResultRec& result)
{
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
    ReplaceRange(text, id, first, last);
    return id;
}

// Calls the built-ins named among `words` (the range's words before any call).
bool CallFunctions(const CIndicatorData& input, int32_t previousId, CCustomIndicatorEvalTextRec& text,
                   int32_t first, int32_t last, const PlainWordList& words, CCustomIndicatorEvalResultRec& result,
                   CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store, BMPTask* task)
{
    const VoskKeywordTables& tables = GetVoskKeywordTables();
    if (words.IsEmpty())
        return true;
    const struct
    {
        const CVoskKeywordTable* table;
        const KeywordPositions* index;
        const std::vector<uint64_t>* keys;
        const std::array<uint32_t, 129>* starts;
        const std::array<uint32_t, 129>* lengths;
    } searched[] = {{&tables.upperAliases, &tables.upperAliasPositions, &tables.upperAliasKeys,
                     &tables.upperAliasStarts, &tables.upperAliasLengths},
                    {&tables.upperFunctionNames, &tables.upperFunctionPositions, &tables.upperFunctionKeys,
                     &tables.upperFunctionStarts, &tables.upperFunctionLengths}};
    for (const auto& [table, index, keys, starts, lengths] : searched) {
        for (const int32_t position : KeywordsAmong(words, *index, *keys, *starts, *lengths)) {
            const CVoskKeywordRec& keyword = (*table)[position];
            int32_t at = first;
            int32_t start = 0;
            int32_t end = 0;
            int32_t next = 0;
            while (FindWholeWord(text, keyword.name, at, last, start, end, next)) {
                at = next;
                int32_t open = 0;
                if (NextMarkedChar(text, end + 1, last, &open, IsKeptMark) != '(' || open > last)
                    continue;
                const int32_t close = FindClosingParenthesis(text, open, last);
                if (close < 0) {
                    result.SetError(kFormulaParentheses, start, last);
                    return false;
                }
                CallBuiltinFunction(input, previousId, keyword.id, text, start, close, open + 1, close - 1, result,
                                    konst, store, task);
                if (result.errorCode != 0)
                    return false;
                at = close + 1;
            }
        }
    }
    return true;
}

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
            EvaluateExpression(input, previousId, text, i + 1, close - 1, result, konst, store, task);
        if (result.errorCode != 0)
            return false;
        text.marks[i] = id;
        text.marks[i + 1] = kMarkConsumed;
        text.marks[close] = kMarkConsumed;
        i = close;
    }
    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] == kMarkPlain && (text.upper[i] == '(' || text.upper[i] == ')')) {
            result.SetError(kFormulaParentheses, i, i);
            return false;
        }
    }
    return true;
}

void ReadNumbers(CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last,
                 CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store)
{
    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] != kMarkPlain || !IsNumberChar(text.upper[i]))
            continue;
        std::string number(1, static_cast<char>(text.upper[i]));
        int32_t end = i;
        for (int32_t j = i + 1; j <= last; ++j) {
            if (!IsKeptMark(text.marks[j]))
                continue;
            if (!IsNumberChar(text.upper[j]))
                break;
            number.push_back(static_cast<char>(text.upper[j]));
            end = j;
        }
        ReplaceRange(text, AddRecordedConstant(konst, store, ParseFormulaNumber(number)), i, end);
        i = end;
    }
}

bool ApplySigns(CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last, CCustomIndicatorEvalResultRec& result,
                CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store)
{
    for (int32_t i = first; i <= last; ++i) {
        if (text.marks[i] != kMarkPlain || text.upper[i] != '-')
            continue;
        int32_t before = 0;
        const UniChar b = PreviousMarkedChar(text, i - 1, first, &before, IsKeptMark);
        const bool afterOperator = std::u16string_view(u"*+-/<=>").find(char16_t(b)) != std::u16string_view::npos;
        const bool sign = before < first || afterOperator || text.marks[before] == kMarkAndWord ||
                          text.marks[before] == kMarkOrWord;
        if (!sign)
            continue;
        int32_t operand = 0;
        NextMarkedChar(text, i + 1, last, &operand, IsKeptMark);
        if (operand > last)
            continue;   // a sign with nothing after it fails later as an operator
        const int32_t id = text.marks[operand];
        if (!IsValueMark(id)) {
            result.SetError(kFormulaUnexpectedCharacters, operand, operand);
            return false;
        }
        const int32_t end = RunEnd(text, operand, last);
        int32_t negated = 0;
        if (IsConstantId(id)) {
            negated = AddRecordedConstant(konst, store, StoredFormulaValue(-GetConstantValue(konst, id)));
        } else {
            const CCustomIndicatorEvalDataArrayRec& rec = ViewSeriesRec(store, id);
            CCustomIndicatorEvalDataArrayRec out = RecordToFill();
            InitSeriesRecLike(out, rec);
            for (int32_t k = 0; k < rec.GetCount(); ++k)
                out[k] = StoredFormulaValue(rec[k] * -1.0);
            if (store.nameSeries)
                out.name = GetRangeText(text, i, end);
            negated = AddSeries(store, std::move(out));
            if (store.plan)
                store.plan->RecordNegate(id, negated);
        }
        ReplaceRange(text, negated, i, end);
        i = end;
    }
    return true;
}

// `units`: the range's raw units then or before. Applying an operator only turns
// raw positions into values, so an operator whose first unit is not among them
// never will be: its searches are skipped.
bool ApplyBinaryOperators(CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last, const RangeUnits& units,
                          CCustomIndicatorEvalResultRec& result, CCustomIndicatorEvalKonstStore& konst,
                          CCustomIndicatorEvalDataStoreRec& store, BMPTask* task)
{
    const VoskKeywordTables& tables = GetVoskKeywordTables();
    const CVoskKeywordList& ops = tables.operators;
    if (ops.GetCount() < 12)
        return true;
    // By the first units held apart, so that the names themselves are read only
    // for the operators that may be present.
    const auto mayHold = [&units, &tables](int32_t k) {
        const char16_t unit = tables.operatorFirstUnits[size_t(k)];
        return unit == 0 || units.MayBeRaw(unit);
    };
    for (int32_t level = 0; level < 6; ++level) {
        const CVoskKeywordRec& a = ops[level * 2];
        const CVoskKeywordRec& b = ops[level * 2 + 1];
        const bool mayHoldA = mayHold(level * 2);
        const bool mayHoldB = mayHold(level * 2 + 1);
        if (!mayHoldA && !mayHoldB)
            continue;
        int32_t at = first;
        // An operator found beyond the one applied stays where it is: applying
        // rewrites only the marks up to the right operand's end, before it.
        int32_t sa = -1, ea = 0, sb = -1, eb = 0;
        bool searchA = true, searchB = true;
        int32_t runStart = -1, runEnd = -1;   // the run the last operator wrote
        for (;;) {
            if (!mayHoldA)
                sa = -1;
            else if (searchA || (sa >= 0 && sa < at))
                sa = FindOperatorOrName(text, a.name, at, last, sa, ea, IsRawMark) == 1 ? sa : -1;
            if (!mayHoldB)
                sb = -1;
            else if (searchB || (sb >= 0 && sb < at))
                sb = FindOperatorOrName(text, b.name, at, last, sb, eb, IsRawMark) == 1 ? sb : -1;
            searchA = searchB = false;
            const bool foundA = sa >= 0;
            const bool foundB = sb >= 0;
            if (!foundA && !foundB)
                break;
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
            const int32_t leftStart =
                !leftOk ? 0 : leftLast == runEnd ? runStart : FindValueStart(text, leftLast, first);
            if (!leftOk || !rightOk || !IsValueMark(text.marks[leftStart])) {
                result.SetError(kFormulaUnexpectedOperator, start, end);
                return false;
            }
            runStart = leftStart;
            runEnd = RunEnd(text, rightFirst, last);
            ApplyOperatorToRun(op, text, leftStart, leftLast, runEnd, text.marks[leftStart], text.marks[rightFirst],
                               konst, store, task);
            at = end + 1;
        }
    }
    return true;
}

} // namespace

int32_t FindTooDeepParenthesis(const CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last)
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

int32_t EvaluateExpression(const CIndicatorData& input, int32_t previousId, CCustomIndicatorEvalTextRec& text,
                           int32_t first, int32_t last, CCustomIndicatorEvalResultRec& result,
                           CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                           BMPTask* task)
{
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
    if (raw > last || ReadLoneOperand(input, text, first, last, konst, store))
        return FinishSingleValue(text, first, last, result);

    // Calls only ever turn plain text into values. A call's name is a whole word
    // and its text ends at ')', so a call takes whole runs of letters out of the
    // range and splits none: the words before the calls still hold every word
    // after them, and a name sought for one the calls took is merely not found.
    const PlainWordList words(text, first, last);
    if (!CallFunctions(input, previousId, text, first, last, words, result, konst, store, task))
        return 0;

    ForEachPriceField([&words](char16_t unit) { return words.MayBeginWith(unit); },
                      [&](const CVoskKeywordRec& field) {
                          if (words.Holds(field.name.View()))
                              ReplaceWholeWords(text, field.name, first, last,
                                                [&] { return RecordedFieldSeries(store, field, input); });
                          return false;
                      });

    static const BCFString kFalseWord("FALSE");
    static const BCFString kTrueWord("TRUE");
    if (words.Holds(u"FALSE"))
        ReplaceWholeWords(text, kFalseWord, first, last, [&] { return AddRecordedConstant(konst, store, BPrice()); });
    if (words.Holds(u"TRUE"))
        ReplaceWholeWords(text, kTrueWord, first, last,
                          [&] { return AddRecordedConstant(konst, store, BPrice::FromDouble(1.0)); });

    // One walk finds what the checks below report and which of the passes after
    // them have anything to do: those passes only ever turn raw units into
    // values, so a unit absent now stays absent.
    int32_t quoted = -1;
    int32_t quotedEnd = -1;
    int32_t letter = -1;
    RangeUnits units;
    for (int32_t i = first; i <= last; ++i) {
        const int32_t mark = text.marks[i];
        if (!IsRawMark(mark))
            continue;
        if (mark == kMarkQuoted) {
            if (quoted < 0)
                quoted = i;
            quotedEnd = i;
        }
        const UniChar u = text.upper[i];
        if (mark == kMarkPlain && letter < 0 && IsAsciiLetter(u))
            letter = i;
        units.Add(u, mark == kMarkPlain);
    }
    if (quoted >= 0) {
        result.SetError(kFormulaUnexpectedQuotedText, quoted, quotedEnd);
        return 0;
    }

    if (letter >= 0) {
        const int32_t i = letter;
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

    if ((units.IsPlain('(') || units.IsPlain(')')) &&
        !EvaluateParentheses(input, previousId, text, first, last, result, konst, store, task))
        return 0;
    if (units.HasPlainNumberChar())
        ReadNumbers(text, first, last, konst, store);
    if (units.IsPlain('-') && !ApplySigns(text, first, last, result, konst, store))
        return 0;
    if (!ApplyBinaryOperators(text, first, last, units, result, konst, store, task))
        return 0;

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

int32_t ApplyOperator(int32_t op, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last, int32_t left,
                      int32_t right, CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                      BMPTask* task)
{
    return ApplyOperatorToRun(op, text, first, first, last, left, right, konst, store, task);
}

int32_t ApplyOperatorToRun(int32_t op, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t leftEnd,
                           int32_t last, int32_t left, int32_t right, CCustomIndicatorEvalKonstStore& konst,
                           CCustomIndicatorEvalDataStoreRec& store, BMPTask* task)
{
    if (task)
        task->CheckForCommand();
    int32_t id = 0;
    // The operators' arithmetic is the one the plans run, so both store the same
    // bits, overflows and all.
    if (IsConstantId(left) && IsConstantId(right)) {
        const double value = ApplyOperatorToValues(op, GetConstantValue(konst, left).GetScaled(),
                                                   GetConstantValue(konst, right).GetScaled());
        id = AddRecordedConstant(konst, store, BPrice::FromScaled(value));
    } else {
        // A constant operand stands for a series of the other operand's length
        // holding it on every line (first 0, last length - 1); it is read
        // directly rather than made.
        const bool leftConstant = IsConstantId(left);
        const bool rightConstant = IsConstantId(right);
        const CCustomIndicatorEvalDataArrayRec& l = ViewSeriesRec(store, leftConstant ? right : left);
        CCustomIndicatorEvalDataArrayRec out =
            leftConstant || rightConstant
                ? ApplyOperatorToSeries(op, leftConstant ? nullptr : &l, leftConstant ? &l : nullptr,
                                        GetConstantValue(konst, leftConstant ? left : right).GetScaled())
                : ApplyOperatorToSeries(op, &l, &ViewSeriesRec(store, right), 0.0);
        if (store.nameSeries)
            out.name = GetRangeText(text, first, last);
        id = AddSeries(store, std::move(out));
        if (store.plan)
            store.plan->RecordOperator(op, left, right, id);
    }
    // The left operand's run past `first` is consumed already; rewriting only
    // the rest keeps a long chain of operators linear.
    ReplaceRange(text, id, first, first);
    if (leftEnd < last)
        ReplaceRange(text, kMarkConsumed, leftEnd + 1, last);
    return id;
}

#include "formula/FormulaScanner.h"

#include "formula/VoskKeywordTable.h"
#include "foundation/CharacterFilters.h"

#include <algorithm>
#include <string>

using namespace vexil;

namespace {

bool IsAsciiDigit(UniChar c) { return c >= '0' && c <= '9'; }

// Marks the letters of `word` wherever blank, word, blank stands among the
// plain characters; non-plain characters are passed over as if absent.
void MarkOperatorWords(CCustomIndicatorEvalTextRec& text, std::u16string_view word, int32_t mark)
{
    // A match needs every letter of the word at a plain position; most formulas
    // lack one of them, and then need no list of plain positions.
    for (const char16_t letter : word) {
        bool present = false;
        for (int32_t i = 0; i < text.GetCount() && !present; ++i)
            present = text.upper[i] == letter && text.marks[i] == kMarkPlain;
        if (!present)
            return;
    }
    std::vector<int32_t> plain;
    plain.reserve(static_cast<size_t>(text.GetCount()));
    for (int32_t i = 0; i < text.GetCount(); ++i)
        if (text.marks[i] == kMarkPlain)
            plain.push_back(i);
    const size_t length = word.size() + 2;
    auto matches = [&](size_t at) {
        if (text.upper[plain[at]] != ' ' || text.upper[plain[at + length - 1]] != ' ')
            return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (text.upper[plain[at + 1 + k]] != word[k])
                return false;
        return true;
    };
    size_t at = 0;
    while (at + length <= plain.size()) {
        if (!matches(at)) {
            ++at;
            continue;
        }
        for (size_t k = 0; k < word.size(); ++k)
            text.marks[plain[at + 1 + k]] = mark;
        // The trailing blank is not reused as the next match's leading blank.
        at += length;
    }
}

// Whether the character next to a match at `position` lets a word end there.
// The adjacent unit itself is read: a removed blank between two letters
// separates them, so "C C" is two words.
bool IsWordBoundary(const CCustomIndicatorEvalTextRec& text, int32_t position, bool present)
{
    if (!present || !IsAsciiLetterOrDigit(text.upper[position]))
        return true;
    const int32_t mark = text.marks[position];
    return mark == kMarkAndWord || mark == kMarkOrWord;
}

} // namespace

bool IsPlainMark(int32_t mark) { return mark == kMarkPlain; }
bool IsRawMark(int32_t mark) { return mark < 2000; }
bool IsKeptMark(int32_t mark) { return mark < kMarkRemoved; }

CCustomIndicatorEvalTextRec CopyFormulaText(const BCFString& formula)
{
    CCustomIndicatorEvalTextRec text;
    const std::u16string_view chars = formula.View();
    const auto n = static_cast<int32_t>(chars.size());
    text.chars.reserve(n);
    text.upper.reserve(n);
    for (const char16_t c : chars) {
        text.chars.push_back(c);
        // ASCII needs no table: most formulas are nothing else.
        UniChar u = c < 0x80 ? UniChar(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c) : UppercaseUniChar(c);
        if (u == 9 || u == 160)
            u = ' ';
        text.upper.push_back(u);
    }
    text.marks.resize(n);
    return text;
}

void MarkComments(CCustomIndicatorEvalTextRec& text)
{
    int32_t depth = 0;
    for (int32_t i = 0; i < text.GetCount(); ++i) {
        const UniChar c = text.upper[i];
        if (c == 0) {
            text.marks[i] = kMarkComment;
        } else if (depth > 0) {
            text.marks[i] = kMarkComment;
            if (c == '{')
                ++depth;
            else if (c == '}')
                --depth;
        } else if (c == '{' || c == '}') {
            text.marks[i] = kMarkComment;
            depth += c == '{' ? 1 : -1;
        }
        if (depth < 0)
            depth = 0;
    }
}

void MarkLineEnds(CCustomIndicatorEvalTextRec& text)
{
    for (int32_t i = 0; i < text.GetCount(); ++i)
        if (text.upper[i] == 10 || text.upper[i] == 13)
            text.marks[i] = kMarkLineEnd;
}

void MarkQuotedText(CCustomIndicatorEvalTextRec& text)
{
    bool inQuote = false;
    for (int32_t i = 0; i < text.GetCount(); ++i) {
        if (text.marks[i] >= kMarkRemoved)
            continue;
        const bool quote = text.upper[i] == '"';
        if (inQuote) {
            text.marks[i] = kMarkQuoted;
            if (quote)
                inQuote = false;
        } else if (quote) {
            text.marks[i] = kMarkQuoted;
            inQuote = true;
        }
    }
}

void MarkOrWords(CCustomIndicatorEvalTextRec& text) { MarkOperatorWords(text, u"OR", kMarkOrWord); }

void MarkAndWords(CCustomIndicatorEvalTextRec& text) { MarkOperatorWords(text, u"AND", kMarkAndWord); }

void MarkBlanks(CCustomIndicatorEvalTextRec& text)
{
    // The upper-case copy already holds tabs and no-break spaces as blanks.
    for (int32_t i = 0; i < text.GetCount(); ++i)
        if (text.marks[i] == kMarkPlain && text.upper[i] == ' ')
            text.marks[i] = kMarkBlank;
}

void RemoveDoubledSemicolons(CCustomIndicatorEvalTextRec& text)
{
    for (int32_t i = 0; i + 1 < text.GetCount(); ++i)
        if (text.marks[i] == kMarkPlain && text.marks[i + 1] == kMarkPlain && text.upper[i] == ';' &&
            text.upper[i + 1] == ';')
            text.marks[i] = kMarkDropped;
}

void RunPreparationPasses(CCustomIndicatorEvalTextRec& text)
{
    MarkComments(text);
    MarkLineEnds(text);
    MarkQuotedText(text);
    MarkOrWords(text);
    MarkAndWords(text);
    MarkBlanks(text);
    RemoveDoubledSemicolons(text);
}

CCustomIndicatorEvalTextRec PrepareFormulaText(const BCFString& formula)
{
    const std::u16string_view chars = formula.View();
    const size_t n = chars.size();
    CCustomIndicatorEvalTextRec text;
    text.chars.items.assign(chars.begin(), chars.end());
    text.upper.items.resize(n);
    text.marks.items.resize(n);
    unsigned short* const upper = text.upper.items.data();
    uint64_t units[2] = {0, 0};
    bool plainAscii = true;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        plainAscii = plainAscii && ((c >= ' ' && c < 0x80) || c == 9) && c != '{' && c != '}' && c != '"';
        const unsigned short u = c == 9 ? ' ' : c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
        upper[i] = u;
        units[(u >> 6) & 1] |= uint64_t(1) << (u & 63);
    }
    if (!plainAscii) {
        text = CopyFormulaText(formula);
        RunPreparationPasses(text);
        // Units beyond ASCII may upper-case to ASCII ones: the units are read again.
        units[0] = units[1] = 0;
        for (const unsigned short u : text.upper.items)
            if (u < 128)
                units[u >> 6] |= uint64_t(1) << (u & 63);
    }
    text.upperUnits[0] = units[0];
    text.upperUnits[1] = units[1];
    if (!plainAscii)
        return text;
    // Without comments, quotes or line ends every position is plain when the
    // operator words are sought, so a word is five (or four) adjacent units; an
    // OR's letters never stand inside " AND ", so the two searches do not meet.
    // Each keeps its own next start, as the trailing blank of a match is not the
    // next one's leading blank.
    int32_t* const marks = text.marks.items.data();
    const auto at = [upper, n](size_t i, char16_t c) { return i < n && upper[i] == c; };
    size_t orFrom = 0;
    size_t andFrom = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned short u = upper[i];
        if (u == ' ') {
            marks[i] = kMarkBlank;
            if (i >= orFrom && at(i + 1, 'O') && at(i + 2, 'R') && at(i + 3, ' ')) {
                marks[i + 1] = marks[i + 2] = kMarkOrWord;
                orFrom = i + 4;
            } else if (i >= andFrom && at(i + 1, 'A') && at(i + 2, 'N') && at(i + 3, 'D') && at(i + 4, ' ')) {
                marks[i + 1] = marks[i + 2] = marks[i + 3] = kMarkAndWord;
                andFrom = i + 5;
            }
        } else if (u == ';' && at(i + 1, ';')) {
            marks[i] = kMarkDropped;
        }
    }
    return text;
}

UniChar NextMarkedChar(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to, int32_t* position,
                       MarkPredicate accept)
{
    const int32_t last = std::min(to, text.GetCount() - 1);
    for (int32_t i = std::max(from, int32_t(0)); i <= last; ++i) {
        if (accept(text.marks[i])) {
            if (position)
                *position = i;
            return text.upper[i];
        }
    }
    if (position)
        *position = to + 1;
    return 0;
}

UniChar PreviousMarkedChar(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t lowest, int32_t* position,
                           MarkPredicate accept)
{
    const int32_t bottom = std::max(lowest, int32_t(0));
    for (int32_t i = std::min(from, text.GetCount() - 1); i >= bottom; --i) {
        if (accept(text.marks[i])) {
            if (position)
                *position = i;
            return text.upper[i];
        }
    }
    if (position)
        *position = lowest - 1;
    return 0;
}

int32_t FindCharAtDepth(const CCustomIndicatorEvalTextRec& text, UniChar c, int32_t from, int32_t to,
                        bool trackParentheses, MarkPredicate accept)
{
    const int32_t last = std::min(to, text.GetCount() - 1);
    int32_t depth = 0;
    for (int32_t i = std::max(from, int32_t(0)); i <= last; ++i) {
        if (!accept(text.marks[i]))
            continue;
        const UniChar u = text.upper[i];
        if (trackParentheses && u == '(') {
            ++depth;
        } else if (trackParentheses && u == ')') {
            --depth;
        } else if (u == c && depth == 0) {
            return i;
        }
    }
    return -1;
}

int32_t FindClosingParenthesis(const CCustomIndicatorEvalTextRec& text, int32_t open, int32_t to)
{
    if (to <= open)
        return -1;
    const int32_t last = std::min(to, text.GetCount() - 1);
    int32_t depth = 0;
    for (int32_t i = std::max(open + 1, int32_t(0)); i <= last; ++i) {
        if (text.marks[i] != kMarkPlain)
            continue;
        if (text.upper[i] == '(') {
            ++depth;
        } else if (text.upper[i] == ')') {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return -1;
}

int32_t FindOperatorOrName(const CCustomIndicatorEvalTextRec& text, const BCFString& name, int32_t from, int32_t to,
                           int32_t& start, int32_t& end, MarkPredicate accept)
{
    const std::u16string_view word = name.View();
    if (word.empty())
        return 255;
    const int32_t last = std::min(to, text.GetCount() - 1);
    size_t matched = 0;
    for (int32_t i = std::max(from, int32_t(0)); i <= last; ++i) {
        if (accept(text.marks[i]) && text.upper[i] == word[matched]) {
            if (++matched == word.size()) {
                start = i - static_cast<int32_t>(matched) + 1;
                end = i;
                return 1;
            }
        } else {
            // The mismatching position is not tried again as a first character.
            matched = 0;
        }
    }
    return 0;
}

bool FindWholeWord(const CCustomIndicatorEvalTextRec& text, const BCFString& name, int32_t from, int32_t to,
                   int32_t& start, int32_t& end, int32_t& next)
{
    // Names are matched against the upper-cased units, so a name with a unit the
    // text lacks (a lower-case one included) cannot be found.
    if (!text.MayHold(name.View()))
        return false;
    int32_t at = from;
    int32_t s = 0;
    int32_t e = 0;
    while (FindOperatorOrName(text, name, at, to, s, e, IsPlainMark) == 1) {
        if (IsWordBoundary(text, s - 1, s > from && s > 0) &&
            IsWordBoundary(text, e + 1, e < to && e + 1 < text.GetCount())) {
            start = s;
            end = e;
            next = e + 1;
            return true;
        }
        at = e + 1;
    }
    return false;
}

BCFString GetRangeText(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to)
{
    std::u16string out;
    const int32_t last = std::min(to, text.GetCount() - 1);
    for (int32_t i = std::max(from, int32_t(0)); i <= last; ++i)
        if (IsKeptMark(text.marks[i]))
            out.push_back(static_cast<char16_t>(text.upper[i]));
    return BCFString(std::move(out));
}

void ReplaceRange(CCustomIndicatorEvalTextRec& text, int32_t id, int32_t from, int32_t to)
{
    if (to < from || from < 0 || from >= text.GetCount())
        return;
    text.marks[from] = id;
    const int32_t last = std::min(to, text.GetCount() - 1);
    for (int32_t i = from + 1; i <= last; ++i)
        text.marks[i] = kMarkConsumed;
}

int32_t FindValueStart(const CCustomIndicatorEvalTextRec& text, int32_t position, int32_t lowest)
{
    if (position <= lowest || IsValueMark(text.marks[position]))
        return position;
    int32_t at = position;
    while (at > lowest && text.marks[at - 1] == kMarkConsumed)
        --at;
    if (at > lowest && IsValueMark(text.marks[at - 1]))
        return at - 1;
    return at;
}

int32_t ParseName(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to, BCFString& name,
                  BCFString& upperName)
{
    name = BCFString();
    upperName = BCFString();
    if (to < from)
        return 800;
    std::u16string written;
    std::u16string upper;
    int32_t scan = 0;
    const int32_t last = std::min(to, text.GetCount() - 1);
    for (int32_t i = std::max(from, int32_t(0)); i <= last; ++i) {
        if (!IsKeptMark(text.marks[i]))
            continue;
        const UniChar u = text.upper[i];
        if (upper.empty() ? !IsAsciiLetter(u) : !IsAsciiLetterOrDigit(u)) {
            scan = 800;
            break;
        }
        written.push_back(static_cast<char16_t>(text.chars[i]));
        upper.push_back(static_cast<char16_t>(u));
    }
    name = BCFString(std::move(written));
    upperName = BCFString(std::move(upper));
    if (IsReservedName(upperName))
        return 801;
    if (upperName.GetLength() == 0)
        return 800;
    return scan;
}

BPrice ParseFormulaNumber(std::string_view text)
{
    // Digits with at most one point and five decimals, fifteen digits at most once
    // scaled: the scaled value is then a whole number below 2^53, which one
    // multiplication of exact doubles gives exactly, the very double the general
    // parser rounds the decimal value to. Anything else takes the general parser.
    uint64_t mantissa = 0;
    int32_t digits = 0;
    int32_t decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return BPrice::ParseBytes(text, '.', 0);
        mantissa = mantissa * 10 + uint64_t(c - '0');
        ++digits;
        decimals += point ? 1 : 0;
    }
    if (digits == 0 || decimals > 5 || digits + (5 - decimals) > 15)
        return BPrice::ParseBytes(text, '.', 0);
    static constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0};
    static_assert(BPrice::kScale == 100000.0);
    return BPrice::FromScaled(double(mantissa) * kPowersOfTen[5 - decimals]);
}

int32_t ParseNumber(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to, BPrice& value)
{
    value = BPrice();
    if (to < from)
        return 100;
    std::string number;
    int32_t scan = 0;
    const int32_t last = std::min(to, text.GetCount() - 1);
    for (int32_t i = std::max(from, int32_t(0)); i <= last; ++i) {
        if (!IsKeptMark(text.marks[i]))
            continue;
        const UniChar u = text.upper[i];
        // Signs and separators sort below '.', and are taken along with the digits.
        if (!(IsAsciiDigit(u) || u <= '.')) {
            scan = 100;
            break;
        }
        number.push_back(static_cast<char>(u));
    }
    if (number.empty())
        return 100;
    value = ParseFormulaNumber(number);
    return scan;
}

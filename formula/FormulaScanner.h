#pragma once
// The scanned text of one formula: the characters, an upper-case copy and one
// mark per character. The evaluator never builds tokens; it classifies
// characters by their marks and collapses evaluated pieces into value ids in
// place. Positions are UTF-16 unit indexes; ranges are first..last, both
// included, and empty when last < first.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace vexil {
// Mark values.
inline constexpr int32_t kMarkPlain = 0;            // not yet classified or used
inline constexpr int32_t kMarkQuoted = 101;         // quoted text, both quotes included
inline constexpr int32_t kMarkAndWord = 102;        // a letter of an AND operator word
inline constexpr int32_t kMarkOrWord = 103;         // a letter of an OR operator word
inline constexpr int32_t kMarkConsumed = 2001;      // inside a value run, after its first position
inline constexpr int32_t kMarkRemoved = 10000000;   // this and above: removed characters
inline constexpr int32_t kMarkComment = 10000001;   // comment with its braces, NUL, stray '}'
inline constexpr int32_t kMarkLineEnd = 10000002;   // 10 or 13
inline constexpr int32_t kMarkBlank = 10000003;     // 32, 9 or 160 outside quotes
inline constexpr int32_t kMarkDropped = 10000004;   // a doubled ';', the '#' of an output line

// ASCII letters and digits: the characters of names and keywords.
inline bool IsAsciiLetter(UniChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsAsciiLetterOrDigit(UniChar c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

// A mark that is a constant id (100000..999999) or a series id (1000000..9999999).
inline bool IsValueMark(int32_t mark) { return mark >= 100000 && mark < kMarkRemoved; }
} // namespace vexil

// Predicates over marks, passed to the search primitives.
using MarkPredicate = bool (*)(int32_t mark);
// Exactly 0.
bool IsPlainMark(int32_t mark);
// Below 2000: plain, quoted or an AND/OR letter.
bool IsRawMark(int32_t mark);
// Below 10000000: not removed.
bool IsKeptMark(int32_t mark);

// The three parallel vectors of one formula under evaluation; one entry per
// UTF-16 unit. Copies are deep (a Previous line evaluates on copies).
struct CCustomIndicatorEvalTextRec
{
    BVector<unsigned short> chars{uint8_t(1)};   // as written
    BVector<unsigned short> upper{uint8_t(1)};   // upper-cased; tab and no-break space as blank
    BVector<int32_t> marks{uint8_t(1)};          // all 0 at the start
    // The ASCII units `upper` holds (bit u & 63 of word u >> 6), so that a search
    // for a word the text cannot hold is skipped; all set when not worked out.
    uint64_t upperUnits[2] = {~uint64_t(0), ~uint64_t(0)};

    int32_t GetCount() const { return marks.GetCount(); }
    // False when some unit of `word` is nowhere in the text (units beyond ASCII
    // are not kept, so they always may be).
    bool MayHold(std::u16string_view word) const
    {
        for (const char16_t u : word)
            if (u < 128 && (upperUnits[u >> 6] >> (u & 63) & 1) == 0)
                return false;
        return true;
    }
};

// The filled record of a formula: each unit upper-cased to exactly one unit
// (no locale), 9 and 160 blanks in the upper-case copy, every mark 0.
CCustomIndicatorEvalTextRec CopyFormulaText(const BCFString& formula);

// Preparation passes, run once per formula in this order.
// Comments nest; an unclosed '{' removes the rest; a stray '}' and NUL are removed.
void MarkComments(CCustomIndicatorEvalTextRec& text);
// 10 and 13 become removed (also inside comments).
void MarkLineEnds(CCustomIndicatorEvalTextRec& text);
// Double-quoted runs outside comments, quotes included; an open quote runs to the end.
void MarkQuotedText(CCustomIndicatorEvalTextRec& text);
// " OR " among plain characters: the O and R become 103.
void MarkOrWords(CCustomIndicatorEvalTextRec& text);
// " AND " among plain characters: the A, N and D become 102.
void MarkAndWords(CCustomIndicatorEvalTextRec& text);
// Plain blanks (32, 9, 160) become removed.
void MarkBlanks(CCustomIndicatorEvalTextRec& text);
// Of two adjacent plain ';' the first is removed, so a run keeps its last.
void RemoveDoubledSemicolons(CCustomIndicatorEvalTextRec& text);
// All seven passes above in their order.
void RunPreparationPasses(CCustomIndicatorEvalTextRec& text);
// CopyFormulaText then RunPreparationPasses, and the units the text holds noted
// in upperUnits (which those two leave all set, so no search is skipped): made in
// one walk over the text when it holds only tabs and ASCII units from the blank
// up, none a brace or a quote, as most formulas do; any other text (line ends,
// other control units, no-break spaces, units beyond ASCII) takes the seven passes.
CCustomIndicatorEvalTextRec PrepareFormulaText(const BCFString& formula);

// The upper-case unit at the first position in from..to whose mark `accept`
// takes, and that position in *position; 0 and to + 1 when none.
UniChar NextMarkedChar(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to, int32_t* position,
                       MarkPredicate accept);
// The same searching from `from` down to `lowest`; 0 and lowest - 1 when none.
UniChar PreviousMarkedChar(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t lowest, int32_t* position,
                           MarkPredicate accept);
// First accepted position in from..to holding c; with trackParentheses only at
// parenthesis depth 0 (parentheses never match themselves). -1 when none.
int32_t FindCharAtDepth(const CCustomIndicatorEvalTextRec& text, UniChar c, int32_t from, int32_t to,
                        bool trackParentheses, MarkPredicate accept);
// The plain ')' matching the '(' at `open`, searching up to `to`; -1 when none.
int32_t FindClosingParenthesis(const CCustomIndicatorEvalTextRec& text, int32_t open, int32_t to);
// First occurrence of `name` (upper case) over consecutive accepted positions
// in from..to: 1 with start and end set, 0 when absent, 255 for an empty name.
int32_t FindOperatorOrName(const CCustomIndicatorEvalTextRec& text, const BCFString& name, int32_t from, int32_t to,
                           int32_t& start, int32_t& end, MarkPredicate accept);
// First whole-word occurrence of `name` among plain positions of from..to (the
// units next to it, within the range, are no ASCII letters or digits, unless
// AND/OR letters); next is the position after it. False when none.
bool FindWholeWord(const CCustomIndicatorEvalTextRec& text, const BCFString& name, int32_t from, int32_t to,
                   int32_t& start, int32_t& end, int32_t& next);
// The upper-case units at the kept positions of from..to.
BCFString GetRangeText(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to);
// Makes from..to one value run: `id` at from, consumed after it. Nothing when empty.
void ReplaceRange(CCustomIndicatorEvalTextRec& text, int32_t id, int32_t from, int32_t to);
// Replaces every whole-word occurrence of `name` in from..to, left to right, by
// the value id `makeId()` gives for it. A template: the callers' closures are
// called in place, not wrapped (and often allocated) as a std::function.
template <class MakeId>
void ReplaceWholeWords(CCustomIndicatorEvalTextRec& text, const BCFString& name, int32_t from, int32_t to,
                       MakeId makeId)
{
    int32_t at = from;
    int32_t start = 0;
    int32_t end = 0;
    int32_t next = 0;
    while (FindWholeWord(text, name, at, to, start, end, next)) {
        ReplaceRange(text, makeId(), start, end);
        at = next;
    }
}
// First position of the value run that ends at `position`, never below `lowest`.
int32_t FindValueStart(const CCustomIndicatorEvalTextRec& text, int32_t position, int32_t lowest);

// A statement's name: an ASCII letter, then letters and digits (removed
// characters skipped). 0 valid, 800 invalid or empty, 801 reserved.
int32_t ParseName(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to, BCFString& name,
                  BCFString& upperName);
// The value of a number's text, exactly as BPrice::ParseBytes(text, '.', 0) reads
// it; the short decimal numbers formulas are written with take no general parse.
BPrice ParseFormulaNumber(std::string_view text);
// A constant statement's number: digits, '.' and any unit below '.' are read;
// another unit stops with 100 keeping what was read; empty gives 100 and 0.
int32_t ParseNumber(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to, BPrice& value);

/*
 * Checks how formula text becomes a marked record and how words, names, numbers and argument
 * lengths are read from it. Prepared copies the text and runs the separate preparation passes, and
 * several tests hand its record to the reader under test. The same helper is the reference for
 * PrepareFormulaText, just as BPrice::ParseBytes is for ParseFormulaNumber; both pairs are
 * compared on fixed texts and on random ones. The random generators have fixed seeds, so a failing
 * text can be produced again.
 */
#include "formula/FormulaScanner.h"

#include "formula/FormulaErrors.h"
#include "formula/ParameterParsers.h"
#include "formula/VoskKeywordTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

using namespace vexil;

namespace {

// The passes mark units instead of deleting them, so positions in the record remain those of the
// formula. The text "} X" still has three units afterwards, two of them marked as removed.
CCustomIndicatorEvalTextRec Prepared(const std::u16string& formula)
{
    BuildKeywordTable();
    CCustomIndicatorEvalTextRec text = CopyFormulaText(BCFString(formula));
    RunPreparationPasses(text);
    return text;
}

// One letter per position: '.' removed, '"' quoted, 'a' AND letter, 'o' OR
// letter, '_' plain.
std::string MarkClasses(const CCustomIndicatorEvalTextRec& text)
{
    std::string classes;
    for (int32_t i = 0; i < text.GetCount(); ++i) {
        const int32_t m = text.marks[i];
        // Removal is tested with >=, so marks above kMarkRemoved also read as '.'. The other marks
        // must match exactly, and one that matches none of them reads as '_'.
        classes.push_back(m >= kMarkRemoved   ? '.'
                          : m == kMarkQuoted  ? '"'
                          : m == kMarkAndWord ? 'a'
                          : m == kMarkOrWord  ? 'o'
                                              : '_');
    }
    return classes;
}

} // namespace

TEST(FormulaScannerTest, PreparationPasses)
{
    struct Case
    {
        std::u16string formula;
        std::string classes;
    };
    // Comments nest, so "{a {b} c} X" ends its comment at the second closing brace and keeps only
    // the X. In a run of ';' the last one stays, whereas "; ;" keeps both because a blank lies
    // between them. AND and OR become operators only with blanks around them, which is why
    // "A)AND(B" stays plain.
    const Case cases[] = {
        {u"{a {b} c} X", ".........._"},
        {u"} X", ".._"},
        {u"{ X", "..."},
        {u"\"a;b\" ;", "\"\"\"\"\"._"},
        {u"\"{\"X", "\"..."},   // comments are marked before quotes
        {u"{\"}X", "..._"},
        {u"\"ab", "\"\"\""},
        {u";;;", ".._"},
        {u"; ;", "_._"},
        {u"A AND B", "_.aaa._"},
        {u"A\tand\u00A0B", "_.aaa._"},
        {u"A)AND(B", "_______"},
        {u"A OR B Or C", "_.oo._.oo._"},
        {u"A\nOR\rB", "_.__._"},   // line ends are no blanks
        {u"A A{x}ND B", "_.a...aa._"},   // a comment inside the word is passed over
        {u"A O\"R\" B", "_._\"\"\"._"},   // a letter only in quotes makes no word
        {std::u16string(u"X\0Y", 3), "_._"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BCFString(c.formula).ToUTF8());
        EXPECT_EQ(MarkClasses(Prepared(c.formula)), c.classes);
    }
}

TEST(FormulaScannerTest, UpperCaseCopyKeepsPositions)
{
    const CCustomIndicatorEvalTextRec text = CopyFormulaText(BCFString(u"a\u00DFb\t\u00A0"));
    ASSERT_EQ(text.GetCount(), 5);
    EXPECT_EQ(text.upper[0], 'A');
    EXPECT_EQ(text.chars[1], 0x00DF);   // a unit that upper-cases to two keeps one
    EXPECT_EQ(text.upper[2], 'B');
    EXPECT_EQ(text.upper[3], ' ');
    EXPECT_EQ(text.upper[4], ' ');
    EXPECT_EQ(text.chars[3], '\t');
}

TEST(FormulaScannerTest, WholeWords)
{
    struct Case
    {
        std::u16string formula;
        int32_t start;   // -1: not found
    };
    // A letter or digit next to the word rules it out, as in "SMA" and "MA2", and quoted or
    // commented text is not searched. "M A" is no match either: the blank is marked as removed but
    // still parts the letters.
    const Case cases[] = {
        {u"SMA", -1}, {u"MA2", -1}, {u"\"MA\"", -1}, {u"{MA}", -1}, {u"M A", -1},
        {u"(MA(", 1}, {u"X AND MA", 6}, {u"ma", 0},  {u"SMA MA", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BCFString(c.formula).ToUTF8());
        const CCustomIndicatorEvalTextRec text = Prepared(c.formula);
        int32_t start = -1, end = -1, next = -1;
        // Both search bounds are included, hence the count less 1.
        const bool found = FindWholeWord(text, BCFString("MA"), 0, text.GetCount() - 1, start, end, next);
        EXPECT_EQ(found ? start : -1, c.start);
        if (found) {
            // The end position is the last letter of the word and next is the first position after
            // it: for "(MA(" the three results are 1, 2 and 3.
            EXPECT_EQ(end, start + 1);
            EXPECT_EQ(next, start + 2);
        }
    }
}

TEST(FormulaScannerTest, NamesAndNumbers)
{
    struct NameCase
    {
        std::u16string text;
        int32_t code;
        const char* written;
        const char* upper;
    };
    // A name may contain blanks and comments, which are dropped. On an error the part read so far
    // is still handed back: "Xy-1" gives 800 together with "Xy". The reserved name wins over the
    // bad character, so "Ma-1" gives 801 and not 800.
    const NameCase names[] = {
        {u"Fast MA", 0, "FastMA", "FASTMA"}, {u"x{note}1", 0, "x1", "X1"}, {u"1MA", 800, "", ""},
        {u"", 800, "", ""},                  {u"C", 801, "C", "C"},        {u"and", 801, "and", "AND"},
        {u"True", 801, "True", "TRUE"},      {u"Zelm", 801, "Zelm", "ZELM"}, {u"Xy-1", 800, "Xy", "XY"},
        {u"Ma-1", 801, "Ma", "MA"},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(BCFString(c.text).ToUTF8());
        const CCustomIndicatorEvalTextRec text = Prepared(c.text);
        BCFString written, upper;
        EXPECT_EQ(ParseName(text, 0, text.GetCount() - 1, written, upper), c.code);
        EXPECT_EQ(written.ToUTF8(), c.written);
        EXPECT_EQ(upper.ToUTF8(), c.upper);
    }

    struct NumberCase
    {
        std::u16string text;
        int32_t code;
        double value;
    };
    // A comma is no error but makes the value 0, while "2a" reports 100 and still hands back the 2
    // it had read.
    const NumberCase numbers[] = {
        {u" -2.5", 0, -2.5}, {u"2a", 100, 2}, {u"", 100, 0}, {u"654.3", 0, 654.3}, {u"1,5", 0, 0}, {u"+7", 0, 7},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(BCFString(c.text).ToUTF8());
        const CCustomIndicatorEvalTextRec text = Prepared(c.text);
        // Starts from a value no row expects, so a row passes only if ParseNumber writes its
        // result, in the error cases too.
        BPrice value = BPrice::FromDouble(99);
        EXPECT_EQ(ParseNumber(text, 0, text.GetCount() - 1, value), c.code);
        EXPECT_EQ(value.GetScaled(), BPrice::FromDouble(c.value).Nearest());
    }
}

TEST(FormulaScannerTest, ParameterLengths)
{
    struct Case
    {
        std::u16string arguments;
        int32_t length;
    };
    // The length runs up to the first comma outside brackets and quotes, so "(1, 2), 3" gives 6
    // and "5, MA(Close, 3), 2" gives 1. Without such a comma the whole text counts. Blanks alone
    // give 0, and -1 is kept for an empty range.
    const Case cases[] = {
        {u"5, MA(Close, 3), 2", 1}, {u"(1, 2), 3", 6}, {u"1 + 2", 5}, {u"\"a,b\", 2", 5}, {u"  ", 0}, {u"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BCFString(c.arguments).ToUTF8());
        const CCustomIndicatorEvalTextRec text = Prepared(c.arguments);
        EXPECT_EQ(GetParameterLength(text, 0, text.GetCount() - 1), c.length);
    }
}

TEST(FormulaScannerTest, ErrorTexts)
{
    struct Case
    {
        int32_t code;
        const char* text;
    };
    // Different codes may share a text, as 510 and 530 do. Codes without a text, negative ones
    // included, give an empty string.
    const Case cases[] = {
        {0, ""},
        {200, ""},
        {999, ""},
        {-3000, ""},
        {510, "Unexpected characters"},
        {530, "Unexpected characters"},
        {801, "Invalid name (reserved in Vosk Language)"},
        {1950, "Circular File Reference"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormulaErrorTextForCode(c.code).ToUTF8(), c.text) << c.code;
}

// The short-number path must give the general parser's double bit for bit, and
// hand every text it cannot read exactly to that parser.
TEST(FormulaScannerTest, NumbersReadAsTheGeneralParserReadsThem)
{
    const auto same = [](const std::string& text) {
        SCOPED_TRACE(text);
        const double general = BPrice::ParseBytes(text, '.', 0).GetScaled();
        const double fast = ParseFormulaNumber(text).GetScaled();
        // Comparing the bytes also tells 0 from -0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&general, &fast, sizeof general), 0) << general << " " << fast;
    };
    for (const char* text : {"0", "5", "10", "1.01", "0.1", "1000", ".5", "5.", "007.250", "1.00001", "1.000001",
                             "9999999999", "99999999999", "9999999999.9", "123456789.12345", "000000000000001",
                             "1..2", ".", "", "-5", "+5", "1,5", "0.00000", "99999999999999999999"})
        same(text);
    std::mt19937 random(41);
    std::uniform_int_distribution<int> length(1, 18);
    // The value 10 stands for the decimal point, so texts with several points or with none both
    // turn up among the 3000.
    std::uniform_int_distribution<int> unit(0, 10);
    for (int k = 0; k < 3000; ++k) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            const int u = unit(random);
            text.push_back(u == 10 ? '.' : char('0' + u));
        }
        same(text);
    }
}

// The one-walk marking of plain ASCII formulas must leave the very record the
// seven passes leave, operator words next to each other, tabs and doubled ';'
// included; texts it does not take (braces, quotes, line ends, other units) go
// to the passes themselves.
TEST(FormulaScannerTest, PreparedTextIsWhatThePassesMake)
{
    // PrepareFormulaText runs before Prepared in the lambda below, so the table must already be
    // there for it.
    BuildKeywordTable();
    const auto same = [](const std::u16string& formula) {
        SCOPED_TRACE(BCFString(formula).ToUTF8());
        const CCustomIndicatorEvalTextRec walked = PrepareFormulaText(BCFString(formula));
        const CCustomIndicatorEvalTextRec passed = Prepared(formula);
        EXPECT_EQ(walked.chars.items, passed.chars.items);
        EXPECT_EQ(walked.upper.items, passed.upper.items);
        EXPECT_EQ(walked.marks.items, passed.marks.items);
        // Searches skip words with a unit the text lacks: every unit it holds must count.
        for (const unsigned short u : passed.upper.items)
            EXPECT_TRUE(walked.MayHold(std::u16string(1, char16_t(u)))) << u;
    };
    for (const char16_t* formula :
         {u"", u" ", u"A OR B", u" OR OR ", u" OR  OR ", u" AND AND ", u" OR AND OR ", u"A\tAND\tB", u" and ",
          u" ANDOR ", u"OR ", u" OR", u";;;; ;;", u"X;;", u"C > O AND H < L OR V = 0", u"A AND{x} B", u"A \"OR\" B",
          u"A\nOR B", u"A\u00A0OR B", u"\u00E9 or \u00E9", u"prev\u0131ous() \u017Fum", u"A\rOR B;;",
          u"\x01 OR \x1F;;", u"A\x7F OR B;;"})
        same(formula);
    // A NUL unit is a comment of its own, so it too must send the text to the passes.
    same(std::u16string(u"A\0 OR B;;", 9));
    // The order matters: common draws from indexes 0 to 14, so the pieces with braces, quotes,
    // line ends or other units must stay behind "1". Single letters are included so that operator
    // words also arise from separate pieces, such as "A", "N" and "D".
    const std::u16string pieces[] = {u" ", u"\t", u"OR", u"or", u"AND", u"aNd", u"A", u"N", u"D", u"O", u"R",
                                     u"C", u";", u"(", u"1", u"{", u"}", u"\"", u"\n", u"\u00A0"};
    std::mt19937 random(4141);
    std::uniform_int_distribution<int> count(0, 14);
    // Mostly pieces the one walk takes; now and then one that sends the text to the passes.
    std::uniform_int_distribution<size_t> common(0, 14);
    std::uniform_int_distribution<size_t> any(0, std::size(pieces) - 1);
    // Every fourth round draws from all the pieces, which makes 1000 of the 4000 texts; the others
    // use the first fifteen. A count of 0 gives the empty formula.
    for (int k = 0; k < 4000; ++k) {
        std::u16string formula;
        for (int n = count(random); n > 0; --n)
            formula += pieces[k % 4 == 0 ? any(random) : common(random)];
        same(formula);
    }
}

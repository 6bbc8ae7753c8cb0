/*
 * Drives BTextParser and its delimited and fixed-width forms over small texts and checks the
 * records, the field slots and the line and character counts they report. Several tests go through
 * Records, which reads a parser to its end and turns what it finds into plain strings with Render,
 * so the totals can be compared once the text is used up. Other tests look at delimiter detection,
 * the limits on widths, and stream and file sources. The last test covers SplitAtAnyChar, which
 * cuts one string into a vector of pieces.
 */
#include "foundation/BTextParser.h"

#include "FileTestTools.h"
#include "foundation/BCFString.h"
#include "foundation/BFile.h"
#include "foundation/BTextParserDelimitted.h"
#include "foundation/BTextParserFixedWidths.h"
#include "foundation/BVectorStream.h"
#include "foundation/SplitAtAnyChar.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Picks the parser class a table row builds. Lines also means that NextRecord is called without
// splitting.
enum class Form { Lines, Delimited, Fixed };

std::string ParsedText(const LString& s)
{
    // The characters start one past the pointer, and the count comes from Length() rather than
    // from a terminator.
    return std::string(reinterpret_cast<const char*>(s.ConstTextPtr()) + 1, s.Length());
}

BSkipLineRules SkipRule(int16_t kind, const char* text)
{
    BSkipLineRules r;
    r.rules.Insert(BSkipLineRec(kind, text));
    return r;
}

// The record as one text: the line, or the fields joined by '|'. Fails the
// test when an entry above the field count is not empty.
std::string Render(const BTextParser& p, bool split)
{
    // Fields are numbered from 1, so the unused entries start at fieldCount + 1. A long record
    // followed by a short one would show leftovers here.
    for (int32_t i = p.fieldCount + 1; i <= BTextParser::kMaxFields; ++i)
        EXPECT_EQ(p.fields[i].Length(), 0) << "stale entry " << i;
    // Without splitting, the whole line is in entry 0.
    if (!split)
        return ParsedText(p.fields[0]);
    std::string out;
    for (int32_t i = 1; i <= p.fieldCount; ++i)
        out += (i > 1 ? "|" : "") + ParsedText(p.fields[i]);
    return out;
}

// Reads the parser to its end and returns the rendered records. It also checks that the end is
// stable: endOfText is set, and one more NextRecord still returns false. The parser is used up
// afterwards, but its totals can still be read.
std::vector<std::string> Records(BTextParser& p, bool split)
{
    std::vector<std::string> out;
    while (p.NextRecord(split))
        out.push_back(Render(p, split));
    EXPECT_TRUE(p.endOfText);
    EXPECT_FALSE(p.NextRecord(split));
    return out;
}

} // namespace

TEST(TextParser, Records)
{
    const std::string x300(300, 'x');
    struct Case
    {
        const char* name;
        Form form;
        std::string text;
        // Expected output as Render writes it, so "a|b|" stands for three fields with the last one
        // empty.
        std::vector<std::string> records;
        // Expected totals, then optional settings. A row may stop early and take the defaults, but
        // one that needs a late member has to spell out those before it, hence the {} entries.
        int32_t cut = 0, skipped = 0, accepted = 0;
        BSkipLineRules skip = {};
        std::vector<int16_t> widths = {};
        // Zero asks the delimited parser to find the delimiter itself.
        char delimiter = ',';
        bool trimSpaces = false;
        bool stripQuotes = false;
    };
    // Some rows pin down less obvious rules. When nothing usable is left, reading whole lines
    // still gives one empty record that is not counted as accepted, while the splitting forms give
    // none. 255 commas would make 256 fields, one more than fits, so no record comes out although
    // the line counts as accepted; 254 commas and an "a" make exactly 255. With widths 4 2 2,
    // "2007122599" loses its last two characters, and "2007" gives one field, not three.
    const Case cases[] = {
        {"CR LF and runs of LF end one line", Form::Lines, "a\r\nb\n\nc", {"a", "b", "c"}, 0, 0, 3},
        {"LF CR and a last CR", Form::Lines, "a\n\rb\rc\r", {"a", "b", "c"}, 0, 0, 3},
        {"leading line ends", Form::Lines, "\n\r\nx", {"x"}, 0, 0, 1},
        {"only line ends: one empty line", Form::Lines, "\r\n\r\n", {""}},
        {"only line ends: no fields", Form::Delimited, "\r\n\r\n", {}},
        {"empty text: one empty line", Form::Lines, "", {""}},
        {"300 characters: 255 kept, one cut", Form::Lines, x300 + "\nnext", {x300.substr(0, 255), "next"}, 1, 0, 2},
        {"255 characters are not cut", Form::Lines, std::string(255, 'y'), {std::string(255, 'y')}, 0, 0, 1},
        {"a skipped line is still counted as cut", Form::Lines, x300 + "\nk", {"k"}, 1, 1, 1, SkipRule(0, "x")},
        {"last line skipped: one empty line", Form::Lines, "a\n#x", {"a", ""}, 0, 1, 1, SkipRule(0, "#")},
        {"last line skipped: no fields", Form::Fixed, "ab\n#x", {"a"}, 0, 1, 1, SkipRule(0, "#"), {1}},
        {"skipped lines", Form::Lines, "Date,Open\n1,2\nDate\n3", {"1,2", "3"}, 0, 2, 2, SkipRule(3, "Date")},
        {"empty, last-empty and delimiter-only lines", Form::Delimited, "a,b,,c\na,b,\n,,\nz",
         {"a|b||c", "a|b|", "z"}, 0, 0, 4},
        {"255 delimiters give no record", Form::Delimited, std::string(255, ',') + "\nz", {"z"}, 0, 0, 2},
        {"255 fields", Form::Delimited, std::string(254, ',') + "a", {std::string(254, '|') + "a"}, 0, 0, 1},
        {"quotes stripped, delimiters inside quotes split", Form::Delimited, "\"x\",\"y\"\n\"a,b\"",
         {"x|y", "a|b"}, 0, 0, 2, {}, {}, ',', false, true},
        {"quotes kept", Form::Delimited, "\"x\",y", {"\"x\"|y"}, 0, 0, 1},
        {"blanks trimmed, then quotes", Form::Delimited, "  \"a b\" , c ,  ", {"a b|c|"}, 0, 0, 1, {}, {}, ',',
         true, true},
        {"detected delimiter, reading from the first line", Form::Delimited, "a,b\nc,d", {"a|b", "c|d"}, 0, 0, 2,
         {}, {}, 0},
        {"fixed widths 4 2 2", Form::Fixed, "20071225\n2007\n2007122599", {"2007|12|25", "2007", "2007|12|25"}, 0, 0,
         3, {}, {4, 2, 2}},
        {"zero width, a column past the line end, trimmed", Form::Fixed, "ab \"cd\" ", {"ab||cd"}, 0, 0, 1, {},
         {2, 0, 10}},
        {"a negative width counts as 0", Form::Fixed, "abcd", {"ab||cd"}, 0, 0, 1, {}, {2, -5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the parser, so the bytes outlive it.
        const BVector<char> bytes(std::vector<char>(c.text.begin(), c.text.end()), 1);
        std::unique_ptr<BTextParser> p;
        switch (c.form) {
        case Form::Lines:
            p = std::make_unique<BTextParser>(bytes, &c.skip);
            break;
        case Form::Delimited:
            p = std::make_unique<BTextParserDelimitted>(bytes, &c.skip, c.delimiter, c.trimSpaces, c.stripQuotes);
            break;
        case Form::Fixed:
            p = std::make_unique<BTextParserFixedWidths>(BCFString::FromMacRoman(c.text), int16_t(c.widths.size()),
                                                         c.widths.data(), &c.skip);
            break;
        }
        // The text has to be read to its end before the totals below are compared.
        EXPECT_EQ(Records(*p, c.form != Form::Lines), c.records);
        EXPECT_EQ(p->totalCounts.linesCut, c.cut);
        EXPECT_EQ(p->totalCounts.linesSkipped, c.skipped);
        EXPECT_EQ(p->totalCounts.linesAccepted, c.accepted);
        // Line ends, skipped lines and cut characters are included, so the total equals the size
        // of the text.
        EXPECT_EQ(p->totalCounts.chars, int32_t(c.text.size()));
    }
}

TEST(TextParser, RecordCountsCoverSkippedLines)
{
    const BSkipLineRules skip = SkipRule(3, "#");
    BTextParser p(BCFString("#1\r\n#2\r\nabc\r\nd"), &skip);
    ASSERT_TRUE(p.NextRecord(false));
    EXPECT_EQ(p.recordCounts.linesSkipped, 2);
    EXPECT_EQ(p.recordCounts.linesAccepted, 1);
    // Both skipped lines count towards the record that follows them: 4 + 4 characters for "#1" and
    // "#2" with their line ends, and 5 for "abc" with its own.
    EXPECT_EQ(p.recordCounts.chars, 13);
    ASSERT_TRUE(p.NextRecord(false));
    EXPECT_EQ(p.recordCounts.linesSkipped, 0);
    EXPECT_EQ(p.recordCounts.chars, 1);
    EXPECT_EQ(p.totalCounts.chars, 14);
}

TEST(TextParser, DetectDelimiter)
{
    // Over the whole text 1500 commas outnumber 500 tabs three to one, yet the tab is expected, so
    // the position of the characters matters and not just their totals.
    const std::string middleTabs = std::string(750, ',') + std::string(500, '\t') + std::string(750, ',');
    // The second and third rows mark the limit between tab and comma: against two tabs, four
    // commas still give the tab and five give the comma. Text with neither gives a space, even
    // when it is empty.
    const std::pair<std::string, char> cases[] = {
        {"a\tb\tc,d\n", '\t'},
        {"a\tb\tc,d,e,f,g", '\t'},
        {"a\tb\tc,d,e,f,g,h", ','},
        {"a,b,c\n", ','},
        {"a\tb", '\t'},
        {"a\tb,c", '\t'},
        {"a b c", ' '},
        {"", ' '},
        {middleTabs, '\t'},
    };
    for (const auto& [text, expected] : cases) {
        BTextParserDelimitted p(BCFString::FromMacRoman(text), nullptr, 0, false, false);
        // The delimiter is known before a record has been read.
        EXPECT_EQ(p.GetDelimiter(), expected) << text.substr(0, 20);
    }
}

TEST(TextParser, SetWidthsKeepsAtMost255)
{
    const std::vector<int16_t> widths(300, 200);
    BTextParserFixedWidths p(BCFString(std::u16string(255, u'z')), int16_t(widths.size()), widths.data(), nullptr);
    EXPECT_EQ(p.GetWidths().GetCount(), 255);
    // 255 widths of 200 add up to 51000, but the reported total stops at 32767, the largest
    // int16_t.
    EXPECT_EQ(p.GetTotalWidth(), 32767);
    // A negative count keeps no widths.
    EXPECT_EQ(p.SetWidths(-3, widths.data()), 0);
    const std::vector<int16_t> ones(300, 1);
    EXPECT_EQ(p.SetWidths(300, ones.data()), 255);
    EXPECT_EQ(p.GetTotalWidth(), 255);
    ASSERT_TRUE(p.NextRecord(true));
    EXPECT_EQ(p.fieldCount, 255);
    // With 255 columns of one character over 255 characters, the last entry of the field array is
    // filled too.
    EXPECT_EQ(ParsedText(p.fields[255]), "z");
}

// A stream source is read in blocks; lines and line ends that straddle block
// boundaries must read as they do from memory.
TEST(TextParser, StreamSourceMatchesMemory)
{
    // The fixed seed makes the same text on each run, so a failure can be repeated.
    std::mt19937 generator(7);
    const char* ends[] = {"\r", "\n", "\r\n", "\n\r", "\n\n"};
    std::string text;
    while (text.size() < 200000) {
        text.append(generator() % 300, char('a' + generator() % 26));
        text += ends[generator() % 5];
    }
    // Puts a CR LF pair across offset 65536, where reading the halves apart could count two line
    // ends.
    text[65535] = '\r';
    text[65536] = '\n';
    // Puts more than 255 characters without a line end across offset 131072, twice 65536, so a
    // line that must be cut spans that point. The size of the text does not change.
    text.replace(131000, 400, std::string(400, 'y'));

    const int16_t widths[] = {3, 0, 7, 300};
    BVectorStream stream;
    stream.WriteBytes(text.data(), int32_t(text.size()));
    // The parser still has to read from the start: the character count at the end equals the whole
    // text, not five less.
    stream.SetPosition(5);
    BTextParserFixedWidths fromStream(stream, 4, widths, nullptr);
    BTextParserFixedWidths fromMemory(BCFString::FromMacRoman(text), 4, widths, nullptr);
    EXPECT_EQ(Records(fromStream, true), Records(fromMemory, true));
    EXPECT_EQ(fromStream.totalCounts.linesCut, fromMemory.totalCounts.linesCut);
    EXPECT_EQ(fromStream.totalCounts.linesAccepted, fromMemory.totalCounts.linesAccepted);
    EXPECT_EQ(fromStream.totalCounts.chars, int32_t(text.size()));
}

class TextParserFile : public vexil::test::FileTest
{
};

TEST_F(TextParserFile, ReadsAtMostMaxBytesFromThePosition)
{
    const auto path = Put("quotes.txt", {'1', ',', '2', '\n', '3', ',', '4', '\n', '5', ',', '6'});
    BFile file(path);
    {
        BTextParserDelimitted p(file, nullptr, 6, true, 0, false, false);
        // The file is closed once the parser is built, and the records below are still read.
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(p.GetDelimiter(), ',');
        // Six bytes are "1,2\n3,", so the second record ends in an empty field.
        EXPECT_EQ(Records(p, true), (std::vector<std::string>{"1|2", "3|"}));
    }
    file.OpenDataFork(1);
    file.SetPosition(4);
    BTextParserDelimitted p(file, nullptr, 100, false, ',', false, false);
    // Here the test opened the file itself, so the parser leaves it open and starts at position 4.
    // The limit of 100 is larger than what remains, which is no error.
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(Records(p, true), (std::vector<std::string>{"3|4", "5|6"}));
    file.CloseDataFork();
}

TEST(SplitAtAnyChar, Pieces)
{
    struct Case
    {
        const char* text;
        const char* separators;
        // Number of characters in separators to use.
        int8_t count;
        std::vector<std::string> pieces;
        // Passed to the result vector, not to the split: with 0 the vector refuses a piece it
        // already holds, so "a,b,a" gives two pieces.
        uint8_t allowDuplicates = 1;
    };
    // Runs of separators and separators at either end give no empty pieces. With a count of 0 or
    // less nothing comes out, not even the whole text, unlike a text in which no separator occurs.
    // The literal "a\xA5" "b" is in two parts because the b would otherwise be read as a further
    // hex digit.
    const Case cases[] = {
        {"a, b;;c", ", ;", 3, {"a", "b", "c"}},
        {",,a,,", ",", 1, {"a"}},
        {"a,a", ",", 1, {"a", "a"}},
        {"a,b,a", ",", 1, {"a", "b"}, 0},
        {"abc", "xyz", 3, {"abc"}},
        {"a\xA5" "b", "\xA5", 1, {"a", "b"}},
        {"abc", ",", 0, {}},
        {"abc", ",", -1, {}},
        {"", ",", 1, {}},
    };
    for (const Case& c : cases) {
        BVector<LStr255> pieces(c.allowDuplicates);
        // Must be gone from the result, which shows that the split replaces the old content.
        pieces.push_back(LStr255("stale"));
        SplitAtAnyChar(LStr255(c.text), c.count, c.separators, pieces);
        std::vector<std::string> texts;
        for (const LStr255& piece : pieces)
            texts.push_back(ParsedText(piece));
        EXPECT_EQ(texts, c.pieces) << c.text;
    }
}

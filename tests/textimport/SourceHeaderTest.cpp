/*
 * Checks how the top of a source file changes a settings record and the name shown for it, both
 * passed in and changed in place. The table test writes each text to a file and reads it through
 * ReadSourceHeader, covering header tags and the detection of delimiter and columns. The second
 * test hands tag lines straight to ApplySourceHeaderTags, including one that fetches an entry from
 * the shared settings database. That database must be deleted after each test, since it is a
 * single instance that outlives the fixture.
 */
#include "textimport/UTISourceHeader.h"

#include "textimport/CUTISettingsRec.h"
#include "textimport/CUTISpecsDB.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

namespace vexil::test {
namespace {

using Fields = std::array<int16_t, 12>;

struct Case
{
    const char* what;
    std::string text;
    bool autoDetect;
    int16_t dateFormat;
    int16_t expectedDelimiter;
    Fields expectedFields;
    const char* expectedName;   // the name after reading; "Daily" going in
};

// Twelve body lines of a comma file: ticker, yyyymmdd date, four prices near 100, volume.
std::string CommaBody()
{
    std::string text;
    // The dates run from 20080101 to 20080112, so every line has a real calendar date.
    for (int d = 1; d <= 12; ++d)
        text += "IBM," + std::to_string(20080100 + d) + ",100.5,101.25,99.75,100.25,2500000\n";
    return text;
}

std::string Lines(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

// The closing 1 gives a replaced list away: the first case expects the same ticker, date and close
// codes 2, 6, 10 but a 0 in the last place, so it cannot pass on an untouched list.
const Fields kUnchanged = {2, 6, 10, 0, 0, 0, 0, 0, 0, 0, 0, 1};   // marker: what the case starts with

class SourceHeaderTest : public QuoteDatabaseTest
{
protected:
    // The settings database goes first, while the base fixture still stands; left alive, its
    // entries would show up in the next test.
    void TearDown() override
    {
        CUTISpecsDB::DeleteDB();
        QuoteDatabaseTest::TearDown();
    }

    std::filesystem::path Write(const std::string& text)
    {
        const auto path = Environment().Root() / "source.txt";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(SourceHeaderTest, DetectionAndTagsTable)
{
    const std::string tagFiller = Lines("A,1", 19);
    // A tag that is accepted clears the name, while detection alone leaves "Daily". The first tag
    // of a kind with any text settles that kind: after TABS the COMMA tag is not taken, but an
    // empty tag lets the later one through. In the price list the numbers 12.5, 13 and 12 come out
    // as close, high and low, codes 10, 8 and 9.
    const Case cases[] = {
        {"lower-case fields tag on line 2", "first line\n<fields> ticker, date, close\nX,1,2\n", false, 0, 0,
         {2, 6, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
        {"unknown field word discards the list", "<FIELDS> DATE OPEN PRICE\n", false, 0, 0, kUnchanged, "Daily"},
        {"an unknown delimiter word changes nothing", "<DELIM> TABS\n<DELIM> COMMA\n", false, 0, 0, kUnchanged,
         "Daily"},
        {"an empty delimiter tag is ignored; the later comma is used", "<DELIM>\n<DELIM> COMMA\n", false, 0, 1,
         kUnchanged, ""},
        {"a tag on line 21 is not read", tagFiller + "x\n<DELIM> COMMA\n", false, 0, 0, kUnchanged, "Daily"},
        {"comma file with an eight-digit date", CommaBody(), true, 0, 1, {2, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0},
         "Daily"},
        {"price list with three numbers", "!Type:Prices\n" + Lines("IBM\t12.5\t13\t12", 5), true, 0, 0,
         {2, 10, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0}, "Daily"},
        {"empty file", "", true, 0, 0, {}, "Daily"},
        {"year-first dates under USA", Lines("IBM,2008-01-05,10,11,9,10.5,1000", 3), true, 0, 1,
         {2, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0}, "Daily"},
        {"year-first dates under INTL", Lines("IBM,2008-01-05,10,11,9,10.5,1000", 3), true, 1, 1,
         {2, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0}, "Daily"},
        {"a header row before the body", "Symbol,Date,Open,High,Low,Close,Volume\n" + CommaBody(), true, 0, 1,
         {2, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0}, "Daily"},
        {"a header row wider than the body", "Ticker,Date,Open,High,Low,Close,Volume,Adjusted Close,Dividends\n" +
                                                 Lines("IBM,01/05/2008,10,11,9,10.5,1000", 3),
         true, 0, 1, {2, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0}, "Daily"},
        // The date parser reads no dotted dates, so the column is text after the ticker: a name.
        {"a dotted date", Lines("IBM\t05.01.2008\t10\t11\t9\t10.5", 3), true, 1, 0, {2, 4, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0},
         "Daily"},
        {"a long text is the name, a type letter the type",
         Lines("IBM,International Business Machines,S,01/05/2008,10.5", 3), true, 0, 1,
         {2, 4, 3, 6, 10, 0, 0, 0, 0, 0, 0, 0}, "Daily"},
        // Split at its commas, the quoted name would be two texts and the volume three numbers.
        {"quoted names and numbers with commas",
         Lines("IBM,\"Business Machines, Inc.\",01/05/2008,10.5,\"1,460,499\"", 3), true, 0, 1,
         {2, 4, 6, 10, 11, 0, 0, 0, 0, 0, 0, 0}, "Daily"},
    };
    for (const Case& c : cases)
    {
        // Fresh settings for each case, so nothing detected in one file can satisfy the
        // expectations of the next.
        CUTISettingsRec settings;
        settings.autoDetect = c.autoDetect;
        settings.dateFormat = c.dateFormat;
        settings.fields = kUnchanged;
        BCFString name("Daily");
        ReadSourceHeader(Write(c.text), name, settings);
        EXPECT_EQ(settings.delimiter, c.expectedDelimiter) << c.what;
        EXPECT_EQ(settings.fields, c.expectedFields) << c.what;
        EXPECT_EQ(name.ToUTF8(), c.expectedName) << c.what;
    }
}

TEST_F(SourceHeaderTest, StarterTagsAndSavedSettings)
{
    CUTISpecsDBRec saved;
    saved.name = BCFString("Weekly");
    saved.settings.autoDetect = false;
    saved.settings.numberFormat = 4;
    // The false forbids replacing an entry of the same name.
    CUTISpecsDB::GetDB().AddSettings(saved, false);

    CUTISettingsRec settings;
    BCFString name("");
    // The tag word and the saved name match in any case and the blanks are trimmed. The name keeps
    // the spelling of the line, "weekly", and the number format 4 shows that the entry saved as
    // "Weekly" was loaded.
    ApplySourceHeaderTags({"<settings>  weekly  "}, name, settings);
    EXPECT_EQ(name.ToUTF8(), "weekly");
    EXPECT_EQ(settings.numberFormat, 4);

    // Without this reset the 4 loaded above would hide whether the SWISS tag sets the number
    // format. The name stays "weekly" on purpose, to be cleared by the tags.
    settings = CUTISettingsRec();
    ApplySourceHeaderTags({"<DELIM> COMMA", "<FIELDS> TICKER, TYPE, DATE, OPEN, HIGH, LOW, CLOSE, VOLUME",
                           "<DATES> INTL", "<NUMBERS> SWISS", "<EXISTINGDATES> SKIP", "<NEWSYMBOLS> AUTO CREATE",
                           "< ERRORS >\tShow Alert\t "},
                          name, settings);
    EXPECT_EQ(name.ToUTF8(), "");
    EXPECT_EQ(settings.delimiter, 1);
    // Type is 3 and date 6, open to volume run from 7 to 11, and the places after the last listed
    // field are 0.
    EXPECT_EQ(settings.fields, (Fields{2, 3, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0}));
    EXPECT_EQ(settings.dateFormat, 1);
    EXPECT_EQ(settings.numberFormat, 4);
    EXPECT_EQ(settings.existingDateAction, 0);
    EXPECT_EQ(settings.newSymbolAction, 3);
    EXPECT_EQ(settings.errorAction, 1);

    EXPECT_TRUE(IsHeaderTagLine(" < delim > tab"));
    EXPECT_FALSE(IsHeaderTagLine("IBM,1,2"));
    // Without a closing bracket a line is no tag line, even when it starts like one.
    EXPECT_FALSE(IsHeaderTagLine("<D"));
}

} // namespace
} // namespace vexil::test

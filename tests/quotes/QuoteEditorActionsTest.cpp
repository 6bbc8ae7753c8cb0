/*
 * Runs the quote editor's actions against a fake host and checks what they do to the host's lines
 * and selection, to the file and to the undo list. A test makes its files, opens a host, hands a
 * new action to Add and counts Steps: an action that took effect adds one, a refused or pointless
 * one adds none. Undo and redo then go through the same list. Whatever an action replaced, be it
 * one line or a whole file, has to come back on undo.
 */
#include "quotes/CEditQFileRecAction.h"
#include "quotes/QuoteClipboardText.h"
#include "quotes/QuoteLineActions.h"

#include "foundation/Scrap.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/quotes/QuoteEditorFixture.h"

#include <algorithm>
#include <filesystem>

namespace vexil::test {
namespace {

TEST_F(QuoteEditorTest, AddedRowsAreDatedOnTheNextWeekday)
{
    struct Case
    {
        uint32_t today;
        // The array behind each list lives as long as cases because the braces initialize it in
        // place. A Case copied out of a shorter-lived one would point to a dead array.
        std::initializer_list<CQuoteLineRec> lines;
        uint32_t expected;
    };
    // With lines in the file the last line's date decides and not the clock: today is Day(9) in
    // the last two cases, yet the new rows are dated Day(7) and Day(2).
    const Case cases[] = {
        {Day(12), {}, Day(14)},                    // empty file on a Saturday: Monday
        {Day(11), {}, Day(11)},                    // empty file on a Friday: that day
        {Day(9), {QuoteLine(4, 10)}, Day(7)},      // after a Friday: the next Monday
        {Day(9), {QuoteLine(1, 10)}, Day(2)},      // after a Tuesday: Wednesday
    };
    int32_t n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n);
        // One hour past midnight, so the expected dates also show that the time of day is dropped.
        mClock.SetNowSeconds(c.today + 3600);
        // Files of earlier cases stay in the database, so each case needs a ticker of its own.
        const CTickerID ticker = Stock(("T" + std::to_string(n++)).c_str());
        MakeFile(ticker, c.lines);
        FakeQuoteEditorHost& host = Open(ticker);
        Add(new CAddNewQuotesRowAction(&host));
        ASSERT_EQ(1, Steps());
        EXPECT_EQ(c.expected, host.GetLines()[host.GetLines().GetCount() - 1].date);
        EXPECT_EQ(c.expected, host.editingDate);   // the new row's date is edited at once
        // The actions were given a pointer to this host, which the next Open destroys, so they
        // have to go first.
        mUndoer.DeleteActionsFrom(0);
    }
}

TEST_F(QuoteEditorTest, UndoOfAnAddRemovesTheRowAndRestoresTheSelection)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    host.selected = {Day(0)};
    Add(new CAddNewQuotesRowAction(&host));
    EXPECT_EQ((std::vector<uint32_t>{Day(0), Day(1), Day(2)}), Dates(host.GetLines()));
    mUndoer.Undo(true);
    EXPECT_EQ((std::vector<uint32_t>{Day(0), Day(1)}), Dates(host.GetLines()));
    EXPECT_EQ(std::vector<uint32_t>{Day(0)}, host.selected);
    mUndoer.Redo(false, true);
    EXPECT_EQ(std::vector<uint32_t>{Day(2)}, host.selected);
    // Three operations ran: the add, the undo and the redo. Further firings are allowed.
    EXPECT_GE(host.timerFirings, 3);
}

TEST_F(QuoteEditorTest, CutUndoRedoPutsTheSameTextOnTheClipboardTwice)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 11.5), QuoteLine(2, 12)});
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    // Selected in reverse order on purpose: the undo below is expected to give the selection back
    // in date order.
    host.selected = {Day(1), Day(0)};
    Add(new CRemoveSelectedQuotesAction(&host, true));
    const BCFString cut = GetScrapText();
    EXPECT_EQ(std::vector<uint32_t>{Day(2)}, Dates(host.GetLines()));
    const std::string cutText = cut.ToUTF8();
    EXPECT_EQ(std::string::npos, cutText.find('\r'));
    // Two lines give one separator between them and none at the end.
    EXPECT_EQ(1, std::count(cutText.begin(), cutText.end(), '\n'));
    EXPECT_NE('\n', cutText.back());

    // Replaces the cut text so that the checks can tell who writes to the clipboard: undo must
    // leave "other" alone, and redo must put the cut lines there again.
    PutScrapText(BCFString("other"));
    mUndoer.Undo(true);
    EXPECT_EQ((std::vector<uint32_t>{Day(0), Day(1), Day(2)}), Dates(host.GetLines()));
    EXPECT_EQ((std::vector<uint32_t>{Day(0), Day(1)}), host.selected);
    EXPECT_EQ("other", GetScrapText().ToUTF8());
    mUndoer.Redo(false, true);
    EXPECT_EQ(cut.ToUTF8(), GetScrapText().ToUTF8());
    EXPECT_EQ(std::vector<uint32_t>{Day(2)}, Dates(host.GetLines()));
}

TEST_F(QuoteEditorTest, ADateMovedOntoAnotherLineComesBackWithItOnUndo)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 11), QuoteLine(2, 12)});
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    CQuoteLineRec moved = host.GetLines()[0];
    moved.date = Day(2);
    // The second argument is the line as edited, the third the line as it was. The old date is
    // needed to take the line off Day(0), since the edited one knows only Day(2).
    Add(new CEditQuotesAction(&host, moved, host.GetLines()[0]));
    ASSERT_EQ(1, Steps());
    CQuoteLineVector lines = FileLines(Stock("ACME"));
    // Three lines became two: the moved line, with its close of 10, took the place of the 12 on
    // Day(2).
    ASSERT_EQ(2, lines.GetCount());
    EXPECT_EQ(Day(2), lines[1].date);
    EXPECT_TRUE(lines[1].close == 10.0);

    mUndoer.Undo(true);
    lines = FileLines(Stock("ACME"));
    ASSERT_EQ(3, lines.GetCount());
    EXPECT_TRUE(lines[0].close == 10.0);
    EXPECT_TRUE(lines[2].close == 12.0);
    EXPECT_EQ(std::vector<uint32_t>{Day(0)}, host.selected);
}

TEST_F(QuoteEditorTest, UnchangedOrUndatedEditsLoseNothingAndAddNoStep)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    const CQuoteLineRec old = host.GetLines()[1];
    CQuoteLineRec undated = old;
    undated.date = 0;   // a Date cell that did not parse
    CQuoteLineRec same = old;
    // 11 is 1100000 when scaled, so this compares 1100000.4 with 1100000, a difference of less
    // than one price unit.
    same.close = same.close + BPrice::FromScaled(0.4);   // equal at the price unit
    for (const CQuoteLineRec& line : {undated, same})
        Add(new CEditQuotesAction(&host, line, old));
    EXPECT_EQ(0, Steps());
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ((std::vector<uint32_t>{Day(0), Day(1)}), Dates(FileLines(Stock("ACME"))));
}

TEST_F(QuoteEditorTest, CopiedLinesPasteIntoAnotherFileAndUndoRestoresItsLines)
{
    // 0.123456 is 12345.6 scaled, not a whole number of price units, so the comparison below goes
    // through SameLine instead of asking for equal bits.
    MakeFile(Stock("FROM"), {QuoteLine(0, 1234.5, 2500000, 17), QuoteLine(1, 0.123456)});
    MakeFile(Stock("TO"), {QuoteLine(1, 99), QuoteLine(5, 50)});
    {
        FakeQuoteEditorHost from(Stock("FROM"));
        from.selected = {Day(1), Day(0)};
        PutScrapText(FormatQuoteLinesText(from.GetSelectedLines()));
    }
    FakeQuoteEditorHost& to = Open(Stock("TO"));
    Add(new CPasteQuotesAction(&to));
    ASSERT_EQ(1, Steps());
    const CQuoteLineVector pasted = FileLines(Stock("TO"));
    const CQuoteLineVector source = FileLines(Stock("FROM"));
    // Day(0) is new, Day(1) replaces the line with 99, and Day(5) is not in the pasted text and
    // stays.
    ASSERT_EQ(3, pasted.GetCount());
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(CEditQuotesAction::SameLine(source[i], pasted[i])) << i;
    EXPECT_EQ((std::vector<uint32_t>{Day(0), Day(1)}), to.selected);

    mUndoer.Undo(true);
    const CQuoteLineVector restored = FileLines(Stock("TO"));
    ASSERT_EQ(2, restored.GetCount());
    EXPECT_TRUE(restored[0].close == 99.0);
}

TEST_F(QuoteEditorTest, PasteReadsUpToTheFirstShortRecordAndBeepsAtNoDate)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    // The first record is complete, and the second has no volume, which becomes 0. The third has a
    // date but no prices and ends the reading, so the full record of 3/8/24 after it is not taken.
    PutScrapText(BCFString("3/5/24\t1\t2\t0.5\t1.5\t100\r3/6/24\t2\t3\t1\t2.5\r3/7/24\r3/8/24\t9\t9\t9\t9"));
    Add(new CPasteQuotesAction(&host));
    const CQuoteLineVector lines = FileLines(Stock("ACME"));
    ASSERT_EQ(3, lines.GetCount());
    EXPECT_EQ(Day(1), lines[1].date);
    EXPECT_TRUE(lines[1].low == 0.5 && lines[1].volume == 100.0);
    EXPECT_TRUE(lines[2].close == 2.5 && lines[2].volume == 0.0);

    PutScrapText(BCFString("Open\tHigh\nnot a date\t3"));
    Add(new CPasteQuotesAction(&host));
    // The one step is that of the first paste. The second added none and only beeped.
    EXPECT_EQ(1, Steps());
    EXPECT_EQ(1, mAlerts.GetBeepCount());
    EXPECT_TRUE(host.errors.empty());
}

// Dates are unsigned 32-bit seconds since 1904, which run out in February 2040. A date in 2041
// would wrap around to one some 136 years earlier, and the limit at the end of 2039 keeps clear of
// that.
TEST_F(QuoteEditorTest, PastedLinesWithDatesThatDoNotExistOrPast2039AreRefused)
{
    // Each refused line is left out; none lands on another date.
    for (const char* date : {"02/30/2024", "04/31/2024", "02/29/2023", "13/01/2024", "01/15/2041", "1/1/2040"})
    {
        SCOPED_TRACE(date);
        EXPECT_EQ(ParseQuoteLinesText(BCFString::FromUTF8(std::string(date) + "\t1\t2\t0.5\t1.5\t100")).GetCount(), 0);
    }
    // A refused date drops its own line only, and reading goes on behind it, unlike at a record
    // that is too short. The lines come back in date order, not in the order of the text.
    const CQuoteLineVector kept = ParseQuoteLinesText(BCFString("12/31/2039\t1\t2\t0.5\t1.5\t100\n"
                                                                "01/15/2041\t7\t8\t6\t7.5\t300\n"
                                                                "02/29/2024\t3\t4\t2\t3.5\t200"));
    ASSERT_EQ(kept.GetCount(), 2);
    EXPECT_TRUE(kept[0].close == 3.5);   // 2024-02-29 exists
    EXPECT_TRUE(kept[1].close == 1.5);   // 2039-12-31 keeps its own prices

    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    PutScrapText(BCFString("01/15/2041\t7\t8\t6\t7.5\t300"));
    Add(new CPasteQuotesAction(&host));
    EXPECT_EQ(0, Steps());
    EXPECT_EQ(1, FileLines(Stock("ACME")).GetCount());
}

TEST_F(QuoteEditorTest, AnUnchangedSpecificationAddsNoStep)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    // The specification is copied out of the handle, which is gone at the end of this statement.
    CQFileRec spec = QFileReadHandle(Stock("ACME"))->spec;
    Add(new CEditQFileRecAction(&host, spec));
    EXPECT_EQ(0, Steps());
    spec.SetDecimalPlaces(2);
    Add(new CEditQFileRecAction(&host, spec));
    EXPECT_EQ(1, Steps());
}

// ACME's single line takes over BETA's file and the host follows to the new ticker. The undo has
// to bring back both files, with BETA's three lines and its name.
TEST_F(QuoteEditorTest, ATickerChangedOntoAnotherFileBringsItBackWholeOnUndo)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    MakeFile(Stock("BETA"), {QuoteLine(0, 20), QuoteLine(1, 21), QuoteLine(2, 22)}, "Beta");
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    CQFileRec spec = QFileReadHandle(Stock("ACME"))->spec;
    spec.ticker = Stock("BETA");
    Add(new CEditQFileRecAction(&host, spec));
    ASSERT_EQ(1, Steps());
    EXPECT_EQ(1, FileLines(Stock("BETA")).GetCount());
    EXPECT_FALSE(CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(Stock("ACME")));
    EXPECT_TRUE(host.GetTickerID() == Stock("BETA"));

    mUndoer.Undo(true);
    EXPECT_EQ(1, FileLines(Stock("ACME")).GetCount());
    const CQuoteLineVector beta = FileLines(Stock("BETA"));
    ASSERT_EQ(3, beta.GetCount());
    EXPECT_TRUE(beta[2].close == 22.0);
    EXPECT_EQ("Beta", QFileReadHandle(Stock("BETA"))->spec.GetName().ToUTF8());
}

TEST_F(QuoteEditorTest, AChangeThatFailsAfterTheDeleteLeavesTheReplacedFile)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
    MakeFile(Stock("BETA"), {QuoteLine(0, 20), QuoteLine(1, 21)}, "Beta");
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    CQFileRec spec;
    {
        const QFileReadHandle held(Stock("ACME"));   // the cache keeps our spec
        spec = held->spec;
        // Gone underneath the writer: its move onto the other ticker will fail.
        const std::filesystem::path acme = Quotes() / "Stocks" / "A" / "ACME";
        ASSERT_TRUE(std::filesystem::remove(acme));
        spec.ticker = Stock("BETA");
        Add(new CEditQFileRecAction(&host, spec));
    }
    // The failure is reported once and leaves no step. BETA, whose place the edit was to take,
    // must still have both lines although the change had already begun.
    EXPECT_EQ(0, Steps());
    ASSERT_EQ(1u, host.errors.size());
    EXPECT_EQ(0u, host.errors[0].find("Failed to edit the quote file."));
    const CQuoteLineVector beta = FileLines(Stock("BETA"));
    ASSERT_EQ(2, beta.GetCount());
    EXPECT_TRUE(beta[1].close == 21.0);
}

} // namespace
} // namespace vexil::test

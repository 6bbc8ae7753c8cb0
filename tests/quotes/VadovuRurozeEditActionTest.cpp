/*
 * Tests the undoable edit of a quote file's specs, started from the list window. The action gets
 * the old specs from its host and the new ones from the caller, changes the file and the index,
 * and then tells the host what to refresh and select. A recording host keeps these calls in order,
 * so the tests can check both the data and the conversation with the window. A failed or empty
 * edit must leave no undo step, yet still get the timer running again.
 */
#include "quotes/CTPEditQFileRecAction.h"

#include "quotes/CVadovuRurozeDB.h"
#include "tests/quotes/QuoteEditorFixture.h"

#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Records what the edit asks of the list's window, in order.
class RecordingListWindow : public VadovuRurozeEditHost
{
public:
    // Copies the specs, so the window keeps answering with the state before the edit even after
    // the file has changed.
    explicit RecordingListWindow(const CQFileRec& before) : mBefore(before) {}
    CQFileRec GetSpecsBeforeEdit() const override { return mBefore; }
    void StopTimer() override { calls.push_back("stop"); }
    void FireTimerNow() override { calls.push_back("fire"); }
    void CheckForChanges() override { calls.push_back("check"); }
    void SelectTickerAlone(const CTickerID& ticker) override
    {
        // Only the ticker text is recorded, so selecting ABC of type 2 or type 3 looks the same in
        // the calls.
        calls.push_back("select " + ticker.GetTicker().ToUTF8());
    }
    // The second text is left out of the record, so the tests pin down just the message and the
    // alert number.
    void ShowErrorSheet(const BCFString& message, const BCFString&, int32_t alertId) override
    {
        calls.push_back("sheet " + message.ToUTF8() + " " + std::to_string(alertId));
    }

    std::vector<std::string> calls;

private:
    CQFileRec mBefore;
};

class VadovuRurozeEditActionTest : public QuoteEditorTest
{
protected:
    static CQFileRec SpecOf(const CTickerID& ticker) { return QFileReadHandle(ticker)->spec; }
    // Asks the index and not the disk, so it tells whether the list would show the ticker.
    static bool Listed(const CTickerID& ticker) { return CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker); }
    // Works on its own copy; the caller's specs keep the old ticker.
    static CQFileRec Renamed(CQFileRec spec, const CTickerID& ticker)
    {
        spec.ticker = ticker;
        return spec;
    }
};

TEST_F(VadovuRurozeEditActionTest, RenamingOntoAnExistingTickerThenUndoRestoresBoth)
{
    // The two files differ in name and number of lines, 2 against 3, so it is plain afterwards
    // which one is stored under XYZ.
    MakeFile(Stock("XYZX"), {QuoteLine(0, 10), QuoteLine(1, 11)}, "Moving");
    MakeFile(Stock("XYZ"), {QuoteLine(0, 20), QuoteLine(1, 21), QuoteLine(2, 22)}, "Kept");
    RecordingListWindow window(SpecOf(Stock("XYZX")));
    Add(new CTPEditQFileRecAction(window, Renamed(SpecOf(Stock("XYZX")), Stock("XYZ"))));
    ASSERT_EQ(1, Steps());
    EXPECT_FALSE(Listed(Stock("XYZX")));
    EXPECT_EQ("Moving", SpecOf(Stock("XYZ")).GetName().ToUTF8());
    EXPECT_EQ(2, FileLines(Stock("XYZ")).GetCount());
    // The timer stops before the change, and the list is brought up to date before the new ticker
    // is selected in it.
    EXPECT_EQ((std::vector<std::string>{"stop", "check", "fire", "select XYZ"}), window.calls);

    // Cleared so that the next comparison sees the calls of the undo alone, which repeat the same
    // sequence but select the old ticker.
    window.calls.clear();
    mUndoer.Undo(true);
    EXPECT_EQ("Moving", SpecOf(Stock("XYZX")).GetName().ToUTF8());
    EXPECT_EQ(2, FileLines(Stock("XYZX")).GetCount());
    EXPECT_EQ("Kept", SpecOf(Stock("XYZ")).GetName().ToUTF8());
    const CQuoteLineVector kept = FileLines(Stock("XYZ"));
    ASSERT_EQ(3, kept.GetCount());
    // Checks a value as well as the count, since the overwritten file must come back with its own
    // lines.
    EXPECT_TRUE(kept[2].close == 22.0);
    EXPECT_EQ((std::vector<std::string>{"stop", "check", "fire", "select XYZX"}), window.calls);
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
}

TEST_F(VadovuRurozeEditActionTest, AnotherTypeIsAPlainRenameAndAnUnchangedEditIsDroppedQuietly)
{
    MakeFile(Stock("ABC"), {QuoteLine(0, 10)}, "Stock");
    MakeFile(Ticker("ABC", 2), {QuoteLine(0, 30)}, "Other");
    RecordingListWindow window(SpecOf(Stock("ABC")));
    // ABC exists as types 1 and 2, and type 1 becomes type 3. The target is free, so nothing is
    // overwritten and type 2 must stay untouched.
    Add(new CTPEditQFileRecAction(window, Renamed(SpecOf(Stock("ABC")), Ticker("ABC", 3))));
    ASSERT_EQ(1, Steps());
    EXPECT_FALSE(Listed(Stock("ABC")));
    EXPECT_TRUE(Listed(Ticker("ABC", 3)));
    EXPECT_EQ("Other", SpecOf(Ticker("ABC", 2)).GetName().ToUTF8());
    mUndoer.Undo(true);
    EXPECT_TRUE(Listed(Stock("ABC")));
    EXPECT_FALSE(Listed(Ticker("ABC", 3)));

    // OK without a change: no step, no sheet, the timer still re-armed.
    RecordingListWindow same(SpecOf(Ticker("ABC", 2)));
    const CQFileRec unchanged = SpecOf(Ticker("ABC", 2));
    Add(new CTPEditQFileRecAction(same, unchanged));
    // Neither stop nor check appears: an edit that changes nothing is dropped before it touches
    // the window's list.
    EXPECT_EQ(std::vector<std::string>{"fire"}, same.calls);
    EXPECT_TRUE(mAlerts.GetAlerts().empty());

    // A name-only change keeps the ticker and chooses its row again.
    CQFileRec named = unchanged;
    named.SetName(BCFString("Renamed"));
    Add(new CTPEditQFileRecAction(same, named));
    EXPECT_EQ("Renamed", SpecOf(Ticker("ABC", 2)).GetName().ToUTF8());
    EXPECT_EQ("select ABC", same.calls.back());
}

TEST_F(VadovuRurozeEditActionTest, AFileNoLongerListedShowsTheFailureSheet)
{
    MakeFile(Stock("GONE"), {QuoteLine(0, 10)});
    RecordingListWindow window(SpecOf(Stock("GONE")));
    // Taken while the file still exists, because SpecOf has to open it.
    CQFileRec renamed = Renamed(SpecOf(Stock("GONE")), Stock("NEW"));
    CQuotesDBProcessor::DeleteQuoteFile(Stock("GONE"), mQueue);
    // The deletion runs through the queue, so the test waits for it; otherwise the edit could
    // still find the file.
    Wait();
    Add(new CTPEditQFileRecAction(window, renamed));
    EXPECT_EQ(0, Steps());
    ASSERT_FALSE(window.calls.empty());
    // The sheet comes just before the last call, as the timer is fired again once the failure has
    // been shown.
    EXPECT_EQ("sheet Failed to edit the quote file. 673699", window.calls[window.calls.size() - 2]);
    EXPECT_EQ("fire", window.calls.back());

    // The report itself: silent for an edit that changed nothing, else the sheet.
    window.calls.clear();
    // The report rethrows in both cases, so the caller still learns that the edit failed even when
    // the window was told nothing.
    EXPECT_THROW(ReportVadovuRurozeEditFailure(window, BException(kQuoteSpecUnchanged)), BException);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_THROW(ReportVadovuRurozeEditFailure(window, BException(-36)), BException);
    // Called on its own, the report fires the timer before it shows the sheet.
    EXPECT_EQ((std::vector<std::string>{"fire", "sheet Failed to edit the quote file. 673699"}), window.calls);
}

} // namespace
} // namespace vexil::test

/*
 * Runs quote-file actions through the shared undo fixture and checks what they leave behind: the
 * number of undo steps, the lines and name in the file, the tickers in the database and the
 * recorded alerts. Two subclasses override the create request to make it fail, one before a new
 * file exists and one after. An action that succeeds must leave one step that undo can take back;
 * a create that fails must leave no step and a single alert.
 */
#include "quotes/CCreateQuoteFileAction.h"
#include "quotes/CEditQFileRecAction.h"

#include "quotes/CVadovuRurozeDB.h"
#include "tests/quotes/QuoteEditorFixture.h"

namespace vexil::test {
namespace {

// The writer answers the create request with an error, after the delete went through.
class FailingCreate : public CCreateQuoteFileAction
{
public:
    using CCreateQuoteFileAction::CCreateQuoteFileAction;

protected:
    void RequestCreate(const CQFileRec&) override { BException::Throw(-36); }
};

// The file is made, yet the reply says otherwise: making the old one again fails too.
class CreateReportedAsFailed : public CCreateQuoteFileAction
{
public:
    using CCreateQuoteFileAction::CCreateQuoteFileAction;

protected:
    void RequestCreate(const CQFileRec& spec) override
    {
        // The base call has to come first: the new file must exist before the error is thrown, or
        // this class would behave just like FailingCreate.
        CCreateQuoteFileAction::RequestCreate(spec);
        BException::Throw(-36);
    }
};

CQFileRec Spec(const CTickerID& ticker, const char* name)
{
    CQFileRec spec;
    spec.ticker = ticker;
    spec.SetName(BCFString(name));
    return spec;
}

bool Listed(const CTickerID& ticker)
{
    return CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker);
}

using CreateQuoteFileTest = QuoteEditorTest;

TEST_F(CreateQuoteFileTest, CreatingOverAFileThenUndoBringsBackEveryLine)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10), QuoteLine(1, 11), QuoteLine(2, 12)}, "Old");
    std::vector<std::string> opened;
    Add(new CCreateQuoteFileAction(Spec(Stock("IBM"), "New"), true,
                                   [&](const CTickerID& t) { opened.push_back(t.GetTicker().ToUTF8()); }));
    ASSERT_EQ(1, Steps());
    EXPECT_EQ(0, FileLines(Stock("IBM")).GetCount());
    EXPECT_EQ("New", QFileReadHandle(Stock("IBM"))->spec.GetName().ToUTF8());
    // The callback has run once, with the ticker of the new file.
    EXPECT_EQ(std::vector<std::string>{"IBM"}, opened);

    mUndoer.Undo(true);
    const CQuoteLineVector lines = FileLines(Stock("IBM"));
    ASSERT_EQ(3, lines.GetCount());
    // The last of the three lines closes at 12, so undo brought back contents and order, not just
    // the right count.
    EXPECT_TRUE(lines[2].close == 12.0);
    EXPECT_EQ("Old", QFileReadHandle(Stock("IBM"))->spec.GetName().ToUTF8());

    mUndoer.Redo(false, true);
    EXPECT_EQ(0, FileLines(Stock("IBM")).GetCount());
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
}

TEST_F(CreateQuoteFileTest, UndoOfANewFileRemovesIt)
{
    Add(new CCreateQuoteFileAction(Spec(Stock("NEWCO"), "New"), false));
    ASSERT_EQ(1, Steps());
    EXPECT_TRUE(Listed(Stock("NEWCO")));
    mUndoer.Undo(true);
    EXPECT_FALSE(Listed(Stock("NEWCO")));
}

TEST_F(CreateQuoteFileTest, ACreateFailingAfterTheDeleteKeepsTheReplacedFile)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10), QuoteLine(1, 11)}, "Old");
    Add(new FailingCreate(Spec(Stock("IBM"), "New"), false));
    // A failed action leaves no step, so undo cannot be what restores the old file; it has to be
    // back already.
    EXPECT_EQ(0, Steps());
    ASSERT_EQ(1u, mAlerts.GetAlerts().size());
    EXPECT_EQ("Failed to create the new quote file.", mAlerts.GetAlerts()[0].message.ToUTF8());
    const CQuoteLineVector lines = FileLines(Stock("IBM"));
    ASSERT_EQ(2, lines.GetCount());
    EXPECT_TRUE(lines[1].close == 11.0);
    EXPECT_EQ("Old", QFileReadHandle(Stock("IBM"))->spec.GetName().ToUTF8());
}

TEST_F(CreateQuoteFileTest, BothFailuresAreToldInOneAlert)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10)}, "Old");
    Add(new CreateReportedAsFailed(Spec(Stock("IBM"), "New"), false));
    EXPECT_EQ(0, Steps());
    ASSERT_EQ(1u, mAlerts.GetAlerts().size());
    // The carriage return shows that two texts were joined in the one alert: the failed create and
    // the failed attempt to bring the old file back.
    EXPECT_NE(std::string::npos, mAlerts.GetAlerts()[0].informative.ToUTF8().find('\r'));
}

TEST_F(CreateQuoteFileTest, RenamingOntoAnotherTypesTickerIsAPlainRename)
{
    MakeFile(Stock("XYZX"), {QuoteLine(0, 10)});
    // Same symbol as the new name but another type, so it is a different ticker and no clash. It
    // holds two lines against one in the renamed file, which lets the counts below tell the two
    // apart.
    MakeFile(Ticker("XYZ", 3), {QuoteLine(0, 20), QuoteLine(1, 21)}, "Index");
    FakeQuoteEditorHost& host = Open(Stock("XYZX"));
    CQFileRec spec = QFileReadHandle(Stock("XYZX"))->spec;
    spec.ticker = Stock("XYZ");
    Add(new CEditQFileRecAction(&host, spec));
    ASSERT_EQ(1, Steps());
    EXPECT_FALSE(Listed(Stock("XYZX")));
    EXPECT_EQ(1, FileLines(Stock("XYZ")).GetCount());
    EXPECT_EQ(2, FileLines(Ticker("XYZ", 3)).GetCount());
    mUndoer.Undo(true);
    EXPECT_FALSE(Listed(Stock("XYZ")));
    EXPECT_EQ(1, FileLines(Stock("XYZX")).GetCount());
    EXPECT_EQ(2, FileLines(Ticker("XYZ", 3)).GetCount());
}

} // namespace
} // namespace vexil::test

// A chart suite's stored chart states, where a new chart is loaded from, the
// content list rebuilt from its source, and the upkeep when the database changes.
#include "foundation/Clock.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/PortfolioFileTickers.h"
#include "tests/charts/ChartSuiteTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <fstream>
#include <vector>

namespace vexil::test {
namespace {

// The host is declared before the suite because members are built in order and the suite is
// constructed with it. A test sets the host's fields first, then calls the suite, then reads what
// the host recorded.
class ChartSuiteStateTest : public TestEnvironment
{
protected:
    FakeSuiteHost host;
    CChartSuite suite{host};

    // Fills a custom list and shows it. The order matters: the contents must exist before the
    // first one's id can be taken, and SetLayout comes last because it builds the chart from
    // firstContentId. The list must not be empty, since contents[0] is read. Anything that should
    // affect this first chart, such as syncContents or the host's failing kinds, has to be set
    // before List is called.
    void List(std::initializer_list<const char*> tickers)
    {
        suite.doc.navigatorMode = 3;
        for (const char* t : tickers)
            suite.AppendContent(Stock(t));
        suite.firstContentId = suite.doc.contents[0].id;
        suite.SetLayout(FourCharCode("CL11"));
    }
    // Stored states are looked up by content id, not by position, so tests turn a position into an
    // id here. The index is not checked, so it must lie within the current contents.
    int32_t IdOf(size_t index) const { return suite.doc.contents[index].id; }
};

TEST_F(ChartSuiteStateTest, StoredStateWithoutSynchronisedContents)
{
    List({"AA", "BB"});
    // The 7 is only a recognisable value. It is followed from the chart's axis into the stored
    // record, and from there into the source of the next chart.
    ChartOf(suite, 0).axis.barSpacing = 7;
    // Never changed, it leaves its cell with its axis alone.
    suite.ReplaceChartContent(0, suite.doc.contents[1]);
    CChartWindowFileRec rec = suite.GetFileRec(IdOf(0));
    // An axis without an image still has an image object, so its length can be read and is 0.
    EXPECT_EQ(std::tuple(rec.hasXAxis, rec.hasImage, rec.image->GetLength()), std::tuple(1, 0, 0));
    EXPECT_EQ(rec.xAxis->barSpacing, 7);

    // Shown again it comes from the template with that axis; when it leaves again,
    // the existing record makes its image be kept.
    suite.ReplaceChartContent(0, suite.doc.contents[0]);
    // The last entry of tried is the source the suite asked for most recently, here the one for
    // the chart just put back.
    EXPECT_EQ(host.tried.back().kind, ChartSourceKind::DefaultTemplate);
    EXPECT_EQ(host.tried.back().xAxis->barSpacing, 7);
    // This flag is read when the chart leaves its cell in the next line, so it has to be set on
    // the chart while that chart is still shown.
    ChartOf(suite, 0).drawings = true;
    suite.ReplaceChartContent(0, suite.doc.contents[1]);
    rec = suite.GetFileRec(IdOf(0));
    // Each 4 is the size of the single four-character code that the fake chart writes as its image
    // and as its undo history.
    EXPECT_EQ(std::tuple(rec.hasImage, rec.hasDrawings, rec.image->GetLength(), rec.undo->GetLength()),
              std::tuple(1, 1, 4, 4));

    // With an image it comes back from the image.
    suite.ReplaceChartContent(0, suite.doc.contents[0]);
    EXPECT_EQ(host.tried.back().kind, ChartSourceKind::StoredImage);
}

TEST_F(ChartSuiteStateTest, StoredStateWithSynchronisedContents)
{
    // This must be set before List, because List already builds the first chart.
    suite.doc.syncContents = 1;
    List({"AA"});
    suite.StoreChartState(0);
    EXPECT_EQ(suite.GetFileRec(IdOf(0)).hasImage, 0);
    suite.StoreChartState(0);   // a record alone does not make the image be kept
    EXPECT_EQ(suite.GetFileRec(IdOf(0)).hasImage, 0);
    // Only the undo flag is set and the fake's drawings flag stays false, yet both hasImage and
    // hasDrawings are expected to become 1.
    ChartOf(suite, 0).undoActions = true;
    suite.StoreChartState(0);
    const CChartWindowFileRec rec = suite.GetFileRec(IdOf(0));
    EXPECT_EQ(std::tuple(rec.hasImage, rec.hasDrawings), std::tuple(1, 1));
    // The shared template carries the chart's own drawings when it had some.
    suite.RemoveChartView(0, false);
    // With -1 as the cell the new chart goes at the end. The cells were emptied just before, so it
    // is the only one.
    suite.BuildChartView(suite.doc.contents[0], -1);
    EXPECT_EQ(host.tried.back().kind, ChartSourceKind::SharedTemplate);
    // The pointers are compared, not the bytes: the source must refer to the very image of the
    // stored record, which the local copy of the record shares.
    EXPECT_EQ(host.tried.back().image, rec.image.get());
}

TEST_F(ChartSuiteStateTest, BuildingFallsBackFromSharedTemplateToDefaultTemplateToPlain)
{
    suite.doc.syncContents = 1;
    suite.doc.syncSelectionKind = 3;
    suite.doc.syncSelectionId = 9;
    // The host copies this into each chart it makes, so it has to be set before List builds one.
    host.ownTimeScale = true;
    host.failing = {ChartSourceKind::SharedTemplate};
    List({"AA"});
    // List built one chart with two attempts: the shared template threw, then the default template
    // succeeded. ASSERT is used because tried[1] is read next.
    ASSERT_EQ(host.tried.size(), 2u);
    EXPECT_EQ(host.tried[1].kind, ChartSourceKind::DefaultTemplate);
    EXPECT_TRUE(host.tried[1].withTradingSystem);
    // The shared selection, id 9, reaches the chart even though it came from the fallback source.
    EXPECT_EQ(ChartOf(suite, 0).selectionId, 9);

    // Without clearing, the two earlier attempts would be counted with the three expected below.
    host.tried.clear();
    host.failing = {ChartSourceKind::SharedTemplate, ChartSourceKind::DefaultTemplate};
    suite.BuildChartView(suite.doc.contents[0], -1);
    ASSERT_EQ(host.tried.size(), 3u);
    EXPECT_EQ(host.tried[2].kind, ChartSourceKind::Plain);
    // The first chart still stands in cell 0, so the one added with -1 is in cell 1.
    EXPECT_EQ(ChartOf(suite, 1).source, ChartSourceKind::Plain);

    // A stored image that cannot be read goes straight to the plain source.
    suite.doc.syncContents = 0;
    CChartWindowFileRec rec(IdOf(0));
    // The flag alone is enough to make the stored image the first source tried; no image data is
    // written to the record.
    rec.hasImage = 1;
    suite.doc.fileRecs.Insert(rec);
    host.tried.clear();
    host.failing = {ChartSourceKind::StoredImage};
    suite.BuildChartView(suite.doc.contents[0], 0);
    // Two attempts, not three: after a stored image fails, the default template is not tried.
    ASSERT_EQ(host.tried.size(), 2u);
    EXPECT_EQ(host.tried[1].kind, ChartSourceKind::Plain);
}

TEST_F(ChartSuiteStateTest, RebuildKeepsStoredStatesWithTheirTickers)
{
    host.database = {Stock("AA"), Stock("BB"), Stock("BB"), Stock("BB"), Stock("CC")};
    suite.doc.navigatorMode = 1;
    suite.RebuildContents();
    // The ids exist only once the contents have been built, so the first content is chosen after
    // the rebuild and before the layout shows it.
    suite.firstContentId = IdOf(4);
    suite.SetLayout(FourCharCode("CL11"));
    // Stored states for "BB" twice and for "CC".
    for (size_t i : {1u, 2u, 4u})
        suite.doc.fileRecs.Insert(CChartWindowFileRec(IdOf(i)));
    // The ids are remembered by value because the rebuild replaces the list. Equal tickers are
    // then matched in order: the first "BB" gets the first stored id back and the second "BB" the
    // second.
    const int32_t bb1 = IdOf(1), bb2 = IdOf(2), cc = IdOf(4);

    suite.RebuildContents();
    EXPECT_EQ(IdOf(1), bb1);
    EXPECT_EQ(IdOf(2), bb2);
    EXPECT_FALSE(suite.HasFileRec(IdOf(3)));   // the third "BB" has none
    EXPECT_EQ(IdOf(4), cc);
    EXPECT_EQ(suite.doc.fileRecs.size(), 3);
    EXPECT_EQ(suite.chartViews[0].contentId, cc);   // the shown chart stayed
    EXPECT_EQ(suite.doc.contentNames.size(), 5);

    // A source without "CC" drops its state; the chart shows the content after the anchor.
    host.database = {Stock("AA"), Stock("BB"), Stock("DD")};
    host.anchorRowId = 3;
    suite.RebuildContents();
    EXPECT_TRUE(suite.HasFileRec(bb1));
    // Only one "BB" is left for two stored states. The first state claims it and the second is
    // dropped.
    EXPECT_FALSE(suite.HasFileRec(bb2));
    EXPECT_EQ(CellTickers(suite), "DD");
}

TEST_F(ChartSuiteStateTest, CustomListsSortStablyAndKeepDuplicates)
{
    suite.doc.navigatorMode = 3;
    // The two "ZZ" differ only by id. After sorting, "AA" is at 0 and the "ZZ" that was added
    // first must still come before the other, at 1 and 2.
    for (const char* t : {"ZZ", "AA", "ZZ"})
        suite.AppendContent(Stock(t));
    const int32_t firstZ = IdOf(0), secondZ = IdOf(2);
    suite.RebuildContents();
    EXPECT_EQ(std::tuple(IdOf(1), IdOf(2)), std::tuple(firstZ, secondZ));
    EXPECT_EQ(suite.doc.contents[0].ticker, Stock("AA"));
}

TEST_F(ChartSuiteStateTest, UpkeepActsOnCreatedDeletedAndChangedTickersInThatOrder)
{
    ManualClock clock(5000);
    SetClock(&clock);
    host.database = {Stock("AA")};
    suite.doc.navigatorMode = 1;
    suite.RebuildContents();
    // RebuildContents has itself written to the log, so the log is emptied to leave only the
    // entries of the upkeep.
    host.log.clear();
    suite.CheckQuoteDatabaseChanges(7);
    // The database is read and the contents announced twice, once for created and once for deleted
    // files. Only then are the ticker changes asked for, so renaming works on a list that is
    // already up to date.
    EXPECT_EQ(host.log, (std::vector<std::string>{"database", "contents", "database", "contents", "changes"}));

    // A custom list ignores created files and asks about each ticker when files go.
    CChartSuite custom(host);
    custom.doc.navigatorMode = 3;
    custom.AppendContent(Stock("AA"));
    custom.AppendContent(Stock("GONE"));
    host.delisted = {"GONE"};
    host.log.clear();
    custom.CheckQuoteDatabaseChanges(7);
    // One question for each of the two tickers, then a single announcement after "GONE" has been
    // removed, and the ticker changes last.
    EXPECT_EQ(host.log, (std::vector<std::string>{"listed", "listed", "contents", "changes"}));
    EXPECT_EQ(custom.doc.contents.size(), 1);
    // The clock is a local object, so it is uninstalled before it goes out of scope. The checks
    // above are EXPECT, which let the test run on to this line when they fail.
    SetClock(nullptr);
}

TEST_F(ChartSuiteStateTest, TickerChangesRenameContentsAndTheCheckTimeOnlyMovesOn)
{
    ManualClock clock(5000);
    SetClock(&clock);
    // The change at 4500 lies between this last check at 4000 and the clock's 5000, so the first
    // call must find it.
    suite.doc.lastTickerChangeCheck = 4000;
    List({"OLD", "OLD"});
    // A name that differs from the ticker counts as the user's own, so the rename below changes
    // the ticker of this content but not its name.
    suite.doc.contents[1].name = BCFString("My pick");
    QuotesDBTickerChangeRec change;
    change.when = BDate(4500);
    change.oldTicker = Stock("OLD");
    change.newTicker = Stock("NEW");
    host.changes.Insert(change);

    suite.ApplyTickerChanges(false);
    EXPECT_EQ(suite.doc.contents[0].name.ToUTF8(), "NEW");
    EXPECT_EQ(suite.doc.contents[1].name.ToUTF8(), "My pick");
    EXPECT_EQ(suite.doc.contents[1].ticker, Stock("NEW"));
    EXPECT_EQ(ChartOf(suite, 0).ticker, Stock("NEW"));
    EXPECT_EQ(suite.doc.lastTickerChangeCheck, 5000u);

    // Nothing found still moves the check on; a clock set back never moves it back.
    clock.SetNowSeconds(6000);
    suite.ApplyTickerChanges(true);
    EXPECT_EQ(suite.doc.lastTickerChangeCheck, 6000u);
    clock.SetNowSeconds(100);
    suite.ApplyTickerChanges(true);
    // The clock says 100, which is below the stored 6000, so the stored time stays.
    EXPECT_EQ(suite.doc.lastTickerChangeCheck, 6000u);
    SetClock(nullptr);
}


using ChartSuiteOpeningTest = ChartSuiteStateTest;

TEST_F(ChartSuiteOpeningTest, OnATickerTheDatabaseOfItsTypeOrAListOfItAlone)
{
    host.database = {Stock("AA"), Stock("BB")};
    suite.SetUpForTicker(Stock("BB"), -1, 1, 0);
    // The type was passed as -1, so it is taken from the ticker, and Stock makes tickers of type
    // 1.
    EXPECT_EQ(std::tuple(suite.doc.navigatorMode, suite.doc.navigatorSecType), std::tuple(1, int16_t(1)));
    EXPECT_EQ(suite.firstContentId, IdOf(1));
    suite.SetUpForTicker(Stock("ZZ"), 9, 1, 0);
    EXPECT_EQ(suite.doc.navigatorSecType, 0);
    // "ZZ" is not in the database, so no content can be chosen and the id is -1.
    EXPECT_EQ(suite.firstContentId, -1);

    CChartSuite custom(host);
    custom.SetUpForTicker(Stock("ZZ"), -1, 3, 0);
    ASSERT_EQ(custom.doc.contents.size(), 1);
    EXPECT_EQ(custom.firstContentId, custom.doc.contents[0].id);
}

TEST_F(ChartSuiteOpeningTest, PortfolioSuiteStartsAtTheRowWhileItsTickerMatches)
{
    // The fake host gives this same list for a portfolio. "AA" stands in it twice, so only the row
    // can tell the two apart.
    host.database = {Stock("AA"), Stock("BB"), Stock("AA")};
    suite.SetUpForPortfolio(Stock("AA"), 2);
    EXPECT_EQ(std::tuple(suite.firstContentId, suite.portfolioRow), std::tuple(IdOf(2), 2));
    suite.SetUpForPortfolio(Stock("AA"), 1);
    // Row 1 holds "BB", not "AA", so the row is given up as -1 and the first "AA", at 0, is taken
    // instead.
    EXPECT_EQ(std::tuple(suite.firstContentId, suite.portfolioRow), std::tuple(IdOf(0), -1));
    suite.SetUpForPortfolio(Stock("QQ"), 7);
    // Row 7 is past the end and the ticker is not in the list. The id is then 0, unlike the -1
    // that SetUpForTicker leaves.
    EXPECT_EQ(std::tuple(suite.firstContentId, suite.portfolioRow), std::tuple(0, -1));
}

TEST_F(ChartSuiteOpeningTest, SystemTestTickersAreRenamedAndPrunedFirst)
{
    QuotesDBTickerChangeRec change;
    change.when = BDate(1);
    change.oldTicker = Stock("OLD");
    change.newTicker = Stock("NEW");
    host.changes.Insert(change);
    host.delisted = {"GONE"};
    // "NEW" is not among the tickers passed in. It can be found as the starting content only
    // because "OLD" is renamed before the search.
    suite.SetUpForSystemTest(Stock("NEW"), {Stock("OLD"), Stock("GONE"), Stock("AA")});
    ASSERT_EQ(suite.doc.contents.size(), 2);
    EXPECT_EQ(suite.doc.contents[0].ticker, Stock("AA"));
    // "GONE" is dropped and the rest is sorted to "AA", "NEW", which puts the starting ticker at
    // 1.
    EXPECT_EQ(suite.firstContentId, IdOf(1));
    EXPECT_EQ(suite.doc.contentNames[1].ToUTF8(), "NEW");
}

TEST(ChartActionSyncTest, DrawingsStayOutOfTheSharedHistory)
{
    EXPECT_EQ(GetChartActionSync(FourCharCode("LSEd")), ChartActionSync::DropFromSharedHistory);
    EXPECT_EQ(GetChartActionSync(FourCharCode("TxTE")), ChartActionSync::DropFromSharedHistory);
    EXPECT_EQ(GetChartActionSync(FourCharCode("XAxs")), ChartActionSync::ShareContentAndAxis);
    EXPECT_EQ(GetChartActionSync(FourCharCode("IndA")), ChartActionSync::ShareContent);
}


// Only the content sources of the real host; charts are of no concern here.
class FileSourcesHost : public ChartSuiteHost
{
public:
    std::shared_ptr<ChartSuiteChart> MakeChart(const ChartSource&) override { return std::make_shared<FakeChart>(); }
};

TEST_F(ChartSuiteStateTest, PortfolioContentsComeFromThePortfolioFile)
{
    const std::filesystem::path file = GetDataFolders().portfolios / "Growth";
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the suite opens it.
    std::ofstream(file) << "VXLaVXLp0001fingerprint and rows";
    bool unreadable = false;
    // The reader ignores the handle it is given and answers from this test. It refers to the local
    // flag unreadable, so one registered reader can first succeed and later fail.
    RegisterPortfolioTickersReader([&](Handle) {
        std::vector<CTickerID> tickers;
        if (unreadable)
            BException::Throw(-39);
        tickers.push_back(Stock("BB"));
        tickers.push_back(Stock("AA"));
        return tickers;
    });
    FileSourcesHost files;
    CChartSuite portfolio(files);
    portfolio.doc.navigatorMode = 2;
    ASSERT_TRUE(portfolio.doc.navigatorPortfolioRef.SetFromFSRef(file, GetDataFolders().portfolios));
    portfolio.RebuildContents();
    ASSERT_EQ(portfolio.doc.contents.size(), 2);
    // "BB" stays first: a portfolio keeps the order of its rows, whereas a custom list is sorted.
    EXPECT_EQ(portfolio.doc.contents[0].ticker, Stock("BB"));

    unreadable = true;
    portfolio.RebuildContents();
    // The exception from the reader does not leave RebuildContents, and the two earlier contents
    // are not kept: the list ends up empty.
    EXPECT_EQ(portfolio.doc.contents.size(), 0);
    // The reader is registered outside this test and refers to one of its locals, so it is taken
    // out before that local is gone.
    RegisterPortfolioTickersReader(nullptr);
}

} // namespace
} // namespace vexil::test

// A portfolio file's tickers as ticker sets read them, and the default view
// held for the process.
#include "portfolio/PortfolioDefaultView.h"
#include "portfolio/PortfolioDocumentTickers.h"

#include "containers/BVectorSorted.h"
#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "portfolio/CPortfolioDocRec.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/PortfolioFileTickers.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {


// Saves real portfolio and view files into the data folders and reads them back through aliases,
// as tickers or as the default view. SetUp creates the quotes database first, then each test
// builds a document in memory, writes it with Save and hands the reading functions an alias to the
// file. The default view and the registered tickers reader are held outside the fixture, so the
// tests also depend on the state they find and leave there.
class PortfolioFiles : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
    }

    static StHandle Alias(const std::filesystem::path& path) { return StHandle(NewAliasRecordHandle(path), false); }

    static void Save(const CPortfolioDocRec& doc, const std::filesystem::path& path, OSType type)
    {
        // The folder must exist before the file can be created in it. The open guard then lasts
        // until return, so the file is written while it is open.
        std::filesystem::create_directories(path.parent_path());
        BFile file(path.parent_path(), BCFString::FromUTF8(path.filename().string()));
        StOpenOrCreate open(file);
        doc.StreamOut(file, type);
    }
};

TEST_F(PortfolioFiles, TickersOfAPortfolioFile)
{
    CPortfolioDocRec doc;
    doc.AddTickers({Ticker("ZZ", 1), Ticker("AB", 2)});
    const std::filesystem::path path = GetDataFolders().portfolios / "Two.portfolio";
    Save(doc, path, kPortfolioFileType);
    BVectorSorted<CTickerID> tickers;
    // Put in beforehand to show that reading replaces the old contents instead of adding to them:
    // the size is 2 afterwards, not 3.
    tickers.Insert(Ticker("OLD", 1));
    ReadPortfolioDocumentTickers(Alias(path).Get(), tickers);
    ASSERT_EQ(tickers.size(), 2u);
    EXPECT_GE(tickers.FindItem(Ticker("ZZ", 1)), 0);
    EXPECT_GE(tickers.FindItem(Ticker("AB", 2)), 0);

    std::filesystem::remove(path);
    try {
        // The alias is made after the file is gone; the missing file is reported as an exception
        // with code -43, not as an empty list.
        ReadPortfolioDocumentTickers(Alias(path).Get(), tickers);
        ADD_FAILURE() << "a missing file was read";
    } catch (const BException& e) {
        EXPECT_EQ(e.code, -43);
    }
}

// Through the registered reader: the row reading keeps the rows' order and a ticker
// held twice; the file reading gives each ticker once; rows without a ticker give
// nothing to either.
TEST_F(PortfolioFiles, RowTickersKeepRowOrderAndDuplicatesFileTickersDoNot)
{
    RegisterPortfolioTickersReader(&ReadPortfolioDocumentRowTickers);
    CTickerID untyped = Ticker("QQ", 1);
    // A symbol with security type 0 counts as no ticker, just like the empty CTickerID added
    // below, so five rows give three row tickers.
    untyped.SetSecType(0);
    CPortfolioDocRec doc;
    doc.AddTickers({Ticker("ZZ", 1), Ticker("AB", 2), untyped, Ticker("ZZ", 1), CTickerID()});
    const std::filesystem::path path = GetDataFolders().portfolios / "Rows.portfolio";
    Save(doc, path, kPortfolioFileType);
    const StHandle alias = Alias(path);

    std::vector<CTickerID> rows{Ticker("OLD", 1)};
    ReadPortfolioRowTickers(alias.Get(), rows);
    EXPECT_EQ(rows, (std::vector<CTickerID>{Ticker("ZZ", 1), Ticker("AB", 2), Ticker("ZZ", 1)}));

    BVectorSorted<CTickerID> sorted;
    ReadPortfolioFileTickers(alias.Get(), sorted);
    // The sorted vector puts AB first, while the plain one keeps the order of first appearance;
    // both hold ZZ once.
    EXPECT_EQ(sorted.items, (std::vector<CTickerID>{Ticker("AB", 2), Ticker("ZZ", 1)}));
    BVector<CTickerID> plain;
    ReadPortfolioFileTickers(alias.Get(), plain);
    EXPECT_EQ(plain.items, (std::vector<CTickerID>{Ticker("ZZ", 1), Ticker("AB", 2)}));

    // The holder keeps its own alias: the reading works on a copy.
    const StHandleHolder holder(StHandleHolder::Duplicate(alias.Get()));
    BVector<CTickerID> held;
    ReadPortfolioAliasTickers(holder, held);
    EXPECT_EQ(held.items, plain.items);
    // A reading that used up the holder's alias would leave nothing for the second reading below.
    EXPECT_NE(holder.Get(), nullptr);

    std::filesystem::remove(path);
    EXPECT_THROW(ReadPortfolioRowTickers(alias.Get(), rows), BException);
    EXPECT_THROW(ReadPortfolioAliasTickers(holder, held), BException);
    // Clears the registration, which would otherwise outlast this test.
    RegisterPortfolioTickersReader({});
}

TEST_F(PortfolioFiles, DefaultViewRoundTripsThroughThePreference)
{
    EXPECT_TRUE(GetDefaultPortfolioView().IsNull());
    const std::filesystem::path path = GetDataFolders().views / "Wide.portfolioview";
    Save(CPortfolioDocRec(), path, kPortfolioViewFileType);
    SetDefaultPortfolioView(Alias(path));
    WriteDefaultPortfolioView();
    // Empties the default held in memory, so that what ReadDefaultPortfolioView brings back can
    // only come from the stored preference.
    SetDefaultPortfolioView(StHandle());
    ReadDefaultPortfolioView();
    const StHandle alias = GetDefaultPortfolioView();
    ASSERT_FALSE(alias.IsNull());
    EXPECT_EQ(ResolveAliasToFSRef(alias.Get()), path);

    // A view that is gone leaves no default.
    std::filesystem::remove(path);
    // The alias from the first reading is still the default at this point, so this call has to
    // clear it and not just fail to set a new one.
    ReadDefaultPortfolioView();
    EXPECT_TRUE(GetDefaultPortfolioView().IsNull());
}

} // namespace
} // namespace vexil::test

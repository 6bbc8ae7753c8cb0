// The cell computer over a real data tree: a custom indicator column follows
// its document, and the engine's abandon reaches a calculation under way.
#include "portfolio/CPortfolioCellComputer.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "formula/VoskKeywordTable.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileWriteHandle.h"
#include "tests/portfolio/PortfolioTestColumn.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {


// Each test computes cells of one ticker, LINE, whose bars are written to a real quote file, with
// the formula read from a document on disk. SaveFormula writes that document and Request names it,
// so both must keep to the same file name.
class CellComputer : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
        RegisterAllIndicatorKinds();
        RegisterFormulaDocuments();
        BuildKeywordTable();
        // Closes 1, 2, 3 on three days.
        CQFileRec spec;
        spec.ticker = mTicker;
        QFileReadCache::GetQFileReadCache().CreateQuoteFile(spec);
        CVadovuRurozeRec record;
        record.InitFromTickerID(mTicker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        QFileWriteHandle writer(mTicker);
        for (int day = 1; day <= 3; ++day) {
            CQuoteLineRec line;
            // Days 1, 2 and 3 land three, two and one days before kFixtureToday, so the lines go
            // in oldest first and the last close is 3.
            line.date = kFixtureToday - uint32_t(4 - day) * 86400u;
            line.open = line.high = line.low = line.close = BPrice::FromDouble(day);
            writer.GetFile().lines.InsertLine(line);
        }
    }

    // Writes to the same Line.custind each time, so a second call replaces the formula that an
    // unchanged Request refers to.
    static void SaveFormula(const char* formula)
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString(formula));
        std::filesystem::create_directories(GetDataFolders().customIndicators);
        BFile file(GetDataFolders().customIndicators, BCFString("Line.custind"));
        SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    }

    PortfolioCellRequest Request()
    {
        PortfolioCellRequest request;
        request.row = 1;
        request.slot = 1;
        request.ticker = mTicker;
        request.column = Column(300, {1});
        // The column holds only the document's file name; the formula itself is not part of the
        // request, which is why a change on disk has to be noticed by the computer.
        request.column.strings[0] = BCFString("Line.custind");
        return request;
    }

    CTickerID mTicker = Ticker("LINE", 1);
};

TEST_F(CellComputer, CustomIndicatorFollowsItsDocument)
{
    CPortfolioCellComputer computer;
    CPortfolioCellDataRec cell;
    SaveFormula("C * 2");
    computer.ComputeCell(Request(), cell);
    // The last close is 3, so C * 2 gives 6; the same bar gives 9 once the formula is C * 3.
    EXPECT_NEAR(cell.value.GetDouble(), 6.0, 1e-9);

    // A new version of the document, a second later: the cached one is stale.
    SaveFormula("C * 3");
    const auto path = GetDataFolders().customIndicators / "Line.custind";
    // Both saves may fall within one tick of the file clock. Moving the time on by a second makes
    // the change visible whatever the clock's resolution.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    computer.ComputeCell(Request(), cell);
    EXPECT_NEAR(cell.value.GetDouble(), 9.0, 1e-9);

    // A damaged document gives an empty cell, as a missing one does.
    std::filesystem::resize_file(path, 20);
    // The cache is dropped so that the shortened file has to be read again, whatever its time
    // says. After the removal below it is not dropped, and the cell must still come out empty.
    computer.DropDocumentCache();
    computer.ComputeCell(Request(), cell);
    EXPECT_TRUE(cell.computed && cell.empty);
    std::filesystem::remove(path);
    computer.ComputeCell(Request(), cell);
    EXPECT_TRUE(cell.computed && cell.empty);
}

TEST_F(CellComputer, AbandonReachesTheCalculation)
{
    SaveFormula("C * 2");
    CPortfolioCellComputer computer;
    // The two refer to each other: the engine calls functions obtained from the computer, and the
    // computer is told which engine to poll. The computer is declared first so that it outlives
    // the engine.
    CPortfolioCellEngine engine(computer.StatusFunction(), computer.CellFunction());
    computer.SetEngine(&engine);
    // Abandoned before the calculation starts, so no second thread or timing is involved: a poll
    // during ComputeCell has to find the request and throw.
    engine.Abandon();
    CPortfolioCellDataRec cell;
    try {
        computer.ComputeCell(Request(), cell);
        // Reached only if ComputeCell returns normally, which would mean that the abandon went
        // unseen.
        ADD_FAILURE() << "the calculation did not poll the engine";
    } catch (const BException& e) {
        EXPECT_EQ(e.code, kPortfolioEngineAbandonCode);
    }
}

} // namespace
} // namespace vexil::test

// Headless runs that bring old custom indicators, scans and trading systems into
// the current tree, read back with the current documents' own readers.

#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/CPortfolioWindowStateRec.h"
#include "portfolio/PortfolioViewFile.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/upgrade/UpgradeFixture.h"
#include "upgrade/CUpgradeRequestRec.h"

#include <fstream>
#include <iterator>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Puts old formula and portfolio files below the old data folder, runs one upgrade and reads what
// arrives below GetDataFolders(). A test writes its tree first, then calls Run, then checks
// mCounts (upgraded, skipped, errors) and the resulting files. Run takes the excluded categories,
// so the complement of a category mask lets just that mask run. Run drops its thread at the end,
// so counts start anew and a second call in the same test works on the documents the first one
// left.
class UpgradeFormulaTest : public UpgradeTest
{
protected:
    // A custom indicator "Smooth" one folder deep, a scan "SMOOTH" and a scan
    // "Cross", and a locked trading system "Breakout".
    void MakeFormulaTree()
    {
        WriteBytes(Data() / "Vosk Custom Indicators" / "Mine" / "Smooth",
                   OldFormulaFile('g', "Smoothed close", "smo=MA(C,3)\rsmo").b);
        WriteBytes(Data() / "Vosk Database Scans" / "SMOOTH", OldFormulaFile('e', "Scan one", "C>O").b);
        WriteBytes(Data() / "Vosk Database Scans" / "Cross", OldFormulaFile('e', "Scan two", "C<O").b);
        WriteBytes(Data() / "Vosk Trading Systems" / "Breakout", OldTradingSystem(5, "Secret", "C>O", "C<O").b);
    }

    // The window state comes back through the reference and the spec as the result; one read fills
    // both, and the file stays open only until the function returns.
    static CCustomIndicatorSpec ReadIndicator(const fs::path& path, CCustomIndicatorWindowStateRec& state)
    {
        BFile file(path);
        StOpenForRead open(file);
        CCustomIndicatorSpec spec;
        ReadCustomIndicatorDocument(file, spec, state);
        return spec;
    }

    // Gives the raw bytes: binary mode stops line-end translation and the iterator pair keeps zero
    // bytes. A file that can't be opened gives an empty string, on which substr(12, 8) throws.
    static std::string FileText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(UpgradeFormulaTest, DocumentsLandInTheirFolders)
{
    MakeFormulaTree();
    Run(1, ~kUpgradeVoskCategories);
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{4, 0, 0}));

    const CDataFoldersRec& folders = GetDataFolders();
    CCustomIndicatorWindowStateRec state;
    const CCustomIndicatorSpec indicator = ReadIndicator(folders.customIndicators / "Mine" / "Smooth", state);
    // The old assignment sign = becomes := and each statement gets a closing semicolon, while the
    // carriage return between them stays: smo=MA(C,3) turns into smo:=MA(C,3);
    EXPECT_EQ(indicator.GetFormulaText().ToUTF8(), "smo:=MA(C,3);\rsmo;");
    EXPECT_EQ(indicator.GetDocumentName().ToUTF8(), "Smooth");
    EXPECT_FALSE(indicator.identity.fileRef.IsNull());
    EXPECT_EQ(state.bounds.bottom, 300);
    EXPECT_EQ(state.lockFlag, 0);

    // The converted indicator's name is taken, whatever its case: the scan moves aside.
    EXPECT_FALSE(fs::exists(folders.criteria / "SMOOTH"));
    const CCustomIndicatorSpec scan = ReadIndicator(folders.criteria / "SMOOTH Criteria", state);
    EXPECT_EQ(scan.GetFormulaText().ToUTF8(), "C>O;");
    // Only the file name gains " Criteria"; the name stored in the document stays as it was.
    EXPECT_EQ(scan.GetDocumentName().ToUTF8(), "SMOOTH");
    EXPECT_EQ(ReadIndicator(folders.criteria / "Cross", state).GetFormulaText().ToUTF8(), "C<O;");

    BFile systemFile(folders.tradingSystems / "Breakout");
    CTradingSystemRec system;
    CTradingSystemWindowStateRec systemState;
    LoadTradingSystemDocument(systemFile, system, systemState);
    EXPECT_EQ(system.EntryExecution.OrderType, 4);
    EXPECT_EQ(system.ExitExecution.UseStop, 1);
    EXPECT_EQ(system.PasswordFlag, 1);
    // The old file was made with "Secret", yet the capitals verify: letter case does not count,
    // but a different word is refused.
    EXPECT_TRUE(system.Password.Verify(BCFString("SECRET")));
    EXPECT_FALSE(system.Password.Verify(BCFString("other")));
    EXPECT_EQ(systemState.bounds.left, 6);
    // Only the verifier is stored.
    EXPECT_EQ(FileText(folders.tradingSystems / "Breakout").find("Secret"), std::string::npos);
}

TEST_F(UpgradeFormulaTest, KeepingCurrentDocumentsSkipsThem)
{
    MakeFormulaTree();
    Run(1, ~kUpgradeTradingSystems);
    const fs::path target = GetDataFolders().tradingSystems / "Breakout";
    // The first run created the document; its bytes are kept to show that the next run, with
    // overwrite 0, changes nothing.
    const std::string before = FileText(target);
    Run(0, ~kUpgradeTradingSystems);
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{0, 1, 0}));
    EXPECT_EQ(FileText(target), before);
    // Replacing keeps the document's fingerprint (bytes 12..19 of its header).
    Run(1, ~kUpgradeTradingSystems);
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(FileText(target).substr(12, 8), before.substr(12, 8));
}

// With no category chosen the names of the current custom indicators are still
// gathered, so a scan run later in the same way never takes one of them.
TEST_F(UpgradeFormulaTest, ExistingIndicatorNamesCountForScans)
{
    MakeFormulaTree();
    Run(1, ~kUpgradeCustomIndicators);
    // The file is renamed on disk without touching its content. Its new name Cross now clashes
    // with the scan Cross, while SMOOTH is free again, so the file name decides and not the name
    // saved inside.
    fs::rename(GetDataFolders().customIndicators / "Mine" / "Smooth", GetDataFolders().customIndicators / "Cross");
    Run(1, ~kUpgradeDatabaseScans);
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{2, 0, 0}));
    EXPECT_TRUE(fs::exists(GetDataFolders().criteria / "Cross Criteria"));
    EXPECT_TRUE(fs::exists(GetDataFolders().criteria / "SMOOTH"));
}

TEST_F(UpgradeFormulaTest, DamagedOldFileWritesNothing)
{
    ClassicBytes cut = OldTradingSystem(1, "", "C>O", "C<O");
    // Two missing bytes at the end are enough to count as an error, and no partial document may
    // appear in the target folder.
    cut.b.resize(cut.b.size() - 2);
    WriteBytes(Data() / "Vosk Trading Systems" / "Cut", cut.b);
    Run(1, ~kUpgradeTradingSystems);
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{0, 0, 1}));
    EXPECT_FALSE(fs::exists(GetDataFolders().tradingSystems / "Cut"));
}

TEST_F(UpgradeFormulaTest, PortfolioAndViewKeepTheirSubfolders)
{
    WriteBytes(Data() / "Vexil™ Portfolios" / "Funds" / "Tech" / "Mine", OldPortfolio(true).b);
    // The view is made from the same bytes as the portfolio, so both results must agree on columns
    // and sort keys.
    WriteBytes(Prefs() / "Views" / "Wide", OldPortfolio(true).b);
    Run(1, ~(kUpgradePortfolios | kUpgradePortfolioViews));
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{2, 0, 0}));

    BFile file(GetDataFolders().portfolios / "Funds" / "Tech" / "Mine");
    StOpenForRead open(file);
    CPortfolioDocRec doc;
    doc.StreamIn(file);
    CPortfolioWindowStateRec state;
    // The window state follows the document in the same open file, so doc must be read first; its
    // end is where state begins.
    state.StreamIn(file);
    const std::vector<int32_t> rows = doc.GetRowIndexes();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(doc.GetRow(rows[0])->ticker.GetTicker().ToUTF8(), "AAPL");
    const CPortfolioTradeDataRec* trade = doc.GetRow(rows[1])->tradeData.get();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->purchasePrice, BPrice::FromDouble(12.5));
    EXPECT_EQ(trade->customValues[0], BPrice::FromDouble(0.5));
    EXPECT_EQ(doc.GetColumn(1).kind, 200);
    EXPECT_EQ(doc.header.currencyFormat.decimals, 2);
    EXPECT_EQ(state.Bounds.top, kNoWindowPosition.top);
    EXPECT_EQ(state.SortKeys.GetColumnAt(0), FourCharCode("COLB"));

    BFile viewFile(GetDataFolders().views / "Wide");
    StOpenForRead openView(viewFile);
    const PortfolioView view = ReadPortfolioView(viewFile);
    EXPECT_EQ(view.columns.size(), doc.columns.size());
    EXPECT_EQ(view.sortKeys.GetColumnAt(0), FourCharCode("COLB"));
}

} // namespace
} // namespace vexil::test

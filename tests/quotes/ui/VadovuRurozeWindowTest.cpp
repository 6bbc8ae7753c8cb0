// The quote file list window over a real writer on a fresh data home, with recording
// chart and portfolio openers.

#include "quotes/ui/CVadovuRurozeWindow.h"

#include "app/ui/DocumentOpeners.h"
#include "app/ui/VadovuRurozeList.h"
#include "charts/ChartWindowOpeners.h"
#include "foundation/BUPrefs.h"
#include "foundation/MainLoop.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/DownloadRunningQuery.h"
#include "quotes/QuoteFileNames.h"
#include "quotes/ui/CAddMarketDataDialog.h"
#include "quotes/ui/CQuoteFileEditDialog.h"
#include "quotes/ui/CQuotesWindow.h"
#include "tests/quotes/QuoteEditorFixture.h"
#include "tests/ui/DarkPaletteTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BHIView.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BrowserTypes.h"
#include "ui/PaletteShades.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QTest>
#include <QLineEdit>
#include <QPalette>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

namespace vexil::test {
namespace {

// Fixture for the list window. It replaces the chart and portfolio openers with ones that write
// down what they were asked to open, so a test can check a request without a real chart or
// portfolio window.
class VadovuRurozeWindowTest : public QuoteEditorTest
{
protected:
    // Nibs and window kinds are registered before any test builds a window from them. Both openers
    // capture this fixture, which ties their life to it; TearDown has to take them out again.
    void SetUp() override
    {
        QuoteEditorTest::SetUp();
        EnsureApplication();
        RegisterFrameworkNibs();
        CQuotesWindow::Register();
        CAddMarketDataDialog::Register();
        SetChartForTickerOpener([this](const CTickerID& ticker, int16_t typeFilter) {
            // Recorded as ticker, blank and type filter, for example "IBM 0".
            charted.push_back(ticker.GetTicker().ToUTF8() + " " + std::to_string(typeFilter));
            return true;
        });
        RegisterPortfolioWithTickersOpener([this](const std::vector<CTickerID>& tickers, const BCFString& title) {
            portfolio = tickers;
            portfolioTitle = title.ToUTF8();
            return true;
        });
    }
    // The windows close first, while the openers and the data home they may use are still there.
    // The empty functions then replace the ones that point into this fixture or into a test's
    // local variables, which would otherwise be left dangling for the next test.
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        SetChartForTickerOpener({});
        RegisterPortfolioWithTickersOpener({});
        RegisterDownloadRunningQuery({});
        QuoteEditorTest::TearDown();
    }

    // Item ids count from 1 in the order of the rows. The control states are updated by hand here,
    // so that buttons and status text match the new selection before the test goes on.
    static void SelectRows(CVadovuRurozeWindow& window, std::vector<DataBrowserItemID> ids)
    {
        window.GetList().SetSelectedItems(int32_t(ids.size()), ids.data(), false);
        window.UpdateControlStates();
    }
    // Returns the tickers in the order of the window's records, so comparing with a list checks
    // the sorting as well as the contents.
    static std::vector<std::string> Tickers(const CVadovuRurozeWindow& window)
    {
        std::vector<std::string> tickers;
        for (const CVadovuRurozeRec& r : window.GetRecords())
            tickers.push_back(r.tickerID.GetTicker().ToUTF8());
        return tickers;
    }
    static bool Shown(CVadovuRurozeWindow& window) { return window.GetWindowRef()->isVisible(); }
    // The alert's headline is the message box's text and its explanation the informative text.
    // Without an open alert both helpers return an empty string, so a comparison fails instead of
    // crashing.
    static std::string AlertTitle(CVadovuRurozeWindow& window)
    {
        auto* box = qobject_cast<QMessageBox*>(window.GetAlertSheet());
        return box != nullptr ? box->text().toStdString() : std::string();
    }
    static std::string AlertText(CVadovuRurozeWindow& window)
    {
        auto* box = qobject_cast<QMessageBox*>(window.GetAlertSheet());
        return box != nullptr ? box->informativeText().toStdString() : std::string();
    }
    // The cast also checks the kind of sheet: another sheet, or none, is reported as a failure.
    static CQuoteFileEditDialog& SpecSheet(CVadovuRurozeWindow& window)
    {
        auto* sheet = dynamic_cast<CQuoteFileEditDialog*>(window.GetChildSheet());
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // Finds the field by the controlId property it carries, so tests use the ids of the layout:
    // 1000 takes the ticker and 1100 the name. If no field has the id, nothing is set.
    static void SetField(BWindowController& sheet, int id, const char* text)
    {
        for (QLineEdit* field : sheet.GetWindowRef()->findChildren<QLineEdit*>())
            if (field->property("controlId").toInt() == id)
                field->setText(QString::fromUtf8(text));
    }
    // The quote writer handles requests in order: an answered create means the
    // requests posted before it are done.
    void WaitForWriter() { MakeFile(Stock("ZZZZ"), {}); }

    std::vector<std::string> charted;
    std::vector<CTickerID> portfolio;
    // Starts with a text that no test passes as a title, which tells an opener that was not called
    // from one called with an empty title.
    std::string portfolioTitle = "not opened";
};

TEST_F(VadovuRurozeWindowTest, CommandsFollowTheSelection)
{
    for (const char* ticker : {"AAA", "BBB"})
        MakeFile(Stock(ticker), {QuoteLine(0, 10)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    bool downloading = false;
    // The query reads the local variable each time it is asked, so a case can switch the download
    // on or off without registering again.
    RegisterDownloadRunningQuery([&downloading] { return downloading; });
    struct Case
    {
        std::vector<DataBrowserItemID> rows;
        bool downloading;
        const char* enabled;   // Chrt Quot QutT DoAu EdtQ DoDD CrQF MkTP RbTP MkPt clea
    };
    // One digit per command, in the order of the command list. With no selection CrQF, MkTP and
    // RbTP are on; one row turns on all eleven; a running download takes away just the sixth,
    // DoDD; with two rows MkPt and clea join the three that need no selection.
    const Case cases[] = {{{}, false, "00000011100"},
                          {{1}, false, "11111111111"},
                          {{1}, true, "11111011111"},
                          {{1, 2}, false, "00000011111"}};
    const OSType commands[] = {FourCharCode("Chrt"), FourCharCode("Quot"), FourCharCode("QutT"), FourCharCode("DoAu"),
                               FourCharCode("EdtQ"), FourCharCode("DoDD"), FourCharCode("CrQF"), FourCharCode("MkTP"),
                               FourCharCode("RbTP"), FourCharCode("MkPt"), FourCharCode("clea")};
    for (const Case& c : cases)
    {
        SelectRows(window, c.rows);
        // Set after the selection, so the window has already updated its controls with the earlier
        // value. The enabled state must therefore be worked out when it is asked for, not
        // remembered from that update.
        downloading = c.downloading;
        std::string enabled;
        for (const OSType command : commands)
            enabled += window.IsCommandEnabled(command) ? '1' : '0';
        // Comparing whole strings shows in one message which commands differ; the row count and
        // download flag tell the case.
        EXPECT_EQ(c.enabled, enabled) << c.rows.size() << c.downloading;
    }
    // Relies on the last case having left both rows selected. The portfolio command below uses the
    // same selection.
    EXPECT_EQ("2 items, 2 selected.", window.GetStatus().GetText().ToUTF8());
    HICommand portfolioCommand{};
    portfolioCommand.commandID = FourCharCode("MkPt");
    window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), portfolioCommand);
    EXPECT_EQ((std::vector<CTickerID>{Stock("AAA"), Stock("BBB")}), portfolio);
    EXPECT_EQ("", portfolioTitle);

    SelectRows(window, {2});
    MenuRef menu = nullptr;
    // The menu is handed to the caller, which is why it goes into a unique_ptr at once.
    ASSERT_EQ(0, window.DoBrowserContextualMenu(window.GetList().GetControlRef(), &menu, nullptr, nullptr, nullptr));
    const std::unique_ptr<MenuModel> owned(menu);
    const int32_t quotes = owned->FindCommand(FourCharCode("QutT"));
    // FindCommand gives an index, and a negative one would not be usable in GetItem, so it is
    // checked first. The item text has to name the ticker of the selected row.
    ASSERT_GE(quotes, 0);
    EXPECT_EQ("Show BBB Quotes File", owned->GetItem(quotes)->text.ToUTF8());
    EXPECT_TRUE(owned->GetItem(owned->FindCommand(FourCharCode("NotT")))->enabled);
}

TEST_F(VadovuRurozeWindowTest, KeysInTheListDeleteAndMoveTheColumnBorder)
{
    MakeFile(Stock("AAA"), {QuoteLine(0, 10)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    // Backspace needs a selected row to ask about; the column keys do not look at it here.
    SelectRows(window, {1});
    QWidget* list = window.GetList().GetControlRef();
    const int32_t ticker = window.GetList().GetNamedColumnWidth(kVadovuRurozeTickerColumn);
    const int32_t name = window.GetList().GetNamedColumnWidth(kVadovuRurozeNameColumn);
    QTest::keyClick(list, Qt::Key_Left);
    // The Left key moves the border between the two columns by 5: what the ticker column loses the
    // name column gains, so their sum stays the same.
    EXPECT_EQ(ticker - 5, window.GetList().GetNamedColumnWidth(kVadovuRurozeTickerColumn));
    EXPECT_EQ(name + 5, window.GetList().GetNamedColumnWidth(kVadovuRurozeNameColumn));
    QTest::keyClick(list, Qt::Key_Backspace);
    // The key must lead to the same question as the delete command and not remove anything by
    // itself.
    EXPECT_EQ(kVadovuRurozeDeleteAlert, window.GetAlertSheetTag());
}

TEST_F(VadovuRurozeWindowTest, TypingSelectsAndAHeaderClickBecomesTheFirstSortKey)
{
    MakeFile(Stock("AAA"), {QuoteLine(0, 30)});
    MakeFile(Stock("BBB"), {QuoteLine(0, 10)});
    MakeFile(Stock("BCD"), {QuoteLine(0, 20)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    // Both letters count together: "b" alone fits BBB as well, while "bc" leaves just BCD.
    QTest::keyClicks(window.GetList().GetControlRef(), "bc");
    EXPECT_EQ((std::vector<CTickerID>{Stock("BCD")}), window.GetSelectedTickers());

    // Setting the sort property stands for the click on the header, and the notification is sent
    // by hand so the window takes it up. The clicked column becomes the first key and the former
    // first key, the ticker, moves to second place.
    window.GetList().SetSortProperty(kVadovuRurozeCloseColumn);
    window.DoBrowserNotification(kDataBrowserUserStateChanged, window.GetList().GetControlRef(), 0);
    EXPECT_EQ(kVadovuRurozeCloseColumn, window.GetSortKeys().GetColumnAt(0));
    EXPECT_EQ(kVadovuRurozeTickerColumn, window.GetSortKeys().GetColumnAt(1));
    // The closes are 30, 10 and 20, so rising order is BBB, BCD, AAA. BCD moves from row 3 to row
    // 2 and must still be selected, which means the selection follows the ticker and not the row
    // number.
    EXPECT_EQ((std::vector<std::string>{"BBB", "BCD", "AAA"}), Tickers(window));
    EXPECT_EQ((std::vector<CTickerID>{Stock("BCD")}), window.GetSelectedTickers());
}

TEST_F(VadovuRurozeWindowTest, TheSelectionComesBackWithTheWindow)
{
    for (const char* ticker : {"AAA", "BBB", "CCC"})
        MakeFile(Stock(ticker), {QuoteLine(0, 10)});
    CVadovuRurozeWindow* window = CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    SelectRows(*window, {1, 3});
    // The window is really destroyed here, not just hidden as by its close box, and the flush
    // completes that before a new one is made. The selection therefore has to come from what was
    // saved.
    BWindowController::DisposeWindow(window->GetWindowRef());
    FlushDeferredDeletes();
    window = CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    EXPECT_EQ((std::vector<CTickerID>{Stock("AAA"), Stock("CCC")}), window->GetSelectedTickers());
}

TEST_F(VadovuRurozeWindowTest, SavedSortKeysOrderTheRowsWithoutASavedLayout)
{
    MakeFile(Stock("AAA"), {QuoteLine(0, 10)});
    MakeFile(Stock("BBB"), {QuoteLine(0, 30)});
    MakeFile(Stock("CCC"), {QuoteLine(0, 20)});
    // The keys are saved before the window exists, as it reads them while being set up. With
    // closes of 10, 30 and 20, descending order gives BBB, CCC, AAA.
    BBrowserSortKeys keys(3);
    keys.SetPrimaryKey({vexil::kBrowserSortDescending, kVadovuRurozeCloseColumn});
    keys.SaveToPrefs(BCFString("VadovuRurozeWindow"));
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    EXPECT_EQ((std::vector<std::string>{"BBB", "CCC", "AAA"}), Tickers(window));
    EXPECT_EQ(vexil::kBrowserSortDescending, window.GetSortKeys().GetKeyAt(0).order);
}

TEST_F(VadovuRurozeWindowTest, TheMarketDataSheetAddsTheTenFiles)
{
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    window.ShowMarketDataSheet();
    auto* sheet = dynamic_cast<CAddMarketDataDialog*>(window.GetChildSheet());
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(1, sheet->GetCheckBox(9).GetValue());
    // Takes the sheet as it opens, without changing a check box, so the ten files depend on the
    // boxes being checked by default.
    window.ChildSheetOK();
    WaitForWriter();
    // WaitForWriter() leaves a stock file ZZZZ behind; filtering on type 7 keeps it out, so the
    // count is 10 and not 11.
    window.SetTypeFilter(7);
    EXPECT_EQ(10, window.GetRecords().GetCount());
}

TEST_F(VadovuRurozeWindowTest, AFileThatCannotBeOpenedShowsWhyInsteadOfTheSheet)
{
    MakeFile(Stock("GONE"), {QuoteLine(0, 10)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    // The file goes away behind the window's back, so its row is still there to be selected.
    // Opening has to fail at this point, with the alert taking the place of the sheet.
    std::filesystem::remove(GetDataFolders().quotes / GetQuoteFileRelativePath(Stock("GONE")));
    SelectRows(window, {1});
    window.EditSelectedSpecs();
    EXPECT_EQ(nullptr, window.GetChildSheet());
    EXPECT_EQ(kVadovuRurozeOpenFailedAlert, window.GetAlertSheetTag());
}

TEST_F(VadovuRurozeWindowTest, DoubleClickRulesPickQuotesOrChart)
{
    struct Case
    {
        int32_t rule;
        bool option;
        OSType command;
    };
    // The option key swaps the rule's choice: rule 1 opens quotes and with the key a chart, rule 2
    // the other way round. The function is static, so no window is needed.
    const Case cases[] = {{1, false, FourCharCode("Quot")},
                          {1, true, FourCharCode("Chrt")},
                          {2, false, FourCharCode("Chrt")},
                          {2, true, FourCharCode("Quot")}};
    for (const Case& c : cases)
        EXPECT_EQ(c.command, CVadovuRurozeWindow::DoubleClickCommand(c.rule, c.option)) << c.rule << c.option;
}

TEST_F(VadovuRurozeWindowTest, DoubleClickOpensTheEditorAndHidesAltDoubleClickCharts)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    EXPECT_EQ("1 item, 0 selected.", window.GetStatus().GetText().ToUTF8());
    SelectRows(window, {1});
    // With no preference set in this test, a plain double click opens the quotes window, and the
    // list steps out of the way.
    window.DoubleClickRow(false);
    EXPECT_NE(nullptr, CQuotesWindow::FindForTicker(Stock("IBM")));
    EXPECT_FALSE(Shown(window));

    // Showing again has to bring back the hidden window and not build a second one. Its row is
    // still selected, so the second double click can act on it.
    EXPECT_EQ(&window, CVadovuRurozeWindow::ShowVadovuRurozeWindow());
    EXPECT_TRUE(Shown(window));
    window.DoubleClickRow(true);
    EXPECT_EQ((std::vector<std::string>{"IBM 0"}), charted);
    EXPECT_FALSE(Shown(window));
}

TEST_F(VadovuRurozeWindowTest, DeletingThreeRowsRemovesTheirFilesAndTheRowsGoAtTheNextCheck)
{
    for (const char* ticker : {"AAA", "BBB", "CCC", "DDD"})
        MakeFile(Stock(ticker), {QuoteLine(0, 10)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    SelectRows(window, {1, 2, 4});
    window.ConfirmDelete();
    EXPECT_EQ(kVadovuRurozeDeleteAlert, window.GetAlertSheetTag());
    EXPECT_EQ("Remove Items", AlertTitle(window));
    window.AlertSheetOK();
    WaitForWriter();
    // The files are already gone, but the rows stay until the window looks for changes. A test or
    // caller that reads the records in between still sees the old list.
    EXPECT_EQ((std::vector<std::string>{"AAA", "BBB", "CCC", "DDD"}), Tickers(window));
    window.CheckForChanges();
    // Rows 1, 2 and 4 are gone, leaving CCC. ZZZZ is the file written by WaitForWriter() and shows
    // up in the same check.
    EXPECT_EQ((std::vector<std::string>{"CCC", "ZZZZ"}), Tickers(window));
}

TEST_F(VadovuRurozeWindowTest, CreatingOverAnExistingFileAsksAndCancelClearsTheCreation)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10), QuoteLine(1, 11), QuoteLine(2, 12)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    window.CreateQuoteFile();
    EXPECT_TRUE(window.IsCreatingQuoteFile());
    SetField(SpecSheet(window), 1000, "IBM");
    // IBM exists already, so OK on the sheet does not create the file yet: it brings up the
    // replace question, and the creation stays open until that is answered.
    window.ChildSheetOK();
    EXPECT_EQ(kVadovuRurozeReplaceAlert, window.GetAlertSheetTag());
    EXPECT_EQ("Creating Quote File", AlertTitle(window));
    EXPECT_EQ("A quote file already exists for IBM (Stock).  Replace it?", AlertText(window));
    window.AlertSheetCancel();
    // Cancel has to clear the creating state as well as keep the file; a flag left behind would
    // make the window believe a creation is still going on.
    EXPECT_FALSE(window.IsCreatingQuoteFile());
    EXPECT_EQ(3, FileLines(Stock("IBM")).GetCount());

    // Replaced, then brought back whole by Undo.
    window.CreateQuoteFile();
    SetField(SpecSheet(window), 1000, "IBM");
    window.ChildSheetOK();
    window.AlertSheetOK();
    EXPECT_FALSE(window.IsCreatingQuoteFile());
    // Replacing leaves an empty file, and Undo must restore all three lines, so the old contents
    // have to be kept with the action.
    EXPECT_EQ(0, FileLines(Stock("IBM")).GetCount());
    window.Undo(false);
    EXPECT_EQ(3, FileLines(Stock("IBM")).GetCount());
}

TEST_F(VadovuRurozeWindowTest, ANewFileIsSelectedAndRebuildEmptiesTheUndoList)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    window.CreateQuoteFile();
    SetField(SpecSheet(window), 1000, "ACME");
    window.ChildSheetOK();
    // ACME has no file yet, so there is no question to ask and the creation goes straight onto the
    // undo list.
    EXPECT_EQ(nullptr, window.GetAlertSheet());
    EXPECT_TRUE(window.CanUndo());
    window.CheckForChanges();
    // The row for the new file exists only after the check, so the window has to remember which
    // ticker to select until then.
    EXPECT_EQ((std::vector<CTickerID>{Stock("ACME")}), window.GetSelectedTickers());

    window.ConfirmRebuild();
    EXPECT_EQ(kVadovuRurozeRebuildAlert, window.GetAlertSheetTag());
    window.AlertSheetOK();
    // After a rebuild the undo list must be empty, whereas the creation could still be undone
    // before it.
    EXPECT_FALSE(window.HasActions());
    window.CheckForChanges();
    EXPECT_EQ((std::vector<std::string>{"ACME", "IBM"}), Tickers(window));
}

TEST_F(VadovuRurozeWindowTest, ANameOnlyEditNeverAsks)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10)}, "Old Name");
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    SelectRows(window, {1});
    window.EditSelectedSpecs();
    SetField(SpecSheet(window), 1100, "New Name");
    window.ChildSheetOK();
    // Ticker and type stay as they were, so the edit cannot collide with another file and no
    // replace question may appear.
    EXPECT_EQ(nullptr, window.GetAlertSheet());
    EXPECT_EQ("New Name", QFileReadHandle(Stock("IBM"))->spec.GetName().ToUTF8());
}

TEST_F(VadovuRurozeWindowTest, HiddenTheListStandsStillAndShowingCatchesUp)
{
    // A loop of its own lets the test decide how much time passes. It is a local object, so it has
    // to be taken out again before the test returns.
    ManualMainLoop loop;
    SetMainLoop(&loop);
    MakeFile(Stock("IBM"), {QuoteLine(0, 10)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    MakeFile(Stock("ACME"), {});
    // While the window is visible, 0.3 seconds on the loop are enough for the new file to be
    // noticed without a call to CheckForChanges().
    loop.Advance(0.3);
    EXPECT_EQ((std::vector<std::string>{"ACME", "IBM"}), Tickers(window));

    // The close box only hides the window.
    window.GetWindowRef()->close();
    FlushDeferredDeletes();
    ASSERT_EQ(&window, CVadovuRurozeWindow::Find());
    EXPECT_FALSE(Shown(window));
    MakeFile(Stock("ZETA"), {});
    // A full second goes by, more than three times what the visible window needed, and the count
    // must still be 2. ZETA appears when the window is shown again.
    loop.Advance(1);
    EXPECT_EQ(2, window.GetRecords().GetCount());
    CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    EXPECT_EQ(3, window.GetRecords().GetCount());
    // The window is closed before the loop is removed, so nothing it has set up on that loop is
    // left pointing to an object about to go away.
    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();
    SetMainLoop(nullptr);
}

TEST_F(VadovuRurozeWindowTest, AllTypesIsStoredAsDisplayTypeZero)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10)});
    MakeFile(Ticker("IBM", 2), {QuoteLine(0, 10)});
    // Saved before the window is made, because it reads its type filter at the start. Two files
    // share the ticker IBM, and type 2 leaves one of them.
    BUPrefs::SaveLong(BCFString("VadovuRurozeWindowDisplayType"), 2);
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    EXPECT_EQ(2, window.GetTypeFilter());
    EXPECT_EQ(1, window.GetRecords().GetCount());
    // Choosing the popup's item does not inform the window, so its handler is called directly
    // afterwards. Item 9 stands for all types and must become filter 0, not 9.
    window.GetTypePopup().SetSelectedItem(9);
    window.DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                 window.GetTypePopup().GetControlRef());
    EXPECT_EQ(0, window.GetTypeFilter());
    EXPECT_EQ(2, window.GetRecords().GetCount());
    BWindowController::DisposeWindow(window.GetWindowRef());
    FlushDeferredDeletes();
    // The value -1 could not be confused with the expected 0, so a load that leaves the variable
    // alone is noticed.
    int32_t stored = -1;
    ASSERT_TRUE(BUPrefs::LoadLong(BCFString("VadovuRurozeWindowDisplayType"), stored));
    EXPECT_EQ(0, stored);
}

// A window that comes back narrower than its columns scrolls sideways: its columns
// keep the room their texts need.
TEST_F(VadovuRurozeWindowTest, ANarrowWindowKeepsItsColumnsWholeAndScrollsSideways)
{
    // More rows than the list shows, so its scroll bar takes room too.
    for (int i = 0; i < 30; ++i)
        MakeFile(Stock((std::string("T") + char('A' + i % 26) + char('A' + i / 26)).c_str()),
                 {QuoteLine(0, 10), QuoteLine(1, 12)});
    // Must be saved before the window is made, since it takes its place and size from this
    // rectangle when it opens.
    BUPrefs::SaveRect(BCFString("VadovuRurozeWindowPositionRect"), Rect{60, 40, 460, 360});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    QWidget* list = window.GetList().GetControlRef();
    // Columns wider together than the list mean that it scrolls sideways. Equal widths would mean
    // they had been shrunk to fit.
    EXPECT_LT(list->width(), window.GetList().GetColumnsWidth()) << "the columns were squeezed into the list";
    const QFontMetrics metrics(list->font());
    for (const DataBrowserPropertyID column : {kVadovuRurozeCloseColumn, kVadovuRurozeDateColumn})
    {
        VadovuRurozeCell cell;
        GetVadovuRurozeCellData(window.GetRecords(), 1, column, 2, cell);
        // The text's width plus 6 for the margins has to fit in the column; a narrower column
        // would cut the price or the date short.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(cell.text.ToUTF8())) + 6,
                  window.GetList().GetNamedColumnWidth(column))
            << cell.text.ToUTF8();
    }
    SaveWidgetPicture(window.GetWindowRef(), Environment().ArtefactFile("vadovururoze-window-narrow.png"));
}

// The status text shows whole at any width the window can take, every row
// selected: between the buttons where it fits, else on a row of its own, over
// neither a button nor the list.
TEST_F(VadovuRurozeWindowTest, TheStatusShowsWholeClearOfTheButtonsAtEveryWidth)
{
    for (int i = 0; i < 12; ++i)
        MakeFile(Stock((std::string("S") + char('A' + i)).c_str()), {QuoteLine(0, 10)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    std::vector<DataBrowserItemID> all;
    for (DataBrowserItemID id = 1; id <= 12; ++id)
        all.push_back(id);
    // Selecting all rows gives a long status text with two-digit numbers in both places, "12
    // items, 12 selected.", which needs more room than a small selection.
    SelectRows(window, all);
    QWidget* widget = window.GetWindowRef();
    auto* status = qobject_cast<QLabel*>(window.GetStatus().GetControlRef());
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(window.GetStatus().GetText().ToUTF8(), "12 items, 12 selected.");
    // The two ends of the allowed width: at the smallest the text cannot stand between the
    // buttons, at the largest it can. The limits come from the window, so the cases follow if they
    // change.
    const struct
    {
        int width;
        bool besideTheButtons;
    } cases[] = {{window.GetMinimumSize().h, false}, {window.GetMaximumSize().h, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        widget->resize(c.width, 400);
        // On a desktop the window manager answers the resize a little later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->width() == c.width && status->geometry().right() < c.width; },
                                    5000));
        const QRect text = status->geometry();
        // The label must be at least as wide as its text when measured in its own font, or the end
        // of the text would be cut off.
        EXPECT_LE(QFontMetrics(status->font()).horizontalAdvance(status->text()), text.width());
        EXPECT_TRUE(widget->rect().contains(text));
        EXPECT_FALSE(text.intersects(window.GetList().GetControlRef()->geometry()));
        for (const int id : {1300, 1301, 1320, 1400, 1401})
        {
            const QWidget* button = BHIView::FindByID(widget, id).GetViewRef();
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(text.intersects(button->geometry())) << "button " << id;
            // Being beside the buttons is read from the heights: the text reaches down to a
            // button's top edge or below it. On a row of its own it ends above every button.
            EXPECT_EQ(c.besideTheButtons, text.bottom() >= button->geometry().top()) << "button " << id;
        }
    }
    // The loop ends at the largest width, so the window is brought back to the smallest one for
    // the picture.
    widget->resize(window.GetMinimumSize().h, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget->width() == window.GetMinimumSize().h; }, 5000));
    SaveWidgetPicture(widget, Environment().ArtefactFile("vadovururoze-window-narrowest.png"));
}

TEST_F(VadovuRurozeWindowTest, ScreenshotOverFortyTickers)
{
    for (int i = 0; i < 40; ++i)
    {
        // Gives 40 different tickers: the first letter runs through the alphabet and the second
        // moves on every 26. Number 0 is AAX, 26 is ABX and 39 is NBX.
        const std::string ticker = std::string(1, char('A' + i % 26)) + std::string(1, char('A' + i / 26)) + "X";
        // Every fifth file is empty, eight in all, to show rows without prices. The others fall,
        // stay or rise by the remainder of i by 3: number 0 goes from 10 to 9, number 1 stays at
        // 11 and number 2 goes from 12 to 13.
        if (i % 5 == 4)
            MakeFile(Stock(ticker.c_str()), {});
        else
            MakeFile(Stock(ticker.c_str()), {QuoteLine(0, 10 + i), QuoteLine(1, 10 + i + (i % 3) - 1)});
    }
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    SelectRows(window, {2, 3});
    QWidget* widget = window.GetWindowRef();
    widget->resize(window.GetMaximumSize().h, 520);
    EXPECT_EQ("40 items, 2 selected.", window.GetStatus().GetText().ToUTF8());
    // The list lays out its scroll bars on the next turn of the loop.
    QApplication::processEvents();
    const QImage image = SaveWidgetPicture(widget, Environment().ArtefactFile("vadovururoze-window.png"));
    EXPECT_EQ(widget->width(), image.width());
}

// The most frequent colour in the rectangle, and the most frequent of the others
// (with unsmoothed text, the colour the text is drawn with).
std::pair<QColor, QColor> FillAndInk(const QImage& image, const QRect& rect)
{
    // Counts the pixels of every colour. The last row and column belong to a QRect, so both loops
    // include them. The rectangle must hold at least one pixel and lie within the image.
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    std::vector<std::pair<int, QRgb>> byCount;
    for (const auto& [rgb, count] : counts)
        byCount.emplace_back(count, rgb);
    // Sorting backwards puts the highest count first; equal counts are ordered by the colour
    // value, so the result does not vary between runs.
    std::sort(byCount.rbegin(), byCount.rend());
    // If the rectangle has a single colour, the second one is an invalid QColor. Callers have to
    // check for that before using it as the text colour.
    return {QColor(byCount[0].second), byCount.size() > 1 ? QColor(byCount[1].second) : QColor()};
}

TEST_F(VadovuRurozeWindowTest, UnderADarkPaletteEveryRowReadsLightOnDark)
{
    // In force before the window is built and until the test ends, so that everything drawn in
    // between uses the dark palette.
    const ScopedDarkPalette dark;

    // Rises and falls on both kinds of rows.
    MakeFile(Stock("AAA"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    // AAA rises, BBB and CCC fall, DDD rises. As the row shades alternate, the first shade gets
    // AAA and CCC and the second BBB and DDD, so both shades are tested with a rise and a fall.
    MakeFile(Stock("BBB"), {QuoteLine(0, 10), QuoteLine(1, 9)});
    MakeFile(Stock("CCC"), {QuoteLine(0, 10), QuoteLine(1, 9)});
    MakeFile(Stock("DDD"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    CVadovuRurozeWindow& window = *CVadovuRurozeWindow::ShowVadovuRurozeWindow();
    // Nothing may be selected, as a highlighted row would be measured with the selection's colour
    // instead of its own fill.
    SelectRows(window, {});
    QWidget* control = window.GetList().GetControlRef();
    QFont font = control->font();
    // Smoothed text is drawn in many mixed shades, and the second most frequent colour might then
    // be one of those and not the text's own.
    font.setStyleStrategy(QFont::NoAntialias);
    control->setFont(font);
    QApplication::processEvents();
    SaveWidgetPicture(window.GetWindowRef(), Environment().ArtefactFile("vadovururoze-window-dark.png"));
    // A fixed format without transparency makes equal colours equal pixel values, which the
    // counting depends on.
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);

    QColor rowFill[2];
    for (DataBrowserItemID item = 1; item <= 4; ++item)
    {
        const int row = int(window.GetList().GetItemRow(item)) % 2;
        for (const DataBrowserPropertyID column : {kVadovuRurozeTickerColumn, kVadovuRurozeChangeColumn})
        {
            SCOPED_TRACE("item " + std::to_string(item) + (column == kVadovuRurozeTickerColumn ? " ticker" : " change"));
            Rect r{};
            ASSERT_EQ(noErr, window.GetList().GetItemPartBounds(item, column, r));
            // The rectangle is drawn in by one pixel on each side, so lines along the cell's edge
            // are not counted as fill or text.
            const auto [fill, ink] = FillAndInk(image, QRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2));
            EXPECT_TRUE(IsDarkColour(fill)) << fill.name().toStdString();
            ASSERT_TRUE(ink.isValid());
            EXPECT_GE(ContrastRatio(ink, fill), kReadableContrast) << ink.name().toStdString() << " on " << fill.name().toStdString();
            // Just the ticker has to be light. The change column may use colours for rises and
            // falls, so for it the contrast above is the whole requirement.
            if (column == kVadovuRurozeTickerColumn)
            {
                EXPECT_FALSE(IsDarkColour(ink)) << ink.name().toStdString();
            }
            // Keeps the fill seen last for each of the two shades, for the comparison after the
            // loop.
            rowFill[row] = fill;
        }
    }
    // The rows alternate two dark shades.
    EXPECT_NE(rowFill[0], rowFill[1]);
    // Checks the measuring helper itself: black on white is the highest possible contrast, 21 to
    // 1. If this were off, the contrast checks above would prove nothing.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
}

} // namespace
} // namespace vexil::test

/*
 * Drives an open file browser window through its commands, sheets, drops and menus, and checks the
 * results on disk, in the list and in the recorded alerts. A typical test creates files, shows the
 * browser, selects by name and sends a command; if a sheet comes up, it is answered with
 * AnswerSheet for a name or AlertSheetOK for a question. Files must exist before Show, since that
 * is where the list is read. The fixture shares one alert recorder and one list of opened
 * documents among its helpers.
 */
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/FileBrowserToolbar.h"
#include "app/ui/FileBrowserToolbarViews.h"

#include "app/ui/DocumentOpeners.h"
#include "foundation/AlertSeam.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/Scrap.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/DragFlavors.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

constexpr OSType kCharts = FourCharCode("FBCM");
constexpr OSType kPortfolios = FourCharCode("FBPM");

// An existing file is overwritten. The folder must already be there, since a stream does not
// create one and the failure would go unnoticed here.
void Touch(const fs::path& file, const char* content = "x")
{
    std::ofstream(file) << content;
}

// A missing file reads as "", so comparing with non-empty content also proves that the file
// exists.
std::string Read(const fs::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records the renamed-file announcements.
struct RenameRecorder : EventHandler
{
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassCRVN && event.GetKind() == kEventFileRenamed)
            renamed.push_back(static_cast<const fs::path*>(event.GetPointer(kEventParamDirectObject))->filename().string());
        // The event is reported as not handled, so the recorder listens without keeping it from
        // other handlers.
        return kEventNotHandledErr;
    }
    std::vector<std::string> renamed;
};

// Gives each test a browser-ready environment with recorded alerts and with openers that only note
// the file name.
class FileBrowserOperationsTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        SetAlertSeam(&mAlerts);
        CFileBrowserWindow::Register();
        mCharts = GetDataFolders().charts;
        mPortfolios = GetDataFolders().portfolios;
        // Only these two modes get an opener; a test that uses another mode runs without one.
        for (OSType mode : {kCharts, kPortfolios})
            RegisterDocumentOpener(mode, [this](const fs::path* document) {
                mOpened.push_back(document ? document->filename().string() : "new");
                return true;
            });
    }

    // Windows are closed and their pending deletes run while the alert recorder is still
    // installed. The recorder is a member of the fixture, so it must be uninstalled before the
    // fixture goes away.
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        SetAlertSeam(nullptr);
        test::TestEnvironment::TearDown();
    }

    CFileBrowserWindow* Show(OSType mode)
    {
        CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(mode);
        // Reads the folder at once, so the list is complete when the test makes its first
        // selection.
        browser->RefreshFolder();
        return browser;
    }

    // Replaces the earlier selection instead of adding to it; an empty list of names leaves
    // nothing selected.
    static void Select(CFileBrowserWindow* browser, const std::vector<const char*>& names)
    {
        BVector<BCFString> wanted(1);
        for (const char* name : names)
            wanted.push_back(BCFString(name));
        browser->GetList().SelectNames(wanted, 0);
    }

    // The question of the browser's alert sheet; "" when none is shown.
    static std::string SheetQuestion(CFileBrowserWindow* browser)
    {
        // The cast gives null both for no sheet and for a sheet that is not a message box, and
        // both end up as "".
        auto* box = qobject_cast<QMessageBox*>(browser->GetAlertSheet());
        return box ? box->informativeText().toStdString() : std::string();
    }

    // The name field of the browser's pending name sheet.
    static QLineEdit* SheetField(CFileBrowserWindow* browser)
    {
        BWindowController* sheet = browser->GetChildSheet();
        // Null when no sheet is pending, so callers check the result before they use the field.
        return sheet ? sheet->GetWindowRef()->findChild<QLineEdit*>() : nullptr;
    }

    // Types name into the pending name sheet and answers OK.
    static void AnswerSheet(CFileBrowserWindow* browser, const char* name)
    {
        QLineEdit* field = SheetField(browser);
        // A failed ASSERT leaves only this helper; the calling test carries on, and its own checks
        // fail after it.
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromUtf8(name));
        // The command goes to the sheet's own target, not the browser's, because it is the sheet
        // that waits for the answer.
        BCarbonEvent::SendCommandToTarget(kHICommandOK, browser->GetChildSheet()->GetEventTarget());
        // Lets the answered sheet be deleted now, so that the next look at the browser does not
        // find the old one.
        test::FlushDeferredDeletes();
    }

    RecordingAlertSeam mAlerts;
    fs::path mCharts;
    fs::path mPortfolios;
    std::vector<std::string> mOpened;
};

TEST_F(FileBrowserOperationsTest, CommandStatusFollowsModeAndSelection)
{
    Touch(mCharts / "a.chartsuite");
    Touch(mCharts / "b.chartsuite");
    CFileBrowserWindow* browser = Show(kCharts);
    struct Case
    {
        OSType mode;
        std::vector<const char*> selected;
        // One digit per command, 1 for enabled. "111001111" has zeros in places four and five, so
        // with two items selected FBRn and DupF are off and the rest are on.
        const char* enabled; // the commands enabled, in this order: FBOp FBNw FBNF FBRn DupF FBDl FBCN FBMv FBsa
    };
    const OSType commands[] = {FourCharCode("FBOp"), FourCharCode("FBNw"), FourCharCode("FBNF"),
                               FourCharCode("FBRn"), FourCharCode("DupF"), FourCharCode("FBDl"),
                               FourCharCode("FBCN"), FourCharCode("FBMv"), FourCharCode("FBsa")};
    // FBOp stays enabled with nothing selected. The last case changes to a mode without an opener,
    // where only FBNF and FBsa remain.
    const Case cases[] = {
        {kCharts, {}, "111000001"},
        {kCharts, {"a.chartsuite"}, "111111111"},
        {kCharts, {"a.chartsuite", "b.chartsuite"}, "111001111"},
        {FourCharCode("FBtM"), {}, "001000001"},
    };
    for (const Case& c : cases)
    {
        // The same window changes mode between cases, so the mode must be set before the
        // selection.
        browser->SetMode(c.mode);
        Select(browser, c.selected);
        std::string enabled;
        for (OSType command : commands)
            enabled += browser->IsCommandEnabled(command) ? '1' : '0';
        EXPECT_EQ(enabled, c.enabled) << c.selected.size() << " selected";
    }
    // The commands without status are not answered.
    EXPECT_FALSE(browser->IsCommandEnabled(FourCharCode("FBUp")));
    HICommand status;
    status.commandID = FourCharCode("FBDi");
    // The status of FBDi is left to other handlers: the browser returns not handled instead of
    // disabling it.
    EXPECT_EQ(browser->UpdateCommandStatus(BCarbonEvent(kEventClassCommand, 2), status), kEventNotHandledErr);
}

TEST_F(FileBrowserOperationsTest, ActionMenuCarriesTheFolderTreeUnderMove)
{
    fs::create_directories(mCharts / "Tech");
    CFileBrowserWindow* browser = Show(kCharts);
    BMenu menu(browser->MakeActionMenu());
    // FindItemByCommand counts from 1 and uses 0 for not found, hence the minus one when the model
    // is asked for the item.
    const uint16_t move = menu.FindItemByCommand(FourCharCode("FBMv"));
    ASSERT_NE(move, 0);
    const MenuItem* item = menu.GetMenuRef()->GetItem(move - 1);
    ASSERT_NE(item->submenu, nullptr);
    // The root, a separator and the one subfolder.
    EXPECT_EQ(item->submenu->GetCount(), 3);
    // Index 2 is Tech, after the root and the separator; it carries the command that chooses a
    // folder.
    EXPECT_EQ(item->submenu->GetItem(2)->command, FourCharCode("FBDi"));
    // The caller owns the menu made by MakeActionMenu and has to release it.
    menu.Release();
    // The list deletes its contextual menu itself: it must get one nobody else owns.
    std::unique_ptr<MenuModel> contextual(browser->GetList().GetContextualMenu());
    ASSERT_NE(contextual, nullptr);
    // Here the index counts from 0, so 0 is a valid hit and only a negative value means not found.
    EXPECT_GE(contextual->FindCommand(FourCharCode("FBMv")), 0);
}

TEST_F(FileBrowserOperationsTest, OpeningManyDocumentsAsksFirst)
{
    const char* names[] = {"1.chartsuite", "2.chartsuite", "3.chartsuite", "4.chartsuite", "5.chartsuite",
                           "6.chartsuite"};
    for (const char* name : names)
        Touch(mCharts / name);
    fs::create_directories(mCharts / "Tech");
    CFileBrowserWindow* browser = Show(kCharts);
    // Both counts run on from case to case. Five documents open unasked, giving 5; a selection
    // with a folder adds nothing; six cancelled add one alert; six confirmed add a second alert
    // and bring the total to 5 + 6 = 11.
    struct Case
    {
        std::vector<const char*> selected;
        int32_t answer;
        size_t asked;  // alerts so far
        size_t opened; // documents opened so far
    };
    const Case cases[] = {
        {{"1.chartsuite", "2.chartsuite", "3.chartsuite", "4.chartsuite", "5.chartsuite"}, 0, 0, 5},
        {{"1.chartsuite", "2.chartsuite", "Tech"}, 0, 0, 5}, // a folder among documents: nothing
        {{"1.chartsuite", "2.chartsuite", "3.chartsuite", "4.chartsuite", "5.chartsuite", "6.chartsuite"},
         kAlertCancelButton, 1, 5},
        {{"1.chartsuite", "2.chartsuite", "3.chartsuite", "4.chartsuite", "5.chartsuite", "6.chartsuite"},
         kAlertDefaultButton, 2, 11},
    };
    for (const Case& c : cases)
    {
        Select(browser, c.selected);
        // An answer of 0 marks a case that must not ask, so nothing is queued for it.
        if (c.answer != 0)
            mAlerts.QueueAnswer(c.answer);
        browser->DoCommand(FourCharCode("FBOp"));
        EXPECT_EQ(mAlerts.GetAlerts().size(), c.asked);
        EXPECT_EQ(mOpened.size(), c.opened);
    }
    // The number in the question is the count of selected documents.
    EXPECT_EQ(mAlerts.GetAlerts().back().message.ToUTF8(), "Open 6 documents?");
}

TEST_F(FileBrowserOperationsTest, NewFolderProposesTheFirstFreeUntitledName)
{
    fs::create_directories(mCharts / "Untitled");
    fs::create_directories(mCharts / "untitled 1"); // case ignored
    CFileBrowserWindow* browser = Show(kCharts);
    browser->DoCommand(FourCharCode("FBNF"));
    ASSERT_NE(SheetField(browser), nullptr);
    // "Untitled" and "untitled 1" are both taken. A search that minded case would have proposed
    // "Untitled 1".
    EXPECT_EQ(SheetField(browser)->text().toStdString(), "Untitled 2");
    AnswerSheet(browser, "Banks");
    EXPECT_TRUE(fs::is_directory(mCharts / "Banks"));
    // The new folder ends up as the only selected item, ready for the next command.
    ASSERT_EQ(browser->GetList().SelectedNames().size(), 1u);
    EXPECT_EQ(browser->GetList().SelectedNames()[0].ToUTF8(), "Banks");
}

TEST_F(FileBrowserOperationsTest, RenameAsksOnlyForAnExactClashAndReplaceDeletesTheOtherFirst)
{
    Touch(mCharts / "Growth.chartsuite", "growth");
    Touch(mCharts / "Value.chartsuite", "value");
    CFileBrowserWindow* browser = Show(kCharts);

    // A change of case only: nothing to ask, renamed in place.
    Select(browser, {"Growth.chartsuite"});
    browser->DoCommand(FourCharCode("FBRn"));
    AnswerSheet(browser, "growth.chartsuite");
    EXPECT_EQ(SheetQuestion(browser), "");
    // The content shows that this is the same file under its new name, not a fresh one.
    EXPECT_EQ(Read(mCharts / "growth.chartsuite"), "growth");
    // This can hold only where the file system tells upper from lower case; elsewhere the old
    // spelling would still find the file.
    EXPECT_FALSE(fs::exists(mCharts / "Growth.chartsuite"));

    // Its own name: nothing asked, nothing changed.
    Select(browser, {"growth.chartsuite"});
    browser->DoCommand(FourCharCode("FBRn"));
    AnswerSheet(browser, "growth.chartsuite");
    EXPECT_EQ(SheetQuestion(browser), "");
    EXPECT_EQ(Read(mCharts / "growth.chartsuite"), "growth");

    // Another item's exact name asks; Replace deletes that item, then renames.
    browser->DoCommand(FourCharCode("FBRn"));
    AnswerSheet(browser, "Value.chartsuite");
    EXPECT_EQ(SheetQuestion(browser), "An item named Value.chartsuite already exists.  Replace the existing item?");
    browser->AlertSheetOK();
    // "growth" under the name Value.chartsuite shows that the renamed file won and the old "value"
    // content is gone.
    EXPECT_EQ(Read(mCharts / "Value.chartsuite"), "growth");
    EXPECT_FALSE(fs::exists(mCharts / "growth.chartsuite"));
    EXPECT_EQ(browser->GetList().GetItemCount(), 1);
}

TEST_F(FileBrowserOperationsTest, RenamingAPortfolioRenamesItsSuiteAndAnnouncesBoth)
{
    Touch(mPortfolios / "Growth.portfolio");
    // The suite belongs to its portfolio by name alone: the full file name followed by " -
    // (Suite)".
    Touch(mPortfolios / "Growth.portfolio - (Suite)");
    CFileBrowserWindow* browser = Show(kPortfolios);
    RenameRecorder recorder;
    // The target is given a pointer to a local object, so the handler must be removed before the
    // test returns. No ASSERT stands in between that could leave early.
    GetApplicationEventTarget().InstallHandler(&recorder);
    Select(browser, {"Growth.portfolio"});
    browser->DoCommand(FourCharCode("FBRn"));
    AnswerSheet(browser, "Value.portfolio");
    GetApplicationEventTarget().RemoveHandler(&recorder);
    EXPECT_TRUE(fs::exists(mPortfolios / "Value.portfolio"));
    EXPECT_TRUE(fs::exists(mPortfolios / "Value.portfolio - (Suite)"));
    EXPECT_FALSE(fs::exists(mPortfolios / "Growth.portfolio - (Suite)"));
    // The order matters: the suite is announced before the portfolio itself.
    EXPECT_EQ(recorder.renamed, (std::vector<std::string>{"Value.portfolio - (Suite)", "Value.portfolio"}));
}

TEST_F(FileBrowserOperationsTest, RenameOfTheFixedFolderOnlyBeeps)
{
    CFileBrowserWindow* browser = Show(FourCharCode("FBIM"));
    Select(browser, {"Criteria"});
    browser->DoCommand(FourCharCode("FBRn"));
    // The command is refused before any name is asked for, so the beep is the only answer the user
    // gets.
    EXPECT_EQ(browser->GetChildSheet(), nullptr);
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
}

TEST_F(FileBrowserOperationsTest, DeleteAsksUnderItsTitleAndDeletesOnlyAfterOK)
{
    Touch(mCharts / "a.chartsuite", "a");
    CFileBrowserWindow* browser = Show(kCharts);
    Select(browser, {"a.chartsuite"});
    browser->DoCommand(FourCharCode("FBDl"));
    auto* box = qobject_cast<QMessageBox*>(browser->GetAlertSheet());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Delete Items");
    EXPECT_EQ(SheetQuestion(browser), "Permanently delete the selected items?");
    // The command by itself only asks; the file must still be there while the sheet waits.
    EXPECT_TRUE(fs::exists(mCharts / "a.chartsuite"));
    browser->AlertSheetOK();
    EXPECT_FALSE(fs::exists(mCharts / "a.chartsuite"));
}

TEST_F(FileBrowserOperationsTest, MoveWithClashesAsksAndReplacesOnlyAfterOK)
{
    for (const char* name : {"a.chartsuite", "b.chartsuite", "c.chartsuite"})
        Touch(mCharts / name, "moved");
    fs::create_directories(mCharts / "Tech");
    // The capital A makes this clash one of case only. A move counts it as a clash, while a rename
    // that changes only the case of an item's own name does not ask.
    Touch(mCharts / "Tech" / "A.chartsuite", "old");
    Touch(mCharts / "Tech" / "b.chartsuite", "old");
    CFileBrowserWindow* browser = Show(kCharts);
    Select(browser, {"a.chartsuite", "b.chartsuite", "c.chartsuite"});
    browser->MoveSelectionTo(mCharts / "Tech");
    // a and b clash and c does not, so the question says 2 of 3.
    EXPECT_EQ(SheetQuestion(browser), "An item with the same name already exists in the destination folder for 2 of "
                                      "the 3 items you are attempting to move.  Replace the existing items?");
    EXPECT_TRUE(fs::exists(mCharts / "a.chartsuite")); // nothing moved before the answer
    browser->AlertSheetOK();
    EXPECT_EQ(Read(mCharts / "Tech" / "a.chartsuite"), "moved");
    // The old file is removed under its own spelling; otherwise Tech would hold both A.chartsuite
    // and a.chartsuite.
    EXPECT_FALSE(fs::exists(mCharts / "Tech" / "A.chartsuite"));
    EXPECT_EQ(Read(mCharts / "Tech" / "b.chartsuite"), "moved");
    EXPECT_EQ(browser->GetList().GetItemCount(), 1); // Tech
}

TEST_F(FileBrowserOperationsTest, MoveIntoItsOwnFolderLeavesTheItemsAlone)
{
    Touch(mCharts / "a.chartsuite", "kept");
    CFileBrowserWindow* browser = Show(kCharts);
    Select(browser, {"a.chartsuite"});
    browser->MoveSelectionTo(mCharts);
    // Every item would clash with itself here. A replace would first delete the very file that is
    // to be moved, so the move must stop without a question.
    EXPECT_EQ(SheetQuestion(browser), "");
    EXPECT_EQ(Read(mCharts / "a.chartsuite"), "kept");
}

TEST_F(FileBrowserOperationsTest, DropsMoveOnlyDocumentsOfTheModesType)
{
    const fs::path outside = Environment().Root() / "Outside";
    fs::create_directories(outside);
    Touch(outside / "note.txt");
    Touch(outside / "Drop.chartsuite", "dropped");
    Touch(outside / "Same.chartsuite", "dropped");
    Touch(mCharts / "Same.chartsuite", "kept");
    CFileBrowserWindow* browser = Show(kCharts);
    // Packs the files as local URLs, as a drag from another program would, and calls the window's
    // receive method directly without any Qt drop event.
    auto drag = [&](std::initializer_list<fs::path> files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const fs::path& file : files)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        data.setUrls(urls);
        return browser->DoDragReceive(&data, 1);
    };
    // With no document of the mode's type in the drag, the drop is refused with an error code and
    // the file stays where it was.
    EXPECT_EQ(drag({outside / "note.txt"}), -1857);
    EXPECT_TRUE(fs::exists(outside / "note.txt"));
    // One fitting document is enough for the drop as a whole to succeed.
    EXPECT_EQ(drag({outside / "note.txt", outside / "Drop.chartsuite"}), noErr);
    EXPECT_FALSE(fs::exists(outside / "Drop.chartsuite")); // moved, not copied
    EXPECT_EQ(Read(mCharts / "Drop.chartsuite"), "dropped");
    // A drop never replaces: the clash fails with the error alert.
    EXPECT_EQ(drag({outside / "Same.chartsuite"}), noErr);
    EXPECT_EQ(Read(mCharts / "Same.chartsuite"), "kept");
    EXPECT_NE(browser->GetAlertSheet(), nullptr);
}

TEST_F(FileBrowserOperationsTest, CopyNamesPutsOneNamePerLine)
{
    Touch(mCharts / "a.chartsuite");
    Touch(mCharts / "b.chartsuite");
    fs::create_directories(mCharts / "Tech");
    CFileBrowserWindow* browser = Show(kCharts);
    browser->DoCommand(FourCharCode("FBsa"));
    // FBsa selected all three items, the folder included, so its name must be copied too.
    EXPECT_EQ(browser->GetList().GetSelectedCount(), 3);
    // Copy Names as the user gives it: from the toolbar's action button.
    PopUpRecorder popUps;
    bool chosen = false;
    // Must be set before the click, because the recorder calls it when the menu comes up. The
    // action it returns is the one chosen; null means that the item was not found.
    popUps.choose = [&chosen](QMenu& menu, MenuModel&) {
        QAction* action = FindPopUpAction(menu, {QStringLiteral("Copy Names")});
        chosen = action != nullptr && action->isEnabled();
        return action;
    };
    ClickAsTheUserDoes(browser->GetToolbar().GetViews().GetActionButtonView());
    QCoreApplication::processEvents();
    // Stops here if the menu never opened or the item was disabled, since the scrap would then say
    // nothing about Copy Names.
    ASSERT_TRUE(chosen);
    // Lines for other programs: one name a line, each line ended by a line feed
    // except the last, as the names are joined.
    EXPECT_EQ(GetScrapText().ToUTF8(), "a.chartsuite\nb.chartsuite\nTech");
}

TEST_F(FileBrowserOperationsTest, DateColumnFollowsTheDateDisplay)
{
    // tm counts years from 1900 and months from 0, so this is 2 January 2005. Noon keeps the date
    // clear of midnight, and -1 lets mktime work out daylight saving time.
    std::tm local{};
    local.tm_year = 2005 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    Touch(mCharts / "a.chartsuite");
    fs::last_write_time(mCharts / "a.chartsuite", std::chrono::file_clock::from_sys(
                                                      std::chrono::system_clock::from_time_t(std::mktime(&local))));
    CFileBrowserWindow* browser = Show(kCharts);
    const DataBrowserItemID item = browser->GetList().GetItems().at(0);
    // Asks the browser for the column's text anew on each call, so the same lambda serves before
    // and after the preferences change.
    auto shown = [&] {
        DataBrowserItemData data;
        browser->DoBrowserGetItemData(nullptr, item, kFileBrowserDateColumn, &data);
        return data.text.ToUTF8();
    };
    // Month first, no leading zeros and a two-digit year before the preferences are changed.
    EXPECT_EQ(shown(), "1/2/05");
    BDatePrefs& prefs = BDatePrefs::Get();
    prefs.intlDateOrdering = true;
    prefs.showCentury = true;
    prefs.zeroPadding = true;
    // Setting the fields is plain assignment, so the change has to be announced by hand.
    prefs.SendMessage(BDatePrefs::kChangedMessage, 0, nullptr);
    // Day and month differ, 2 and 1, so a swapped order cannot go unnoticed. The three settings
    // show as day first, a four-digit year and leading zeros.
    EXPECT_EQ(shown(), "02/01/2005");
}

} // namespace
} // namespace vexil::test

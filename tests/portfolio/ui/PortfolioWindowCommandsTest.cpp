// The portfolio window's commands: their enabling, the keys, the column
// commands and their question, copying, pasting text and the chart suite.
#include "portfolio/ui/CPortfolioWindow.h"

#include "charts/ChartWindowOpeners.h"
#include "foundation/Scrap.h"
#include "portfolio/CPortfolioDocRec.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

constexpr uint32_t kColA = FourCharCode("COLA");

class PortfolioCommandsTest : public test::PortfolioWindowFixture
{
protected:
    void SetUp() override
    {
        PortfolioWindowFixture::SetUp();
        KnownTickers({"AAA", "BBB", "CCC"});
        mWindow = CPortfolioWindow::NewWithTickers({test::PortfolioTicker("AAA"), test::PortfolioTicker("BBB")});
        ASSERT_NE(mWindow, nullptr);
        SetPortfolioSuiteOpener([this](const PortfolioSuiteRequest& request) {
            mSuites.push_back(request);
            return true;
        });
    }
    // Selects the list items (display positions from 1).
    void SelectItems(std::vector<DataBrowserItemID> items)
    {
        mWindow->GetBrowser().SelectItem(kDataBrowserNoItem, false);
        if (!items.empty())
            mWindow->GetBrowser().SetSelectedItems(int32_t(items.size()), items.data(), false);
    }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> tickers;
        for (int32_t id : mWindow->GetSelectedRowIDs())
            tickers.push_back(mWindow->GetDocument().GetRow(id)->ticker.GetTicker().ToUTF8());
        return tickers;
    }
    // The item's enabled state after the window's status update; nullopt when the
    // window leaves the command to the next handler.
    std::optional<bool> Status(OSType commandId, vexil::MenuModel& menu)
    {
        menu.Clear();
        const int32_t index = menu.AppendItem(BCFString("item"), commandId);
        menu.SetItemEnabled(index, false);
        HICommand command;
        command.commandID = commandId;
        command.menu = &menu;
        command.menuItemIndex = index;
        if (mWindow->UpdateCommandStatus(BCarbonEvent(nullptr), command) != 0)
            return std::nullopt;
        return menu.GetItem(index)->enabled;
    }
    std::optional<bool> Status(OSType commandId)
    {
        vexil::MenuModel menu;
        return Status(commandId, menu);
    }
    void Command(OSType commandId)
    {
        HICommand command;
        command.commandID = commandId;
        mWindow->ProcessCommand(BCarbonEvent(nullptr), command);
    }
    void Key(UniChar character) { mWindow->DoTextInput(BCarbonEvent(nullptr), character, 0, 0, false); }
    bool HasColumn(int32_t slot)
    {
        DataBrowserTableViewColumnIndex position = 0;
        return mWindow->GetBrowser().GetColumnPosition(kColA + uint32_t(slot), position) == noErr;
    }

    CPortfolioWindow* mWindow = nullptr;
    std::vector<PortfolioSuiteRequest> mSuites;
};

TEST_F(PortfolioCommandsTest, EnablingFollowsTheSelection)
{
    // Where its rule does not hold the window leaves the item to the next handler
    // (the menus then show it disabled) rather than disabling it: a toolbar button
    // of the same command still sends it.
    const std::optional<bool> left;
    struct Case
    {
        OSType command;
        std::optional<bool> none, one, two;
    } cases[] = {
        {FourCharCode("AddC"), true, true, true},  {FourCharCode("ShSp"), true, true, true},  {FourCharCode("svas"), true, true, true},
        {FourCharCode("copy"), left, true, true}, {FourCharCode("cut "), left, true, true}, {FourCharCode("CpyT"), left, true, true},
        {FourCharCode("RmRs"), left, true, true}, {FourCharCode("clea"), left, true, true}, {FourCharCode("TrdD"), left, true, left},
        {FourCharCode("ShCh"), left, true, left}, {FourCharCode("NewI"), true, true, true},
    };
    for (const Case& c : cases) {
        const OSType id = c.command;
        SelectItems({});
        EXPECT_EQ(Status(id), c.none) << id;
        SelectItems({1});
        EXPECT_EQ(Status(id), c.one) << id;
        SelectItems({1, 2});
        EXPECT_EQ(Status(id), c.two) << id;
    }
    // The quotes item names the one selected ticker, and is the next handler's otherwise.
    vexil::MenuModel menu;
    SelectItems({2});
    EXPECT_EQ(Status(FourCharCode("QutT"), menu), true);
    EXPECT_EQ(menu.GetItem(0)->text.ToUTF8(), "Show BBB Quotes File");
}

TEST_F(PortfolioCommandsTest, ColumnSubmenusNeedTwoColumnsAndLeaveTickerOut)
{
    vexil::MenuModel menu;
    ASSERT_EQ(Status(FourCharCode("EdtC"), menu), true);
    const std::shared_ptr<vexil::MenuModel> submenu = menu.GetItem(0)->submenu;
    ASSERT_NE(submenu, nullptr);
    ASSERT_EQ(submenu->GetCount(), mWindow->GetBrowser().GetColumnCount() - 1);
    EXPECT_EQ(submenu->GetItem(0)->command, FourCharCode("ZWXX") + 1);
    EXPECT_EQ(submenu->GetItem(0)->text.ToUTF8(), "Type");

    // Only Ticker left: no submenu, and the window leaves the item alone.
    for (int32_t slot = mWindow->GetDocument().GetColumnCount() - 1; slot >= 1; --slot)
        if (HasColumn(slot)) {
            PrefRef state;
            mWindow->RemoveColumnFromWindow(slot, state);
        }
    ASSERT_EQ(mWindow->GetBrowser().GetColumnCount(), 1);
    EXPECT_EQ(Status(FourCharCode("RemC"), menu), std::nullopt);
    EXPECT_EQ(menu.GetItem(0)->submenu, nullptr);
}

TEST_F(PortfolioCommandsTest, ColumnButtonsPopATitledMenuOfEveryColumn)
{
    for (const auto& [base, title] : {std::pair{FourCharCode("ZXXX"), "Remove Column"},
                                      std::pair{FourCharCode("ZWXX"), "Edit Column"}}) {
        const std::shared_ptr<vexil::MenuModel> menu = mWindow->MakeColumnButtonMenu(base);
        ASSERT_NE(menu, nullptr);
        // The disabled title, then Ticker, Type, Name, Close, Records.
        ASSERT_EQ(menu->GetCount(), mWindow->GetBrowser().GetColumnCount() + 1);
        EXPECT_EQ(menu->GetItem(0)->text.ToUTF8(), title);
        EXPECT_FALSE(menu->GetItem(0)->enabled);
        EXPECT_EQ(menu->GetItem(1)->command, base);
        EXPECT_EQ(menu->GetItem(2)->command, base + 1);
        EXPECT_EQ(menu->GetItem(2)->text.ToUTF8(), "Type");
    }
    for (int32_t slot = mWindow->GetDocument().GetColumnCount() - 1; slot >= 1; --slot)
        if (HasColumn(slot)) {
            PrefRef state;
            mWindow->RemoveColumnFromWindow(slot, state);
        }
    EXPECT_EQ(mWindow->MakeColumnButtonMenu(FourCharCode("ZXXX")), nullptr);
}

TEST_F(PortfolioCommandsTest, PictureButtonsShowTheirImagesRunTheirCommandsAndPopColumnMenus)
{
    const test::ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    // The pictures are read when a window is made: this one, after the resources are found.
    mWindow = CPortfolioWindow::NewWithTickers({test::PortfolioTicker("AAA"), test::PortfolioTicker("BBB")});
    ASSERT_NE(mWindow, nullptr);
    const auto button = [this](int32_t id) { return BHIView::FindByID(mWindow->GetWindowRef(), id).GetViewRef(); };
    const auto picture = [&](int32_t id) { return button(id)->grab().toImage(); };
    SelectItems({});
    // Each button has its own picture but the add-column button, which shows the
    // add-rows plus; without a selection the remove-rows button looks inactive.
    const QImage removeInactive = picture(kPortfolioRemoveRowsButton);
    const int32_t distinct[] = {kPortfolioAddRowsButton, kPortfolioRemoveRowsButton, kPortfolioQuotesButton,
                                kPortfolioRemoveColumnButton, kPortfolioEditColumnButton};
    for (int32_t a : distinct) {
        for (int32_t b : distinct) {
            if (a < b) {
                EXPECT_NE(picture(a), picture(b)) << a << " " << b;
            }
        }
    }
    EXPECT_EQ(picture(kPortfolioAddColumnButton), picture(kPortfolioAddRowsButton));
    SelectItems({1});
    EXPECT_NE(picture(kPortfolioRemoveRowsButton), removeInactive);

    // A click runs the command: the add-column button opens the columns sheet.
    QTest::mouseClick(button(kPortfolioAddColumnButton), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(mWindow->GetChildSheet(), nullptr);
    mWindow->ChildSheetCancel();

    // The edit-column button pops the titled menu of the present columns.
    int items = -1;
    QWidget* edit = button(kPortfolioEditColumnButton);
    QTimer::singleShot(0, edit, [&items] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            items = int(menu->actions().size());
            menu->close();
        }
    });
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(items, mWindow->GetBrowser().GetColumnCount() + 1);
}

TEST_F(PortfolioCommandsTest, ContextualMenuEnablesItsItemsByTheSelection)
{
    const auto enabled = [this](OSType command) {
        MenuRef menu = nullptr;
        mWindow->DoBrowserContextualMenu(mWindow->GetBrowser().GetControlRef(), &menu, nullptr, nullptr, nullptr);
        std::unique_ptr<vexil::MenuModel> owned(menu);
        EXPECT_NE(owned, nullptr);
        const int32_t index = owned ? owned->FindCommand(command) : -1;
        EXPECT_GE(index, 0);
        return index >= 0 && owned->GetItem(index)->enabled;
    };
    SelectItems({});
    EXPECT_TRUE(enabled(FourCharCode("NewI")));
    EXPECT_FALSE(enabled(FourCharCode("RmRs")));
    EXPECT_FALSE(enabled(FourCharCode("TrdD")));
    SelectItems({1});
    EXPECT_TRUE(enabled(FourCharCode("RmRs")));
    EXPECT_TRUE(enabled(FourCharCode("TrdD")));
}

TEST_F(PortfolioCommandsTest, PasteIsEnabledForPlainTextFromAnotherProgram)
{
    PutScrapText(BCFString("CCC\r"));
    EXPECT_EQ(Status(FourCharCode("past")), true);
}

TEST_F(PortfolioCommandsTest, DeleteKeysAskReturnAndBackslashWrap)
{
    for (UniChar key : {UniChar(8), UniChar(127)}) {
        SelectItems({1});
        Key(key);
        EXPECT_EQ(mWindow->GetAlertSheetTag(), int32_t(FourCharCode("DelR")));
        mWindow->AlertSheetCancel();
    }
    SelectItems({1});
    Key(8);
    mWindow->AlertSheetOK();
    EXPECT_EQ(mWindow->GetSheet().CountRealRows(), 1);
    mWindow->Undo(false);
    ASSERT_EQ(mWindow->GetSheet().CountRealRows(), 2);

    SelectItems({2});
    Key(13);   // past the last real row: the first
    EXPECT_EQ(Selected(), (std::vector<std::string>{"AAA"}));
    Key(13);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"BBB"}));
    Key('\\');
    EXPECT_EQ(Selected(), (std::vector<std::string>{"AAA"}));
    Key('\\');   // before the first: the last real row
    EXPECT_EQ(Selected(), (std::vector<std::string>{"BBB"}));
    SelectItems({});
    Key(13);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"AAA"}));
    SelectItems({});
    Key('\\');
    EXPECT_EQ(Selected(), (std::vector<std::string>{"BBB"}));
}

TEST_F(PortfolioCommandsTest, KeyCOpensTheSuiteAtTheFirstSelectedRow)
{
    SelectItems({2});
    Key('c');
    ASSERT_EQ(mSuites.size(), 1u);
    EXPECT_EQ(mSuites[0].ticker.GetTicker().ToUTF8(), "BBB");
    EXPECT_EQ(mSuites[0].row, 1);
    EXPECT_EQ(mSuites[0].portfolioWindow, mWindow);
    EXPECT_TRUE(mSuites[0].portfolioFile.empty());
    SelectItems({});
    Key('C');
    ASSERT_EQ(mSuites.size(), 2u);
    EXPECT_EQ(mSuites[1].ticker.GetTicker().ToUTF8(), "AAA");
    EXPECT_EQ(mSuites[1].row, -1);
}

// "c" and "q" typed on the list after a click on a row: the row's suite and its
// quote file, as a user reaches them.
TEST_F(PortfolioCommandsTest, KeysCAndQTypedOnAClickedRowOpenItsSuiteAndQuoteFile)
{
    auto* list = qobject_cast<QAbstractItemView*>(mWindow->GetBrowser().GetControlRef());
    ASSERT_NE(list, nullptr);
    const QModelIndex second = list->model()->index(1, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    ASSERT_EQ(Selected(), (std::vector<std::string>{"BBB"}));
    ASSERT_EQ(list->window()->focusWidget(), list);
    QTest::keyClick(list, Qt::Key_C, Qt::NoModifier);
    ASSERT_EQ(mSuites.size(), 1u);
    EXPECT_EQ(mSuites[0].ticker.GetTicker().ToUTF8(), "BBB");
    EXPECT_EQ(mSuites[0].row, 1);
    TickerCommandRecorder recorder;
    GetApplicationEventTarget().InstallHandler(&recorder);
    QTest::keyClick(list, Qt::Key_Q, Qt::NoModifier);
    QCoreApplication::processEvents();
    GetApplicationEventTarget().RemoveHandler(&recorder);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].first, FourCharCode("QutT"));
    EXPECT_EQ(recorder.seen[0].second.GetTicker().ToUTF8(), "BBB");
    // The keys chose nothing in the list by its first letters.
    EXPECT_EQ(Selected(), (std::vector<std::string>{"BBB"}));
}

// The Dizaz Evidu toolbar button shows enabled while the portfolio has rows, and a
// click on it opens the suite whether a row is selected or not.
TEST_F(PortfolioCommandsTest, TheDizazEviduButtonOpensTheSuiteWithOrWithoutASelection)
{
    struct Case
    {
        std::vector<DataBrowserItemID> selected;
        int32_t row;
    };
    const Case cases[] = {{{}, -1}, {{2}, 1}, {{1, 2}, 0}};
    for (const Case& c : cases)
    {
        SelectItems(c.selected);
        QWidget* button = FindCommandSender(mWindow->GetWindowRef(), FourCharCode("ShCh"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled()) << c.selected.size();
        mSuites.clear();
        ASSERT_TRUE(ClickCommandSender(mWindow->GetWindowRef(), FourCharCode("ShCh")));
        ASSERT_EQ(mSuites.size(), 1u) << c.selected.size();
        EXPECT_EQ(mSuites[0].row, c.row) << c.selected.size();
    }
}

TEST_F(PortfolioCommandsTest, EditColumnFollowsTheSortColumnNeverTicker)
{
    mWindow->GetBrowser().SetSortProperty(kColA);
    Command(FourCharCode("EdtC"));
    EXPECT_EQ(mWindow->GetChildSheet(), nullptr);
    EXPECT_EQ(mWindow->GetPendingColumnSlot(), -1);
    mWindow->GetBrowser().SetSortProperty(kColA + 2);
    Command(FourCharCode("EdtC"));
    EXPECT_EQ(mWindow->GetPendingColumnSlot(), 2);
}

TEST_F(PortfolioCommandsTest, ConfirmedRemovalRemovesTheColumnNamedInTheQuestion)
{
    mWindow->GetBrowser().SetSortProperty(kColA + 2);
    Command(FourCharCode("RemC"));
    ASSERT_EQ(mWindow->GetAlertSheetTag(), int32_t(FourCharCode("DelC")));
    // The sort column changes while the question is up.
    mWindow->GetBrowser().SetSortProperty(kColA + 3);
    mWindow->AlertSheetOK();
    EXPECT_FALSE(HasColumn(2));
    EXPECT_TRUE(HasColumn(3));
    // Ticker is never offered.
    Command(FourCharCode("ZXXX"));
    EXPECT_EQ(mWindow->GetAlertSheet(), nullptr);
}

TEST_F(PortfolioCommandsTest, CopyWithOnlyTheTotalsRowSelectedPutsNothing)
{
    ASSERT_GT(mWindow->GetSheet().GetRowCount(), 2);
    PutScrapText(BCFString("before"));
    SelectItems({3});
    Command(FourCharCode("copy"));
    Command(FourCharCode("CpyH"));
    EXPECT_EQ(GetScrapText().ToUTF8(), "before");
    SelectItems({1});
    Command(FourCharCode("CpyT"));
    EXPECT_EQ(GetScrapText().ToUTF8(), "AAA\tStock\n");
}

// Copy, Copy Tickers and Copy with Headings sent as the menu sends them: the text
// another program reads has one line per row (and the headings' and summaries'
// lines), each ended by a line feed.
TEST_F(PortfolioCommandsTest, CopiedRowsAreLinesEndedByLineFeeds)
{
    SelectItems({1, 2});
    struct Case
    {
        OSType command;
        size_t lines;   // with headings: the headings, a blank line, the rows, a blank line, the totals
    };
    for (const Case c : {Case{FourCharCode("copy"), 2}, Case{FourCharCode("CpyT"), 2}, Case{FourCharCode("CpyH"), 6}}) {
        SCOPED_TRACE(c.lines);
        PutScrapText(BCFString("before"));
        const test::MenuRouteResult sent = test::SendThroughMenuRoute(mWindow->GetWindowRef(), c.command);
        ASSERT_TRUE(sent.enabled);
        const std::string text = GetScrapText().ToUTF8();
        EXPECT_EQ(text.find('\r'), std::string::npos);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        EXPECT_EQ(lines.size(), c.lines) << text;
        EXPECT_EQ(lines[c.command == FourCharCode("CpyH") ? 2 : 0].rfind("AAA\t", 0), 0u) << text;
    }
}

TEST_F(PortfolioCommandsTest, PastedTextAddsExactlyTheKnownRows)
{
    // CR, LF and CRLF lines; an unknown ticker; a one-letter type column; a
    // ticker too long for any security.
    PutScrapText(BCFString("ccc\tS\rNOPE\nbbb\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n"));
    Command(FourCharCode("past"));
    std::multiset<std::string> tickers;
    for (const CTickerID& ticker : mWindow->GetDocument().GetTickers())
        tickers.insert(ticker.GetTicker().ToUTF8());
    EXPECT_EQ(tickers, (std::multiset<std::string>{"AAA", "BBB", "BBB", "CCC"}));
}

TEST_F(PortfolioCommandsTest, TickersChosenInTheSelectionSheetBecomeOneUndoableAddition)
{
    Command(FourCharCode("NewI"));
    BWindowController* sheet = mWindow->GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetKind(), FourCharCode("BatS"));
    HICommand all;
    all.commandID = FourCharCode("sall");
    sheet->ProcessCommand(BCarbonEvent(nullptr), all);
    const int32_t rows = mWindow->GetSheet().CountRealRows();
    // The sheet's own OK: it keeps the list's choice, then answers the window.
    HICommand ok;
    ok.commandID = kHICommandOK;
    sheet->ProcessCommand(BCarbonEvent(nullptr), ok);
    test::FlushDeferredDeletes();
    EXPECT_EQ(mWindow->GetSheet().CountRealRows(), rows + 3);   // AAA, BBB and CCC
    mWindow->Undo(false);
    EXPECT_EQ(mWindow->GetSheet().CountRealRows(), rows);
}

// A window narrower than its columns shows a horizontal scroll bar; refitted to its
// rows after Add and after Paste, every row, the Totals row and the scroll bar show whole.
TEST_F(PortfolioCommandsTest, RefitAfterAddAndPasteShowsEveryRowAndTheScrollBar)
{
    auto* list = qobject_cast<QAbstractItemView*>(mWindow->GetBrowser().GetControlRef());
    ASSERT_NE(list, nullptr);
    // Narrowed as a user narrows it: once the window manager has framed the window.
    ASSERT_TRUE(WaitUntilFramed({mWindow->GetWindowRef()}));
    Rect narrow = mWindow->GetWindowBounds(33);
    narrow.right = int16_t(narrow.left + 300);
    mWindow->SetWindowBounds(narrow, 33);
    QCoreApplication::processEvents();
    const auto wholeRows = [&](const char* step) {
        QCoreApplication::processEvents();
        QScrollBar* bar = list->horizontalScrollBar();
        // On a desktop the window manager carries out the narrowing a little later, and
        // answers the refit's new height later still.
        ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 5000)) << step;
        ASSERT_TRUE(WaitForWindowManager(mWindow->GetWindowRef())) << step;
        const QRect viewport(list->viewport()->mapTo(mWindow->GetWindowRef(), QPoint(0, 0)), list->viewport()->size());
        const QRect shownBar(bar->mapTo(mWindow->GetWindowRef(), QPoint(0, 0)), bar->size());
        EXPECT_TRUE(mWindow->GetWindowRef()->rect().contains(shownBar)) << step;
        const int rows = list->model()->rowCount();
        ASSERT_EQ(rows, mWindow->GetSheet().GetRowCount()) << step;
        for (int r = 0; r < rows; ++r) {
            const QRect row = list->visualRect(list->model()->index(r, 0));
            EXPECT_TRUE(list->viewport()->rect().contains(QRect(0, row.top(), 1, row.height())))
                << step << ": row " << r << " of " << rows << " at " << row.top() << "+" << row.height() << " in "
                << viewport.height();
        }
    };
    PutScrapText(BCFString("ccc\n"));
    Command(FourCharCode("past"));
    wholeRows("paste");
    Command(FourCharCode("NewI"));
    BWindowController* sheet = mWindow->GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    HICommand all;
    all.commandID = FourCharCode("sall");
    sheet->ProcessCommand(BCarbonEvent(nullptr), all);
    HICommand ok;
    ok.commandID = kHICommandOK;
    sheet->ProcessCommand(BCarbonEvent(nullptr), ok);
    test::FlushDeferredDeletes();
    wholeRows("add");
    SaveWidgetPicture(mWindow->GetWindowRef(), Environment().ArtefactFile("portfolio-refit-after-add.png"));
}

TEST_F(PortfolioCommandsTest, SaveViewSheetWritesAViewTheViewsMenuBringsBack)
{
    Command(FourCharCode("SvVw"));
    ASSERT_NE(mWindow->GetChildSheet(), nullptr);
    ASSERT_EQ(mWindow->GetChildSheet()->GetKind(), FourCharCode("SvAs"));
    auto* name = mWindow->GetChildSheet()->GetWindowRef()->findChild<QLineEdit*>("nameField");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().toStdString(), "Untitled");
    name->setText("Mine");
    mWindow->ChildSheetOK();
    ASSERT_TRUE(std::filesystem::exists(GetDataFolders().views / "Mine"));

    const int32_t columns = mWindow->GetBrowser().GetColumnCount();
    PrefRef state;
    mWindow->RemoveColumnFromWindow(4, state);
    ASSERT_EQ(mWindow->GetBrowser().GetColumnCount(), columns - 1);
    const std::shared_ptr<vexil::MenuModel> menu = mWindow->MakeViewsMenu();
    HICommand choice;
    choice.commandID = FourCharCode("FBFi");
    choice.menu = menu.get();
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        if (menu->GetItem(i)->command == choice.commandID && menu->GetItem(i)->text.ToUTF8() == "Mine")
            choice.menuItemIndex = i;
    ASSERT_GE(choice.menuItemIndex, 0);
    EXPECT_GE(menu->FindCommand(FourCharCode("SvVw")), 0);
    mWindow->ProcessCommand(BCarbonEvent(nullptr), choice);
    EXPECT_EQ(mWindow->GetBrowser().GetColumnCount(), columns);
}

} // namespace
} // namespace vexil::test

// The portfolio window's commands, their enabling, keys, menus and the answers
// of its sheets and alerts.

#include "portfolio/ui/CPortfolioWindow.h"
#include "portfolio/ui/PortfolioWindowCommandTable.h"

#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/CSaveAsDialog.h"
#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FileTypeIcons.h"
#include "app/ui/FormulaDocumentToolbar.h"
#include "app/ui/TickerCommands.h"
#include "charts/ChartWindowOpeners.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/Scrap.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "portfolio/PortfolioViewFile.h"
#include "portfolio/ui/CPortfolioAddColumnAction.h"
#include "portfolio/ui/CPortfolioAddEditTradeRecAction.h"
#include "portfolio/ui/CPortfolioAddRowsAction.h"
#include "portfolio/ui/CPortfolioChangeViewAction.h"
#include "portfolio/ui/CPortfolioColumnsDialog.h"
#include "portfolio/ui/CPortfolioFormatDialog.h"
#include "portfolio/ui/CPortfolioTradeDataDialog.h"
#include "portfolio/ui/CPortfolioEditHeaderRecAction.h"
#include "portfolio/ui/CPortfolioPasteAction.h"
#include "portfolio/ui/CPortfolioRemoveColumnAction.h"
#include "portfolio/ui/CPortfolioRemoveSelectedRowsAction.h"
#include "portfolio/ui/PortfolioWindowNames.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BHIView.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BToolbarItemView.h"
#include "ui/EventCodes.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>

namespace fs = std::filesystem;

namespace {

using vexil::kPortfoliosTable;
using vexil::kPortfolioFirstColumn;
using vexil::kCommandKeyModifier;
// These tags travel with the alert sheets and are how AlertSheetOK learns which question was
// answered.
constexpr int32_t kRemoveColumnAlert = int32_t(FourCharCode("DelC"));
constexpr int32_t kRemoveRowsAlert = int32_t(FourCharCode("DelR"));
constexpr int32_t kTickerSlot = 0;

// A column's command is its base plus its slot, so base + 3 means slot 3 and the range accepted is
// slots 1 to 63. The bare base, which would be the Ticker's slot 0, is not a column command.
bool IsColumnCommand(OSType command, OSType base)
{
    return command >= base + 1 && command < base + 64;
}

// A menu the database builders made, as a model the window owns.
std::shared_ptr<vexil::MenuModel> AdoptMenu(MenuRef menu)
{
    // A builder that gives no menu yields an empty model, so callers need not test for null.
    if (menu == nullptr)
        return std::make_shared<vexil::MenuModel>();
    // The contents must be copied before the release, since the menu may be gone after it.
    auto model = std::make_shared<vexil::MenuModel>(*menu);
    BMenu(menu).Release();
    return model;
}

} // namespace

// Gives -1 both for no selected row and for several, so callers that need exactly one row test for
// a value of 0 or more.
int32_t CPortfolioWindow::GetSingleSelectedRowID() const
{
    const std::vector<int32_t> ids = GetSelectedRowIDs();
    return ids.size() == 1 ? ids[0] : -1;
}

// ---- Menus

vexil::MenuModel CPortfolioWindow::MakeColumnsMenu(OSType base, bool check, bool skipTicker,
                                                   const BCFString* title) const
{
    // Lists the columns in the order the list shows them. With a title, the first item is a
    // disabled heading, so an item's index is not the column's position.
    vexil::MenuModel menu;
    if (title != nullptr)
        menu.SetItemEnabled(menu.AppendItem(*title), false);
    // The sort property is turned into a slot so that it can be compared with the columns' slots
    // below.
    const int32_t sortSlot = int32_t(mBrowser.GetSortProperty()) - int32_t(kPortfolioFirstColumn);
    for (int32_t i = 0; i < int32_t(mBrowser.GetColumnCount()); ++i) {
        const int32_t slot = int32_t(mBrowser.GetColumnProperty(i)) - int32_t(kPortfolioFirstColumn);
        if (skipTicker && slot == kTickerSlot)
            continue;
        // The command carries the slot and not the position, so it still finds its column after
        // the user reorders the list. Columns shown as slots 0, 3, 1 give base, base + 3 and base
        // + 1.
        const int32_t item = menu.AppendItem(mDocument->GetColumn(slot).name, base + uint32_t(slot));
        menu.GetItem(item)->showLiterally = true;
        if (check && slot == sortSlot && slot != kTickerSlot)
            menu.SetItemChecked(item, true);
    }
    return menu;
}

std::shared_ptr<vexil::MenuModel> CPortfolioWindow::MakeViewsMenu() const
{
    // With "Show Views Database", whose 'Shfb' opens the file browser on them.
    return AdoptMenu(MakeViewsDatabaseMenu(FourCharCode("FBFi"), nullptr, true, true, true, false, false));
}

OSStatus CPortfolioWindow::DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t*, BCFString*, uint32_t*)
{
    // The nib menu is loaded afresh for each request, and its items go through the same
    // UpdateCommandStatus rules as the other menus, so the contextual menu needs no rules of its
    // own.
    if (menu == nullptr || browser != mBrowser.GetControlRef())
        return eventNotHandledErr;
    const std::shared_ptr<vexil::MenuModel> model = BNib::CreateMenu(GetNibName(), BCFString("Portfolio CM"));
    if (!model)
        return eventNotHandledErr;
    for (int32_t i = 0; i < model->GetCount(); ++i) {
        vexil::MenuItem* item = model->GetItem(i);
        // Separators and items without a command have no rule to ask for, so they keep the state
        // the nib gave them.
        if (item->separator || item->command == 0)
            continue;
        HICommand status;
        status.commandID = item->command;
        status.menu = model.get();
        status.menuItemIndex = i;
        // Items the window does not claim stay disabled in its own menu.
        item->enabled = false;
        // This writes the enabling, texts and submenus into the model, so it has to run before the
        // model is copied for the list. The returned status is not needed, because an unclaimed
        // item was disabled just above.
        UpdateCommandStatus(BCarbonEvent(nullptr), status);
    }
    // The list shows the menu and deletes it afterwards.
    *menu = new vexil::MenuModel(*model);
    return 0;
}

// ---- Enabling

OSStatus CPortfolioWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    // The menu can be null, so a change to an item is made only after a test for it. The command
    // may still be answered without one.
    const OSType id = command.commandID;
    vexil::MenuModel* menu = command.menu;
    const int32_t index = command.menuItemIndex;
    const auto enable = [&](bool on) {
        if (menu != nullptr)
            menu->SetItemEnabled(index, on);
    };
    // An item whose rule does not hold is left to the next handler, not disabled
    // here: the toolbar's buttons send a command nobody disables.
    const auto enableWhen = [&](bool on) {
        if (!on)
            return BPrintableDocument::UpdateCommandStatus(event, command);
        enable(true);
        return OSStatus(0);
    };
    const bool selection = !GetSelectedRowIDs().empty();
    const int32_t single = GetSingleSelectedRowID();
    switch (id) {
    case FourCharCode("AddC"):
    case FourCharCode("save"):
    case FourCharCode("svas"):
    case FourCharCode("ShSp"):
    // The views menu's own items: left unanswered, the menu would show them disabled.
    case FourCharCode("SvVw"):
    case FourCharCode("Shfb"):
    case FourCharCode("FBFi"):
        enable(true);
        return 0;
    case FourCharCode("cut "):
    case FourCharCode("copy"):
    case FourCharCode("CpyH"):
    case FourCharCode("CpyT"):
        return enableWhen(mBrowser.GetSelectedCount() > 0);
    case FourCharCode("clea"):
    case FourCharCode("RmRs"):
        return enableWhen(selection);
    case FourCharCode("TrdD"):
    case FourCharCode("ShCh"):
    case FourCharCode("ShQF"):
    case FourCharCode("NotT"):
    case FourCharCode("AudT"):
    case FourCharCode("DDwT"):
        return enableWhen(single >= 0);
    case FourCharCode("QutT"):
        // The single row is checked first because the item's text is made from that row's ticker.
        if (single < 0)
            return BPrintableDocument::UpdateCommandStatus(event, command);
        if (menu != nullptr)
            SetShowQuotesFileMenuItemText(*menu, index, mDocument->GetRow(single)->ticker);
        enable(true);
        return 0;
    case FourCharCode("NewI"):
        if (menu != nullptr)
            menu->SetItemText(index, LocalizedString(kPortfoliosTable, "Add Rows..."));
        enable(true);
        return 0;
    case FourCharCode("EdtC"):
    case FourCharCode("RemC"):
        // Without a menu item there is nothing to hang the submenu on.
        if (menu == nullptr || menu->GetItem(index) == nullptr)
            return 0;
        if (mBrowser.GetColumnCount() < 2) {
            // The status can be asked again after columns were removed, so a submenu left from an
            // earlier answer is dropped when only one column remains.
            menu->GetItem(index)->submenu.reset();
            return BPrintableDocument::UpdateCommandStatus(event, command);
        }
        // The submenu is rebuilt at each request and so follows added, renamed and moved columns.
        // The Ticker is left out because EditColumn and ConfirmRemoveColumn refuse slot 0.
        menu->GetItem(index)->submenu = std::make_shared<vexil::MenuModel>(MakeColumnsMenu(
            id == FourCharCode("EdtC") ? kPortfolioEditColumnBase : kPortfolioRemoveColumnBase, false, true, nullptr));
        enable(true);
        return 0;
    case FourCharCode("Vews"):
        if (menu != nullptr && menu->GetItem(index) != nullptr)
            menu->GetItem(index)->submenu = MakeViewsMenu();
        enable(true);
        return 0;
    case FourCharCode("past"):
        // Paste takes rows copied from a portfolio as well as plain text, so either one on the
        // scrap is enough.
        return enableWhen(ScrapHasFlavor(kPortfolioRowsFlavor) || ScrapHasText());
    case FourCharCode("prnt"):
        if (menu != nullptr)
            SetPrintMenuItemText(*menu, index);
        enable(true);
        return 0;
    default:
        // These are the items of the column menus, whose codes are computed from the slot and so
        // cannot be case labels.
        if (IsColumnCommand(id, kPortfolioEditColumnBase) || IsColumnCommand(id, kPortfolioRemoveColumnBase)) {
            enable(true);
            return 0;
        }
        return BPrintableDocument::UpdateCommandStatus(event, command);
    }
}

// Brings the buttons in line with the selection and the columns. Nothing here watches for changes,
// so code that changes the selection itself has to call this afterwards, as MoveSelection and
// DoViewClick do.
void CPortfolioWindow::UpdateToolbarButtons()
{
    const WindowRef window = GetWindowRef();
    if (window == nullptr)
        return;
    const std::vector<int32_t> selected = GetSelectedRowIDs();
    BControl(kPortfolioRemoveRowsButton, window).SetActive(!selected.empty());
    BControl(kPortfolioQuotesButton, window).SetActive(selected.size() == 1);
    // The same limit of two columns as in the menus: the Ticker alone can be neither edited nor
    // removed.
    const bool columns = mBrowser.GetColumnCount() >= 2;
    BControl(kPortfolioRemoveColumnButton, window).SetActive(columns);
    BControl(kPortfolioEditColumnButton, window).SetActive(columns);
    // Only real rows count here, so a sheet with nothing but summary rows leaves this item
    // inactive.
    if (mToolbar && mToolbar->GetItemCount() > 1)
        mToolbar->GetItem(1).SetActive(mSheet->CountRealRows() > 0);
}

// ---- Commands

std::span<const OSType> GetPortfolioWindowCommands()
{
    // The codes ProcessCommand below takes, beside a column's numbered edit and remove
    // codes, with the undo and the document's own the framework takes for it.
    static constexpr std::array codes = {
        FourCharCode("AddC"), FourCharCode("EdtC"), FourCharCode("RemC"), FourCharCode("NewI"), FourCharCode("clea"),
        FourCharCode("RmRs"), FourCharCode("cut "), FourCharCode("copy"), FourCharCode("CpyT"), FourCharCode("CpyH"),
        FourCharCode("past"), FourCharCode("TrdD"), FourCharCode("ShSp"), FourCharCode("ShCh"), FourCharCode("ShQF"),
        FourCharCode("QutT"), FourCharCode("NotT"), FourCharCode("AudT"), FourCharCode("DDwT"), FourCharCode("Shfb"),
        FourCharCode("SvVw"), FourCharCode("FBFi"), FourCharCode("save"), FourCharCode("svas"), FourCharCode("undo"),
        FourCharCode("redo"), FourCharCode("page"), FourCharCode("prnt"), FourCharCode("clos")};
    // The span points into the array, which is static so that it outlives the call.
    return codes;
}

// Commands also arrive from keys and buttons, so the cases that need a selection check it again
// here. When it is missing they do nothing and still return 0, which keeps the command from going
// on to other handlers.
OSStatus CPortfolioWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    const OSType id = command.commandID;
    switch (id) {
    case FourCharCode("AddC"): {
        // A value of -1 means that no existing column is being edited, in contrast to EditColumn,
        // which stores the slot.
        mPendingColumnSlot = -1;
        CPortfolioColRec column;
        OpenColumnsSheet(false, column);
        return 0;
    }
    case FourCharCode("EdtC"):
        // Without a numbered code the command applies to the column the list is sorted by. Sorted
        // by the Ticker, the slot is 0 and EditColumn does nothing; ConfirmRemoveColumn below
        // treats it the same way.
        EditColumn(int32_t(mBrowser.GetSortProperty()) - int32_t(kPortfolioFirstColumn));
        return 0;
    case FourCharCode("RemC"):
        ConfirmRemoveColumn(int32_t(mBrowser.GetSortProperty()) - int32_t(kPortfolioFirstColumn));
        return 0;
    case FourCharCode("NewI"): {
        CBatchTickerSelectionDialogDataRec data;
        data.okButtonText = GetCommonString(110024);
        // The dialog is given the address of this member, so an earlier answer is cleared before
        // the sheet opens.
        mTickerSelection.reset();
        SetChildSheet(new CBatchTickerSelectionDialog(GetWindowRef(), std::move(data), &mTickerSelection));
        return 0;
    }
    // This only asks. The rows are removed in AlertSheetOK, once the user has confirmed.
    case FourCharCode("clea"):
    case FourCharCode("RmRs"):
        if (!GetSelectedRowIDs().empty())
            ShowAlertSheet(GetCommonString(200006),
                           LocalizedString(kPortfoliosTable, "Remove the selected Rows from this Portfolio Sheet?"),
                           kRemoveRowsAlert, true);
        return 0;
    // Unlike Clear, Cut asks no question and runs its action at once.
    case FourCharCode("cut "):
        if (!GetSelectedRowIDs().empty())
            AddAction(new CPortfolioRemoveSelectedRowsAction(this, true), false, false);
        return 0;
    case FourCharCode("copy"):
        if (const std::vector<int32_t> ids = GetSelectedRowIDs(); !ids.empty())
            CopyRows(ids);
        return 0;
    case FourCharCode("CpyT"):
    case FourCharCode("CpyH"):
        if (const std::vector<int32_t> ids = GetSelectedRowIDs(); !ids.empty())
            PutScrapText(MakeRowsText(ids, id == FourCharCode("CpyT"), id == FourCharCode("CpyH")));
        return 0;
    case FourCharCode("past"):
        AddAction(new CPortfolioPasteAction(this), false, false);
        return 0;
    case FourCharCode("TrdD"):
        EditTradeData();
        return 0;
    case FourCharCode("ShSp"):
        OpenFormatSheet();
        return 0;
    case FourCharCode("ShCh"):
        OpenChartSuite();
        return 0;
    case FourCharCode("ShQF"):
        ShowQuotesFile();
        return 0;
    case FourCharCode("QutT"):
    case FourCharCode("NotT"):
    case FourCharCode("AudT"):
    case FourCharCode("DDwT"):
        // One that already carries its security is on its way to the application.
        if (!GetTickerCommandParams(event).IsEmpty())
            return BPrintableDocument::ProcessCommand(event, command);
        // The same code is posted again with the row's ticker. Should it come back to this window,
        // the test above passes it on, where otherwise it would be posted without end.
        if (const int32_t row = GetSingleSelectedRowID(); row >= 0)
            PostTickerCommand(mDocument->GetRow(row)->ticker, id);
        return 0;
    case FourCharCode("Shfb"):
        vexil::ShowFileBrowser(FourCharCode("FBvM"));
        return 0;
    case FourCharCode("SvVw"):
        RunSaveViewDialog();
        return 0;
    case FourCharCode("FBFi"): {
        // An item that names no file gives no view to change to, so no action is added.
        fs::path view;
        if (GetMenuItemFileRef(command, view))
            AddAction(new CPortfolioChangeViewAction(this, view), false, false);
        return 0;
    }
    case FourCharCode("save"):
        WriteFile(true);
        return 0;
    case FourCharCode("svas"):
        DoSaveAs(GetDataFolders().portfolios, true);
        return 0;
    default:
        // Subtracting the base gives back the slot that MakeColumnsMenu added to it.
        if (IsColumnCommand(id, kPortfolioEditColumnBase)) {
            EditColumn(int32_t(id - kPortfolioEditColumnBase));
            return 0;
        }
        if (IsColumnCommand(id, kPortfolioRemoveColumnBase)) {
            ConfirmRemoveColumn(int32_t(id - kPortfolioRemoveColumnBase));
            return 0;
        }
        return BPrintableDocument::ProcessCommand(event, command);
    }
}

// Quietly ignores the Ticker's slot 0, slots beyond the document's columns and free slots, so
// callers can pass on a sort slot or a menu code without checking it.
void CPortfolioWindow::EditColumn(int32_t slot)
{
    if (slot < 1 || slot >= mDocument->GetColumnCount() || mDocument->GetColumnKind(slot) == vexil::kPortfolioKindFree)
        return;
    mPendingColumnSlot = slot;
    OpenColumnsSheet(true, mDocument->GetColumn(slot));
}

void CPortfolioWindow::ConfirmRemoveColumn(int32_t slot)
{
    if (slot < 1 || slot >= mDocument->GetColumnCount() || mDocument->GetColumnKind(slot) == vexil::kPortfolioKindFree)
        return;
    // The answer arrives later in AlertSheetOK, which gets only the alert's tag, so the slot has
    // to be remembered here.
    mPendingColumnSlot = slot;
    BCFStringMut question(LocalizedString(kPortfoliosTable, "Remove column \"xx\" from this Portfolio Sheet?"));
    // The question has only the "xx" to fill, so "yy" is replaced by itself.
    question.ReplaceXXYY(mDocument->GetColumn(slot).name, BCFString("yy"));
    ShowAlertSheet(GetCommonString(110026), question, kRemoveColumnAlert, true);
}

void CPortfolioWindow::EditTradeData()
{
    const int32_t row = GetSingleSelectedRowID();
    if (row < 0)
        return;
    // The row's ID is recorded before the sheet opens, so the pending row does not depend on what
    // is selected later.
    mPendingTradeRow = row;
    OpenTradeDataSheet(row);
}

void CPortfolioWindow::ShowQuotesFile()
{
    // The quotes window belongs to another window library: the application serves it.
    if (const int32_t row = GetSingleSelectedRowID(); row >= 0)
        PostTickerCommand(mDocument->GetRow(row)->ticker, FourCharCode("QutT"));
}

void CPortfolioWindow::OpenChartSuite()
{
    // With no real row there is no ticker to chart, and the fallback to the first row below would
    // not hold.
    if (mSheet->CountRealRows() == 0)
        return;
    std::vector<DataBrowserItemID> items = mBrowser.GetSelectedItems();
    // Sorting makes the topmost selected real row win: with items 5 and 2 selected, item 2 is
    // taken and the position becomes 1, since items count from 1 and positions from 0.
    std::sort(items.begin(), items.end());
    int32_t position = -1;
    for (DataBrowserItemID item : items)
        if (item >= 1 && int32_t(item) <= mSheet->GetRowCount()
            && vexil::IsRealPortfolioRow(mSheet->rowRecs[int32_t(item - 1)].rowId)) {
            position = int32_t(item) - 1;
            break;
        }
    // Without a selected real row the position stays -1 and the first row supplies the ticker. The
    // suite is still passed -1 and not 0.
    const CPortfolioRowRec* row = mDocument->GetRow(mSheet->rowRecs[std::max(position, 0)].rowId);
    if (row == nullptr)
        return;
    // A suite that cannot open leaves the portfolio as it is.
    try {
        // An untitled portfolio has no file to name, so the suite gets the window and its title
        // instead. A saved one is named by its file, and nothing opens when the alias does not
        // resolve.
        if (IsUntitled()) {
            const BCFString title = GetTitleText();
            vexil::OpenPortfolioSuite(row->ticker, position, nullptr, this, &title);
        } else {
            const auto file = ResolveAlias();
            if (!file)
                return;
            vexil::OpenPortfolioSuite(row->ticker, position, &*file, nullptr, nullptr);
        }
    } catch (const std::exception&) {
    }
}

// ---- Keys and clicks

void CPortfolioWindow::MoveSelection(bool down)
{
    if (mSheet->GetRowCount() < 2)
        return;
    // Summary rows are never selected, so the move wraps among the real rows: past
    // the last one to the first, before the first one to the last.
    const int32_t real = mSheet->CountRealRows();
    std::vector<DataBrowserItemID> items = mBrowser.GetSelectedItems();
    std::sort(items.begin(), items.end());
    // With nothing selected, moving down starts at the first real row and moving up at the last.
    int32_t next = down ? 1 : real;
    if (!items.empty()) {
        // A multiple selection moves on from its edge in the direction of travel. With five real
        // rows and items 2 to 4 selected, down gives 5 and up gives 1; from item 5, down wraps to
        // 1.
        const int32_t from = int32_t(down ? items.back() : items.front());
        next = down ? (from >= real ? 1 : from + 1) : (from <= 1 ? real : from - 1);
    }
    // This must come before the clamp below, whose behaviour is undefined when the upper bound is
    // less than the lower.
    if (real < 1)
        return;
    mBrowser.SelectItem(DataBrowserItemID(std::clamp(next, 1, real)), true);
    UpdateSelectionText();
    UpdateToolbarButtons();
}

OSStatus CPortfolioWindow::DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode,
                                       uint32_t modifiers, bool repeat)
{
    // Command-key combinations belong to the menus, and repeats are passed on so that a held key
    // does not run a command again and again.
    if ((modifiers & kCommandKeyModifier) || repeat)
        return BPrintableDocument::DoTextInput(event, character, characterCode, modifiers, repeat);
    HICommand command;
    switch (character) {
    // Backspace and Delete both act as Clear, which asks before it removes rows.
    case 8:
    case 127:
        command.commandID = FourCharCode("clea");
        break;
    case 'C':
    case 'c':
        command.commandID = FourCharCode("ShCh");
        break;
    case 'Q':
    case 'q':
        command.commandID = FourCharCode("ShQF");
        break;
    // Return moves the selection down and the backslash moves it up. Neither stands for a menu
    // command, so they skip the check below.
    case 13:
    case '\\':
        MoveSelection(character == 13);
        return 0;
    default:
        return BPrintableDocument::DoTextInput(event, character, characterCode, modifiers, repeat);
    }
    // The key gives its menu item's command, so it does nothing where that item is disabled.
    if (IsCommandDisabled(command.commandID))
        return 0;
    return ProcessCommand(event, command);
}

OSStatus CPortfolioWindow::DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount,
                                       uint32_t modifiers, ControlPartCode part)
{
    // The views menu is renewed before the base class handles the click, so that the click finds
    // the current views.
    if (mToolbar && mToolbar->GetItemCount() > 0 && view == mToolbar->GetItem(0).GetView())
        mToolbar->GetItem(0).SetMenu(MakeViewsMenu());
    else if (view != nullptr && view->property("controlId").toInt() == kPortfolioBackgroundView) {
        // A click on the empty background clears the selection, and the text and buttons that
        // depend on it are then refreshed.
        mBrowser.SelectItem(kDataBrowserNoItem, false);
        UpdateSelectionText();
        UpdateToolbarButtons();
    }
    return BPrintableDocument::DoViewClick(event, view, point, clickCount, modifiers, part);
}

// ---- Alerts and sheets

OSStatus CPortfolioWindow::AlertSheetOK()
{
    // The tag is read before the base class handles the answer, so the choice below does not
    // depend on what that call leaves of it.
    const int32_t tag = GetAlertSheetTag();
    BPrintableDocument::AlertSheetOK();
    if (tag == kRemoveColumnAlert)
        AddAction(new CPortfolioRemoveColumnAction(this, mPendingColumnSlot), false, false);
    else if (tag == kRemoveRowsAlert)
        AddAction(new CPortfolioRemoveSelectedRowsAction(this, false), false, false);
    return 0;
}

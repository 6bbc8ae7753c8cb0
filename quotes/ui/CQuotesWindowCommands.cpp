// The quote window's commands, cell editing and the answers to its sheets.

#include "quotes/ui/CQuotesWindow.h"

#include "quotes/ui/QuotesWindowCommandTable.h"
#include "app/ui/TickerCommands.h"
#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDateLimits.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/Scrap.h"
#include "quotes/CEditQFileRecAction.h"
#include "quotes/CQFileSplitAction.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteClipboardText.h"
#include "quotes/QuoteLineActions.h"
#include "quotes/ui/CQuoteFileAdjustDialog.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CQuoteFileEditDialog.h"
#include "quotes/ui/QuotesStringTable.h"
#include "ui/BrowserTypes.h"
#include "ui/DateFieldCheck.h"
#include "ui/EventCodes.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using vexil::kQuotesFileTable;
using vexil::kCommandKeyModifier;
using vexil::kEnterKey;
using vexil::kBackspaceKey;
using vexil::kDeleteKey;
// The list hands over the text of its edit field over a custom cell.
constexpr uint32_t kEditFieldAccepted = 987;

// The name of the adjustment 'SplQ' proposes for a file of the security type.
const char* AdjustmentName(int16_t secType)
{
    // Types other than 2 and 4 are all called a split. The result is a key for the string table,
    // so callers pass it through LocalizedString before it is shown.
    return secType == 2 ? "Distribution" : secType == 4 ? "Rollover" : "Split";
}

} // namespace

// The changes to rows and specs made below are added here. The typing action is the exception:
// DoBrowserNotification adds it directly, with the same two flags.
void CQuotesWindow::AddQuoteAction(BAction* action)
{
    AddAction(action, false, false);
}

// The cases match the codes in kOwn of UpdateCommandStatus. A code listed there but not here would
// fall to the default and show as disabled for good.
bool CQuotesWindow::IsCommandEnabled(OSType command)
{
    switch (command)
    {
    case FourCharCode("AudQ"):
    case FourCharCode("SplQ"):
        return mLines.GetCount() > 0;
    case FourCharCode("EdtQ"):
    case FourCharCode("NewI"):
        return true;
    case FourCharCode("clea"):
    case FourCharCode("copy"):
    case FourCharCode("cut "):
        return mList.GetSelectedCount() > 0;
    // Only the presence of text counts here. Whether the text can be read as quote lines is not
    // looked at, so Paste may be enabled over any copied text.
    case FourCharCode("past"):
        return ScrapHasText();
    case FourCharCode("sall"):
        return mLines.GetCount() > 0;
    default:
        return false;
    }
}

OSStatus CQuotesWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    // Codes not listed go to the base class. That includes 'AudT', 'DDwT' and 'NotT', which
    // ProcessCommand carries out but whose status is not decided here.
    static constexpr OSType kOwn[] = {FourCharCode("AudQ"), FourCharCode("SplQ"), FourCharCode("EdtQ"),
                                      FourCharCode("NewI"), FourCharCode("clea"), FourCharCode("copy"),
                                      FourCharCode("cut "), FourCharCode("past"), FourCharCode("sall")};
    const OSType id = command.commandID;
    if (std::find(std::begin(kOwn), std::end(kOwn), id) == std::end(kOwn))
        return BWindowController::UpdateCommandStatus(event, command);
    // Without a menu there is no item to rename or enable, yet the command still counts as
    // answered.
    if (command.menu != nullptr)
    {
        if (id == FourCharCode("NewI"))
            command.menu->SetItemText(command.menuItemIndex, LocalizedString(kQuotesFileTable, "Add Quotes Row"));
        // It opens a sheet, named as the toolbar names it.
        if (id == FourCharCode("SplQ"))
        {
            BCFStringMut text(LocalizedString(kQuotesFileTable, AdjustmentName(GetSecType())));
            text.Append(BCFString("..."));
            command.menu->SetItemText(command.menuItemIndex, text);
        }
        command.menu->SetItemEnabled(command.menuItemIndex, IsCommandEnabled(id));
    }
    return 0;
}

// Built anew for each click, because the adjustment's name follows the security type and the
// enabled items follow the rows, the selection and the scrap.
vexil::MenuModel CQuotesWindow::MakeContextualMenu()
{
    struct Item
    {
        const char* text;
        OSType command;
    };
    const char* adjustment = AdjustmentName(GetSecType());
    // A null text marks a separator. The loop tests the text before it uses the command, so the 0
    // beside it never becomes a menu command.
    const Item items[] = {{"Add Quotes Row", FourCharCode("NewI")}, {nullptr, 0},
                          {"Cut", FourCharCode("cut ")},           {"Copy", FourCharCode("copy")},
                          {"Paste", FourCharCode("past")},         {"Remove", FourCharCode("clea")},
                          {nullptr, 0},                            {"Audit", FourCharCode("AudQ")},
                          {adjustment, FourCharCode("SplQ")},      {"Edit Specs", FourCharCode("EdtQ")}};
    vexil::MenuModel menu;
    for (const Item& item : items)
    {
        if (item.text == nullptr)
        {
            menu.AppendSeparator();
            continue;
        }
        const int32_t index = menu.AppendItem(LocalizedString(kQuotesFileTable, item.text), item.command);
        menu.SetItemEnabled(index, IsCommandEnabled(item.command));
    }
    return menu;
}

OSStatus CQuotesWindow::DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t*, BCFString*, uint32_t*)
{
    // Only the quote list gets this menu. Another browser, or a call with no place to store the
    // menu, is reported as not handled.
    if (menu == nullptr || browser != mList.GetControlRef())
        return eventNotHandledErr;
    // The list shows the menu and deletes it afterwards.
    *menu = new vexil::MenuModel(MakeContextualMenu());
    return 0;
}

// Undo and redo have no case in ProcessCommand and reach the base class through its default. A
// code added to that switch belongs in this table too. The array is static, so the span stays
// valid after the return.
std::span<const OSType> GetQuotesWindowCommands()
{
    // The codes ProcessCommand below takes, with the undo and redo of the window's stack.
    static constexpr std::array codes = {
        FourCharCode("AudQ"), FourCharCode("AudT"), FourCharCode("DDwT"), FourCharCode("NotT"),
        FourCharCode("EdtQ"), FourCharCode("NewI"), FourCharCode("SplQ"), FourCharCode("clea"),
        FourCharCode("copy"), FourCharCode("cut "), FourCharCode("past"), FourCharCode("sall"),
        FourCharCode("undo"), FourCharCode("redo")};
    return codes;
}

// Audit, cut and paste repeat the tests of IsCommandEnabled, as do the methods behind clear and
// adjust. A command that arrives while its item is disabled therefore returns 0 and changes
// nothing.
OSStatus CQuotesWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID)
    {
    case FourCharCode("AudQ"):
        if (mLines.GetCount() > 0)
            CQuoteFileAuditWindow::ShowAuditWindowForTicker(mTicker);
        return 0;
    case FourCharCode("AudT"):
    case FourCharCode("DDwT"):
    case FourCharCode("NotT"):
        PostTickerCommand(mTicker, command.commandID);
        return 0;
    case FourCharCode("EdtQ"):
        EditSpecs();
        return 0;
    case FourCharCode("NewI"):
        AddQuoteAction(new CAddNewQuotesRowAction(this));
        return 0;
    case FourCharCode("SplQ"):
        ProposeAdjustment();
        return 0;
    case FourCharCode("clea"):
        ConfirmClear();
        return 0;
    case FourCharCode("copy"):
        CopySelection();
        return 0;
    // Cut removes the rows at once, without the question that Clear asks. The flag tells this
    // removal from the confirmed one in AlertSheetOK, which passes false.
    case FourCharCode("cut "):
        if (mList.GetSelectedCount() > 0)
            AddQuoteAction(new CRemoveSelectedQuotesAction(this, true));
        return 0;
    case FourCharCode("past"):
        if (ScrapHasText())
            AddQuoteAction(new CPasteQuotesAction(this));
        return 0;
    case FourCharCode("sall"):
        mList.SelectAll(false);
        return 0;
    default:
        return BWindowController::ProcessCommand(event, command);
    }
}

// An empty text is not put on the scrap, so what was copied earlier stays there. The text is also
// returned for callers that want it.
BCFString CQuotesWindow::CopySelection()
{
    const BCFString text = vexil::FormatQuoteLinesText(GetSelectedLines());
    if (text.GetLength() > 0)
        PutScrapText(text);
    return text;
}

// Only asks. The rows are removed by AlertSheetOK when it finds kRemoveRowsAlert, and no list of
// rows is kept meanwhile: the action made there is given just the window.
void CQuotesWindow::ConfirmClear()
{
    if (mList.GetSelectedCount() == 0)
        return;
    ShowAlertSheet(GetCommonString(200006), LocalizedString(kQuotesFileTable, "Remove the selected data from this quote file?"),
                   kRemoveRowsAlert, true);
}

void CQuotesWindow::EditSpecs()
{
    if (mFile.GetFile() == nullptr)
        return;
    // An open cell edit is ended before the sheet appears. If that throws a BException the command
    // is dropped, so the sheet never opens over an edit that could not be ended.
    try
    {
        EndCellEditing(false);
    }
    catch (const BException&)
    {
        return;
    }
    // DoChildSheetResult acts on whatever value it finds here, so the member is emptied before the
    // dialog receives its address. The dialog writes into this window, which must therefore
    // outlive the sheet.
    mSpecResult.reset();
    SetChildSheet(new CQuoteFileEditDialog(GetWindowRef(), mFile->spec, &mSpecResult));
}

void CQuotesWindow::ProposeAdjustment()
{
    if (mLines.GetCount() == 0)
        return;
    try
    {
        EndCellEditing(false);
    }
    catch (const BException&)
    {
        return;
    }
    const BVector<CQuoteLineRec> selected = GetSelectedLines();
    // Exactly one selected row gives its own date; none or several give the date of the last line.
    // With 250 lines and three selected, the date comes from mLines[249]. The lines are read after
    // the edit has ended, since ending it may change them.
    const BDate chosen(selected.GetCount() == 1 ? selected[0].date : mLines[mLines.GetCount() - 1].date);
    mAdjustResult.reset();
    SetChildSheet(new CQuoteFileAdjustDialog(GetWindowRef(), vexil::ProposeQuoteAdjustment(mLines, GetSecType(), chosen),
                                             &mAdjustResult));
}

// The result code is ignored: a filled optional is what counts as an accepted sheet. A sheet that
// leaves it empty changes nothing.
void CQuotesWindow::DoChildSheetResult(int32_t, OSType childKind)
{
    if (childKind == FourCharCode("SplQ") && mAdjustResult)
    {
        // Copied out first, because the reset on the next line destroys the value.
        const CQuoteAdjustRec adjust = *mAdjustResult;
        mAdjustResult.reset();
        AddQuoteAction(new CQFileSplitAction(this, adjust));
    }
    else if (childKind == FourCharCode("EdtQ") && mSpecResult)
    {
        // Held in the window because the answer to the alert below arrives later, in AlertSheetOK,
        // when the sheet's own result is already gone.
        mPendingSpec = *mSpecResult;
        mSpecResult.reset();
        // The question is asked only when the specs now name another ticker and the database
        // already holds a file for it. Keeping the same ticker must not ask, since the file found
        // would be the one being edited.
        if (CEditQFileRecAction::OtherIdentity(mPendingSpec.ticker, mTicker) &&
            CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(mPendingSpec.ticker))
        {
            BCFStringMut message(LocalizedString(kQuotesFileTable, "A quote file already exists for xx.  Replace it?"));
            message.ReplaceXXYY(mPendingSpec.ticker.GetDescription(), BCFString("yy"));
            ShowAlertSheet(LocalizedString(kQuotesFileTable, "Editing Quote File"), message, kReplaceFileAlert, true);
        }
        else
            AddQuoteAction(new CEditQFileRecAction(this, mPendingSpec));
    }
}

// The tag is read before the base class handles the answer, so the choice below does not depend on
// what that call does to it. The actions use the pending members stored when the alert was put up.
OSStatus CQuotesWindow::AlertSheetOK()
{
    const int32_t tag = GetAlertSheetTag();
    BWindowController::AlertSheetOK();
    if (tag == kReplaceRowAlert)
        AddQuoteAction(new CEditQuotesAction(this, mPendingNew, mPendingOld));
    else if (tag == kReplaceFileAlert)
        AddQuoteAction(new CEditQFileRecAction(this, mPendingSpec));
    else if (tag == kRemoveRowsAlert)
        AddQuoteAction(new CRemoveSelectedQuotesAction(this, false));
    return 0;
}

// Nothing has to be undone, as no action is added before the answer. For a date already taken, the
// date field is opened again on the unchanged row so that another can be typed.
OSStatus CQuotesWindow::AlertSheetCancel()
{
    const int32_t tag = GetAlertSheetTag();
    BWindowController::AlertSheetCancel();
    if (tag == kReplaceRowAlert)
        StartEditingDate(mPendingOld);
    return 0;
}

OSStatus CQuotesWindow::DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                                    bool repeat)
{
    // Repeated keys go to the base class, so holding Delete down asks about clearing once. While a
    // cell is being edited, the keys belong to its field.
    if ((modifiers & kCommandKeyModifier) || repeat || mList.IsEditing())
        return BWindowController::DoTextInput(event, character, characterCode, modifiers, repeat);
    // Enter opens the date field only for a single selected row. With none or several it goes on
    // to the base class.
    if (character == kEnterKey && mList.GetSelectedCount() == 1)
    {
        StartEditingDate(GetSelectedLines()[0]);
        return 0;
    }
    if (character == kBackspaceKey || character == kDeleteKey)
    {
        // The key gives Clear, so it does nothing where Clear is disabled.
        if (!IsCommandDisabled(FourCharCode("clea")))
            ConfirmClear();
        return 0;
    }
    return BWindowController::DoTextInput(event, character, characterCode, modifiers, repeat);
}

OSStatus CQuotesWindow::DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount,
                                   uint32_t modifiers, ControlPartCode part)
{
    const QVariant id = view != nullptr ? view->property("controlId") : QVariant();
    // A click on either of these two views drops the selection. The click is still passed on
    // afterwards.
    if (id.isValid() && (id.toInt() == 1888 || id.toInt() == 1889))
    {
        mList.SelectItem(kDataBrowserNoItem, false);
        UpdateStatusText();
    }
    return BWindowController::DoViewClick(event, view, point, clickCount, modifiers, part);
}

// An edit passes through three codes. Its start fills the field and adds a typing action,
// acceptance stores the text, and the stop drops the typing action, commits the stored text and
// then does any reload that was put off.
OSStatus CQuotesWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (browser != mList.GetControlRef())
        return BWindowController::DoBrowserNotification(code, browser, item);
    switch (code)
    {
    case kDataBrowserItemDoubleClicked:
        mList.EditItemAtMouseDown(item);
        break;
    case kDataBrowserEditStarted:
        // Item numbers are row positions counted from 1, so item 1 is mLines[0]. The range is
        // tested before the number is used as an index.
        if (item >= 1 && int64_t(item) <= mLines.GetCount())
        {
            const CQuoteLineRec& line = mLines[int32_t(item - 1)];
            const DataBrowserPropertyID column = mList.GetEditingColumn();
            // The list's own field filters what is typed by the column.
            const bool date = column == kQuotesDateColumn;
            // A date may take 10 characters, enough for 12/31/2024, and a number 30.
            mList.SetFilter(date ? FilterDateChars : FilterNumberChars, date ? 10 : 30);
            mList.SetEditFilter(date ? FilterDateChars : FilterNumberChars, date ? 10 : 30);
            // The date field starts where its text box does, a little left of the cell.
            if (date)
                mList.MoveEditField(-6, 0, 0, 0);
            if (column == kQuotesDateColumn)
                mList.SetPlatformEditText(BDate(line.date).Format());
            else if (const int32_t index = QuotesColumnIndex(column))
            {
                // Fields from index 5 up are shown without decimals, the others with the places
                // from the file's specs. The text is then padded on the left to a width set by its
                // column: six characters at index 6 become nine.
                const int16_t decimals = index >= 5 ? int16_t(0) : mFile->spec.GetDecimalPlaces();
                BCFStringMut text(line.GetField(GetQuoteFieldBitByIndex(index)).Format(decimals, true, false));
                text.PadLeft(index == 5 ? 13 : index == 6 ? 9 : 10);
                mList.SetPlatformEditText(text);
            }
        }
        // Stands on the action stack while the field is open. Both ways out of an edit call
        // DropLastIfTyping before CommitCell, because the real edit would otherwise be added on
        // top of it.
        AddAction(new CTypingQuotesAction(this), false, false);
        break;
    case kEditFieldAccepted:
        // Kept until the field is gone: a commit may open the field again.
        if (!mList.GetIgnoreEdit())
            mAcceptedEdit = AcceptedEdit{item, mList.GetEditFieldColumn(), mList.GetEditText()};
        break;
    case kDataBrowserEditStopped:
        DropLastIfTyping();
        if (mAcceptedEdit)
        {
            // Emptied before the commit, not after: CommitCell may open the field again, and an
            // edit accepted from that field must not be wiped out.
            const AcceptedEdit accepted = *std::exchange(mAcceptedEdit, std::nullopt);
            CommitCell(accepted.item, accepted.column, accepted.text);
        }
        // The reload waits until after the commit because the accepted item is a row position, and
        // reloading first could make it point at another line.
        if (mReloadDeferred)
        {
            mReloadDeferred = false;
            ReloadLines();
        }
        break;
    case kDataBrowserSelectionSetChanged:
        UpdateToolbarEnabling();
        UpdateStatusText();
        break;
    default:
        break;
    }
    return 0;
}

// The second way into CommitCell, for text that the list hands over as item data.
OSStatus CQuotesWindow::DoBrowserSetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData)
{
    if (browser != mList.GetControlRef())
        return eventNotHandledErr;
    const BCFString text = BBrowser::GetItemDataText(static_cast<DataBrowserItemData*>(itemData));
    DropLastIfTyping();
    CommitCell(item, property, text);
    return 0;
}

void CQuotesWindow::CommitCell(DataBrowserItemID item, DataBrowserPropertyID column, const BCFString& text)
{
    // The row may no longer exist by the time its text arrives.
    if (item < 1 || int64_t(item) > mLines.GetCount())
        return;
    const CQuoteLineRec oldLine = mLines[int32_t(item - 1)];
    CQuoteLineRec newLine = oldLine;
    if (column == kQuotesDateColumn)
    {
        bool pastLast = false;
        const BDate date = vexil::ParseTypedDate(text, pastLast);
        if (date.IsNull())
        {
            // A date that does not parse changes nothing: the user types it again. One
            // past the last date a quote line can hold is named in the date alert.
            if (pastLast)
                vexil::AlertUnkeptDate(BCFString("Date"), text);
            else
                vexil::Beep();
            StartEditingDate(oldLine);
            return;
        }
        // Retyping the same date adds no action.
        if (date.GetSeconds() == oldLine.date)
            return;
        newLine.date = date.GetSeconds();
        // Finds the first line not ordered before the new one, which needs mLines to be sorted.
        // With dates 3, 5 and 9, moving 3 to 5 stops at 5 and asks; moving it to 6 stops at 9 and
        // is added directly.
        const auto at = std::lower_bound(mLines.items.begin(), mLines.items.end(), newLine);
        if (at != mLines.items.end() && at->date == newLine.date)
        {
            // OK needs both versions of the row, while Cancel needs the old one to open its date
            // field again.
            mPendingOld = oldLine;
            mPendingNew = newLine;
            BCFStringMut message(LocalizedString(kQuotesFileTable, "A data row already exists for xx.  Replace it?"));
            message.ReplaceXXYY(date.Format(), BCFString("yy"));
            ShowAlertSheet(LocalizedString(kQuotesFileTable, "Editing Quote File Data"), message, kReplaceRowAlert, true);
            return;
        }
        AddQuoteAction(new CEditQuotesAction(this, newLine, oldLine));
        return;
    }
    const int32_t index = QuotesColumnIndex(column);
    // Index 0 means the column holds no quote field.
    if (index == 0)
        return;
    const int16_t bit = GetQuoteFieldBitByIndex(index);
    const BPrice value = BPrice::Parse(text);
    // Values are compared after parsing, so the same number typed in another form adds no action.
    if (value == oldLine.GetField(bit))
        return;
    newLine.SetField(bit, value);
    AddQuoteAction(new CEditQuotesAction(this, newLine, oldLine));
}

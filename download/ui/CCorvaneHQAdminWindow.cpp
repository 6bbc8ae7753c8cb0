/*
 * Keeps one order as records owned by the list mList, and nearly every action works by changing
 * records and then redrawing. Pasted text is parsed into records by AddRows, range commands and
 * the custom range sheet change the selected ones, and Refresh brings the records, their cells and
 * the summary into step. Cell text and sorting share mShowAvailable, which picks the dates the
 * "Filled" column shows. MakeDocument ends the order: it checks the fields, writes the file,
 * remembers the invoice and account, and closes the window.
 */
#include "download/ui/CCorvaneHQAdminWindow.h"

#include "app/ui/TickerCommands.h"
#include "download/HQMaker.h"
#include "download/HQOrderRules.h"
#include "download/ui/DQForms.h"
#include "foundation/AlertSeam.h"
#include "foundation/BFile.h"
#include "foundation/CharacterFilters.h"
#include "foundation/Scrap.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BScrollbar.h"
#include "ui/BWindow.h"

#include <QLineEdit>

#include <algorithm>
#include <memory>

namespace {

// Both the minimum and the maximum width, so the window grows only in height.
constexpr int16_t kHQAdminWidth = 773;
constexpr int16_t kHQAdminMinimumHeight = 300;
constexpr int16_t kMaximumHeight = 16000;
constexpr int32_t kAccountLength = 15;
// Seven digits allow at most 9999999 to be typed, well inside the int32_t used when the number is
// stepped.
constexpr int32_t kInvoiceLength = 7;
constexpr OSType kRefreshCommand = FourCharCode("HQRc");
constexpr OSType kToggleCommand = FourCharCode("HQTg");
constexpr OSType kCopyListCommand = FourCharCode("CpyL");
constexpr OSType kMakeCommand = FourCharCode("MkHQ");
constexpr OSType kCustomCommand = FourCharCode("HQCm");
// The kind DoChildSheetResult looks for, so that the closing of another kind of sheet is not taken
// for a new range.
constexpr OSType kRangeKind = FourCharCode("HQDR");
constexpr OSType kCopyCommand = FourCharCode("copy");
// Command codes have four characters, so the trailing space belongs to the code.
constexpr OSType kCutCommand = FourCharCode("cut ");
constexpr OSType kPasteCommand = FourCharCode("past");

// The range code of a range command; 0 for any other command.
int32_t RangeCodeOf(OSType command)
{
    // ProcessCommand takes 0 to mean "not a range command", so a real range must have a code other
    // than 0. Up to 9 the digit is the third character ("HQ9Q"); from 10 on, two digits end the
    // code ("HQ12"). Similar codes such as 'HQRc' fall to the default and are handled by the later
    // switch.
    switch (command)
    {
    case FourCharCode("HQ1Q"): return 1;
    case FourCharCode("HQ2Q"): return 2;
    case FourCharCode("HQ3Q"): return 3;
    case FourCharCode("HQ4Q"): return 4;
    case FourCharCode("HQ5Q"): return 5;
    case FourCharCode("HQ6Q"): return 6;
    case FourCharCode("HQ7Q"): return 7;
    case FourCharCode("HQ8Q"): return 8;
    case FourCharCode("HQ9Q"): return 9;
    case FourCharCode("HQ10"): return 10;
    case FourCharCode("HQ11"): return 11;
    case FourCharCode("HQ12"): return 12;
    case FourCharCode("HQ16"): return 16;
    case FourCharCode("HQ20"): return 20;
    case FourCharCode("HQAl"): return CCorvaneHQAdminRec::kAllDates;
    default: return 0;
    }
}

// What SetWidgets needs to add one list column. The column id comes back later as the property in
// the cell text, drawing and compare handlers.
struct ColumnSpec
{
    OSType column;
    const char* title;
    uint16_t width;
    int16_t justification;
};

// Left to right order of the columns. The widths add up to 90 + 40 + 200 + 140 + 170 + 80 = 720,
// which fits the fixed window width of 773; a wider or added column has to share the remaining 53.
constexpr ColumnSpec kColumns[] = {
    {vexil::kHQTickerColumn, "Ticker", 90, kTextFlushLeft}, {vexil::kHQTypeColumn, "Type", 40, kTextCenter},
    {vexil::kHQNameColumn, "Name", 200, kTextFlushLeft},    {vexil::kHQRangeColumn, "Range", 140, kTextFlushLeft},
    {vexil::kHQDatesColumn, "Filled", 170, kTextFlushLeft}, {vexil::kHQPriceColumn, "Price", 80, kTextFlushRight},
};

} // namespace

CCorvaneHQAdminWindow::CCorvaneHQAdminWindow()
{
    // Comes before Open, which needs the registered "DQ" forms.
    vexil::RegisterDQForms();
    Open();
}

CCorvaneHQAdminWindow::~CCorvaneHQAdminWindow() = default;

void CCorvaneHQAdminWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // The vertical value comes first in a Point.
    minimum = Point{kHQAdminMinimumHeight, kHQAdminWidth};
    maximum = Point{kMaximumHeight, kHQAdminWidth};
}

void CCorvaneHQAdminWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mList.AttachByID(12000, window);
    mAccount.AttachByID(1000, window);
    mAccounts.AttachByID(1100, window);
    mInvoice.AttachByID(1010, window);
    mRowCount.AttachByID(3900, window);
    mTotal.AttachByID(4910, window);
    // Without this a choice in the pop-up would not reach DoControlHitAndEdited and the account
    // field would stay as it was.
    mAccounts.InstallHitHandler();
    mInvoiceArrows.AttachByID(1500, window);
    mDuplicateIcon.AttachByID(2000, window);
    mDocumentIcon.AttachByID(2010, window);
    mAuditIcon.AttachByID(2020, window);
    // These four commands have buttons; the range, custom range and edit commands that
    // ProcessCommand also accepts are not connected to one here.
    ConnectCommandButton(1600, kRefreshCommand);
    ConnectCommandButton(1601, kToggleCommand);
    ConnectCommandButton(1602, kCopyListCommand);
    ConnectCommandButton(1603, kMakeCommand);
}

void CCorvaneHQAdminWindow::SetWidgets()
{
    // Pictures only: a missing image leaves its place empty rather than failing the window.
    mAuditIcon.SetIconRef(vexil::FindRegisteredIcon(BCFString("audit")));
    mDuplicateIcon.SetIconRef(vexil::FindRegisteredIcon(BCFString("duplicate_doc")));
    mDocumentIcon.SetIconRef(vexil::FindRegisteredIcon(BCFString("HQDocument")));
    mAccount.SetUp(FilterAnyChar, kAccountLength, false, false);
    // Shows typed account text in capitals as it is entered. The connection uses the field as its
    // context, so it ends with the field; if the control is no QLineEdit, the text simply stays as
    // typed.
    if (auto* field = qobject_cast<QLineEdit*>(mAccount.GetControlRef()))
        QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
            // Setting the text moves the cursor to the end, so its place is saved and put back;
            // otherwise typing in the middle of the account would jump. No loop arises, because
            // textEdited is emitted for user edits and not for setText.
            const int position = field->cursorPosition();
            field->setText(text.toUpper());
            field->setCursorPosition(position);
        });
    mInvoice.SetUp(FilterDigits, kInvoiceLength, false, false);
    mInvoice.SetText(vexil::GetNextHQInvoiceText(), true);
    const BVector<BCFString> accounts = vexil::GetHQAccounts();
    // With no known accounts the pop-up gets no menu, and the account has to be typed.
    if (!accounts.items.empty())
    {
        BMenu menu(BMenu::NewMenuRef(0, 0));
        for (const BCFString& account : accounts.items)
            menu.AppendItem(account, 0, kMenuItemAttrIgnoreMeta);
        mAccounts.SetOwnedMenuRefData(menu.GetMenuRef());
        // Item 0 is no choice. The pop-up only offers accounts to copy, and the field mAccount
        // holds the one that counts.
        mAccounts.SetSelectedItem(0);
    }
    for (const ColumnSpec& spec : kColumns)
    {
        DataBrowserListViewColumnDesc desc;
        desc.propertyDesc.propertyID = spec.column;
        // The custom type makes the list ask for each cell to be drawn, which DoBrowserDrawItem
        // does.
        desc.propertyDesc.propertyType = kDataBrowserCustomType;
        desc.headerBtnDesc.minimumWidth = 0;
        desc.headerBtnDesc.maximumWidth = 9999;
        desc.headerBtnDesc.justification = spec.justification;
        mList.AddColumn(desc, 99);
        mList.SetColumnTitle(spec.column, BCFString(spec.title));
        mList.SetNamedColumnWidth(spec.column, spec.width);
    }
    mList.SetUpUnfiltered(kTextUnlimitedLength, false, kClickActivationHandle);
    mList.SetRowColor(RGBColor{58965, 58965, 58965});
    // Collected once here and lent to each cell drawn later.
    vexil::GetCustomDrawInfo(mList, mDrawInfo);
    ShowSummary();
    mAccount.SetFocus(1);
}

// ---- Rows

std::vector<DataBrowserItemID> CCorvaneHQAdminWindow::GetItemsInAddedOrder() const
{
    // Item ids grow as rows are added, and a removed row's id is never given again.
    std::vector<DataBrowserItemID> ids = mList.GetItems();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The pointers are borrowed from the list's records, so they must not be kept across a removal of
// rows. An id without a record is skipped.
std::vector<const CCorvaneHQAdminRec*> CCorvaneHQAdminWindow::GetRows() const
{
    std::vector<const CCorvaneHQAdminRec*> rows;
    for (DataBrowserItemID id : GetItemsInAddedOrder())
        if (const CCorvaneHQAdminRec* row = mList.GetRecord(id))
            rows.push_back(row);
    return rows;
}

std::vector<const CCorvaneHQAdminRec*> CCorvaneHQAdminWindow::GetSelectedRows() const
{
    BVector<uint32_t> ids;
    // Uses the list's sorted order, unlike GetRows, so copied text follows what the user sees.
    mList.GetGUISortedSelectedItemIDs(ids);
    std::vector<const CCorvaneHQAdminRec*> rows;
    for (uint32_t id : ids.items)
        if (const CCorvaneHQAdminRec* row = mList.GetRecord(id))
            rows.push_back(row);
    return rows;
}

// The list takes ownership of a heap copy of each row. Refresh runs only after the records are in
// the list, because it finds them through the list's ids.
void CCorvaneHQAdminWindow::AddRows(std::vector<CCorvaneHQAdminRec> rows)
{
    std::vector<std::unique_ptr<CCorvaneHQAdminRec>> records;
    for (CCorvaneHQAdminRec& row : rows)
        records.push_back(std::make_unique<CCorvaneHQAdminRec>(row));
    mList.AddRecords(std::move(records));
    Refresh();
}

// Updates all rows, not just the selected ones, then redraws them and rebuilds the summary. Call
// it after any change to a record, or the cells and total can go stale.
void CCorvaneHQAdminWindow::Refresh()
{
    std::vector<DataBrowserItemID> ids = mList.GetItems();
    for (DataBrowserItemID id : ids)
        if (CCorvaneHQAdminRec* row = mList.GetRecord(id))
            row->Refresh();
    // An empty list is skipped: there is nothing to redraw, and data() of an empty vector may be
    // null.
    if (!ids.empty())
        mList.UpdateItems(int32_t(ids.size()), ids.data());
    ShowSummary();
}

// Counts and adds up every row, selected or not. Two rows priced 10 and 15 give "2 items." and a
// total of 25; one row gives "1 item." and an empty list "0 items.".
void CCorvaneHQAdminWindow::ShowSummary()
{
    const std::vector<const CCorvaneHQAdminRec*> rows = GetRows();
    BPrice total;
    for (const CCorvaneHQAdminRec* row : rows)
        total = total + row->price;
    const int32_t count = int32_t(rows.size());
    mRowCount.SetText(BCFString::FromInteger(count) + BCFString(count == 1 ? " item." : " items."));
    mTotal.SetText(total.FormatCurrency(2, true, false, false));
}

// Gives every selected row the same code; the Refresh that follows carries the change into the
// cells and the total.
void CCorvaneHQAdminWindow::SetRange(int32_t code)
{
    for (DataBrowserItemID id : mList.GetSelectedItems())
        if (CCorvaneHQAdminRec* row = mList.GetRecord(id))
            row->rangeCode = code;
    Refresh();
}

void CCorvaneHQAdminWindow::ShowCustomRangeSheet()
{
    // One sheet serves the whole selection and opens with the range of its first row.
    const std::vector<DataBrowserItemID> selected = mList.GetSelectedItems();
    CCorvaneHQAdminRec* row = selected.empty() ? nullptr : mList.GetRecord(selected.front());
    if (row == nullptr)
        return;
    // A missing or reversed range is replaced before the sheet opens, by the first of this month a
    // year back up to today: on 14 March 2008 that is 1 March 2007 to 14 March 2008. The row's
    // rangeCode does not change until the sheet has answered.
    if (row->customStart.IsNull() || row->customEnd.IsNull() || row->customStart > row->customEnd)
    {
        BDate today;
        today.SetToToday();
        row->customStart.SetDate(today.GetYear() - 1, today.GetMonth(), 1);
        row->customEnd = today;
    }
    // Cleared first, so that a range found here afterwards can only come from this sheet. The
    // sheet gets the address of mCustomRange, so this window must outlive it.
    mCustomRange.reset();
    SetChildSheet(new CCorvaneHQCustomRangeDialog(GetWindowRef(), row->customStart, row->customEnd, &mCustomRange));
}

void CCorvaneHQAdminWindow::DoChildSheetResult(int32_t, OSType childKind)
{
    // The result number is not looked at: a sheet that left no range behind changes nothing.
    if (childKind != kRangeKind || !mCustomRange)
        return;
    // Applies the range to all rows selected now, though the sheet was filled from the first one
    // only.
    for (DataBrowserItemID id : mList.GetSelectedItems())
        if (CCorvaneHQAdminRec* row = mList.GetRecord(id))
        {
            row->rangeCode = CCorvaneHQAdminRec::kCustomRange;
            row->customStart = mCustomRange->first;
            row->customEnd = mCustomRange->second;
        }
    // Used up here, so a later sheet result cannot apply the same range again.
    mCustomRange.reset();
    Refresh();
}

// Only the view changes: the records stay as they are, and the cells are redrawn because
// GetHQCellText and CompareHQRows take the flag as an argument.
void CCorvaneHQAdminWindow::ToggleDates()
{
    mShowAvailable = !mShowAvailable;
    mList.SetColumnTitle(vexil::kHQDatesColumn, BCFString(mShowAvailable ? "Available" : "Filled"));
    const std::vector<DataBrowserItemID> ids = mList.GetItems();
    if (!ids.empty())
        mList.UpdateItems(int32_t(ids.size()), ids.data());
}

// The result says whether the rows gave any text, and Cut relies on it before it deletes anything.
bool CCorvaneHQAdminWindow::CopyRows(const std::vector<const CCorvaneHQAdminRec*>& rows)
{
    const BCFString text = vexil::GetHQOrderText(rows);
    if (!text.IsNotEmpty())
    {
        vexil::Beep();
        return false;
    }
    (void)PutScrapText(text);
    return true;
}

void CCorvaneHQAdminWindow::Cut()
{
    // Stops before the removal when there was no text to copy, so the rows stay in the list.
    if (!CopyRows(GetSelectedRows()))
        return;
    const std::vector<DataBrowserItemID> selected = mList.GetSelectedItems();
    mList.RemoveAndDeleteItems(int32_t(selected.size()), selected.data());
    // The remaining records have not changed, so only the count and total need rebuilding.
    ShowSummary();
}

// The arrows pass 1 or -1. From 41 a step up gives 42; from 0 a step down computes -1, which is
// raised to 0.
void CCorvaneHQAdminWindow::StepInvoice(int32_t step)
{
    // The field takes digits only: the number stops at 0.
    const int32_t number = std::max(0, mInvoice.GetText().GetIntValue() + step);
    mInvoice.SetText(BCFString::FromInteger(number), true);
}

void CCorvaneHQAdminWindow::MakeDocument()
{
    const BCFString account = mAccount.GetText();
    const BCFString invoice = mInvoice.GetText();
    const std::vector<const CCorvaneHQAdminRec*> rows = GetRows();
    BCFString name;
    // Checked from left to right, so MakeHQFileName runs only with rows, an account and an invoice
    // present. It also fills in the name used below and may itself refuse; any failure beeps and
    // leaves the order open for correction.
    if (rows.empty() || !account.IsNotEmpty() || !invoice.IsNotEmpty() ||
        !vexil::MakeHQFileName(account, invoice, name))
    {
        vexil::Beep();
        return;
    }
    // The maker gets copies in the order the rows were added, so the list's sorting does not
    // affect the document.
    BVector<CCorvaneHQAdminRec> copies(1);
    for (const CCorvaneHQAdminRec* row : rows)
        copies.items.push_back(*row);
    BFile target(vexil::GetHQMakerOutputFolder(), name);
    // When the file cannot be made, the window and its rows stay and the invoice number is not
    // remembered, so the same order can be tried again.
    if (!MakeHQFile(copies, target))
    {
        vexil::Beep();
        return;
    }
    (void)CopyRows(rows);
    // Reached only once the file is made, so a failed attempt does not use up an invoice number.
    vexil::RememberHQInvoice(invoice.GetIntValue());
    std::vector<BCFString> known;
    // Menu items count from 1. The accounts offered by the pop-up are passed on together with the
    // one just used.
    for (uint16_t item = 1; item <= mAccounts.CountItems(); ++item)
        known.push_back(mAccounts.GetMenu().GetItemText(item));
    vexil::RememberHQAccounts(known, account);
    // Comes last because the lines above still read the controls and the row pointers.
    DisposeWindow(GetWindowRef());
}

// ---- Events

OSStatus CCorvaneHQAdminWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    // Range commands are sorted out before the switch. With nothing selected they do nothing but
    // still count as handled.
    if (const int32_t code = RangeCodeOf(command.commandID))
    {
        if (mList.HasSelection())
            SetRange(code);
        return 0;
    }
    switch (command.commandID)
    {
    case kCustomCommand:
        if (mList.HasSelection())
            ShowCustomRangeSheet();
        return 0;
    case kRefreshCommand:
        Refresh();
        return 0;
    case kToggleCommand:
        ToggleDates();
        return 0;
    case kCopyListCommand:
        (void)CopyRows(GetRows());
        return 0;
    case kCopyCommand:
        (void)CopyRows(GetSelectedRows());
        return 0;
    case kCutCommand:
        Cut();
        return 0;
    case kPasteCommand:
        // Pasted rows join those already there. Without text on the scrap the command does nothing
        // and still counts as handled.
        if (ScrapHasText())
            AddRows(vexil::ParseHQOrderText(GetScrapText()));
        return 0;
    case kMakeCommand:
        MakeDocument();
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

// Decides on just these commands. Copy and cut need a selection and paste needs text, while
// copying the whole list and making the document stay enabled even for an empty order, where
// MakeDocument answers with a beep.
OSStatus CCorvaneHQAdminWindow::UpdateCommandStatus(BCarbonEvent, const HICommand& command)
{
    bool enabled = false;
    switch (command.commandID)
    {
    case kCopyListCommand:
    case kMakeCommand:
        enabled = true;
        break;
    case kCopyCommand:
    case kCutCommand:
        enabled = mList.HasSelection();
        break;
    case kPasteCommand:
        enabled = ScrapHasText();
        break;
    default:
        return vexil::kEventNotHandledErr;
    }
    // A command that does not come from a menu carries no menu, so there is no item to switch.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, enabled);
    return 0;
}

OSStatus CCorvaneHQAdminWindow::DoControlHit(BCarbonEvent, ControlRef control, ControlPartCode part)
{
    // The null test keeps a hit without a control from matching arrows that are not attached and
    // so have a null reference themselves.
    if (control != nullptr && control == mInvoiceArrows.GetControlRef())
    {
        if (part == kControlUpButtonPart)
            StepInvoice(1);
        else if (part == kControlDownButtonPart)
            StepInvoice(-1);
    }
    // The hit goes on to the default handling.
    return vexil::kEventNotHandledErr;
}

OSStatus CCorvaneHQAdminWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control != mAccounts.GetControlRef())
        return vexil::kEventNotHandledErr;
    const uint16_t item = mAccounts.GetSelectedItem();
    // Item 0 means nothing was chosen, and then the account already typed is kept.
    if (item >= 1)
        mAccount.SetText(mAccounts.GetSelectedItemText(), true);
    mAccount.SetFocus(1);
    // Back to no choice, so the same account can be picked again after the field has been edited.
    mAccounts.SetSelectedItem(0);
    return 0;
}

OSStatus CCorvaneHQAdminWindow::DoWindowClosed(BCarbonEvent event)
{
    // The callbacks go first, so that removing the rows does not call back into a window that is
    // closing.
    mList.ClearCallbacks();
    // A count of 0 with a null list stands for every row.
    mList.RemoveAndDeleteItems(0, nullptr);
    return BWindowController::DoWindowClosed(event);
}

OSStatus CCorvaneHQAdminWindow::DoBrowserGetItemData(ControlRef, uint32_t item, uint32_t property, void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    const CCorvaneHQAdminRec* row = mList.GetRecord(item);
    // The item may have no record; it is then left unhandled instead of being read through a null
    // pointer.
    if (data == nullptr || row == nullptr)
        return vexil::kEventNotHandledErr;
    data->SetText(vexil::GetHQCellText(*row, property, mShowAvailable));
    return 0;
}

OSStatus CCorvaneHQAdminWindow::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property,
                                                  uint32_t itemState, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    const CCorvaneHQAdminRec* row = mList.GetRecord(item);
    // There is a painter only while the list is drawing, so a call outside that, for another
    // browser or for an item without a record is passed on.
    if (browser != mList.GetControlRef() || painter == nullptr || row == nullptr)
        return vexil::kEventNotHandledErr;
    vexil::TextCell request;
    request.list = &mList;
    request.info = &mDrawInfo;
    request.text = vexil::GetHQCellText(*row, property, mShowAvailable);
    request.cell = cell;
    request.item = item;
    request.column = property;
    request.state = DataBrowserItemState(itemState);
    // The alignment follows the justification given to the column's header in SetWidgets, so
    // "Price" is flush right and "Type" centered.
    request.alignment = vexil::kCellAlignFromHeader;
    vexil::DrawTextCell(*painter, request);
    return 0;
}

OSStatus CCorvaneHQAdminWindow::DoBrowserItemCompare(ControlRef, uint32_t item, uint32_t item2, uint32_t property,
                                                     bool* result)
{
    // The answer is true only when the first item sorts strictly before the second. Equal rows
    // give false both ways round, as a sort needs, and the dates column is compared by the kind of
    // dates now shown.
    const CCorvaneHQAdminRec* a = mList.GetRecord(item);
    const CCorvaneHQAdminRec* b = mList.GetRecord(item2);
    if (result == nullptr || a == nullptr || b == nullptr)
        return vexil::kEventNotHandledErr;
    *result = vexil::CompareHQRows(*a, *b, property, mShowAvailable) < 0;
    return 0;
}

OSStatus CCorvaneHQAdminWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (code == kDataBrowserItemDoubleClicked)
    {
        // Takes the first selected row in displayed order, not the item passed in, and posts a
        // command with that row's ticker. Other notifications go to the base class.
        const std::vector<const CCorvaneHQAdminRec*> selected = GetSelectedRows();
        if (!selected.empty())
            PostTickerCommand(selected.front()->ticker, FourCharCode("QutT"));
        return 0;
    }
    return BWindowController::DoBrowserNotification(code, browser, item);
}

OSStatus CCorvaneHQAdminWindow::DoBrowserContextualMenu(ControlRef, MenuRef* menu, uint32_t*, BCFString*, uint32_t*)
{
    // The menu acts on selected rows, so without a selection none is offered.
    if (menu == nullptr || !mList.HasSelection())
        return vexil::kEventNotHandledErr;
    // The shared model keeps its own lifetime, so the list must be given a separate copy that it
    // can delete.
    const std::shared_ptr<vexil::MenuModel> model = BNib::CreateMenu(GetNibName(), BCFString("HQ CM"));
    // The list shows the menu and deletes it afterwards.
    *menu = new vexil::MenuModel(*model);
    return 0;
}

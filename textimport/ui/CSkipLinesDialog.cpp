/*
 * Lets the user edit a copy of a set of skip-line rules in a sheet. SetWidgets spreads mRules over
 * three box-and-length pairs and a list of heap-allocated rule records; from then on the controls
 * and records hold the edits, and ReadControls gathers them again when GetResultData is called.
 * The list keeps no texts of its own design: its callbacks look up the record by item ID for
 * showing, storing, comparing, drawing and tracking. In-place editing has to end before rows are
 * read, added or removed, because a typed text reaches its record only through
 * DoBrowserSetItemData.
 */
#include "textimport/ui/CSkipLinesDialog.h"

#include "foundation/BUPrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "textimport/UTISheetValues.h"
#include "textimport/ui/TextImportForms.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserPopupCell.h"

#include <QPainter>

#include <memory>
#include <string>
#include <vector>

namespace {

// The three boxes have consecutive IDs from here, and their length fields do from kFirstLength, so
// an index into mBoxes or mLengths is the control's ID minus its base.
constexpr int32_t kFirstBox = 1001;
constexpr int32_t kFirstLength = 1011;
constexpr int32_t kRuleList = 12000;
constexpr int32_t kSkipLinesOKButton = 4000;
constexpr int32_t kSkipLinesCancelButton = 4001;
// Four digits allow at most 9999, which fits the int16_t lengths SetWidgets takes from the rules.
constexpr int32_t kLengthDigits = 4;
constexpr int32_t kRuleTextMax = 255;

// The kind column's text: the "Skip Line Types" item of position kind + 1.
BCFString KindText(int16_t kind)
{
    const char* key = "";
    switch (kind)
    {
    case BSkipLineRec::kBeginsWith: key = "Begins with"; break;
    case BSkipLineRec::kEndsWith: key = "Ends with"; break;
    case BSkipLineRec::kContains: key = "Contains"; break;
    case BSkipLineRec::kEquals: key = "Equals"; break;
    // A kind without a case gives an empty text, which MakeKindMenu turns into a separator.
    default: return BCFString();
    }
    return LocalizedString("Skip Lines", key);
}

void AddTextColumn(BBrowser& list, DataBrowserPropertyID column, uint16_t width, const char* title,
                   OSType type = kDataBrowserTextType)
{
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = column;
    desc.propertyDesc.propertyType = type;
    desc.headerBtnDesc.maximumWidth = 9999;
    desc.headerBtnDesc.titleString = LocalizedString("Skip Lines", title);
    list.AddColumn(desc, 99);
    // The width is addressed by column ID, so the column has to be in the list first.
    list.SetNamedColumnWidth(column, width);
}

// SetWidgets reads the list's saved state under this key and DoWindowClosed writes it, so both
// have to use the same one.
BCFString UserStateKey()
{
    return BCFString("SkipLinesSheetDBUserState");
}

} // namespace

CSkipLinesDialog::CSkipLinesDialog(WindowRef parent, const BSkipLineRules& rules,
                                   std::optional<BSkipLineRules>* result)
    : mRules(rules), mResult(result)
{
    vexil::RegisterTextImportForms();
    SetParentWindow(parent);
    Open();
}

void CSkipLinesDialog::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Point takes the height before the width: the sheet is at least 290 high and 360 wide.
    minimum = Point{290, 360};
    maximum = Point{16000, 16000};
}

void CSkipLinesDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    for (size_t i = 0; i < mBoxes.size(); ++i)
    {
        mBoxes[i].AttachByID(kFirstBox + int32_t(i), window);
        mLengths[i].AttachByID(kFirstLength + int32_t(i), window);
    }
    mList.AttachByID(kRuleList, window);
    ConnectCommandButton(kSkipLinesOKButton, kHICommandOK);
    ConnectCommandButton(kSkipLinesCancelButton, kHICommandCancel);
}

void CSkipLinesDialog::SetWidgets()
{
    mList.SetUpUnfiltered(kRuleTextMax, false, 0);
    // The custom type leaves this column's cells to DoBrowserDrawItem and DoBrowserTrackItem; the
    // text column below keeps the default text type and is edited in place.
    AddTextColumn(mList, kSkipLinesKindColumn, 110, "Type", kDataBrowserCustomType);
    vexil::AttachCellTracking(mList);
    AddTextColumn(mList, kSkipLinesTextColumn, 200, "Text");
    mList.SetColumnEditable(kSkipLinesTextColumn, true);

    // The list gets its own copy of each rule, so editing a row leaves mRules alone until
    // GetResultData.
    std::vector<std::unique_ptr<BSkipLineRec>> rows;
    for (const BSkipLineRec& rule : mRules.rules)
        rows.push_back(std::make_unique<BSkipLineRec>(rule));
    mList.AddRecords(std::move(rows));

    // Both arrays follow the order of the boxes: shorter, longer, of exactly this length.
    // ReadControls hands its arrays on in the same order, so a change here has to be made there
    // too.
    const std::array<bool, 3> flags{mRules.skipShorter, mRules.skipLonger, mRules.skipOfLength};
    const std::array<int16_t, 3> lengths{mRules.skipShorterLength, mRules.skipLongerLength,
                                         mRules.skipOfLengthLength};
    for (size_t i = 0; i < mBoxes.size(); ++i)
    {
        mBoxes[i].SetValue(flags[i] ? 1 : 0, false);
        mLengths[i].SetUp(FilterDigits, kLengthDigits, false, false);
        mLengths[i].SetText(BCFString(std::to_string(lengths[i]).c_str()), false);
    }

    vexil::PrefRef state;
    // Without a saved state the list starts out sorted by kind.
    if (BUPrefs::CopyValue(UserStateKey(), state) && state)
        mList.SetUserState(*state);
    else
        mList.SetSortProperty(kSkipLinesKindColumn);
    mList.SetFocus(ControlPartCode(1));
}

// Collects the boxes and the raw length texts in box order and copies each row whatever its
// selection state; MakeSkipLineRules turns them into rules. The list keeps its records.
BSkipLineRules CSkipLinesDialog::ReadControls()
{
    std::array<bool, 3> flags{};
    std::array<BCFString, 3> lengths;
    for (size_t i = 0; i < mBoxes.size(); ++i)
    {
        flags[i] = mBoxes[i].IsChecked();
        lengths[i] = mLengths[i].GetText();
    }
    std::vector<BSkipLineRec> rows;
    for (const BSkipLineRec& row : mList.GetItemsVector(kDataBrowserItemAnyState))
        rows.push_back(row);
    return vexil::MakeSkipLineRules(flags, lengths, rows);
}

int32_t CSkipLinesDialog::GetResultData()
{
    mRules = ReadControls();
    // Filling the optional is what tells the caller of an OK: CUTIDocumentWindow resets it before
    // opening the sheet and acts only if it holds a value afterwards.
    if (mResult != nullptr)
        *mResult = mRules;
    return 1;
}

OSStatus CSkipLinesDialog::DoOK(BCarbonEvent event)
{
    // Has to precede the base call: ReadControls takes the texts from the records, and a text
    // still in the edit field is not there yet.
    mList.EndEditing();
    return BDialog::DoOK(event);
}

OSStatus CSkipLinesDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = BControl(control).GetID();
    // One ID is tested against both ranges. ID 1002 gives box 1 and field -9, so it is the second
    // box; ID 1012 gives box 11, which is out of range, and field 1, the second length.
    const int32_t box = id - kFirstBox;
    const int32_t field = id - kFirstLength;
    if (box >= 0 && box < int32_t(mBoxes.size()))
    {
        // Switching a box off leaves the focus where it is.
        if (mBoxes[size_t(box)].IsChecked())
        {
            mList.EndEditing();
            mLengths[size_t(box)].SetFocus(ControlPartCode(1));
        }
        return 0;
    }
    if (field >= 0 && field < int32_t(mLengths.size()))
    {
        // Any edit ticks the box, even one that empties the field; the length then counts as 0.
        mBoxes[size_t(field)].SetValue(1, false);
        return 0;
    }
    return eventNotHandledErr;
}

OSStatus CSkipLinesDialog::DoOtherCommand(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID == kSkipLinesNewRuleCommand)
    {
        mList.EndEditing();
        const DataBrowserItemID item = mList.AddRecord(std::make_unique<BSkipLineRec>());
        // The row is selected and opened for typing at once, since a rule left with an empty text
        // is dropped from the result.
        mList.SelectItem(item, true);
        mList.SetEditItem(item, kSkipLinesTextColumn);
        return 0;
    }
    if (command.commandID == kSkipLinesRemoveCommand)
    {
        // The edit is closed while its row and record still exist.
        mList.EndEditing();
        mList.RemoveAndDeleteAllSelectedItems();
        return 0;
    }
    return BDialog::DoOtherCommand(event, command);
}

void CSkipLinesDialog::SetRowKind(DataBrowserItemID item, int16_t kind)
{
    // A text being typed is kept; redrawing the row would otherwise reset the edit.
    mList.EndEditing();
    // An item without a record is ignored. The kind is stored as given, so a caller has to pass
    // one that KindText knows, or the cell shows no text.
    if (BSkipLineRec* rule = mList.GetRecord(item))
    {
        rule->kind = kind;
        mList.UpdateItems(1, &item);
    }
}

OSStatus CSkipLinesDialog::DoBrowserGetItemData(ControlRef, uint32_t item, uint32_t property, void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    // An unknown item or another column leaves itemData untouched, yet the call still counts as
    // handled.
    if (const BSkipLineRec* rule = mList.GetRecord(item))
    {
        if (property == kSkipLinesKindColumn)
            data->SetText(KindText(rule->kind));
        else if (property == kSkipLinesTextColumn)
            data->SetText(rule->text);
    }
    return 0;
}

OSStatus CSkipLinesDialog::DoBrowserSetItemData(ControlRef, uint32_t item, uint32_t property, void* itemData)
{
    BSkipLineRec* rule = mList.GetRecord(item);
    // Only the text column can be written this way; a kind changes through SetRowKind.
    if (rule == nullptr || property != kSkipLinesTextColumn)
        return eventNotHandledErr;
    rule->text = BBrowser::GetItemDataText(static_cast<DataBrowserItemData*>(itemData));
    mList.UpdateItems(1, &item);
    return 0;
}

OSStatus CSkipLinesDialog::DoBrowserItemCompare(ControlRef, uint32_t item, uint32_t item2, uint32_t property,
                                                bool* result)
{
    // The kind column keeps the rules' own order (kind, then text); the text column
    // orders by text alone, case ignored.
    const BSkipLineRec* a = mList.GetRecord(item);
    const BSkipLineRec* b = mList.GetRecord(item2);
    // Declining leaves the comparison to the list. For the text column the result says whether
    // item comes before item2, so equal texts give false.
    if (property != kSkipLinesTextColumn || !a || !b)
        return eventNotHandledErr;
    *result = a->text.Compare(b->text, false, false) < 0;
    return 0;
}

std::shared_ptr<vexil::MenuModel> CSkipLinesDialog::MakeKindMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    // Each kind takes exactly one position, as an item or a separator, so that position minus one
    // is the kind. A kind numbered above kEquals would get no item.
    for (int16_t kind = 0; kind <= BSkipLineRec::kEquals; ++kind)
    {
        const BCFString text = KindText(kind);
        if (text.GetLength() == 0)
            menu->AppendSeparator();
        else
            menu->AppendItem(text, 0);
    }
    menu->SetSmallFont(true);
    return menu;
}

OSStatus CSkipLinesDialog::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property,
                                             uint32_t itemState, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    const BSkipLineRec* rule = mList.GetRecord(item);
    // Only the kind cells of this list are drawn here, and only while there is a painter; anything
    // else is declined.
    if (browser != mList.GetControlRef() || property != kSkipLinesKindColumn || painter == nullptr || !rule)
        return eventNotHandledErr;
    vexil::TextCell request;
    request.list = &mList;
    request.text = KindText(rule->kind);
    request.cell = cell;
    request.item = item;
    request.column = property;
    request.state = DataBrowserItemState(itemState);
    request.alignment = vexil::kCellAlignFromHeader;
    request.popUpArrow = true;
    vexil::DrawTextCell(*painter, request);
    return 0;
}

OSStatus CSkipLinesDialog::DoBrowserTrackItem(ControlRef browser, uint32_t item, uint32_t property, const Rect& cell,
                                              Point startPoint, uint32_t, void* result)
{
    const BSkipLineRec* rule = mList.GetRecord(item);
    if (browser != mList.GetControlRef() || property != kSkipLinesKindColumn || !rule)
        return eventNotHandledErr;
    const std::shared_ptr<vexil::MenuModel> menu = MakeKindMenu();
    uint8_t handled = 0;
    // The menu counts from 1 and kinds from 0: a rule of kind 2 opens the menu at item 3, and
    // choosing item 3 passes 2 to SetRowKind. A return of 0 means nothing was chosen, and the rule
    // stays as it is.
    const uint16_t chosen = vexil::PopUpCellMenu(
        vexil::CellPopUpMenu{&mList, startPoint.v, cell, 0, menu.get(), uint16_t(rule->kind + 1), &handled});
    if (chosen != 0)
        SetRowKind(item, int16_t(chosen - 1));
    // A menu that popped up took the click: the list leaves it alone.
    if (handled && result != nullptr)
        *static_cast<int32_t*>(result) = 0;
    return 0;
}

OSStatus CSkipLinesDialog::DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t*, BCFString*,
                                                   uint32_t*)
{
    if (browser != mList.GetControlRef() || menu == nullptr)
        return eventNotHandledErr;
    auto* model = new vexil::MenuModel();
    model->AppendItem(LocalizedString("Skip Lines", "New Rule"), kSkipLinesNewRuleCommand);
    model->AppendSeparator();
    model->AppendItem(LocalizedString("Skip Lines", "Delete"), kSkipLinesRemoveCommand);
    // Items count from 0 and the separator is item 1, so 2 is Delete. A new item placed above it
    // would shift this index.
    model->SetItemEnabled(2, mList.GetSelectedCount() > 0);
    model->SetSmallFont(true);
    // The list shows the menu and deletes it afterwards.
    *menu = model;
    return 0;
}

void CSkipLinesDialog::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                       const Rect& newBounds)
{
    mList.FitColumnsToWidth();
    BDialog::DoWindowResized(event, window, oldBounds, newBounds);
}

OSStatus CSkipLinesDialog::DoWindowClosed(BCarbonEvent event)
{
    // The order matters: the state is saved while the list is still whole, and the callbacks are
    // cleared before the rows go, so that removing them does not call back into this dialog. The 0
    // and nullptr stand for all items, whose records are deleted with them.
    if (mList.GetControlRef() != nullptr)
    {
        BUPrefs::SaveValue(UserStateKey(), mList.GetUserState());
        mList.ClearCallbacks();
        mList.RemoveAndDeleteItems(0, nullptr);
    }
    return BDialog::DoWindowClosed(event);
}

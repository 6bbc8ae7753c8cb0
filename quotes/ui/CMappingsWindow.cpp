/*
 * Shows the mappings of the selected file in a table whose cells edit the database through
 * AddEdit. Symbol and ticker cells are edited as text, from StartItemEdit to CommitItemEdit. A
 * type cell takes a longer path: DoBrowserTrackItem pops up a menu and stores its row in
 * mPendingTypeItem, the chosen item returns as a command, and ProcessCommand hands it to
 * ChooseType for that row. The pop-up codes, the command list and TypeOfCommand share one
 * numbering, so they have to change together.
 */
#include "quotes/ui/CMappingsWindow.h"

#include "quotes/ui/MappingsWindowCommandTable.h"
#include "app/ui/FormWindows.h"
#include "foundation/BUPrefs.h"
#include "foundation/TypedTextRules.h"
#include "quotes/CTickerID.h"
#include "quotes/CSecurityType.h"
#include "quotes/QuoteMenus.h"
#include "ui/BNibRegistry.h"
#include "ui/BrowserEditCommands.h"
#include "ui/MenuPopUp.h"

#include "ui_Mappings.h"

#include <QLineEdit>
#include <QWidget>

#include <array>

namespace {

// A security type is added to this base to form its command code, so type 3 travels as 'MTy3'. The
// last character is the digit that changes, which is why the base ends in '0'.
constexpr OSType kTypeCommandBase = FourCharCode("MTy0");

// The edit of a symbol or ticker holds what a ticker can keep, as every ticker field
// does: typed letters come in upper case, a character no ticker can hold is refused
// (a beep when typed, an alert naming it when pasted, the cell keeping its text), a
// paste loses its tabs and line breaks and is cut to 17 characters.
void LimitTickerEdit(BBrowser& list, const BCFString& text)
{
    // The filter and length belong to the list, while the text goes to the edit line. If there is
    // no edit line, only the limits are set.
    list.SetEditRefusing(FilterTickerChar, vexil::kMaxTickerLength);
    if (QLineEdit* line = vexil::GetEditLine(list))
        line->setText(QString::fromStdU16String(std::u16string(text.View())));
}

} // namespace

void CMappingsWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Mappings"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Mappings"), vexil::MakeFormWindow<Ui::Mappings>);
        file.menus.emplace_back(BCFString("Types"), [] {
            // The order of the items matters: DoBrowserTrackItem numbers them by position, so the
            // item at index 0 stands for type 1, the next for type 2 and so on. An extra or moved
            // item would shift the types chosen.
            auto menu = std::make_shared<vexil::MenuModel>(BuildSecTypeMenu(false, false, false, false, 0));
            menu->SetSmallFont(true);
            return menu;
        });
        file.menus.emplace_back(BCFString(kFilesContextMenu), [] { return MakeFilesContextMenu(); });
        file.menus.emplace_back(BCFString("Mappings CM"),
                                [] { return MakeItemsContextMenu("New Mapping", FourCharCode("NewM")); });
        return file;
    });
}

CMappingsWindow* CMappingsWindow::ShowMappingsWindow()
{
    return ShowOrCreate<CMappingsWindow>(kMappingsWindowKind);
}

CMappingsWindow::CMappingsWindow()
    : TFileDBEditorWindow(vexil::MappingEditorKind::Table(), "MappingsWindow", "MapRecsDB", kMappingFilesList,
                          kMappingsList)
{
    // Open runs in this constructor rather than the base's, because virtual calls made during a
    // base constructor would not reach this class's overrides. Listening starts after Open has
    // returned, so no mapping change arrives through it while the window is still being set up.
    Open();
    ListenTo(CTickerMappingDB::GetTickerMappingDB(), vexil::kMappingsChangedMessage);
}

void CMappingsWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Point takes the vertical value first: 273 high and 606 wide.
    minimum = Point{273, 606};
    maximum = Point{16000, 700};
}

void CMappingsWindow::SetWidgets()
{
    TFileDBEditorWindow::SetWidgets();
    // The mapping group keeps its distance from the right edge, over the mapping list.
    AttachToolbar({{"mapping_file", vexil::kNewLabel, FourCharCode("NewF")},
                   {"mapping_duplicate", vexil::kDuplicateLabel, FourCharCode("Dupf")},
                   {"delete_italic_x", vexil::kDeleteLabel, FourCharCode("DelF")}},
                  {{"mapping_item", vexil::kNewLabel, FourCharCode("NewM")},
                   {"delete_italic_x", vexil::kDeleteLabel, FourCharCode("DelI")}},
                  true);
    AttachIconAndCaption("mapping_file");
    // Comes last because it acts on the buttons that AttachToolbar has just put in place.
    UpdateToolbarButtons();
}

void CMappingsWindow::AddItemColumns()
{
    AddTextColumn(mItemList, kFileDBColumnA, 130, "Symbol");
    AddTextColumn(mItemList, kFileDBColumnB, 130, "Ticker");
    AddTextColumn(mItemList, kFileDBColumnC, 120, "Type");
    // Symbol and ticker are made editable as text. The type column is left out because its value
    // is picked from the pop-up menu.
    mItemList.SetColumnEditable(kFileDBColumnA, true);
    mItemList.SetColumnEditable(kFileDBColumnB, true);
}

void CMappingsWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                      const Rect& newBounds)
{
    GetFileList().FitColumnsToWidth();
    TFileDBEditorWindow::DoWindowResized(event, window, oldBounds, newBounds);
}

void CMappingsWindow::ItemCellText(DataBrowserItemID item, DataBrowserPropertyID column, BCFStringMut& text)
{
    const CTickerMappingRec* mapping = mItemList.GetRecord(item);
    // A row without a record leaves the caller's text as it was.
    if (!mapping)
        return;
    if (column == kFileDBColumnA)
        text = mapping->GetSource();
    else if (column == kFileDBColumnB)
        text = mapping->target.GetTicker();
    else
        text = CSecurityType::GetSecTypeName(mapping->target.GetSecType(), false, false, false);
}

bool CMappingsWindow::ItemLess(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID column)
{
    const CTickerMappingRec* x = mItemList.GetRecord(a);
    const CTickerMappingRec* y = mItemList.GetRecord(b);
    // With a record missing, neither row sorts before the other.
    if (!x || !y)
        return false;
    // Compares the whole target rather than the ticker's text. The symbol column falls through to
    // the record's own order at the end.
    if (column == kFileDBColumnB)
        return x->target < y->target;
    if (column == kFileDBColumnC)
        return x->target.GetSecType() < y->target.GetSecType();
    return *x < *y;
}

void CMappingsWindow::StartItemEdit(DataBrowserItemID item, DataBrowserPropertyID column)
{
    // The edit begins with the text in the record, and the ticker limits apply to both editable
    // columns.
    if (const CTickerMappingRec* mapping = mItemList.GetRecord(item))
        LimitTickerEdit(mItemList, column == kFileDBColumnB ? mapping->target.GetTicker() : mapping->GetSource());
}

// Turns the typed text into an edit from the old record to the new one, and adds none when nothing
// changed. AddEdit's last argument is true when the target (ticker or type) changes and false when
// the symbol does; ChooseType follows the same rule.
void CMappingsWindow::CommitItemEdit(DataBrowserItemID item, DataBrowserPropertyID column, const BCFString& text)
{
    const CTickerMappingRec* found = mItemList.GetRecord(item);
    if (!found)
        return;
    // A copy, so that both the old and the edited record stay whole whatever the edit does to the
    // list that found points into.
    const CTickerMappingRec old = *found;
    CTickerMappingRec edited = old;
    if (column == kFileDBColumnB)
    {
        // The typed ticker keeps the row's security type. The test below compares ticker and type,
        // so a difference in either one is enough for an edit.
        edited.target.Set(MakeTickerSymbol(text), old.target.GetSecType());
        if (!edited.target.GetTicker().IsEqual(old.target.GetTicker(), false) ||
            edited.target.GetSecType() != old.target.GetSecType())
            AddEdit(old, edited, true);
    }
    else if (column == kFileDBColumnA)
    {
        // An emptied symbol is refused by the database: the mapping stays.
        edited.source = MakeTickerSymbol(text);
        if (!edited.GetSource().IsEqual(old.GetSource(), false))
            AddEdit(old, edited, false);
    }
}

bool CMappingsWindow::ChooseType(DataBrowserItemID item, int16_t secType)
{
    const CTickerMappingRec* found = mItemList.GetRecord(item);
    // The selection can have changed since the menu was popped up, so the row is checked again
    // here before it is edited.
    if (!found || mItemList.GetSelectedCount() != 1 || !mItemList.IsItemSelected(item))
        return false;
    // The comparison uses the converted value, so a choice that MakeSecType turns into the row's
    // present type adds no edit.
    const int16_t type = CSecurityType::MakeSecType(secType);
    if (type == found->target.GetSecType())
        return false;
    CTickerMappingRec edited = *found;
    edited.target.SetSecType(type);
    AddEdit(*found, edited, true);
    return true;
}

// Takes the click only for a type cell of the single selected row in the active window; otherwise
// it reports the event as not handled. A first click on an unselected row therefore opens no menu.
OSStatus CMappingsWindow::DoBrowserTrackItem(ControlRef browser, uint32_t item, uint32_t property, const Rect& cell,
                                             Point, uint32_t, void* result)
{
    if (browser != mItemList.GetControlRef() || property != kFileDBColumnC || mItemList.GetSelectedCount() != 1 ||
        !mItemList.IsItemSelected(item) || !GetWindowRef()->isActiveWindow())
        return vexil::kEventNotHandledErr;
    const CTickerMappingRec* mapping = mItemList.GetRecord(item);
    auto menu = BNib::CreateMenu(BCFString("Mappings"), BCFString("Types"));
    for (int32_t i = 0; i < menu->GetCount(); ++i)
    {
        // The index counts from 0 and the types from 1. The third item has i = 2, gets 'MTy3', and
        // TypeOfCommand later turns that back into 3. The check mark uses the same i + 1, and a
        // row without a record has nothing checked.
        menu->GetItem(i)->command = kTypeCommandBase + OSType(i + 1);
        menu->SetItemChecked(i, mapping && mapping->target.GetSecType() == i + 1);
    }
    // The menu opens at the cell's top left corner in screen coordinates. Point again wants y
    // before x.
    const QPoint corner = browser->mapToGlobal(QPoint(cell.left, cell.top));
    // Has to be set before the menu opens: the enabling of its items and the command of the chosen
    // one both read the row from here, as a command carries only the type.
    mPendingTypeItem = item;
    PopUpMenuModel(menu, Point{int16_t(corner.y()), int16_t(corner.x())});
    // The caller may pass no result; when it does, it is written as a 32-bit integer.
    if (result)
        *static_cast<int32_t*>(result) = 0;
    return 0;
}

std::span<const OSType> GetMappingsWindowCommands()
{
    // The codes the editors' shared dispatch takes here, each while its enable check
    // allows it ('NewM' the window's new-item code), the undo and redo of its stack,
    // and the seven items of the type cell's pop-up menu.
    static constexpr std::array codes = {
        FourCharCode("NewF"), FourCharCode("Dupf"), FourCharCode("DupF"), FourCharCode("DelF"), FourCharCode("NewM"),
        FourCharCode("NewI"), FourCharCode("DelI"), FourCharCode("clea"), FourCharCode("copy"), FourCharCode("cut "),
        FourCharCode("past"), FourCharCode("undo"), FourCharCode("redo"), kTypeCommandBase + 1, kTypeCommandBase + 2,
        kTypeCommandBase + 3, kTypeCommandBase + 4, kTypeCommandBase + 5, kTypeCommandBase + 6, kTypeCommandBase + 7};
    // The list above spells out the type codes one by one. A new security type stops the build
    // here until its code is added.
    static_assert(vexil::kSecTypeCount == 7);
    return codes;
}

namespace {

// The security type a code of the type pop-up stands for; 0 for any other code.
int16_t TypeOfCommand(OSType command)
{
    // Signed arithmetic makes a code below the base negative instead of wrapping round. 'MTy0'
    // gives 0 and 'MTy7' gives 7, while the next code gives 8, which is out of range and becomes
    // 0.
    const int64_t type = int64_t(command) - int64_t(kTypeCommandBase);
    return type >= 1 && type <= vexil::kSecTypeCount ? int16_t(type) : int16_t(0);
}

} // namespace

OSStatus CMappingsWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    if (const int16_t type = TypeOfCommand(command.commandID); type != 0)
    {
        // The command counts as handled even when ChooseType refuses it, so a type code does not
        // travel on to the base class.
        ChooseType(mPendingTypeItem, type);
        return 0;
    }
    return TFileDBEditorWindow::ProcessCommand(event, command);
}

OSStatus CMappingsWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (TypeOfCommand(command.commandID) == 0)
        return TFileDBEditorWindow::UpdateCommandStatus(event, command);
    // The menu shows the row's type checked: only the enabling is answered here.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex,
                                     mItemList.GetSelectedCount() == 1 && mItemList.IsItemSelected(mPendingTypeItem));
    return 0;
}

void CMappingsWindow::SaveItemSelection(const BCFString& key)
{
    BVector<BCFString> symbols(1);
    // Symbols are saved rather than item IDs, and LoadItemSelection rebuilds records from them.
    for (const CTickerMappingRec& mapping : GetSelectedItems())
        symbols.push_back(mapping.GetSource());
    BUPrefs::SaveStringArray(key, symbols);
}

void CMappingsWindow::LoadItemSelection(const BCFString& key)
{
    BVector<BCFString> symbols(1);
    // With nothing stored under the key, the selection stays as it is.
    if (!BUPrefs::LoadStringArray(key, symbols))
        return;
    BVector<CTickerMappingRec> mappings(1);
    for (const BCFString& symbol : symbols)
        mappings.push_back(CTickerMappingRec(symbol, BCFString(), int16_t(0)));
    // The records built above carry a symbol, an empty ticker and type 0, so the rows can be found
    // by symbol alone.
    mItemList.SetSelectionFromItemsVector(mappings, false);
}

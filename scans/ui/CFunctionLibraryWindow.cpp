/*
 * Lists the formula language's functions by category and shows the selected one's syntax,
 * description and notes, ready to be copied or dragged into a formula. Opening attaches the
 * widgets, loads the preferences, fills the list and then restores sorting, selection and
 * scrolling, in that order. Afterwards a change of category, selection or short-name choice ends
 * in ShowSelectedRow, which rewrites the details and lays them out again. MakeSyntax supplies the
 * text for the label, the clipboard and the drag, so the three agree. The window can also place
 * itself beside a formula editor so that it does not hide the formula box.
 */
#include "scans/ui/CFunctionLibraryWindow.h"

#include "scans/ui/FunctionLibraryWindowCommandTable.h"
#include "app/ui/CFormulaDocumentWindow.h"
#include "app/ui/CFormulaEditor.h"
#include "app/ui/FormWindows.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/Scrap.h"
#include "scans/FunctionLibraryCatalogue.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/DragFlavors.h"
#include "ui/BrowserEditCommands.h"
#include "ui/BrowserTypes.h"
#include "ui/BWindowPlacement.h"
#include "ui/ScreenFit.h"
#include "ui/WindowFrame.h"

#include "ui_FunctionLibrary.h"

#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DataBrowserPropertyID kNameColumn = FourCharCode("COLA");
constexpr DataBrowserPropertyID kShortNameColumn = FourCharCode("COLB");
constexpr uint32_t kDoubleClicked = 7;
constexpr uint32_t kSelectionChanged = 14;
constexpr OSType kCopySyntaxCommand = FourCharCode("CpyF");
constexpr int32_t kRowClickPolicy = 910;
constexpr double kTypeSelectInterval = 0.2;

// Item n of the pop-up selects category n; item 2 is a separator (no row has code 2).
const char* const kCategoryTitles[] = {"All Functions", "-", "Indicators", "Date Functions",
                                       "Saved Formulas", "Math Functions", "Operators",
                                       "Candlestick and Bar Patterns", "Price Fields", "Series Functions"};

// Descriptions keep their lines apart with CR; the label breaks lines at LF.
BCFString ShownText(const BCFString& text)
{
    // In UTF-8 a CR byte is always a CR character, so replacing byte by byte cannot damage a
    // multi-byte character.
    std::string lines = text.ToUTF8();
    for (char& c : lines)
        if (c == '\r')
            c = '\n';
    return BCFString::FromUTF8(lines);
}

// The description's place below the top of the details' frame.
constexpr int kDescriptionOffset = 30;

// Puts the window's name before the suffix, so "Category" is stored as
// "FunctionLibraryWindowCategory". Changing the prefix would lose the settings already stored.
BCFString PrefKey(const char* suffix)
{
    return BCFString::FromUTF8(std::string("FunctionLibraryWindow") + suffix);
}

// The best place on one axis for a span of that length within first..last: the one
// sharing least of it with the box's span (boxFirst..boxLast), the first one found of
// those alike.
int LeastCoveringStart(int length, int first, int last, int boxFirst, int boxLast)
{
    // The max keeps latest from falling below first when the span is longer than the area;
    // std::clamp below needs its bounds in that order.
    const int latest = std::max(first, last + 1 - length);
    int best = first;
    int bestShared = std::numeric_limits<int>::max();
    // The candidates are both ends of the area and the places just before and just after the box.
    // With a length of 30, an area of 0..99 and a box at 20..89, starting at 0 shares 10 and
    // starting at 70 shares 20; the other two candidates clamp to 0 and 70, so 0 wins.
    for (int start : {first, latest, boxFirst - length, boxLast + 1}) {
        start = std::clamp(start, first, latest);
        const int shared = std::max(0, std::min(start + length - 1, boxLast) - std::max(start, boxFirst) + 1);
        if (shared < bestShared) {
            bestShared = shared;
            best = start;
        }
    }
    return best;
}

// Where the library's frame goes beside the editor's: right of it, else left, else
// below, else above, whole on the area (made shorter, within its limits, to fit below
// or above). Where no side has room it covers as little of the formula box as it can:
// the area covered is the product of the overlaps on each axis, so each axis is
// chosen on its own.
QRect FrameBesideEditor(const QRect& editor, const QRect& box, QSize size, const QSize& minimum, const QRect& area)
{
    // The minimum is applied last, so it wins over the area when the area is smaller than the
    // window may be.
    size = size.boundedTo(area.size()).expandedTo(minimum);
    const int lowestTop = std::max(area.top(), area.bottom() + 1 - size.height());
    const int top = std::clamp(editor.top(), area.top(), lowestTop);
    const int left = std::clamp(editor.left(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    // QRect::right() is the last column inside the rectangle. With the editor ending at 899 and a
    // width of 298, the library fills 900..1197, which fits when the area's right is 1197 or more.
    if (editor.right() + size.width() <= area.right())
        return QRect(QPoint(editor.right() + 1, top), size);
    if (editor.left() - size.width() >= area.left())
        return QRect(QPoint(editor.left() - size.width(), top), size);
    // Below and above, the height may shrink to the room there is, but not under the minimum. With
    // 500 rows free below, a height of 600 becomes 500.
    if (const int below = area.bottom() - editor.bottom(); below >= minimum.height())
        return QRect(left, editor.bottom() + 1, size.width(), std::min(size.height(), below));
    if (const int above = editor.top() - area.top(); above >= minimum.height()) {
        const int height = std::min(size.height(), above);
        return QRect(left, editor.top() - height, size.width(), height);
    }
    return QRect(QPoint(LeastCoveringStart(size.width(), area.left(), area.right(), box.left(), box.right()),
                        LeastCoveringStart(size.height(), area.top(), area.bottom(), box.top(), box.bottom())),
                 size);
}

} // namespace

CFunctionLibraryWindow::CFunctionLibraryWindow()
{
    // Opening fills the list from the catalogue, so it must be there first.
    vexil::EnsureFunctionLibraryCatalogue();
    Open();
    mTypeSelectTimer.Set(this, &CFunctionLibraryWindow::ExpireTypeSelect);
    mTypeSelectTimer.Install(kTypeSelectInterval, 0);
}

CFunctionLibraryWindow::~CFunctionLibraryWindow() = default;

// Keeps to one library window: an open one is found by its kind and brought to the front,
// otherwise a new one is made. The editor may be nullptr, which leaves the placement alone.
CFunctionLibraryWindow* CFunctionLibraryWindow::ShowFunctionLibraryWindow(CFormulaDocumentWindow* editor)
{
    if (auto* open = dynamic_cast<CFunctionLibraryWindow*>(FindWindowControllerOfKind(kFunctionLibraryWindowKind))) {
        // An open window stays where the user put it unless it overlaps the formula box.
        if (editor != nullptr)
            open->PlaceBesideEditor(*editor, false);
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    auto* library = new CFunctionLibraryWindow();
    // Without a stored position the new window is placed beside the editor in any case; with one,
    // it is moved only when it would cover the formula box.
    if (editor != nullptr)
        library->PlaceBesideEditor(*editor, vexil::EqualRect(library->LoadPositionRect(), vexil::kNoPositionRect));
    return library;
}

void CFunctionLibraryWindow::PlaceBesideEditor(CFormulaDocumentWindow& editor, bool always)
{
    QWidget* window = GetWindowRef();
    QWidget* box = editor.GetEditor().GetView().GetControlRef();
    if (window == nullptr || box == nullptr || editor.GetWindowRef() == nullptr)
        return;
    // The frames are in screen coordinates, so the box has to be mapped to them before the two can
    // be compared.
    const QRect boxRect(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QRect frame = vexil::ExpectedFrame(window);
    if (!always && !frame.intersects(boxRect))
        return;
    const QRect editorFrame = vexil::ExpectedFrame(editor.GetWindowRef());
    // The widget's minimum size leaves out the window frame; the margins are added because
    // FrameBesideEditor works with whole frames.
    const QSize minimum = window->minimumSize().grownBy(vexil::ExpectedFrameMargins(window));
    vexil::SetExpectedFrame(window, FrameBesideEditor(editorFrame, boxRect, frame.size(), minimum,
                                                      vexil::AvailableAreaFor(editor.GetWindowRef(), editorFrame)));
}

void CFunctionLibraryWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Function Library"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Function Library"), &vexil::MakeFormWindow<Ui::FunctionLibrary>);
        return file;
    });
}

void CFunctionLibraryWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Equal minimum and maximum widths fix the width at 298, which is why DoWindowResized lays out
    // the height alone.
    minimum = Point{375, 298}; // height, width
    maximum = Point{16000, 298};
}

void CFunctionLibraryWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                             const Rect& newBounds)
{
    // The window only grows in height: the list takes it, the details stay below the
    // list at the bottom.
    constexpr int kDetailHeight = 161;
    const int height = GetWindowRef() != nullptr ? GetWindowRef()->height() : 0;
    if (QWidget* list = mFunctionList.GetControlRef(); list != nullptr && height > 0) {
        // The list gets what the details and two gaps of 8 leave over, but at least 40. In a
        // window 500 high with the list at y 40 it becomes 291 high and ends at row 330; the
        // details then start at 339, and 339 + 161 reaches the window's bottom exactly.
        list->resize(list->width(), std::max(40, height - list->y() - kDetailHeight - 8));
        const int detailTop = list->geometry().bottom() + 1 + 8;
        // Each offset counts from the top of the details' frame. The frame has to move before
        // FitDescription runs, since that method measures from it.
        const std::pair<ControlRef, int> below[] = {
            {mFrame.GetControlRef(), 0},           {mSyntaxLine.GetControlRef(), 6},
            {mDescription.GetControlRef(), kDescriptionOffset}, {mNotes[0].GetControlRef(), 90},
            {mNotes[1].GetControlRef(), 108},      {mNotes[2].GetControlRef(), 126}};
        for (const auto& [control, offset] : below)
            if (control != nullptr)
                control->move(control->x(), detailTop + offset);
        // The notes' offsets above are a starting place; this sets their final positions from the
        // texts they hold.
        FitDescription();
    }
    BWindowController::DoWindowResized(event, window, oldBounds, newBounds);
}

void CFunctionLibraryWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mCategoryPopup.AttachByID(1000, window);
    mFunctionList.AttachByID(1200, window);
    mSyntaxLine.AttachByID(1500, window);
    mDescription.AttachByID(1510, window);
    for (size_t i = 0; i < mNotes.size(); ++i)
        mNotes[i].AttachByID(int32_t(1550 + i), window);
    mUseShortNamesBox.AttachByID(1900, window);
    mCopyButton.AttachByID(1950, window);
    // A click on the button becomes a command, so it goes through ProcessCommand and its check
    // like the menu's Copy.
    ConnectCommandButton(1950, kCopySyntaxCommand);
    mFrame.AttachByID(2000, window);
}

void CFunctionLibraryWindow::SetWidgets()
{
    // Category and short-name choice are loaded first because the pop-up, the check box and
    // FillList below all read them. A load that finds nothing is meant to leave the member's
    // default.
    BUPrefs::LoadLong(PrefKey("Category"), mSelectedCategory);
    BUPrefs::LoadBoolean(PrefKey("UseShortNames"), mUseShortNames);
    BMenu menu(BMenu::NewMenuRef(0, 0));
    for (const char* title : kCategoryTitles) {
        // The separator has to stay in the menu: the item number is used directly as the category,
        // so dropping it would shift every category after the first.
        if (std::string(title) == "-")
            menu.AppendSeparator();
        else
            menu.AppendItem(LocalizedString(vexil::kFunctionLibraryTable, title), 0, kMenuItemAttrIgnoreMeta);
    }
    mCategoryPopup.SetOwnedMenuRefData(menu.GetMenuRef());
    mCategoryPopup.SetSelectedItem(uint16_t(mSelectedCategory));
    mUseShortNamesBox.SetValue(mUseShortNames ? 1 : 0, true);

    const std::pair<DataBrowserPropertyID, const char*> columns[] = {{kNameColumn, "Name"},
                                                                     {kShortNameColumn, "Short Name"}};
    for (const auto& [column, title] : columns) {
        DataBrowserListViewColumnDesc desc;
        desc.propertyDesc.propertyID = column;
        desc.propertyDesc.propertyType = kDataBrowserTextType;
        desc.headerBtnDesc.minimumWidth = 60;
        desc.headerBtnDesc.maximumWidth = 600;
        mFunctionList.AddColumn(desc, 99);
        mFunctionList.SetColumnTitle(column, LocalizedString(vexil::kFunctionLibraryTable, title));
        mFunctionList.SetNamedColumnWidth(column, 170);
    }
    mFunctionList.SetUpUnfiltered(kTextUnlimitedLength, false, 0);
    mFunctionList.SetBClPProperty(kRowClickPolicy);
    // FillList clears the selection and scrolls to the top, so the stored settings can be restored
    // only after it.
    FillList();
    ReadSettings();
}

void CFunctionLibraryWindow::ReadSettings()
{
    vexil::PrefRef state;
    // The stored selection is a row number, not an item, so the sort order has to be back before
    // that row is turned into an item.
    if (BUPrefs::CopyValue(PrefKey("DBUserState"), state) && state)
        mFunctionList.SetUserState(*state);
    else
        mFunctionList.SetSortProperty(kNameColumn);
    // A stored row beyond the list selects nothing (GetItemID answers 0).
    int32_t row = -1;
    if (BUPrefs::LoadLong(PrefKey("Selection"), row) && row >= 0)
        mFunctionList.SelectItem(mFunctionList.GetItemID(row), false);
    uint32_t top = 0;
    if (BUPrefs::LoadULong(PrefKey("DBVertScroll"), top))
        mFunctionList.SetScrollPosition(top, 0);
    mFunctionList.SetFocus(ControlPartCode(1));
    ShowSelectedRow();
}

// Writes what ReadSettings and SetWidgets read back, under the same keys; a key changed here must
// change there too.
void CFunctionLibraryWindow::SaveWindowSettings()
{
    BUPrefs::SaveValue(PrefKey("DBUserState"), mFunctionList.GetUserState());
    BUPrefs::SaveULong(PrefKey("DBVertScroll"), mFunctionList.GetScrollTop());
    BVector<uint32_t> rows;
    mFunctionList.GetSelectedRows(rows);
    // Finds the topmost selected row, or -1 with none selected, which ReadSettings skips. Rows 7,
    // 3 and 5 store 3.
    int32_t first = -1;
    for (int32_t i = 0; i < rows.GetCount(); ++i)
        if (first < 0 || int32_t(rows[i]) < first)
            first = int32_t(rows[i]);
    BUPrefs::SaveLong(PrefKey("Selection"), first);
    BUPrefs::SaveLong(PrefKey("Category"), mSelectedCategory);
    BUPrefs::SaveBoolean(PrefKey("UseShortNames"), mUseShortNames);
    BUPrefs::Synchronize();
}

int32_t CFunctionLibraryWindow::GetRowCount() const
{
    return int32_t(mFunctionList.GetItems().size());
}

// Replaces the whole list with the rows of mSelectedCategory and leaves nothing selected. Callers
// that want a selection make it afterwards.
void CFunctionLibraryWindow::FillList()
{
    mFunctionList.RemoveAndDeleteItems(0, nullptr);
    const BVector<CFunctionLibraryRec> rows = vexil::GetFunctionLibraryRows(mSelectedCategory);
    std::vector<std::unique_ptr<CFunctionLibraryRec>> records;
    // The catalogue's rows live in a local vector, so each is copied into a record of its own,
    // whose ownership passes to the list.
    for (int32_t i = 0; i < rows.GetCount(); ++i)
        records.push_back(std::make_unique<CFunctionLibraryRec>(rows[i]));
    mFunctionList.AddRecords(std::move(records));
    // Item 0 stands for no item, so this clears the selection.
    mFunctionList.SelectItem(0, false);
    mFunctionList.SetScrollPosition(0, 0);
    ShowSelectedRow();
}

// Brings the details in line with the selection; with no row, every text becomes empty. When
// several rows are selected the first anchor's details show, while the Copy button is off because
// CanCopySyntax wants exactly one.
void CFunctionLibraryWindow::ShowSelectedRow()
{
    const CFunctionLibraryRec* row = mFunctionList.GetRecord(mFunctionList.GetSelectionAnchorFirst());
    mSyntaxLine.SetText(MakeSyntax());
    mDescription.SetText(row != nullptr ? ShownText(row->Description) : BCFString());
    // GetNote counts from 1, the labels from 0.
    for (int32_t i = 0; i < 3; ++i)
        mNotes[size_t(i)].SetText(row != nullptr ? row->GetNote(i + 1) : BCFString());
    // The layout depends on the height of each text, so it has to follow the last SetText.
    FitDescription();
    mCopyButton.SetActive(CanCopySyntax());
}

void CFunctionLibraryWindow::FitDescription()
{
    auto* syntax = qobject_cast<QLabel*>(mSyntaxLine.GetControlRef());
    auto* description = qobject_cast<QLabel*>(mDescription.GetControlRef());
    QWidget* frame = mFrame.GetControlRef();
    if (syntax == nullptr || description == nullptr || frame == nullptr)
        return;
    // Every text wraps within the frame instead of running past its right edge: the
    // notes stack up from the frame's bottom, the syntax line takes the lines it
    // needs, and the description the room between them (a long syntax line's
    // description begins with an empty line, which the syntax line's second line uses).
    int bottom = frame->geometry().bottom() - 4;
    // Goes from the last note to the first, because each note is placed on top of the one below
    // it.
    for (auto note = mNotes.rbegin(); note != mNotes.rend(); ++note) {
        auto* label = qobject_cast<QLabel*>(note->GetControlRef());
        if (label == nullptr)
            continue;
        label->setWordWrap(true);
        // An empty note takes no height, which leaves its room to the description.
        const int height = label->text().isEmpty() ? 0 : label->heightForWidth(label->width());
        // bottom is the last free row. With bottom 400 and a height of 16 the note fills 385..400,
        // and the next one ends at 384.
        label->setGeometry(label->x(), bottom - height + 1, label->width(), height);
        bottom -= height;
    }
    // heightForWidth can answer -1 when a widget has no height of that kind, hence the floor of 0.
    syntax->resize(syntax->width(), std::max(syntax->heightForWidth(syntax->width()), 0));
    int top = syntax->geometry().bottom() + 3;
    if (description->text().startsWith(QLatin1Char('\n')))
        top -= description->fontMetrics().lineSpacing();
    top = std::max(top, frame->y() + kDescriptionOffset);
    // When syntax and notes use up the frame, the height becomes 0 instead of negative.
    description->setGeometry(description->x(), top, description->width(), std::max(0, bottom - top + 1));
}

OSStatus CFunctionLibraryWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mCategoryPopup.GetControlRef()) {
        // The pop-up's item number is the category itself, without any conversion.
        mSelectedCategory = mCategoryPopup.GetSelectedItem();
        FillList();
        // A new category starts on its top row, without moving the list to it.
        mFunctionList.SelectItem(mFunctionList.GetItemID(0), false);
        mFunctionList.SetScrollPosition(0, 0);
        ShowSelectedRow();
        return 0;
    }
    if (control == mUseShortNamesBox.GetControlRef()) {
        // The list shows both names in any case, so only the details need refreshing, not the
        // rows.
        mUseShortNames = mUseShortNamesBox.GetValue() == 1;
        ShowSelectedRow();
        return 0;
    }
    return eventNotHandledErr;
}

// Handles selection changes and double-clicks of the function list; other codes and other browsers
// go to the base class.
OSStatus CFunctionLibraryWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (browser == mFunctionList.GetControlRef() && code == kSelectionChanged) {
        ShowSelectedRow();
        return 0;
    }
    if (browser == mFunctionList.GetControlRef() && code == kDoubleClicked) {
        CopySyntax();
        return 0;
    }
    return BWindowController::DoBrowserNotification(code, browser, item);
}

OSStatus CFunctionLibraryWindow::DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property,
                                                      void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    const CFunctionLibraryRec* row = mFunctionList.GetRecord(item);
    if (browser != mFunctionList.GetControlRef() || data == nullptr || row == nullptr)
        return eventNotHandledErr;
    // Any column but the short-name one shows the full name; a new column needs its own case here
    // and in DoBrowserItemCompare.
    data->SetText(property == kShortNameColumn ? row->ShortName : row->Name);
    return 0;
}

// The repeating check that lets typed letters lapse, so that a later key starts a new search.
void CFunctionLibraryWindow::ExpireTypeSelect(TTimer<CFunctionLibraryWindow>&)
{
    CheckTypeSelectTimeout();
}

OSStatus CFunctionLibraryWindow::DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2,
                                                      uint32_t property, bool* result)
{
    const CFunctionLibraryRec* a = mFunctionList.GetRecord(item);
    const CFunctionLibraryRec* b = mFunctionList.GetRecord(item2);
    if (browser != mFunctionList.GetControlRef() || a == nullptr || b == nullptr || result == nullptr)
        return eventNotHandledErr;
    // BCFString orders ignoring case.
    *result = property == kShortNameColumn ? a->ShortName < b->ShortName : a->Name < b->Name;
    return 0;
}

OSStatus CFunctionLibraryWindow::DoBrowserAddDragItem(ControlRef browser, DragRef drag, void* itemReference,
                                                      uint32_t item, bool* result)
{
    // Without a drag or an item reference there is nothing to attach text to, so the base class
    // decides.
    if (browser != mFunctionList.GetControlRef() || drag == nullptr || itemReference == nullptr)
        return BWindowController::DoBrowserAddDragItem(browser, drag, itemReference, item, result);
    // The list hands over the drag it is building, so it may be written; a drag
    // carries one item, whichever rows it started from.
    BDragRef writer(const_cast<QMimeData*>(drag));
    // The dragged text is the syntax line of the selection, with the same short-name choice as the
    // label shows.
    writer.AddTextFlavors(writer.GetItemReference(1), MakeSyntax());
    if (result != nullptr)
        *result = true;
    return 0;
}

bool CFunctionLibraryWindow::CanCopySyntax() const
{
    return mFunctionList.GetSelectedCount() == 1;
}

// Reads the row from the list at each call and keeps no copy, so the text follows the selection;
// with no row it is empty.
BCFString CFunctionLibraryWindow::MakeSyntax() const
{
    const CFunctionLibraryRec* row = mFunctionList.GetRecord(mFunctionList.GetSelectionAnchorFirst());
    return row != nullptr ? row->GetSyntaxLine(mUseShortNames) : BCFString();
}

void CFunctionLibraryWindow::CopySyntax()
{
    PutScrapText(MakeSyntax());
}

std::span<const OSType> GetFunctionLibraryWindowCommands()
{
    // The Copy button's and the Edit menu's Copy, both copying the syntax line.
    static constexpr std::array codes = {kCopySyntaxCommand, vexil::kCommandCopy};
    return codes;
}

OSStatus CFunctionLibraryWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != kCopySyntaxCommand && command.commandID != vexil::kCommandCopy)
        return BWindowController::ProcessCommand(event, command);
    // With no single row selected nothing is copied and the clipboard keeps its content, but the
    // command still counts as handled.
    if (CanCopySyntax())
        CopySyntax();
    return 0;
}

OSStatus CFunctionLibraryWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != kCopySyntaxCommand && command.commandID != vexil::kCommandCopy)
        return BWindowController::UpdateCommandStatus(event, command);
    // The command may be asked about without a menu, in which case there is no item to enable.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, CanCopySyntax());
    return 0;
}

OSStatus CFunctionLibraryWindow::DoTextInput(BCarbonEvent, UniChar character, uint8_t characterCode,
                                             uint32_t modifiers, bool)
{
    // Keys with Command are ignored by the type-select itself.
    DoTypeSelectKey(character, characterCode, modifiers);
    // The key is reported as not handled even after the type-select took it, so the event can go
    // on to other handlers.
    return eventNotHandledErr;
}

void CFunctionLibraryWindow::DoTypeSelect()
{
    const std::vector<DataBrowserItemID> rows = mFunctionList.GetItems();
    if (GetTypeSelectText().GetLength() == 0 || rows.empty())
        return;
    BCFStringMut typed(GetTypeSelectText());
    typed.Uppercase();
    // Searches the column the list is sorted by, taking the full name for anything but the
    // short-name column, as the comparison does.
    const bool byShortName = mFunctionList.GetSortProperty() == kShortNameColumn;
    const bool decreasing = mFunctionList.GetSortOrder() == kDataBrowserOrderDecreasing;
    // Rows are visited in the ascending order of the sort column; with no row at or
    // after the text, the last of that order is the target.
    DataBrowserItemID target = decreasing ? rows.front() : rows.back();
    // With ABS, MAX, MIN and SUM listed, typing "MB" passes ABS and MAX and stops at MIN; typing
    // "Z" finds nothing and keeps SUM. In decreasing order the index runs from the back, so the
    // visit is the same.
    for (size_t i = 0; i < rows.size(); ++i) {
        const DataBrowserItemID id = decreasing ? rows[rows.size() - 1 - i] : rows[i];
        const CFunctionLibraryRec* row = mFunctionList.GetRecord(id);
        if (row != nullptr && (byShortName ? row->ShortName : row->Name) >= typed) {
            target = id;
            break;
        }
    }
    mFunctionList.SelectItem(target, true);
}

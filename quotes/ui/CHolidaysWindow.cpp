/*
 * Shows holiday files beside the holidays they hold and lets the user edit, drag and reselect
 * those holidays. The shared base class handles the files, the undo stack and most commands; the
 * code here supplies the columns, the cell texts, the sort order and the edits of a holiday. A
 * cell edit starts in StartItemEdit, which limits the typing, and ends in CommitItemEdit, which
 * turns a real change into an undoable edit. A movable splitter divides the lists, and
 * MoveSplitter keeps both lists, the toolbar and the minimum width in step with it.
 */
#include "quotes/ui/CHolidaysWindow.h"

#include "quotes/ui/HolidaysWindowCommandTable.h"
#include "app/ui/FormWindows.h"
#include "foundation/BDateLimits.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BUPrefs.h"
#include "ui/BHIView.h"
#include "ui/BNibRegistry.h"
#include "ui/BrowserEditCommands.h"
#include "ui/DateFieldCheck.h"
#include "ui/QtEventTarget.h"

#include "ui_Holidays.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <array>

namespace {

// The drag flavor of a single date: four bytes, the highest first, written by AddItemDragFlavors
// and read by DroppedText.
constexpr OSType kDateFlavor = FourCharCode("BDat");
constexpr OSType kSplitterEvent = FourCharCode("BSpl");
constexpr const char* kSplitterKey = "HolidaysSplitterLeftCoord";

// Prepares the line editor of the cell being edited; without an open editor it does nothing. The
// validator is made a child of the line editor, so Qt deletes it together with the editor.
void LimitEdit(const BBrowser& list, int maxLength, const BCFString& text, const char* allowed)
{
    QLineEdit* line = vexil::GetEditLine(list);
    if (!line)
        return;
    line->setMaxLength(maxLength);
    line->setText(QString::fromStdU16String(std::u16string(text.View())));
    if (allowed)
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), line));
}

// Shifts a view sideways by dx and widens it by dWidth; the top and the height stay.
void Offset(QWidget* view, int dx, int dWidth)
{
    view->setGeometry(view->x() + dx, view->y(), view->width() + dWidth, view->height());
}

} // namespace

std::span<const OSType> GetHolidaysWindowCommands()
{
    // The codes the editors' shared dispatch takes here, each while its enable check
    // allows it ('NewH' the window's new-item code), and the undo and redo of its stack.
    static constexpr std::array codes = {
        FourCharCode("NewF"), FourCharCode("Dupf"), FourCharCode("DupF"), FourCharCode("DelF"), FourCharCode("NewH"),
        FourCharCode("NewI"), FourCharCode("DelI"), FourCharCode("clea"), FourCharCode("copy"), FourCharCode("cut "),
        FourCharCode("past"), FourCharCode("undo"), FourCharCode("redo")};
    return codes;
}

void CHolidaysWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Holidays"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Holidays"), vexil::MakeFormWindow<Ui::Holidays>);
        file.menus.emplace_back(BCFString(kFilesContextMenu), [] { return MakeFilesContextMenu(); });
        file.menus.emplace_back(BCFString("Holidays CM"),
                                [] { return MakeItemsContextMenu("New Holiday", FourCharCode("NewH")); });
        return file;
    });
}

CHolidaysWindow* CHolidaysWindow::ShowHolidaysWindow()
{
    return ShowOrCreate<CHolidaysWindow>(kHolidaysWindowKind);
}

CHolidaysWindow::CHolidaysWindow()
    : TFileDBEditorWindow(vexil::HolidayEditorKind::Table(), "HolidaysWindow", "HolidaysDB", kHolidayFilesList,
                          kHolidaysList)
{
    // The window is opened before it listens, so a message finds its lists already made.
    Open();
    ListenTo(CHolidaysDB::GetHolidaysDB(), vexil::kHolidaysChangedMessage);
    BDatePrefs::Get().AddListener(this);
}

CHolidaysWindow::~CHolidaysWindow() = default;

void CHolidaysWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Vertical value first: at least 273 high, and between 462 and 800 wide.
    minimum = Point{273, 462};
    maximum = Point{16000, 800};
}

void CHolidaysWindow::AddItemColumns()
{
    AddTextColumn(mItemList, kFileDBColumnA, 90, "Date");
    AddTextColumn(mItemList, kFileDBColumnB, 180, "Name");
}

void CHolidaysWindow::SetWidgets()
{
    TFileDBEditorWindow::SetWidgets();
    mItemList.SetAllColumnsEditable(true);
    AttachToolbar({{"calendar", vexil::kNewLabel, FourCharCode("NewF")},
                   {"calendar_duplicate", vexil::kDuplicateLabel, FourCharCode("Dupf")},
                   {"delete_italic_x", vexil::kDeleteLabel, FourCharCode("DelF")}},
                  {{"calendar_date25", vexil::kNewLabel, FourCharCode("NewH")},
                   {"delete_italic_x", vexil::kDeleteLabel, FourCharCode("DelI")}},
                  false);
    AttachIconAndCaption("calendar");

    // The splitter lives in a strip across the window behind the lists, so it shows
    // in the gap between them and its limits count from the window's left edge.
    mSplitterParent = BHIView::FindByID(GetWindowRef(), kHolidaysSplitterParent).GetViewRef();
    QWidget* files = GetFileList().GetControlRef();
    mSplitterParent->setGeometry(0, files->y(), GetWindowRef()->width(), files->height());
    mSplitterParent->lower();
    // Qt's right() is the last pixel inside, hence the + 1: a file list at x 20 with width 180 has
    // right() 199, and the splitter starts at 200. The strip starts at the window's left edge, so
    // both count x alike.
    const HIRect frame{{float(files->geometry().right() + 1), 0}, {6, float(files->height())}};
    mSplitter.CreateAtFrame(frame, mSplitterParent, vexil::GetWindowEventTarget(GetWindowRef()), 0, false, true, true);
    BHIView(mSplitter.GetView())
        .SetLayout(kLayoutBindNone, kLayoutBindNone, kLayoutBindMin, kLayoutBindMax, nullptr, nullptr, nullptr, nullptr);
    mSplitter.SetPositions(true, kSplitterMinimumX, kSplitterMaximumX, kSplitterRightMargin, kSplitterEvent);
    // Asks for the splitter's event kind, which DoWindowFrameworkEvent then handles.
    AddWindowFrameworkKind(kSplitterEvent);
    int32_t stored = 0;
    const int32_t x = int32_t(mSplitter.GetFrame().origin.x);
    if (BUPrefs::LoadLong(BCFString(kSplitterKey), stored))
    {
        // The splitter is moved first, since MoveSplitter reads its new place for the minimum
        // width. With the splitter at 200 and 240 stored, both calls get a distance of 40.
        mSplitter.MoveByH(int16_t(stored - x));
        MoveSplitter(stored - x);
    }
    else
        MoveSplitter(0);
    // Reached on both paths; the call with distance 0 above moves nothing but still sets the
    // minimum width and fits the columns.
    UpdateToolbarButtons();
}

bool CHolidaysWindow::AdjustCursor(Point point, uint32_t, ControlRef, ControlPartCode)
{
    QWidget* view = mSplitter.GetView();
    // The point is in window coordinates and is mapped into the splitter's own before the test.
    if (view == nullptr || !view->rect().contains(view->mapFrom(GetWindowRef(), QPoint(point.h, point.v))))
        return false;
    GetWindowRef()->setCursor(Qt::SplitHCursor);
    return true;
}

// Brings everything else in line after the splitter has already moved by distance, negative to the
// left. With 40, a file list 180 wide becomes 220 wide, and an item list at x 206 with width 300
// goes to x 246 with width 260, so its right edge stays at 506.
void CHolidaysWindow::MoveSplitter(int32_t distance)
{
    // The window may not become narrower than the splitter's place plus the margin kept to its
    // right.
    SetMinimumWidth(int16_t(mSplitter.GetFrame().origin.x + kSplitterRightMargin));
    Offset(GetFileList().GetControlRef(), 0, distance);
    Offset(mItemList.GetControlRef(), distance, -distance);
    GetFileList().FitColumnsToWidth();
    mItemList.FitColumnsToWidth();
    GetToolbar().MoveItemGroup(distance);
}

OSStatus CHolidaysWindow::DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind == kSplitterEvent)
    {
        // The distance travels as an unsigned number and the cast gives its sign back: 4294967291
        // is a move of 5 to the left.
        MoveSplitter(int32_t(event.GetUInt32Param(FourCharCode("Delt"))));
        return 0;
    }
    return TFileDBEditorWindow::DoWindowFrameworkEvent(event, kind);
}

void CHolidaysWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                      const Rect& newBounds)
{
    mItemList.FitColumnsToWidth();
    // The strip keeps the window's width, so the room kept right of the splitter
    // counts from the window's right edge.
    if (mSplitterParent != nullptr)
        mSplitterParent->resize(GetWindowRef()->width(), mSplitterParent->height());
    TFileDBEditorWindow::DoWindowResized(event, window, oldBounds, newBounds);
}

OSStatus CHolidaysWindow::DoWindowClosed(BCarbonEvent event)
{
    // The position is read while the splitter still exists, before the base class handles the
    // closing. SetWidgets reads the same key at the next opening.
    BUPrefs::SaveLong(BCFString(kSplitterKey), int32_t(mSplitter.GetFrame().origin.x));
    // Pairs with the AddListener of the constructor, so date preference changes no longer reach a
    // closed window.
    BDatePrefs::Get().RemoveListener(this);
    return TFileDBEditorWindow::DoWindowClosed(event);
}

void CHolidaysWindow::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    // A new date preference changes only how dates are written, so the rows are refreshed and the
    // message does not go on to the base class.
    if (message == BDatePrefs::kChangedMessage)
        mItemList.UpdateItems(0, nullptr);
    else
        TFileDBEditorWindow::ReceiveMessage(message, size, parameter);
}

void CHolidaysWindow::ItemCellText(DataBrowserItemID item, DataBrowserPropertyID column, BCFStringMut& text)
{
    // A row without a record leaves text as it was given.
    if (const CHoliday* holiday = mItemList.GetRecord(item))
        text = column == kFileDBColumnA ? holiday->date.Format() : holiday->name;
}

bool CHolidaysWindow::ItemLess(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID column)
{
    const CHoliday* x = mItemList.GetRecord(a);
    const CHoliday* y = mItemList.GetRecord(b);
    // A missing record is less than nothing in either order, so the two rows count as equal.
    if (!x || !y)
        return false;
    // Every column other than the name sorts by date.
    return column == kFileDBColumnB ? x->name.IsLessThan(y->name, false, false) : x->date < y->date;
}

void CHolidaysWindow::StartItemEdit(DataBrowserItemID item, DataBrowserPropertyID column)
{
    const CHoliday* holiday = mItemList.GetRecord(item);
    if (!holiday)
        return;
    // Ten characters hold a full date such as 12/31/2024, and the pattern lets through only
    // digits, slashes and hyphens. A name is limited in length alone.
    if (column == kFileDBColumnA)
        LimitEdit(mItemList, 10, holiday->date.Format(), "[0-9/-]*");
    else
        LimitEdit(mItemList, vexil::kMaxHolidayNameLength, holiday->name, nullptr);
}

void CHolidaysWindow::CommitItemEdit(DataBrowserItemID item, DataBrowserPropertyID column, const BCFString& text)
{
    const CHoliday* found = mItemList.GetRecord(item);
    if (!found)
        return;
    // Copied because found points into the list's records, which the edit may change.
    const CHoliday old = *found;
    if (column == kFileDBColumnA)
    {
        // A text that is no date changes nothing, and one past the last date kept is
        // named in the date alert: the holiday keeps its date.
        bool pastLast = false;
        const BDate date = vexil::ParseTypedDate(text, pastLast);
        if (pastLast)
            vexil::AlertUnkeptDate(BCFString("Date"), text);
        if (date.IsNull())
            return;
        // Typing the same date again makes no edit and so no empty undo step; the name branch
        // below does likewise.
        if (date != old.date)
            AddEdit(old, CHoliday(date, old.name), false);
    }
    else if (!old.name.IsEqual(text, true))
        // The edited holiday keeps its own date: replacing it is the edit itself.
        AddEdit(old, CHoliday(old.date, text), true);
}

// Only the dates of the selected holidays are stored, so a holiday renamed in the meantime can
// still be found again.
void CHolidaysWindow::SaveItemSelection(const BCFString& key)
{
    BVector<BCFString> dates(1);
    for (const CHoliday& holiday : GetSelectedItems())
        dates.push_back(vexil::FormatHolidaySelectionDate(holiday.date));
    BUPrefs::SaveStringArray(key, dates);
}

void CHolidaysWindow::LoadItemSelection(const BCFString& key)
{
    BVector<BCFString> dates(1);
    // With nothing stored, the current selection stays as it is.
    if (!BUPrefs::LoadStringArray(key, dates))
        return;
    BVector<CHoliday> holidays(1);
    for (const BCFString& text : dates)
        holidays.push_back(CHoliday(vexil::ParseHolidaySelectionDate(text), BCFString()));
    mItemList.SetSelectionFromItemsVector(holidays, false);
}

void CHolidaysWindow::AddItemDragFlavors(BDragRef& drag)
{
    TFileDBEditorWindow::AddItemDragFlavors(drag);
    const BVector<CHoliday> selected = GetSelectedItems();
    // The flavor is added once per drag and carries a single date, so of several selected holidays
    // only the first is given.
    if (selected.empty() || drag.FindFlavor(kDateFlavor, 1))
        return;
    const uint32_t seconds = selected[0].date.GetSeconds();
    // Shifting the bytes out fixes their order whatever the machine's own: 0x01020304 becomes 1,
    // 2, 3, 4.
    const uint8_t bytes[4] = {uint8_t(seconds >> 24), uint8_t(seconds >> 16), uint8_t(seconds >> 8), uint8_t(seconds)};
    drag.AddFlavor(1, kDateFlavor, bytes, 4);
}

BCFString CHolidaysWindow::DroppedText(const BDragRef& drag, DragItemRef item)
{
    uint8_t bytes[4] = {};
    Size size = 4;
    // Only a flavor of exactly four bytes is taken as a date; anything else falls through to the
    // item's plain text.
    if (drag.GetFlavorData(item, kDateFlavor, bytes, &size) == 0 && size == 4)
    {
        const BDate date((uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
                         bytes[3]);
        // A null date gives empty text and not the text of a holiday without a date.
        if (date.IsNull())
            return BCFString();
        // The bare date is written out as the text of an untitled holiday, so the caller gets text
        // whichever flavor was dropped.
        return CHoliday(date, GetCommonString(vexil::kUntitledString)).GetText();
    }
    return drag.GetItemText(item);
}

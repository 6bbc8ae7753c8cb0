/*
 * Drives a multi-column list whose rows, columns and sort live in the view's BrowserModel, while
 * the wrapper keeps its own settings in control properties. Methods that need the view look it up
 * behind mControl and answer a neutral value or kParamErr when there is none. What the list cannot
 * know itself, such as cell contents, the order of two rows or custom drawing, is asked of the
 * owning window: NewBrowserEvent builds the event, SendToOwner delivers it, and the window answers
 * through pointers carried in it. SetUpBrowser comes first, since it sets the callbacks flag
 * without which no event leaves and no sort runs.
 */
#include "ui/BBrowser.h"

#include "foundation/CharacterFilters.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "ui/BrowserGeometry.h"
#include "ui/BrowserModel.h"
#include "ui/BrowserOrder.h"
#include "ui/BrowserPopupCell.h"
#include "ui/BrowserView.h"
#include "ui/PaletteShades.h"
#include "ui/QtEventTarget.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

using vexil::BrowserModel;
using vexil::BrowserView;

namespace {

using vexil::kParamErr;

// The list's order of two rows by column; a comparison that fails is reported and
// answers "not less", so a sort never stops half way.
std::function<bool(DataBrowserItemID, DataBrowserItemID)> SortOrder(BBrowser& list, DataBrowserPropertyID column,
                                                                    bool descending)
{
    // The list is held by reference, so the comparison may only be used while the wrapper lives;
    // both users here finish with it inside the call.
    return [&list, column, descending](DataBrowserItemID a, DataBrowserItemID b) {
        try {
            // Descending swaps the two items instead of negating the answer. Equal items then
            // still compare false both ways, which a sort needs; a negated answer would claim that
            // each comes before the other.
            return descending ? list.ItemCompareImp(b, a, column) : list.ItemCompareImp(a, b, column);
        } catch (...) {
            ReportCaughtException();
            return false;
        }
    };
}

using vexil::ViewOf;

// Every shown row, those under open containers included.
int32_t ShownRows(const BBrowser& list) { return list.GetItemCount(kDataBrowserItemAnyState, 0, true); }

} // namespace

BBrowser::~BBrowser() = default;

// The base looks up whatever wrapper is set on the control; the cast turns a wrapper of another
// class into nullptr.
BBrowser* BBrowser::FromControl(ControlRef control)
{
    return dynamic_cast<BBrowser*>(BTextFilteringControl::FromControl(control));
}

// The drag source is static in the view class, so one value serves all lists, and a list compares
// it with its own control to recognise a drag of its own.
ControlRef BBrowser::GetDragSource() { return BrowserView::sDragSource.data(); }

QPainter* BBrowser::GetCurrentDrawContext() { return BrowserView::sDrawContext; }

int32_t BBrowser::GetTextLength() const { return IsEditing() ? CopyEditText().GetLength() : 0; }

// Follows Qt's enabled state, which is also false while a parent widget is disabled; Activate
// alone does not make this true inside a disabled parent.
bool BBrowser::IsActive() const { return mControl != nullptr && mControl->isEnabled(); }
void BBrowser::Activate() { if (mControl != nullptr) mControl->setEnabled(true); }
void BBrowser::Deactivate() { if (mControl != nullptr) mControl->setEnabled(false); }

// ---- Set-up

void BBrowser::SetUpBrowser(KeyFilterProcPtr filter, int32_t maximum, bool keepWidths, int32_t clickPolicy)
{
    if (ViewOf(mControl) == nullptr)
        return;
    // Set before the rest of the set-up, because SendToOwner and SortContainer do nothing while it
    // is false.
    ViewOf(mControl)->Model().callbacks = true;
    BTextFilteringControl::SetUp(filter, maximum, false, true);
    if (!keepWidths)
        FitColumnsToWidth();
    SetBClPProperty(clickPolicy);
    SetBoolProperty(FourCharCode("NToA"), true);
    // Both kinds of drop start refused; a window that wants drops must turn them on after this
    // call, and calling set-up again would refuse them once more.
    SetDeSDFlag(false);
    SetDrSfFlag(false);
    ClearEditFieldProperties();
    // Every list routes clicks in its custom cells to the window, so any window's
    // cell tracking (a pop-up cell, say) works without further set-up.
    vexil::AttachCellTracking(*this);
}

void BBrowser::SetUpUnfiltered(int32_t maximum, bool keepWidths, int32_t clickPolicy)
{
    SetUpBrowser(&FilterAnyChar, maximum, keepWidths, clickPolicy);
}

void BBrowser::ClearCallbacks()
{
    // The model and its rows stay as they are. Only the asking stops: events answer
    // eventNotHandledErr and sorts return without moving a row.
    if (BrowserView* view = ViewOf(mControl))
        view->Model().callbacks = false;
}

void BBrowser::SetBClPProperty(int32_t policy) { SetLongProperty(FourCharCode("BClP"), policy); }
void BBrowser::SetDeSDFlag(bool acceptDrops) { SetBoolProperty(FourCharCode("DeSD"), acceptDrops); }
void BBrowser::SetDrSfFlag(bool acceptSelfDrops) { SetBoolProperty(FourCharCode("DrSf"), acceptSelfDrops); }

void BBrowser::FitToParent()
{
    if (mControl == nullptr)
        return;
    const QRect r = mControl->geometry();
    // The frame ends up 3 pixels in at the left, top and right but 2 at the bottom: 200 by 100 at
    // (0, 0) becomes 194 by 95 at (3, 3). Each call insets again, so call it once per placement.
    mControl->setGeometry(r.left() + 3, r.top() + 3, r.width() - 6, r.height() - 5);
}

// ---- Items

OSStatus BBrowser::GetItemState(DataBrowserItemID item, DataBrowserItemState& state) const
{
    BrowserView* view = ViewOf(mControl);
    // An unknown item has no row, so it is refused here and state is left as the caller had it.
    if (view == nullptr || view->Model().RowOf(item) < 0)
        return kParamErr;
    // The two bits are independent: a selected open container answers 1 | 2 = 3.
    state = (IsItemSelected(item) ? kDataBrowserItemIsSelected : kDataBrowserItemNoState) |
            (view->Model().IsOpen(item) ? kDataBrowserContainerIsOpen : kDataBrowserItemNoState);
    return noErr;
}

int32_t BBrowser::GetItemCount(DataBrowserItemState state, DataBrowserItemID container, bool recurse) const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return 0;
    const BrowserModel& model = view->Model();
    // Any state other than selected counts as any state. The whole list is the common question, so
    // it takes the model's own count instead of building a vector of ids just to measure it.
    if (state != kDataBrowserItemIsSelected)
        return container == kDataBrowserNoItem && recurse ? model.ItemCount()
                                                          : int32_t(model.ItemsUnder(container, recurse).size());
    return int32_t(GetItems(state, container, recurse).size());
}

DataBrowserItemID BBrowser::GetItemID(int32_t row) const
{
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? kDataBrowserNoItem : view->Model().ItemAt(row);
}

int32_t BBrowser::GetItemRow(DataBrowserItemID item) const
{
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? -1 : view->Model().RowOf(item);
}

OSStatus BBrowser::SetItemRow(DataBrowserItemID item, int32_t row)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    // With a sort column set the order belongs to the sort, so the request is dropped but still
    // reported as a success.
    if (view->Model().sortProperty != 0)
        return noErr;
    return view->Model().Move(item, row) ? noErr : kParamErr;
}

std::vector<DataBrowserItemID> BBrowser::GetItems(DataBrowserItemState state, DataBrowserItemID container,
                                                  bool recurse) const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return {};
    std::vector<DataBrowserItemID> ids = view->Model().ItemsUnder(container, recurse);
    if (state == kDataBrowserItemIsSelected) {
        const std::vector<DataBrowserItemID> selected = view->SelectedItems();
        // The binary search depends on SelectedItems being in ascending id order, not in row
        // order. The filter itself keeps the row order of ids.
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [&](DataBrowserItemID id) {
                                     return !std::binary_search(selected.begin(), selected.end(), id);
                                 }),
                  ids.end());
    }
    return ids;
}

void BBrowser::GetItemsVectorOfIDs(BVector<uint32_t>& ids, DataBrowserItemState state,
                                   DataBrowserItemID container, bool recurse) const
{
    ids.items = GetItems(state, container, recurse);
}

OSStatus BBrowser::AddItems(int32_t count, const DataBrowserItemID* ids, DataBrowserPropertyID, DataBrowserItemID container)
{
    BrowserView* view = ViewOf(mControl);
    BrowserModel* model = view == nullptr ? nullptr : &view->Model();
    // The top level is accepted always; any other target must be a container the model already
    // knows.
    if (model == nullptr || (container != kDataBrowserNoItem && !model->IsContainer(container)))
        return kParamErr;
    if (container != kDataBrowserNoItem && !model->IsOpen(container))
        return noErr;
    std::function<bool(DataBrowserItemID)> isContainer;
    // Only a list with a disclosure column asks the window whether each newcomer is a container;
    // for a flat list the function stays empty and no question is sent.
    if (model->disclosureColumn != 0)
        isContainer = [this](DataBrowserItemID item) { return AskIsContainer(item); };
    // The model answers how many items it really took, which can be fewer than count; everything
    // below works with that number.
    const int32_t added = model->Add(ids, count, container, isContainer);
    if (added > 0) {
        // The new items are the container's last children until the sort places them.
        // Copied, as a window answering a notification may change the list.
        const std::vector<DataBrowserItemID>& children = model->ChildrenOf(container);
        // With 5 children of which 2 are new, this takes the fourth and fifth.
        const std::vector<DataBrowserItemID> fresh(children.end() - added, children.end());
        for (const DataBrowserItemID item : fresh)
            ItemNotification(item, kDataBrowserItemAdded);
        // A list that asks for it stays in order between additions, so newcomers are
        // placed by binary search rather than by sorting thousands of rows again.
        if (GetBoolProperty(kBrowserPlaceAddedInOrder) && model->sortProperty != 0 && model->callbacks) {
            // Read before the window hears of the sort, so a handler that changes the sort
            // settings does not switch column or direction halfway through this placing.
            const DataBrowserPropertyID column = model->sortProperty;
            const bool descending = model->sortOrder == kDataBrowserOrderDecreasing;
            ItemNotification(container, kDataBrowserContainerSorting);
            model->PlaceLastChildren(SortOrder(*this, column, descending), container, added);
            ItemNotification(container, kDataBrowserContainerSorted);
        } else {
            // Also the way for a list without a sort column: SortContainer then only brings the
            // header's indicator up to date and leaves the newcomers last.
            SortContainer(container, false);
        }
    }
    return noErr;
}

OSStatus BBrowser::RemoveItems(int32_t count, const DataBrowserItemID* ids, DataBrowserPropertyID,
                               DataBrowserItemID container)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || (container != kDataBrowserNoItem && !view->Model().Contains(container)))
        return kParamErr;
    BrowserModel& model = view->Model();
    std::vector<DataBrowserItemID> chosen;
    // A null ids means all direct children. They are copied, since the model's own list changes as
    // soon as items are removed.
    if (ids == nullptr)
        chosen = model.ChildrenOf(container);
    for (int32_t i = 0; ids != nullptr && i < count; ++i)
        if (model.Contains(ids[i]) && (container == kDataBrowserNoItem || model.ParentOf(ids[i]) == container))
            chosen.push_back(ids[i]);
    // Each item that goes is announced, the children of a removed container with it.
    std::vector<DataBrowserItemID> gone;
    // The list of departures is gathered before the removal, because afterwards the model can no
    // longer tell what lay under a container.
    for (const DataBrowserItemID item : chosen) {
        gone.push_back(item);
        if (model.IsContainer(item)) {
            const std::vector<DataBrowserItemID> under = model.ItemsUnder(item, true);
            gone.insert(gone.end(), under.begin(), under.end());
        }
    }
    if (ids == nullptr && container == kDataBrowserNoItem)
        model.Remove(nullptr, 0);
    else
        model.Remove(chosen.data(), int32_t(chosen.size()));
    // Sent after the removal, so a window that looks at the list while handling one finds the
    // items already gone.
    for (const DataBrowserItemID item : gone)
        ItemNotification(item, kDataBrowserItemRemoved);
    return noErr;
}

OSStatus BBrowser::RemoveSelectedItems()
{
    const std::vector<DataBrowserItemID> selected = GetSelectedItems();
    // This check matters: an empty vector may hand out a null data pointer, and RemoveItems takes
    // null ids as an order to remove everything.
    if (selected.empty())
        return noErr;
    return RemoveItems(int32_t(selected.size()), selected.data());
}

OSStatus BBrowser::UpdateItems(int32_t count, const DataBrowserItemID* ids)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    view->Model().Refresh(ids, count);
    return noErr;
}

// ---- Selection

bool BBrowser::IsItemSelected(DataBrowserItemID item) const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return false;
    const QModelIndex index = view->Model().IndexOf(item);
    // A row number in Qt counts within its parent, so the parent index has to go along or a child
    // row would be looked up at the top level.
    return index.isValid() && view->selectionModel()->isRowSelected(index.row(), index.parent());
}

bool BBrowser::IsRowSelectedAt(int16_t v) const
{
    // The height is a divisor below, so a list without one answers false here.
    const int32_t rowHeight = GetRowHeight();
    if (rowHeight <= 0)
        return false;
    // Narrows the search to rows near the visible part instead of walking the whole list. Scrolled
    // to 45 with rows of 20 in a list 100 high, it tries rows 2 to 2 + 5 + 3 = 10; the extra 3
    // cover rows cut off at the edges and the header's share.
    const int32_t first = int32_t(GetScrollTop()) / rowHeight;
    const int32_t last = first + GetHeight() / rowHeight + 3;
    for (int32_t row = first; row <= last && row < ShownRows(*this); ++row) {
        Rect cell{};
        if (GetItemPartBounds(GetItemID(row), 0, cell) != noErr)
            continue;
        // Both ends count, so a position on an edge that two rows share goes to the upper one,
        // which is tried first.
        if (v >= cell.top && v <= cell.bottom)
            return IsItemSelected(GetItemID(row));
    }
    return false;
}

int32_t BBrowser::GetSelectedCount() const
{
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? 0 : int32_t(view->SelectedItems().size());
}

std::vector<DataBrowserItemID> BBrowser::GetSelectedItems() const
{
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? std::vector<DataBrowserItemID>() : view->SelectedItems();
}

void BBrowser::GetSelectedItemIDs(BVector<uint32_t>& ids) const { ids.items = GetSelectedItems(); }

void BBrowser::GetSelectedRows(BVector<uint32_t>& rows) const
{
    rows.items.clear();
    for (DataBrowserItemID item : GetSelectedItems())
        rows.Insert(uint32_t(GetItemRow(item)));
}

void BBrowser::GetGUISortedSelectedItemIDs(BVector<uint32_t>& ids) const
{
    std::vector<int32_t> rows;
    // Goes by way of row numbers to get the order on screen: item 7 in row 3 and item 9 in row 0
    // come out as 9, 7.
    for (DataBrowserItemID item : GetSelectedItems())
        rows.push_back(GetItemRow(item));
    std::sort(rows.begin(), rows.end());
    ids.items.clear();
    for (int32_t row : rows)
        ids.items.push_back(GetItemID(row));
}

OSStatus BBrowser::SelectItem(DataBrowserItemID item, bool reveal)
{
    // Item 0 is passed as a count of 0, which clears the selection; the address of the parameter
    // is then never a real id.
    return SetSelectedItems(item == kDataBrowserNoItem ? 0 : 1, &item, reveal);
}

OSStatus BBrowser::SetSelectedItems(int32_t count, const DataBrowserItemID* ids, bool reveal)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    // Replaces the selection rather than adding to it, so callers that extend or shrink it pass
    // the complete new set.
    view->SelectItems(ids, count);
    if (reveal)
        RevealSelection(true);
    return noErr;
}

OSStatus BBrowser::SelectAll(bool reveal)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    const std::vector<DataBrowserItemID>& items = view->Model().Items();
    return SetSelectedItems(int32_t(items.size()), items.data(), reveal);
}

bool BBrowser::SelectAdjacent(bool down, bool wrap, bool reveal)
{
    // Starts from the topmost selected item in both directions, so a selection of several rows
    // shrinks to the neighbour of its top row. A missing selection is passed on as row -1.
    const DataBrowserItemID anchor = GetSelectionAnchorFirst();
    const std::optional<int32_t> row =
        vexil::AdjacentRow(anchor == 0 ? -1 : GetItemRow(anchor), ShownRows(*this), down, wrap);
    if (!row)
        return false;
    SelectItem(GetItemID(*row), reveal);
    return true;
}

OSStatus BBrowser::DeselectItems(int32_t count, const DataBrowserItemID* ids)
{
    std::vector<DataBrowserItemID> keep = GetSelectedItems();
    // Works on a copy of the selection and then sets what is left, without scrolling. Ids that are
    // not selected change nothing, and null ids leave the selection as it was.
    for (int32_t i = 0; ids != nullptr && i < count; ++i)
        keep.erase(std::remove(keep.begin(), keep.end(), ids[i]), keep.end());
    return SetSelectedItems(int32_t(keep.size()), keep.data(), false);
}

DataBrowserItemID BBrowser::GetSelectionAnchorFirst() const
{
    BrowserView* view = ViewOf(mControl);
    // The span holds the topmost and the lowest selected row; this takes the first,
    // GetSelectionAnchor the second.
    return view == nullptr ? 0 : view->Model().ItemAt(view->SelectedRowSpan().first);
}

DataBrowserItemID BBrowser::GetSelectionAnchor() const
{
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? 0 : view->Model().ItemAt(view->SelectedRowSpan().second);
}

OSStatus BBrowser::MoveSelectionAnchor(bool down, bool extend)
{
    // Moves outward from the edge that faces the direction: with rows 3 to 5 selected, down starts
    // from 5 and up from 3. SelectAdjacent, by contrast, always starts from the top.
    const DataBrowserItemID anchor = down ? GetSelectionAnchor() : GetSelectionAnchorFirst();
    const std::optional<int32_t> row =
        vexil::AdjacentRow(anchor == 0 ? -1 : GetItemRow(anchor), ShownRows(*this), down, false);
    if (!row)
        return noErr;
    const DataBrowserItemID next = GetItemID(*row);
    if (!extend)
        return SelectItem(next, true);
    std::vector<DataBrowserItemID> ids = GetSelectedItems();
    // Extending keeps the old items and adds the neighbour, so rows 3 to 5 going down become 3 to
    // 6. This way does not reveal the new row, while the plain move does.
    ids.push_back(next);
    return SetSelectedItems(int32_t(ids.size()), ids.data(), false);
}

DataBrowserSelectionFlags BBrowser::GetSelectionFlags() const
{
    BrowserView* view = ViewOf(mControl);
    return view != nullptr && view->selectionMode() == QAbstractItemView::SingleSelection ? kDataBrowserSelectOnlyOne : 0;
}

OSStatus BBrowser::SetSelectionFlags(DataBrowserSelectionFlags flags)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    // Only the select-one bit has an effect; the others are not stored, so GetSelectionFlags
    // cannot give them back.
    view->setSelectionMode((flags & kDataBrowserSelectOnlyOne) != 0 ? QAbstractItemView::SingleSelection
                                                                     : QAbstractItemView::ExtendedSelection);
    return noErr;
}

// ---- Sorting

DataBrowserSortOrder BBrowser::GetSortOrder() const
{
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? kDataBrowserOrderIncreasing : view->Model().sortOrder;
}

OSStatus BBrowser::SetSortOrder(bool ascending)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    // Stored before Resort, which reads the order from the model.
    view->Model().sortOrder = ascending ? kDataBrowserOrderIncreasing : kDataBrowserOrderDecreasing;
    Resort();
    return noErr;
}

DataBrowserPropertyID BBrowser::GetSortProperty() const
{
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? 0 : view->Model().sortProperty;
}

OSStatus BBrowser::SetSortProperty(DataBrowserPropertyID column)
{
    BrowserView* view = ViewOf(mControl);
    // Column 0 is valid and means no sorting: rows stay where they are and SetItemRow may move
    // them again. Any other id must be an existing column.
    if (view == nullptr || (column != 0 && view->Model().ColumnOf(column) < 0))
        return kParamErr;
    view->Model().sortProperty = column;
    Resort();
    return noErr;
}

void BBrowser::Resort() { SortContainer(kDataBrowserNoItem, true); }

OSStatus BBrowser::SortContainer(DataBrowserItemID container, bool sortChildren)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || (container != kDataBrowserNoItem && !view->Model().Contains(container)))
        return kParamErr;
    BrowserModel& model = view->Model();
    // The header's arrow is updated before the checks that can end the call, so it shows the
    // chosen column even when there are no callbacks to sort with.
    const int32_t section = model.ColumnOf(model.sortProperty);
    view->header()->setSortIndicatorShown(section >= 0);
    if (section >= 0)
        view->header()->setSortIndicator(section, model.sortOrder == kDataBrowserOrderDecreasing ? Qt::DescendingOrder
                                                                                              : Qt::AscendingOrder);
    // Without callbacks each comparison would answer false and the sort would have nothing to go
    // by, so the rows are left alone and no notification is sent.
    if (model.sortProperty == 0 || !model.callbacks)
        return noErr;
    // Copied before the first notification, so the whole run uses one column and one direction
    // whatever its handler changes.
    const DataBrowserPropertyID column = model.sortProperty;
    const bool descending = model.sortOrder == kDataBrowserOrderDecreasing;
    ItemNotification(container, kDataBrowserContainerSorting);
    model.Sort(SortOrder(*this, column, descending), &container, sortChildren);
    ItemNotification(container, kDataBrowserContainerSorted);
    return noErr;
}

// ---- Control properties

Point BBrowser::GetMouseDownPoint() const
{
    // The status of the read is not checked, so the point starts as (0, 0) rather than as stray
    // memory.
    Point p{};
    GetProperty(FourCharCode("MDPt"), sizeof(p), &p, nullptr);
    return p;
}

void BBrowser::SetMouseDownPoint(Point point) { SetProperty(FourCharCode("MDPt"), sizeof(point), &point); }

// Kept as a signed long property; the casts there and back preserve all 32 bits, the top one
// included.
uint32_t BBrowser::GetMouseDownModifiers() const { return uint32_t(GetLongProperty(FourCharCode("MDMd"))); }
void BBrowser::SetMouseDownModifiers(uint32_t modifiers) { SetLongProperty(FourCharCode("MDMd"), int32_t(modifiers)); }
bool BBrowser::GetDoubleClickFlag() const { return GetBoolProperty(FourCharCode("DbCl")); }
void BBrowser::SetDoubleClickFlag(bool set) { SetBoolProperty(FourCharCode("DbCl"), set); }
bool BBrowser::GetIgnoreEdit() const { return GetBoolProperty(FourCharCode("IgEd")); }
void BBrowser::SetIgnoreEdit(bool set) { SetBoolProperty(FourCharCode("IgEd"), set); }

void BBrowser::SetRowColor(const RGBColor& color)
{
    SetProperty(FourCharCode("RowC"), sizeof(color), &color);
    // Rows Qt draws itself take the stripe colour on odd rows, so the stripes run on
    // through the data rows into the empty area below them.
    if (BrowserView* view = ViewOf(mControl)) {
        RGBColor stripe;
        // Reads the colour back so that the rule that white means no stripes is kept in
        // GetRowColor alone.
        const bool striped = GetRowColor(stripe);
        if (striped) {
            QPalette palette = view->palette();
            // Qt paints alternate rows with AlternateBase, so the stripe goes into the view's own
            // palette. Components are 16 bits wide, which is why the colour is built with
            // fromRgba64.
            palette.setColor(QPalette::AlternateBase,
                             vexil::StripeColour(palette, QColor::fromRgba64(stripe.red, stripe.green, stripe.blue)));
            view->setPalette(palette);
        }
        view->setAlternatingRowColors(striped);
    }
    if (mControl != nullptr)
        mControl->update();
}

bool BBrowser::GetRowColor(RGBColor& color) const
{
    RGBColor stored{0xFFFF, 0xFFFF, 0xFFFF};
    if (GetProperty(FourCharCode("RowC"), sizeof(stored), &stored, nullptr) != noErr)
        return false;
    // White is still copied out although the answer is false; without a stored colour the caller's
    // value is untouched. Callers should go by the result, not by the colour.
    color = stored;
    return !(stored.red == 0xFFFF && stored.green == 0xFFFF && stored.blue == 0xFFFF);
}

// ---- Cell requests and events

BCarbonEvent BBrowser::NewBrowserEvent(uint32_t kind) const
{
    BCarbonEvent event(kEventClassCRVN, kind);
    event.SetControlRefParam(kEventParamDirectObject, mControl);
    event.SetTargetParam(kEventParamPostTarget, vexil::GetWindowEventTarget(GetOwnerWindow()));
    return event;
}

OSStatus BBrowser::SendToOwner(BCarbonEvent& event) const
{
    BrowserView* view = ViewOf(mControl);
    WindowRef window = GetOwnerWindow();
    // Nothing is sent in these cases, so whatever answer the caller preset in its own variable
    // stands. That is how an unanswered comparison becomes false and an unanswered click a content
    // hit.
    if (view == nullptr || !view->Model().callbacks || window == nullptr)
        return eventNotHandledErr;
    return event.SendToWindow(window);
}

OSStatus BBrowser::SendBrowserEvent(uint32_t kind, DataBrowserItemID item, DataBrowserPropertyID column, void* data)
{
    BCarbonEvent event = NewBrowserEvent(kind);
    event.SetUInt32Param(FourCharCode("BrIt"), item);
    event.SetUInt32Param(FourCharCode("BrPr"), column);
    // The pointer travels as it is; the window reads or fills the caller's record while the event
    // is being handled, so the record must last until this returns.
    event.SetPtrParam(FourCharCode("BrDR"), data);
    return SendToOwner(event);
}

OSStatus BBrowser::GetItemData(DataBrowserItemID item, DataBrowserPropertyID column, DataBrowserItemDataRef data)
{
    // Predefined properties succeed without the window being asked. The container question,
    // property 4, would stop here too, so it has to go out through SendBrowserEvent.
    if (column <= kMaxDataBrowserPredefinedProperty)
        return noErr;
    return SendBrowserEvent(FourCharCode("BrLk"), item, column, data);
}

OSStatus BBrowser::SetItemData(DataBrowserItemID item, DataBrowserPropertyID column, DataBrowserItemDataRef data)
{
    if (column <= kMaxDataBrowserPredefinedProperty)
        return noErr;
    return SendBrowserEvent(FourCharCode("BrSt"), item, column, data);
}

bool BBrowser::ItemCompareImp(DataBrowserItemID item1, DataBrowserItemID item2, DataBrowserPropertyID column)
{
    // The window writes into this local through the event. Left unanswered, the two items compare
    // as equal; an exception from the window passes through here and is caught in SortOrder.
    bool result = false;
    BCarbonEvent event = NewBrowserEvent(FourCharCode("BrIC"));
    event.SetUInt32Param(FourCharCode("BrIt"), item1);
    event.SetUInt32Param(FourCharCode("BrI2"), item2);
    event.SetUInt32Param(FourCharCode("BrPr"), column);
    event.SetPtrParam(FourCharCode("BrRs"), &result);
    SendToOwner(event);
    return result;
}

void BBrowser::ItemNotification(DataBrowserItemID item, uint32_t notification)
{
    // Exceptions end here, so one failing handler does not break off the loops in AddItems and
    // RemoveItems or leave a sort without its closing notification.
    try {
        if (notification == kDataBrowserItemDoubleClicked && item != kDataBrowserNoItem)
            SetDoubleClickFlag(true);
        // Each notification has an event kind of its own, made by adding its number: an opened
        // container, number 8, goes out as 'BrNt' + 8.
        SendBrowserEvent(FourCharCode("BrNt") + notification, item, 0, nullptr);
    } catch (...) {
        ReportCaughtException();
    }
}

MenuRef BBrowser::GetContextualMenu()
{
    // The window writes to all four variables through their pointers, but only the menu is handed
    // on; it stays nullptr when the window supplies none.
    MenuRef menu = nullptr;
    uint32_t helpType = 3;   // no help item
    BCFString helpText;
    uint32_t selection = 0;
    BCarbonEvent event = NewBrowserEvent(FourCharCode("BrCM"));
    event.SetPtrParam(FourCharCode("BrMR"), &menu);
    event.SetPtrParam(FourCharCode("BrHT"), &helpType);
    event.SetPtrParam(FourCharCode("BrHS"), &helpText);
    event.SetPtrParam(FourCharCode("BrSl"), &selection);
    SendToOwner(event);
    return menu;
}

void BBrowser::DrawItem(DataBrowserItemID item, DataBrowserPropertyID column, DataBrowserItemState state,
                        const Rect& cell)
{
    try {
        // The open edit field already covers this cell, and custom drawing would put the old
        // content beneath it.
        if (HasEditField() && GetEditFieldItem() == item && GetEditFieldColumn() == column)
            return;
        BCarbonEvent event = NewBrowserEvent(FourCharCode("BrCD"));
        event.SetUInt32Param(FourCharCode("BrIt"), item);
        event.SetUInt32Param(FourCharCode("BrPr"), column);
        event.SetUInt32Param(FourCharCode("BrIS"), state);
        event.SetQDRectParam(FourCharCode("BrCR"), cell);
        SendToOwner(event);
    } catch (...) {
        ReportCaughtException();
    }
}

int32_t BBrowser::TrackItem(DataBrowserItemID item, DataBrowserPropertyID column, const Rect& cell, Point start,
                            uint32_t modifiers)
{
    // The preset stands when no window answers. Unlike in DrawItem nothing is caught here, so a
    // caller must be ready for an exception from the tracking.
    int32_t result = 1;   // content hit
    BCarbonEvent event = NewBrowserEvent(FourCharCode("BrCT"));
    event.SetUInt32Param(FourCharCode("BrIt"), item);
    event.SetUInt32Param(FourCharCode("BrPr"), column);
    event.SetQDRectParam(FourCharCode("BrCR"), cell);
    event.SetQDPointParam(FourCharCode("BrPt"), start);
    event.SetUInt32Param(FourCharCode("BrMd"), modifiers);
    event.SetPtrParam(FourCharCode("BrRs"), &result);
    SendToOwner(event);
    return result;
}

BCFString BBrowser::GetItemDataText(DataBrowserItemDataRef data)
{
    // A record whose text was never set answers an empty string, so the caller cannot tell it from
    // one set to empty text; hasText can.
    return data != nullptr && data->hasText ? data->text : BCFString();
}

// A missing record answers 0, the same as a stored 0.
int32_t BBrowser::GetItemDataValue(DataBrowserItemDataRef data) { return data != nullptr ? data->value : 0; }

#pragma once
// The framework's multi-column list: a QTreeView over the list's own item model,
// which keeps the item ids in row order, the columns and the sort. Whatever needs
// the application (cell texts, comparisons, drops, menus, custom cells, edits) goes
// to the owning window as 'CRVN' events; the list adds the keyboard and mouse
// conventions, refuses self-drops, fits and pages columns, and edits cells in place.
// Per-list state lives in properties of the view; the wrapper set up on a view must
// outlive it (a member of its window or view controller). Main thread only.

#include "containers/BVector.h"
#include "foundation/BRGBAColorRec.h"
#include "foundation/PrefValue.h"
#include "ui/BCarbonEvent.h"
#include "ui/BTextFilteringControl.h"
#include "ui/BrowserTypes.h"

#include <optional>
#include <string>
#include <vector>

class BEditText;

// The predefined property through which a list with a disclosure column asks its
// window ('BrLk', the answer in the record's boolean) whether a new item is a container.
constexpr DataBrowserPropertyID kDataBrowserItemIsContainerProperty = 4;
// Item state bit of an open container.
constexpr DataBrowserItemState kDataBrowserContainerIsOpen = 1u << 1;

// Notification numbers of the containers ('BrNt' + n).
enum : uint32_t
{
    kDataBrowserContainerOpened = 8,   // the window adds the children now (AddItems with the container)
    kDataBrowserContainerClosing = 9,  // the children are still there
    kDataBrowserContainerClosed = 10,  // the children are gone
    kDataBrowserUserToggledContainer = 16  // before the opening or closing a triangle click asks for
};

class BBrowser : public BTextFilteringControl
{
public:
    using BTextFilteringControl::BTextFilteringControl;
    BBrowser(const BBrowser&) = default;
    BBrowser& operator=(const BBrowser&) = default;
    ~BBrowser() override;

    // ---- Text of the base, answered from the edit in progress
    // Length of CopyEditText while editing, else 0.
    int32_t GetTextLength() const override;
    int32_t GetSelectionLength() const override { return 0; }
    BCFString GetText() const override { return CopyEditText(); }
    void SetTextRaw(const BCFString& text) override { SetPlatformEditText(text); }
    // The list's items take part in activation, not the view's enabled state.
    bool IsActive() const override;
    void Activate() override;
    void Deactivate() override;

    // ---- Set-up
    // Nothing unless the control is a vexil::BrowserView. Makes this the view's wrapper;
    // filter and maximum serve cell edits; fits the
    // columns unless keepWidths; 'BClP' = clickPolicy, 'NToA' true, 'DeSD'/'DrSf' false.
    void SetUpBrowser(KeyFilterProcPtr filter, int32_t maximum, bool keepWidths, int32_t clickPolicy);
    // SetUpBrowser with FilterAnyChar.
    void SetUpUnfiltered(int32_t maximum, bool keepWidths, int32_t clickPolicy);
    // After this the list asks its owner for nothing (no events, no compare).
    void ClearCallbacks();
    void SetBClPProperty(int32_t policy);
    // false refuses every drop; false also refuses drops of drags started in this list.
    void SetDeSDFlag(bool acceptDrops);
    void SetDrSfFlag(bool acceptSelfDrops);
    // Insets the frame: left and top +3, width -6, height -5.
    void FitToParent();

    // ---- Items (container 0 is the top level; rows count every shown item, depth first)
    // 0 and the state (selected: 1, open container: 2) in state; -50 for an unknown item.
    OSStatus GetItemState(DataBrowserItemID item, DataBrowserItemState& state) const;
    // Items of the state (kDataBrowserItemAnyState or selected) in the container, with
    // recurse also those under its open sub-containers; 0 for an unknown container.
    int32_t GetItemCount(DataBrowserItemState state = kDataBrowserItemAnyState, DataBrowserItemID container = 0,
                         bool recurse = false) const;
    // The item of a 0-based row; 0 when the row does not exist.
    DataBrowserItemID GetItemID(int32_t row) const;
    // The row of an item; -1 when it is not in the list.
    int32_t GetItemRow(DataBrowserItemID item) const;
    // Moves the item to the row among its siblings' rows (ignored while a sort column is
    // set); -50 when either is invalid.
    OSStatus SetItemRow(DataBrowserItemID item, int32_t row);
    // The ids of the state in the container (with recurse: and below it), in row order.
    std::vector<DataBrowserItemID> GetItems(DataBrowserItemState state = kDataBrowserItemAnyState,
                                            DataBrowserItemID container = 0, bool recurse = false) const;
    // The same, into ids (emptied first).
    void GetItemsVectorOfIDs(BVector<uint32_t>& ids, DataBrowserItemState state = kDataBrowserItemAnyState,
                             DataBrowserItemID container = 0, bool recurse = false) const;
    // Appends the ids to the container (0 and ids already listed are skipped), then sorts
    // its children by the sort column. Nothing is added to a closed container (its
    // children are asked for when it opens); -50 for an unknown one.
    OSStatus AddItems(int32_t count, const DataBrowserItemID* ids, DataBrowserPropertyID preSortProperty = 0,
                      DataBrowserItemID container = 0);
    // Removes the ids with everything under them (container 0: wherever they are; else
    // only its children); ids nullptr removes every item of the container.
    OSStatus RemoveItems(int32_t count, const DataBrowserItemID* ids, DataBrowserPropertyID preSortProperty = 0,
                         DataBrowserItemID container = 0);
    OSStatus RemoveAllItems() { return RemoveItems(0, nullptr); }
    OSStatus RemoveSelectedItems();
    // Asks the window again for the shown cells of the items (all when ids is nullptr).
    OSStatus UpdateItems(int32_t count, const DataBrowserItemID* ids);

    // ---- Selection (every change replaces the selection; reveal ends with RevealSelection(true))
    bool HasSelection() const { return GetSelectionAnchorFirst() != 0; }
    bool IsItemSelected(DataBrowserItemID item) const;
    // Whether the row under the local vertical position v (ends included) is selected.
    bool IsRowSelectedAt(int16_t v) const;
    int32_t GetSelectedCount() const;
    std::vector<DataBrowserItemID> GetSelectedItems() const;
    void GetSelectedItemIDs(BVector<uint32_t>& ids) const;
    // Rows of the selected items inserted into rows (emptied first).
    void GetSelectedRows(BVector<uint32_t>& rows) const;
    // Selected ids in the order shown.
    void GetGUISortedSelectedItemIDs(BVector<uint32_t>& ids) const;
    // Item 0 selects nothing.
    OSStatus SelectItem(DataBrowserItemID item, bool reveal);
    // count 0 or ids nullptr selects nothing.
    OSStatus SetSelectedItems(int32_t count, const DataBrowserItemID* ids, bool reveal);
    OSStatus SelectAll(bool reveal);
    // One row down or up (with wrap from the end to the other end); false when nothing moved.
    bool SelectAdjacent(bool down, bool wrap, bool reveal);
    OSStatus DeselectItems(int32_t count, const DataBrowserItemID* ids);
    // The selected item highest / lowest in the list; 0 without a selection.
    DataBrowserItemID GetSelectionAnchorFirst() const;
    DataBrowserItemID GetSelectionAnchor() const;
    // Makes the anchor's first item the current one (moves the selection with extend false).
    OSStatus MoveSelectionAnchor(bool down, bool extend);
    DataBrowserSelectionFlags GetSelectionFlags() const;
    OSStatus SetSelectionFlags(DataBrowserSelectionFlags flags);

    // ---- Columns (positions from 0 in display order; widths in pixels)
    int32_t GetColumnCount() const;
    // The column id at the position; 0 when out of range.
    DataBrowserPropertyID GetColumnProperty(int32_t position) const;
    // -50 for an unknown column.
    OSStatus GetColumnPosition(DataBrowserPropertyID column, DataBrowserTableViewColumnIndex& position) const;
    OSStatus SetColumnPosition(DataBrowserPropertyID column, DataBrowserTableViewColumnIndex position);
    // Inserts at the position (beyond the end: last); -50 for an id already present.
    OSStatus AddColumn(const DataBrowserListViewColumnDesc& desc, DataBrowserTableViewColumnIndex position);
    OSStatus RemoveColumn(DataBrowserPropertyID column);
    // The header with its version set to 0; -50 for an unknown column.
    OSStatus GetHeaderDesc(DataBrowserPropertyID column, DataBrowserListViewHeaderDesc& desc) const;
    OSStatus SetHeaderDesc(DataBrowserPropertyID column, const DataBrowserListViewHeaderDesc& desc);
    // 0 left, 1 centre, 2 right (flush right answers 2).
    int16_t GetColumnJustification(DataBrowserPropertyID column) const;
    // Empty when none.
    BCFString GetColumnTitle(DataBrowserPropertyID column) const;
    void SetColumnTitle(DataBrowserPropertyID column, const BCFString& title);
    OSStatus GetPropertyFlags(DataBrowserPropertyID column, DataBrowserPropertyFlags& flags) const;
    OSStatus SetPropertyFlags(DataBrowserPropertyID column, DataBrowserPropertyFlags flags);
    // Either of the two low flag bits.
    bool IsColumnEditable(DataBrowserPropertyID column) const;
    void SetColumnEditable(DataBrowserPropertyID column, bool editable);
    void SetAllColumnsEditable(bool editable);
    // The column kind given to AddColumn; 0 for an unknown column.
    OSType GetColumnType(DataBrowserPropertyID column) const;

    // ---- Scrolling (pixels from the top / left)
    // Jumps first when the item is more than 1400 rows from the first visible row.
    OSStatus RevealItem(DataBrowserItemID item, DataBrowserPropertyID column, bool centre);
    // Reveals the anchor's first item; with none and scrollToTop, scrolls to the top.
    void RevealSelection(bool scrollToTop);
    void RevealItemAt(int32_t row);
    void RevealLastItem();
    OSStatus GetScrollPosition(uint32_t& top, uint32_t& left) const;
    uint32_t GetScrollTop() const;
    OSStatus SetScrollPosition(uint32_t top, uint32_t left);
    bool HasVerticalScrollBar() const;
    bool HasHorizontalScrollBar() const;
    void SetHasScrollBars(bool horizontal, bool vertical);
    OSStatus GetScrollBarInset(Rect& inset) const;
    OSStatus SetScrollBarInset(const Rect& inset);

    // ---- Sorting: the platform sorts rows with ItemCompareImp; column 0 keeps insertion order
    DataBrowserSortOrder GetSortOrder() const;
    // true = increasing (1), false = decreasing (2); re-sorts.
    OSStatus SetSortOrder(bool ascending);
    DataBrowserPropertyID GetSortProperty() const;
    OSStatus SetSortProperty(DataBrowserPropertyID column);
    OSStatus SortContainer(DataBrowserItemID container, bool sortChildren);

    // ---- Geometry (see vexil::BrowserMetrics)
    // Column widths are resizable by the user when variableWidth.
    OSStatus GetGeometry(bool& variableWidth, bool& variableHeight) const;
    OSStatus SetGeometry(bool variableWidth, bool variableHeight);
    bool GetDrawBorder() const;
    void SetDrawBorder(bool border);
    int32_t GetVisibleHeight() const;
    int32_t GetVisibleWidth() const;
    int32_t GetMaxScrollTop() const;
    int32_t GetMaxScrollLeft() const;
    uint16_t GetColumnWidth(int32_t position) const;
    uint16_t GetNamedColumnWidth(DataBrowserPropertyID column) const;
    int32_t GetColumnsWidth() const;
    int32_t GetOptimalWidth() const;
    void SetColumnWidth(int32_t position, uint16_t width);
    void SetNamedColumnWidth(DataBrowserPropertyID column, uint16_t width);
    int32_t GetAvailableWidth() const;
    // Spreads the difference to the available width over the resizable columns.
    void FitColumnsToWidth();
    void SetColumnWidthRange(DataBrowserPropertyID column, uint16_t minimum, uint16_t maximum);
    void SetAllColumnWidthRanges(uint16_t minimum, uint16_t maximum);
    uint16_t GetHeaderBtnHeight() const;
    void SetHeaderBtnHeight(uint16_t height);
    // The header's labels stand margin pixels inside their sections' edges (the style's
    // own margin is narrower than the room custom-drawn cells keep).
    void SetHeaderTextMargin(int16_t margin);
    uint16_t GetRowHeight() const;
    uint16_t GetItemRowHeight(DataBrowserItemID item) const { (void)item; return GetRowHeight(); }
    int32_t GetItemsHeight() const;
    // Rows are uniform: the height holds for every row.
    void SetRowHeight(uint16_t height);
    void SetItemRowHeight(DataBrowserItemID item, uint16_t height) { (void)item; SetRowHeight(height); }
    bool GetHiliteStyle() const;
    void SetHiliteStyle(bool fullRow);
    // The cell of the item and column (0 = the first column) in the list's coordinates;
    // -50 when either is not shown.
    OSStatus GetItemPartBounds(DataBrowserItemID item, DataBrowserPropertyID column, Rect& bounds) const;
    // The column whose cell of the item spans the point's horizontal position; 0 when none.
    DataBrowserPropertyID GetColumnAtPoint(DataBrowserItemID item, Point point) const;
    DataBrowserPropertyID GetColumnAtMouseDown(DataBrowserItemID item) const;
    // Position-order runs of columns each fitting the page width: (first, last) pairs
    // appended to pages.
    void SplitColumnsIntoPages(int32_t pageWidth, std::vector<std::pair<uint32_t, uint32_t>>& pages) const;

    // ---- Containers: a list with a disclosure column is a tree
    // 0 for a flat list.
    DataBrowserPropertyID GetDisclosureColumn() const;
    // The column shows the containers' triangles (0: a flat list again); expandableOnly
    // is not used. -50 for an unknown column.
    OSStatus SetDisclosureColumn(DataBrowserPropertyID column, bool expandableOnly);
    // Opens a closed container: 'opened' asks the window for its children, which are
    // then sorted. noErr when already open; -50 for an item that is no container.
    OSStatus OpenContainer(DataBrowserItemID container);
    // Closes an open container: 'closing', its open sub-containers closed first, the
    // children removed, then 'closed'. noErr when already closed; -50 as above.
    OSStatus CloseContainer(DataBrowserItemID container);

    // ---- Saved layout: a dictionary of column order ("COLS"), widths, hidden columns and "SORTDIR"
    vexil::PrefValue GetUserState() const;
    // The user state as XML property-list text.
    std::string CopyUserStateXML() const;
    // The numbers under "SORTDIR"; empty when absent.
    std::vector<int32_t> GetSavedSortDirections() const;
    // Applies a dictionary made by GetUserState; unknown keys and columns are ignored.
    OSStatus SetUserState(const vexil::PrefValue& state);

    // ---- Control properties
    Point GetMouseDownPoint() const;
    void SetMouseDownPoint(Point point);
    uint32_t GetMouseDownModifiers() const;
    void SetMouseDownModifiers(uint32_t modifiers);
    bool GetDoubleClickFlag() const;
    void SetDoubleClickFlag(bool set);
    bool GetIgnoreEdit() const;
    void SetIgnoreEdit(bool set);
    // 'RowC': the stripe colour; all 0xFFFF clears it.
    void SetRowColor(const RGBColor& color);
    // false when none (or white).
    bool GetRowColor(RGBColor& color) const;

    // ---- Cell requests and events
    // 'BrLk' for columns above 1024.
    OSStatus GetItemData(DataBrowserItemID item, DataBrowserPropertyID column, DataBrowserItemDataRef data);
    // 'BrSt' for columns above 1024.
    OSStatus SetItemData(DataBrowserItemID item, DataBrowserPropertyID column, DataBrowserItemDataRef data);
    // Whether item1 sorts before item2 by the column: 'BrIC' with the answer preset false.
    virtual bool ItemCompareImp(DataBrowserItemID item1, DataBrowserItemID item2, DataBrowserPropertyID column);
    // Notification n becomes 'BrNt' + n (a double-click first sets 'DbCl'). A list
    // whose window has no use for some notifications may leave them out.
    virtual void ItemNotification(DataBrowserItemID item, uint32_t notification);
    // 'BrCM' with the help type preset 3; the new menu the window supplies (the caller
    // deletes it after showing), or nullptr.
    MenuRef GetContextualMenu();
    // 'BrCD' for a custom cell unless the framework edit field covers it.
    void DrawItem(DataBrowserItemID item, DataBrowserPropertyID column, DataBrowserItemState state, const Rect& cell);
    bool HitTest() const { return true; }
    // 'BrCT' with the result preset 1 (content hit); answers the result.
    int32_t TrackItem(DataBrowserItemID item, DataBrowserPropertyID column, const Rect& cell, Point start,
                      uint32_t modifiers);
    static BCFString GetItemDataText(DataBrowserItemDataRef data);
    static int32_t GetItemDataValue(DataBrowserItemDataRef data);
    // Sends a 'CRVN' event of the kind with '----', 'BrIt', 'BrPr', 'BrDR' and 'ptrg' to the window.
    OSStatus SendBrowserEvent(uint32_t kind, DataBrowserItemID item, DataBrowserPropertyID column, void* data);
    // A new 'CRVN' event of the kind carrying '----' (this list) and 'ptrg' (its window's target).
    BCarbonEvent NewBrowserEvent(uint32_t kind) const;
    // Sends it to the owning window; -9874 after ClearCallbacks or without a window.
    OSStatus SendToOwner(BCarbonEvent& event) const;
    // Sorts the rows again by the sort column and order.
    void Resort();
    // The painter of the custom-cell draw in progress; nullptr outside one.
    static QPainter* GetCurrentDrawContext();

    // ---- In-place editing
    bool IsEditing() const;
    // The framework field's item and column, else the list's own edit; 0 when none.
    OSStatus GetEditItem(DataBrowserItemID& item, DataBrowserPropertyID& column) const;
    DataBrowserItemID GetEditingItem() const;
    DataBrowserPropertyID GetEditingColumn() const;
    // Where Tab (backwards: Shift-Tab) moves the edit; the edited column when nowhere else.
    DataBrowserPropertyID GetNextEditableColumn(bool backwards) const;
    // Item 0 ends the edit; otherwise 'DbCl' = true and the cell's edit starts.
    OSStatus SetEditItem(DataBrowserItemID item, DataBrowserPropertyID column);
    OSStatus EditItemAtMouseDown(DataBrowserItemID item);
    // Closes the edit, keeping the text.
    void EndEditing();
    // The edit's current text (the framework field's last text); empty when none.
    BCFString CopyEditText() const;
    void SetPlatformEditText(const BCFString& text);
    // When 'DbCl' is set: 'LPLt' = column, true; clears 'DbCl' always.
    bool IsItemEditable(DataBrowserItemID item, DataBrowserPropertyID column);
    bool HasEditField() const;
    DataBrowserItemID GetEditFieldItem() const;
    DataBrowserPropertyID GetEditFieldColumn() const;
    // Opens the framework field over the rectangle (list coordinates); sends 'BrNw'.
    void BeginEditField(DataBrowserItemID item, DataBrowserPropertyID column, const Rect& bounds);
    // Closes it: 'BrRO' when accepted, then 'BrNx'; nothing without a field.
    void EndEditField(bool accept);
    void ClearEditFieldProperties();
    void SetLastEditText(const BCFString& text);
    void ClearLastEditText();
    // The framework field's closing text; empty outside its closing events.
    BCFString GetEditText() const;
    void SetEditText(const BCFString& text);
    void SetEditFilter(KeyFilterProcPtr filter, int32_t maximum);
    // SetEditFilter for a cell whose record cannot hold what the filter refuses: a paste
    // bringing such a character is taken back whole and named in an alert.
    void SetEditRefusing(KeyFilterProcPtr filter, int32_t maximum);
    void SetEditMaxLength(int32_t maximum);
    void MoveEditField(int16_t dl, int16_t dr, int16_t dt, int16_t db);
    // Leaves room for a cell icon: dl = trunc((row height - 4) * 1.5 + extra).
    void IndentEditField(double extra);

    // The wrapper set up on the view; nullptr when none.
    static BBrowser* FromControl(ControlRef control);
    // The list the last drag started from, or nullptr; cleared when a drag ends.
    static ControlRef GetDragSource();

private:
    BEditText* EditFieldWrapper() const;
    // 'BrLk' for the container property: whether the window makes the item a container.
    bool AskIsContainer(DataBrowserItemID item);
};

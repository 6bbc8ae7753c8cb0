// The results window's list, report pane and split: the columns and their cells,
// the totals row drawn last in a grey band, the sort keys, the format, the copy,
// the report section keys and the split bar's limits.
#include "systemtest/ui/CSystemTestResultsWindow.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/LineEnds.h"
#include "foundation/Scrap.h"
#include "indicators/CSystemTestItemRec.h"
#include "indicators/TradingSystemTexts.h"
#include "systemtest/SystemTestReport.h"
#include "systemtest/SystemTestResultsList.h"
#include "systemtest/ui/SystemTestForms.h"
#include "systemtest/ui/SystemTestTotalsBand.h"
#include "ui/BToolbarItemView.h"
#include "ui/BAutoLayout.h"
#include "ui/BMenu.h"
#include "ui/BStaticText.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserTypes.h"
#include "ui/WindowFrame.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kListId = 1200;
constexpr int32_t kSplitBarId = 1250;
constexpr int32_t kSectionId = 2000;
constexpr int32_t kSelectedNameId = 2100;
constexpr int32_t kReportId = 2200;
constexpr uint32_t kDoubleClick = 7;
constexpr uint32_t kUserStateChanged = 13;
// The last id tried, not a number of sections: ids from 1 to 13 that IsSystemTestReportSection
// rejects become separators in the popup.
constexpr int32_t kLastSection = 13;
constexpr UniChar kLeftArrow = 28;
constexpr UniChar kRightArrow = 29;
constexpr uint32_t kSplitEvent = FourCharCode("BSpl");
constexpr int32_t kMaxSplit = 16000;
// RGBColor channels run from 0 to 65535, so 55000 is a grey of about 84 % and the row colour 58965
// one of about 90 %.
constexpr RGBColor kTotalsBackground{55000, 55000, 55000};
constexpr RGBColor kNegativeColour{45000, 0, 0};
constexpr RGBColor kTextColour{0, 0, 0};
constexpr RGBColor kRowColour{58965, 58965, 58965};
// The toolbar stands a little taller than the standard one, for the run's name below.
constexpr int16_t kToolbarHeight = vexil::kFormulaDocumentToolbarHeight + 5;
constexpr int32_t kFormatLabel = 110043;

// Inverse of ColumnIndex: a negative column gives Rank, 0 the first text column, and n the
// property n places after it.
uint32_t ColumnId(int32_t column)
{
    return column < 0 ? vexil::kResultsRankColumn : vexil::kResultsFirstColumn + uint32_t(column);
}

// Column index of a list property; -2 for none of ours.
int32_t ColumnIndex(uint32_t property)
{
    if (property == vexil::kResultsRankColumn)
        return -1;
    // Widened to 64 bits so that a property below the first column gives a negative index instead
    // of wrapping round. Such properties, and those past the last column, fail the range test and
    // yield -2.
    const int64_t index = int64_t(property) - int64_t(vexil::kResultsFirstColumn);
    return index >= 0 && index <= vexil::kResultsLastColumn ? int32_t(index) : -2;
}

// 1 left, 0 centred, -1 right.
int16_t Justification(int32_t column)
{
    switch (column)
    {
    case -1:
    case 4:
    case 8:
    case 20:
    case 22:
        return kTextCenter;
    case 0:
        return kTextFlushLeft;
    default:
        return kTextFlushRight;
    }
}

// Lower bound for the width that AddResultsColumn derives from a title. Rank and the first column
// do not use it; they get fixed widths in SetWidgets and SetFirstColumn.
uint16_t MinimumWidth(int32_t column)
{
    switch (column)
    {
    case 2:
    case 6:
        return 95;
    case 4:
    case 8:
        return 50;
    case 20:
        return 80;
    case 22:
        return 100;
    default:
        return 93;
    }
}

QWidget* Control(WindowRef window, int32_t id)
{
    return vexil::FindFormControl(window, id);
}

// Whether a point of the list's viewport lies on or below its last row (the
// totals row), or right of its last column.
bool InConsumedArea(const QTreeView& view, QPoint point)
{
    const QAbstractItemModel* model = view.model();
    if (model == nullptr || model->rowCount() == 0)
        return false;
    const QRect last = view.visualRect(model->index(model->rowCount() - 1, 0));
    // The header's length is the width of its columns together and its offset the horizontal
    // scroll, so the difference is the viewport x where the last column ends: 800 wide scrolled by
    // 120 gives 680.
    const int columnsRight = view.header()->length() - view.header()->offset();
    return point.y() >= last.top() || point.x() >= columnsRight;
}

// Swallows the clicks a results list ignores, so they neither select nor deselect.
class ConsumeListClicks : public QObject
{
public:
    // The view is the parent and deletes the filter along with itself, which is why the filter can
    // hold it by reference.
    explicit ConsumeListClicks(QTreeView& view) : QObject(&view), mView(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only mouse presses are looked at: other events also arrive while the list goes.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return false;
        if (watched != mView.viewport())
            return false;
        // Returning true stops the event before the view sees it. The position is relative to the
        // viewport, as InConsumedArea expects, hence the check of watched above.
        return InConsumedArea(mView, static_cast<QMouseEvent*>(event)->position().toPoint());
    }

private:
    QTreeView& mView;
};

} // namespace

void CSystemTestResultsWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mList.AttachByID(kListId, window);
    mSectionPopup.AttachByID(kSectionId, window);
    mRunName.AttachByID(1000, window);
}

// Builds the window's contents in an order that matters. Columns must exist before a stored list
// state is applied to them, and the primary sort key is read back from the list after that. The
// window gets its size before LayoutPanes, because the splitter is created from the bar's laid-out
// frame. RefreshList then fills the rows, and the selection and scroll position come after it
// since they refer to sorted rows.
void CSystemTestResultsWindow::SetWidgets()
{
    const WindowRef window = GetWindowRef();
    mToolbar.Attach(window, vexil::kTradingSystemsTable,
                    {{"port_slideshow", "Chart", vexil::kChartResultsItemCommand},
                     {"port_info", nullptr, vexil::kResultsFormatCommand, kFormatLabel},
                     {"system_test_update", "Update", vexil::kUpdateSystemTestCommand},
                     {"system_test", "New Test", vexil::kNewSystemTestCommand}},
                    2, kToolbarHeight);
    // The results never change under the window: Chart is enabled once for all.
    if (mToolbar.GetItemCount() > 0)
        mToolbar.GetItem(0).SetActive(mDoc.TestedItems.GetCount() > 0);
    BStaticText(Control(window, 1000)).SetText(mDoc.Spec.GetTitleText());
    ShowHeading();

    // Rank and Ticker come with every list; the optional columns follow the format.
    for (int32_t column : {-1, 0})
    {
        DataBrowserListViewColumnDesc desc;
        desc.propertyDesc.propertyID = ColumnId(column);
        desc.propertyDesc.propertyType = kDataBrowserCustomType;
        desc.headerBtnDesc.maximumWidth = 9999;
        desc.headerBtnDesc.justification = Justification(column);
        mList.AddColumn(desc, 99);
        mList.SetColumnTitle(ColumnId(column), GetSystemTestResultsColumnTitle(column, false));
    }
    mList.SetNamedColumnWidth(ColumnId(-1), 44);
    mList.SetUpUnfiltered(kTextUnlimitedLength, true, 0);
    mList.SetRowColor(kRowColour);
    mList.SetShownVector(&mDoc.TestedItems);
    if (auto* view = qobject_cast<QTreeView*>(mList.GetControlRef()))
    {
        view->viewport()->installEventFilter(new ConsumeListClicks(*view));
        new vexil::SystemTestTotalsBand(*view);
    }

    if (auto* report = qobject_cast<QPlainTextEdit*>(Control(window, kReportId)))
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(12);
        report->setFont(font);
        report->clear();
    }
    // Each id from 1 to kLastSection gets one menu item, a separator where there is no section.
    // The popup's value is therefore the section id itself, and no translation table is needed.
    BMenu sections(BMenu::NewMenuRef(0, 0));
    for (int32_t section = 1; section <= kLastSection; ++section)
    {
        if (IsSystemTestReportSection(section))
            sections.AppendItem(vexil::GetSystemTestReportSectionName(section), 0, kMenuItemAttrIgnoreMeta);
        else
            sections.AppendSeparator();
    }
    mSectionPopup.SetOwnedMenuRefData(sections.GetMenuRef());
    mSectionPopup.UpdateRange();

    CSystemTestResultsWindowStateRec& state = mDoc.WindowState;
    mSortKeys = state.SortKeys;
    mSortKeys.SetMaxKeys(CSystemTestResultsWindowStateRec::kMaxSortKeys);
    // With no optional columns on record, ApplyFormat adds each column of the stored format and
    // removes none, so the sort keys loaded above stay whole.
    mFormat.ColumnBits = 0;
    ApplyFormat(state.Format, false);
    const bool userState = state.ListUserState != nullptr;
    if (userState)
    {
        mList.SetUserState(*state.ListUserState);
    }
    else if (mSortKeys.GetCount() == 0)
    {
        mList.SetSortProperty(ColumnId(0));
        mList.SetSortOrder(true);
    }
    else
    {
        mList.SetSortProperty(mSortKeys.GetColumnAt(0));
        mList.SetSortOrder(!mSortKeys.IsDescendingAt(0));
    }
    // A restored list state may sort by another column than the saved keys do, so the list's own
    // column and order become the primary key. RefreshList sorts by these keys.
    mSortKeys.SetPrimaryKey(BBrowserSortKey{int32_t(mList.GetSortOrder()), mList.GetSortProperty()});

    if (mHandedOver)
    {
        // The hand-over sizes the window only after this set-up; the split needs it now.
        window->resize(mHandOverSize);
    }
    else
    {
        // A document without a stored position opens at the default size; otherwise its saved
        // bounds and zoom state are restored.
        if (vexil::EqualRect(state.Bounds, vexil::kNoWindowPosition))
            window->resize(636, 650);
        else
            RestorePosition(state.Bounds, state.Zoomed != 0, GetIdealSize());
    }
    LayoutPanes();
    if (const QWidget* bar = Control(window, kSplitBarId))
    {
        // The splitter is laid over the form's bar widget. GetSplitterPosition and MovePanes go on
        // using the widget's y, so the widget and the splitter must be moved together.
        const HIRect frame{{float(bar->x()), float(bar->y())}, {float(bar->width()), float(bar->height())}};
        mSplitter.CreateInWindowAt(frame, window, 0, false, true, true);
        mSplitter.SetPositions(false, kMinSplitFromTop, kMaxSplit, kMinSplitFromBottom, kSplitEvent);
        AddWindowFrameworkKind(kSplitEvent);
    }
    // DoWindowResized lays nothing out until this is set, so the resizes above do not reach the
    // panes through it.
    mLaidOut = true;
    RefreshList();
    // MoveSplitter takes a distance, so the saved position is turned into one: saved 300 with the
    // bar at 240 gives 60. Zero means that no position was saved. The result is still clamped to
    // the present window height.
    if (state.SplitterPosition != 0)
        MoveSplitter(state.SplitterPosition - GetSplitterPosition());
    SetFirstColumn(!userState);
    if (IsUntitled())
    {
        mList.SelectItem(1, true);
    }
    else
    {
        // A negative saved entry becomes 0, as the conversion to an unsigned item id would
        // otherwise turn it into a huge row number.
        mList.SelectItem(DataBrowserItemID(std::max(state.SelectedEntry, 0)), false);
        mList.SetScrollPosition(state.ListScrollPosition, 0);
    }
    mSectionPopup.SetSelectedItem(uint16_t(state.ReportSection));
    if (mDoc.TestedItems.GetCount() > 1)
        ShowReport();
    if (QWidget* list = mList.GetControlRef())
        list->setFocus();
}

// The first column names what varies between the entries of a run, so its title and default width
// follow the test type. setWidth is false when a stored list state has already supplied a width,
// which must not be overwritten.
void CSystemTestResultsWindow::SetFirstColumn(bool setWidth)
{
    const int32_t type = mDoc.Spec.TestType;
    const char* title = type == vexil::kTestBatchSystems ? "Trading System"
                        : type == vexil::kTestOptimize   ? "Parameters"
                                                         : "Ticker";
    mList.SetColumnTitle(ColumnId(0), LocalizedString(vexil::kTradingSystemsTable, title));
    if (setWidth)
        mList.SetNamedColumnWidth(ColumnId(0), type == vexil::kTestBatchSystems ? 210
                                               : type == vexil::kTestOptimize   ? 130
                                                                                : 90);
}

void CSystemTestResultsWindow::AddResultsColumn(int32_t column)
{
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = ColumnId(column);
    desc.propertyDesc.propertyType = kDataBrowserCustomType;
    desc.headerBtnDesc.minimumWidth = 0;
    desc.headerBtnDesc.maximumWidth = 9999;
    desc.headerBtnDesc.justification = Justification(column);
    const BCFString title = GetSystemTestResultsColumnTitle(column, false);
    mList.AddColumn(desc, 9999);
    mList.SetColumnTitle(ColumnId(column), title);
    QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    // The title's width plus 26 pixels, but at least the column's minimum. For a column with
    // minimum 93, a title 80 wide gives 106, while one 50 wide gives 76 and is raised to 93.
    const int width = QFontMetrics(small).horizontalAdvance(QString::fromStdString(title.ToUTF8())) + 26;
    mList.SetNamedColumnWidth(ColumnId(column), uint16_t(std::max<int>(width, MinimumWidth(column))));
}

// ---- Format, sort and refresh

void CSystemTestResultsWindow::ApplyFormat(const CSystemTestResultsFormatRec& format, bool refresh)
{
    const uint32_t oldBits = mHasFormat ? mFormat.ColumnBits : 0;
    // Bits for columns not in use are dropped here, and the masked value is what mFormat keeps, so
    // a stored format cannot bring up a column that has no content.
    const uint32_t newBits = format.ColumnBits & CSystemTestResultsFormatRec::kColumnsInUse;
    if (oldBits != newBits || !mHasFormat)
    {
        // Read before the removals, so the test in the loop compares with the column the list was
        // sorted by when the call began.
        const uint32_t sortColumn = mList.GetSortProperty();
        bool sortRemoved = false;
        // Bit n stands for column n; the loop starts at 1 because Rank and the first column are
        // not optional. Going from bits 0110 to 1010 removes column 2, adds column 3 and leaves
        // column 1 alone with the width the user gave it.
        for (int32_t column = 1; column <= vexil::kResultsLastColumn; ++column)
        {
            const uint32_t bit = 1u << column;
            if ((oldBits & bit) == 0 || (newBits & bit) != 0)
                continue;
            mList.RemoveColumn(ColumnId(column));
            // A sort key must not outlast its column. Removing the first key moves the second to
            // position 0, where the fallback below picks it up.
            const int32_t key = mSortKeys.FindColumn(ColumnId(column));
            if (key >= 0)
                mSortKeys.RemoveAt(key);
            sortRemoved = sortRemoved || sortColumn == ColumnId(column);
        }
        if (sortRemoved)
        {
            // The next key takes over; without one the list sorts by Ticker.
            if (mSortKeys.GetCount() > 0)
            {
                mList.SetSortProperty(mSortKeys.GetColumnAt(0));
                mList.SetSortOrder(!mSortKeys.IsDescendingAt(0));
            }
            else
            {
                mList.SetSortProperty(ColumnId(0));
                mList.SetSortOrder(true);
                mSortKeys.SetPrimaryKey(BBrowserSortKey{1, ColumnId(0)});
            }
        }
        for (int32_t column = 1; column <= vexil::kResultsLastColumn; ++column)
        {
            const uint32_t bit = 1u << column;
            if ((newBits & bit) != 0 && (oldBits & bit) == 0)
                AddResultsColumn(column);
        }
    }
    mFormat = format;
    mFormat.ColumnBits = newBits;
    mHasFormat = true;
    // SetWidgets passes false because it refreshes the list itself once the window is laid out.
    if (refresh)
        RefreshList();
    mList.UpdateItems(0, nullptr);
    SetModified(true);
}

// Sorts the entries by mSortKeys, makes sure the totals stand last, hands the rows to the list and
// selects the previously selected entry again. Call it after a change to the sort keys; changing
// the list's header alone does not reorder the entries.
void CSystemTestResultsWindow::RefreshList()
{
    // The entry is remembered by pointer, not by row, since sorting gives it a new row number.
    // Rows count from 1, so an anchor of 0 means no selection and nothing is selected again.
    std::shared_ptr<CSystemTestItemSummaryRec> selected;
    const int32_t anchor = int32_t(mList.GetSelectionAnchorFirst());
    if (anchor >= 1 && anchor <= mDoc.TestedItems.GetCount())
        selected = mDoc.TestedItems[anchor - 1];
    SortItems(mDoc.TestedItems, mSortKeys, mDoc.Spec.TestType, mDoc.Totals);
    // The list shows the entries in this order whichever way its header points.
    mList.SetStoredSortOrder(int32_t(mList.GetSortOrder()));
    // A negative ItemIndex marks the totals entry. Testing the last row for it keeps a later
    // refresh from appending the totals a second time.
    CSystemTestSummaryList& rows = mDoc.TestedItems;
    // The totals row stands last even before the first sort.
    if (rows.GetCount() > 0 && rows.items.back()->ItemIndex >= 0 && mDoc.Totals)
        rows.items.push_back(mDoc.Totals);
    mList.SetShownVector(&mDoc.TestedItems);
    mList.Refresh();
    if (selected)
        for (int32_t i = 0; i < rows.GetCount(); ++i)
            if (rows[i] == selected)
                mList.SelectItem(DataBrowserItemID(i + 1), false);
}

// Takes over the sort the user chose in the list's header. The notification that leads here also
// reports changes such as column widths, so the entries are sorted again only if the column or
// order differs from the primary key, or if force is set. The document is marked modified in
// either case, because the list state is saved with it.
void CSystemTestResultsWindow::SortChanged(bool force)
{
    const BBrowserSortKey listKey{int32_t(mList.GetSortOrder()), mList.GetSortProperty()};
    const BBrowserSortKey primary = mSortKeys.GetKeyAt(0);
    if (force || listKey.column != primary.column || listKey.order != primary.order)
    {
        mSortKeys.SetPrimaryKey(listKey);
        // The header's click sorted the list by the order last stored: the list takes
        // the entries' new order, and its header shows the column again.
        mList.SetSortProperty(0);
        RefreshList();
        mList.SetSortProperty(listKey.column);
    }
    mList.UpdateItems(0, nullptr);
    SetModified(true);
}

bool CSystemTestResultsWindow::IsConsumedClick(Point point) const
{
    const auto* view = qobject_cast<const QTreeView*>(mList.GetControlRef());
    if (view == nullptr)
        return false;
    const QPoint local = view->viewport()->mapFrom(GetWindowRef(), QPoint(point.h, point.v));
    // The bounds test is needed because InConsumedArea has no lower or right limit: a click in the
    // report pane below would otherwise count as lying on or below the totals row.
    return view->viewport()->rect().contains(local) && InConsumedArea(*view, local);
}

std::vector<int32_t> CSystemTestResultsWindow::GetShownColumns() const
{
    // Follows the list's present left-to-right order, so copied text has its columns as the user
    // arranged them. Rank counts as -1 and is kept; properties that are not results columns give
    // -2 and are left out.
    std::vector<int32_t> columns;
    for (int32_t position = 0; position < mList.GetColumnCount(); ++position)
    {
        const int32_t column = ColumnIndex(mList.GetColumnProperty(position));
        if (column >= -1)
            columns.push_back(column);
    }
    return columns;
}

BCFString CSystemTestResultsWindow::GetCopyText() const
{
    const BCFString rows = BCFString::JoinRows(
        BuildTableRows(mDoc.TestedItems, GetShownColumns(), mDoc.Spec.TestType, mFormat, true), '\t');
    // Text for other programs ends its lines with a line feed; the cells hold no line ends.
    return vexil::WithLineFeeds(rows);
}

void CSystemTestResultsWindow::CopyToClipboard()
{
    PutScrapText(GetCopyText());
}

// ---- Drawing

OSStatus CSystemTestResultsWindow::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property,
                                                     uint32_t itemState, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    const int32_t count = mDoc.TestedItems.GetCount();
    const int32_t column = ColumnIndex(property);
    if (browser != mList.GetControlRef() || painter == nullptr || item == 0 || int64_t(item) > count ||
        column < -1)
        return vexil::kEventNotHandledErr;
    const CSystemTestItemSummaryRec& entry = *mDoc.TestedItems[int32_t(item - 1)];
    // count includes the totals row: one tested item gives 2, and the totals stay blank; two give
    // 3, the first count at which they are drawn.
    const bool totals = entry.ItemIndex < 0;
    // With a single tested item its totals row would repeat it: it stays empty.
    if (totals && count < 3)
        return 0;
    const SystemTestResultsCell text = GetCellText(entry, column, int32_t(item), mDoc.Spec.TestType, mFormat);
    vexil::TextCell request;
    request.list = &mList;
    request.text = text.text;
    request.cell = cell;
    request.item = item;
    request.column = property;
    // The totals row ignores the item state, so it keeps its grey band and is not drawn as
    // selected.
    request.state = totals ? kDataBrowserItemNoState : DataBrowserItemState(itemState);
    request.alignment = vexil::kCellAlignFromHeader;
    request.textColor = text.red ? &kNegativeColour : &kTextColour;
    request.background = totals ? &kTotalsBackground : nullptr;
    // Rect lists top, left, bottom, right, so this affects the sides alone. The request holds the
    // address of inset, which must therefore stay in scope until DrawTextCell returns.
    const Rect inset{0, -6, 0, 6};
    if (Justification(column) == kTextCenter)
        request.textInset = &inset;
    // The painter is shared with the cells drawn after this one; without the save and restore the
    // bold font and black pen of the totals would carry over to them.
    painter->save();
    if (totals)
    {
        QFont font = painter->font();
        font.setBold(true);
        // One point smaller than the list's font, with a floor of 1 because setPointSizeF does not
        // accept zero or less.
        font.setPointSizeF(std::max(1.0, font.pointSizeF() - 1));
        painter->setFont(font);
    }
    vexil::DrawTextCell(*painter, request);
    if (totals)
    {
        painter->setPen(Qt::black);
        painter->drawLine(cell.left, cell.top, cell.right, cell.top);
        // bottom lies just outside the cell, hence the - 1. A cell 18 high gets both lines, one 17
        // high the top line alone.
        if (cell.bottom - cell.top > 17)
            painter->drawLine(cell.left, cell.bottom - 1, cell.right, cell.bottom - 1);
    }
    painter->restore();
    return 0;
}

// ---- Events

OSStatus CSystemTestResultsWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (browser != mList.GetControlRef())
        return BDocument::DoBrowserNotification(code, browser, item);
    switch (code)
    {
    case kDoubleClick:
        ChartSelectedItem();
        return 0;
    case kUserStateChanged:
        SortChanged(false);
        return 0;
    case kDataBrowserSelectionSetChanged:
        ShowReport();
        return 0;
    default:
        return BDocument::DoBrowserNotification(code, browser, item);
    }
}

OSStatus CSystemTestResultsWindow::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    if (control == mSectionPopup.GetControlRef())
    {
        ShowReport();
        return 0;
    }
    return BDocument::DoControlHitAndEdited(event, control);
}

OSStatus CSystemTestResultsWindow::DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode,
                                               uint32_t modifiers, bool repeat)
{
    constexpr uint32_t kCommandKey = 1u << 8;
    // Plain left and right arrows step through the report sections from the keyboard. With Command
    // held they go on to BDocument like other keys.
    if ((character == kLeftArrow || character == kRightArrow) && (modifiers & kCommandKey) == 0)
    {
        StepReportSection(character == kRightArrow);
        return 0;
    }
    return BDocument::DoTextInput(event, character, characterCode, modifiers, repeat);
}

void CSystemTestResultsWindow::StepReportSection(bool forward)
{
    int32_t section = GetReportSection();
    // Wraps at both ends, from 13 to 1 going forward and from 1 to 13 going back, and passes over
    // ids that are separators. The loop relies on at least one id in the range being a section.
    do
    {
        section = forward ? (section >= kLastSection ? 1 : section + 1) : (section <= 1 ? kLastSection : section - 1);
    } while (!IsSystemTestReportSection(section));
    mSectionPopup.SetSelectedItem(uint16_t(section));
    ShowReport();
}

int32_t CSystemTestResultsWindow::GetReportSection() const
{
    // Falls back to section 1 when the popup's value is no section, such as a separator or no
    // choice, so ShowReport and StepReportSection start from a usable id.
    const int32_t section = mSectionPopup.GetValue();
    return IsSystemTestReportSection(section) ? section : 1;
}

void CSystemTestResultsWindow::ShowHeading()
{
    // Labels break lines at line feeds.
    if (auto* description = qobject_cast<QLabel*>(Control(GetWindowRef(), 1100)))
        description->setText(QString::fromStdString(vexil::GetRunDescription(mDoc).ToUTF8()).replace('\r', '\n'));
}

// Rewrites the name and the report text from the current selection and section, so both must be
// set before the call. With no selection the row is 0 and the name is empty; the report is still
// written, with that row passed on.
void CSystemTestResultsWindow::ShowReport()
{
    const WindowRef window = GetWindowRef();
    const int32_t row = int32_t(mList.GetSelectionAnchorFirst());
    BCFString name;
    if (row >= 1 && row <= mDoc.TestedItems.GetCount())
    {
        CSystemTestItemRec item = mDoc.TestedItems[row - 1]->Item;
        name = item.GetDisplayName(mDoc.Spec.TestType);
    }
    BStaticText(Control(window, kSelectedNameId)).SetText(name);
    const BCFString text = vexil::WriteSystemTestReport(mDoc, mDoc.TestedItems, GetReportSection(), row);
    if (auto* report = qobject_cast<QPlainTextEdit*>(Control(window, kReportId)))
        report->setPlainText(QString::fromStdString(text.ToUTF8()).replace('\r', '\n'));
}

// ---- The split

int32_t CSystemTestResultsWindow::GetSplitterPosition() const
{
    const QWidget* bar = Control(GetWindowRef(), kSplitBarId);
    return bar != nullptr ? bar->y() : 0;
}

// Moves the split by distance, positive for down, within the limits at both ends. The splitter and
// the panes are moved separately here, since MovePanes leaves the splitter alone.
void CSystemTestResultsWindow::MoveSplitter(int32_t distance)
{
    const WindowRef window = GetWindowRef();
    QWidget* list = Control(window, kListId);
    QWidget* bar = Control(window, kSplitBarId);
    if (window == nullptr || list == nullptr || bar == nullptr)
        return;
    const int32_t lowest = window->height() - kMinSplitFromBottom;
    // In a window too short for both limits, lowest falls below the top limit. Taking the larger
    // of the two keeps the range valid for std::clamp, and the top limit wins.
    const int32_t wanted = std::clamp(bar->y() + distance, kMinSplitFromTop, std::max(lowest, kMinSplitFromTop));
    const int32_t moved = wanted - bar->y();
    if (moved == 0)
        return;
    if (mSplitter.GetView() != nullptr)
        mSplitter.PlaceAt(mSplitter.GetFrame().origin.x, float(wanted));
    MovePanes(moved);
}

// Shifts the split without checking limits, which is left to the callers. The list grows by moved,
// while the report moves down and shrinks by the same amount, so its bottom edge stays put: at y
// 400 and 240 high, a move of 50 gives y 450 and 190 high, still ending at 640.
void CSystemTestResultsWindow::MovePanes(int32_t moved)
{
    const WindowRef window = GetWindowRef();
    QWidget* list = Control(window, kListId);
    if (window == nullptr || list == nullptr)
        return;
    list->resize(list->width(), list->height() + moved);
    for (int32_t id : {kSplitBarId, kSectionId, kSelectedNameId})
        if (QWidget* control = Control(window, id))
            control->move(control->x(), control->y() + moved);
    if (QWidget* report = Control(window, kReportId))
        report->setGeometry(report->x(), report->y() + moved, report->width(), report->height() - moved);
}

// Fits the panes to the window without moving the split. Each width leaves 10 pixels at the right:
// in a window 636 wide, a control at x 10 becomes 616 wide. The report's height is held at 0 or
// more when the window ends above it.
void CSystemTestResultsWindow::LayoutPanes()
{
    const WindowRef window = GetWindowRef();
    if (window == nullptr)
        return;
    // The list and the report follow the window's width; the report its height.
    for (int32_t id : {1000, 1100, kListId, kSplitBarId, kSelectedNameId, kReportId})
        if (QWidget* control = Control(window, id))
            control->resize(window->width() - control->x() - 10, control->height());
    if (QWidget* report = Control(window, kReportId))
        report->resize(report->width(), std::max(0, window->height() - report->y() - 10));
}

// Handles the user's drags of the bar. The distance arrives as an unsigned parameter and is cast
// back to signed, so an upward move of 12, carried as 4294967284, reaches MovePanes as -12.
OSStatus CSystemTestResultsWindow::DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind != kSplitEvent)
        return BDocument::DoWindowFrameworkEvent(event, kind);
    // The bar has moved itself within its limits; the panes follow.
    MovePanes(int32_t(event.GetUInt32Param(FourCharCode("Delt"))));
    return 0;
}

void CSystemTestResultsWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                               const Rect& newBounds)
{
    BDocument::DoWindowResized(event, window, oldBounds, newBounds);
    // Sizes seen while the window is being taken over are not yet its own.
    if (!mLaidOut)
        return;
    LayoutPanes();
    if (mSplitter.GetView() != nullptr)
        mSplitter.SetWidth(float(window->width() - 20));
    // A size the window only passes through (the window system's late answer to a size
    // the hand-over asked on the way) would move the split for good.
    if (vexil::AnswersEarlierAskedSize(window))
        return;
    // Positive when the bar is lower than the window now allows: with the bar at 500 and its
    // lowest place at 450, the split moves up by 50. Enlarging the window later does not move it
    // back down.
    const int32_t shortfall = GetSplitterPosition() - (window->height() - kMinSplitFromBottom);
    if (shortfall > 0)
        MoveSplitter(-shortfall);
}

/*
 * Shows the files of the CVadovuRurozeDB database in a list, filtered by security type and sorted
 * by up to three keys. ReloadList refills the records when the type filter changes or a timer
 * check finds a new change stamp, and the list's item numbers are positions in those records plus
 * one. LayOut places the controls by hand and runs again after resizing and after changes to the
 * rows or the selection. SetWidgets restores the filter, sorting, columns and selection from the
 * preferences, and SaveState writes them back when the window is closed. While the window is
 * hidden the timer rests, so showing it checks the database first.
 */
#include "quotes/ui/CVadovuRurozeWindow.h"

#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "quotes/ui/ImageButtonFaces.h"
#include "ui/BHIView.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserGeometry.h"
#include "ui/BrowserTypes.h"
#include "ui/QtMenuAdapter.h"
#include "ui/QtStrings.h"
#include "ui/ToolbarImages.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// The wait between two looks at the change stamp. CheckForChanges sets it again after each look.
constexpr double kVRTimerInterval = 0.2;
constexpr int16_t kMinimumWidth = 292;
constexpr int16_t kVRMinimumHeight = 169;
constexpr int16_t kVRMaximumHeight = 16000;
constexpr int16_t kWidthSnapTolerance = 18;
// The layout's rows: the type pop-up above the list, the buttons and status below.
constexpr int kListTop = 38;
constexpr int kBottomBar = 34;
// The status text's row of its own, above the buttons, and its room at either end.
constexpr int kStatusRow = 24;
constexpr int kStatusMargin = 8;

// The type is mixed in so that one ticker text under two types usually gives two hashes. Equal ids
// must give equal hashes, so a change to how CTickerID compares has to be matched here.
struct TickerHash
{
    size_t operator()(const CTickerID& ticker) const
    {
        return std::hash<std::string_view>()(ticker.GetTickerView()) ^ size_t(ticker.GetSecType());
    }
};

} // namespace

CVadovuRurozeWindow* CVadovuRurozeWindow::Find()
{
    // The cast gives null both when no such window exists and when the controller found is of
    // another class.
    return dynamic_cast<CVadovuRurozeWindow*>(FindWindowControllerOfKind(kVadovuRurozeWindowKind));
}

// A window closed by the user is only hidden, so it is normally found here and shown again with
// its list intact.
CVadovuRurozeWindow* CVadovuRurozeWindow::ShowVadovuRurozeWindow()
{
    CVadovuRurozeWindow* window = Find();
    if (window == nullptr)
        return new CVadovuRurozeWindow();
    BWindow(window->GetWindowRef()).Show();
    BWindow(window->GetWindowRef()).Select();
    return window;
}

// The decimals for type 0 hold until SetWidgets has read the saved filter. The timer is installed
// after Open, so that its first check finds a window to work on.
CVadovuRurozeWindow::CVadovuRurozeWindow()
{
    decimals = GetSecTypeDecimalPlaces(0);
    sortKeys.SetMaxKeys(3);
    timer.Set(this, &CVadovuRurozeWindow::TimerFired);
    Open();
    timer.Install(kVRTimerInterval, 0);
    timerRunning = true;
}

CVadovuRurozeWindow::~CVadovuRurozeWindow()
{
    // Takes the shown vector away from the list before this window's members are destroyed.
    list.SetShownVector(nullptr);
}

// PrefKey("DisplayType") gives "VadovuRurozeWindowDisplayType". Changing the prefix would cut
// users off from the state they have saved.
BCFString CVadovuRurozeWindow::PrefKey(const char* suffix) const
{
    return BCFString::FromUTF8(std::string("VadovuRurozeWindow") + suffix);
}

void CVadovuRurozeWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point holds the vertical value first, so the minimum is 169 high and 292 wide.
    minimum = Point{kVRMinimumHeight, kMinimumWidth};
    maximum = Point{kVRMaximumHeight, 16000};
}

// Button 1320 gets no command here, because it opens a menu and SetWidgets connects its click.
// Controls 1400 and 1401 are the pair that UpdateControlStates enables for a single selected row.
void CVadovuRurozeWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    list.AttachByID(1200, window);
    statusText.AttachByID(1800, window);
    typePopup.AttachByID(1600, window);
    plusButton.AttachByID(1300, window);
    minusButton.AttachByID(1301, window);
    actionButton.AttachByID(1320, window);
    singleRowControls[0].AttachByID(1400, window);
    singleRowControls[1].AttachByID(1401, window);
    ConnectCommandButton(1300, FourCharCode("CrQF"));
    ConnectCommandButton(1301, FourCharCode("clea"));
    ConnectCommandButton(1400, FourCharCode("Quot"));
    ConnectCommandButton(1401, FourCharCode("Chrt"));
}

void CVadovuRurozeWindow::SetWidgets()
{
    const WindowRef window = GetWindowRef();
    // Put behind its siblings, since it spans the whole content and would otherwise cover them.
    if (QWidget* background = BHIView::FindByID(window, 1888).GetViewRef())
        background->lower();

    BUPrefs::LoadLong(PrefKey("DisplayType"), typeFilter);
    // A saved value outside 0 to 7 falls back to 0 before the pop-up and the decimals are set from
    // it.
    if (typeFilter < 0 || typeFilter > 7)
        typeFilter = 0;
    SetupVadovuRurozeTypePopup(typePopup, typeFilter);
    decimals = GetSecTypeDecimalPlaces(int16_t(typeFilter));

    SetUpVadovuRurozeListControl(list, records, drawInfo);

    // The preferences may hold more than three keys. The extra ones are taken off the end, so the
    // leading keys survive: of five, the fifth and then the fourth go.
    sortKeys.LoadFromPrefs(PrefKey(""));
    sortKeys.SetMaxKeys(3);
    while (sortKeys.GetCount() > 3)
        sortKeys.RemoveAt(sortKeys.GetCount() - 1);
    vexil::PrefRef state;
    const bool savedLayout = BUPrefs::CopyValue(PrefKey("DBUserState"), state) && state;
    if (savedLayout)
        list.SetUserState(*state);
    else
    {
        list.SetSortProperty(sortKeys.GetCount() > 0 ? sortKeys.GetColumnAt(0) : kVadovuRurozeTickerColumn);
        list.SetSortOrder(!sortKeys.IsDescendingAt(0));
    }
    // Whether the sorting came from the saved layout or from the keys, the list's own column and
    // order become the primary key. This must come before ReloadList, which sorts the records by
    // these keys.
    sortKeys.SetPrimaryKey(BBrowserSortKey{int32_t(list.GetSortOrder()), list.GetSortProperty()});

    LayOut();
    ReloadList();
    // Only a list with no saved layout has its columns fitted, so widths set by the user are kept.
    // Snapping comes second because it adds up the fitted widths.
    if (!savedLayout)
    {
        FitColumnsBesideScrollBar();
        SnapWidthToColumns();
    }
    GrowToHoldColumns();
    RestoreSavedSelection();

    vexil::GiveButtonImages(window, 1300, vexil::kToolbarPlus, vexil::kToolbarPlusInactive, vexil::kToolbarPlusPressed);
    vexil::GiveButtonImages(window, 1301, vexil::kToolbarMinus, vexil::kToolbarMinusInactive,
                            vexil::kToolbarMinusPressed);
    vexil::GiveButtonImages(window, 1320, vexil::kToolbarAction, vexil::kToolbarActionInactive,
                            vexil::kToolbarActionPressed);
    if (auto* action = qobject_cast<QPushButton*>(actionButton.GetControlRef()))
    {
        // The button is also the connection's context, so the connection ends with it. The lambda
        // holds this window, which must live as long as the button can be clicked.
        QObject::connect(action, &QPushButton::clicked, action, [this] { PopUpActionMenu(); });
        // Shown so that a look over the window's controls finds what pops up a menu.
        action->setProperty("popsUpMenu", true);
    }
    LayOut();
    UpdateControlStates();
    list.SetFocus(ControlPartCode(1));
}

// Needs the records that ReloadList has filled. A saved file that is gone from them, or hidden by
// the type filter, matches no row and is passed over.
void CVadovuRurozeWindow::RestoreSavedSelection()
{
    // Several selected files share a type: the arrays keep repeated values.
    BVector<BCFString> tickers(1);
    BVector<int16_t> types(1);
    if (!BUPrefs::LoadStringArray(PrefKey("DBTickerSelection"), tickers) ||
        !BUPrefs::LoadNums(PrefKey("DBSecTypeSelection"), types))
        return;
    // Arrays edited by hand may differ in length: only whole pairs count.
    std::unordered_set<CTickerID, TickerHash> wanted;
    // Element i of both arrays describes one file. With four tickers and three types, the fourth
    // ticker is ignored.
    for (int32_t i = 0; i < std::min(tickers.GetCount(), types.GetCount()); ++i)
        wanted.insert(MakeTickerIDFromText(tickers[i], types[i]));
    BVector<uint32_t> ids(1);
    for (int32_t i = 0; i < records.GetCount(); ++i)
        if (wanted.count(records[i].tickerID) != 0)
            ids.push_back(uint32_t(i + 1));
    list.SetSelectedItems(ids.GetCount(), ids.data(), false);
    if (ids.GetCount() > 0)
        list.RevealItem(ids[0], kVadovuRurozeTickerColumn, false);
}

// These three settings affect how cells are written, and ReceiveMessage answers their changes.
void CVadovuRurozeWindow::DidCreateWindow()
{
    BDatePrefs::Get().AddListener(this);
    BPricePrefs::Get().AddListener(this);
    CDecPlacesDisplayRec::Get().AddListener(this);
}

void CVadovuRurozeWindow::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    // Renewed before the rows are updated below, or they would be written with the old number of
    // decimals.
    if (message == CDecPlacesDisplayRec::kChangedMessage)
        decimals = GetSecTypeDecimalPlaces(int16_t(typeFilter));
    if (message == CDecPlacesDisplayRec::kChangedMessage || message == BDatePrefs::kChangedMessage ||
        message == BPricePrefs::kChangedMessage)
    {
        // No items are named, which stands for all rows. The records stay as they are, since only
        // their display has changed.
        list.UpdateItems(0, nullptr);
        return;
    }
    BWindowController::ReceiveMessage(message, size, parameter);
}

// Gives the width of the vertical scroll bar when the rows need one, otherwise 0. With 40 rows of
// 18 and a visible height of 500, the rows take 720 and the bar's width is returned. The product
// is made in 64 bits so that many rows cannot overflow it.
int32_t CVadovuRurozeWindow::ScrollBarRoom() const
{
    auto* view = qobject_cast<const QAbstractScrollArea*>(list.GetControlRef());
    if (view == nullptr)
        return 0;
    // Before the first layout the bar's range is not known yet: the rows tell.
    if (view->verticalScrollBar()->maximum() > 0 ||
        int64_t(records.GetCount()) * list.GetRowHeight() > list.GetVisibleHeight())
        return view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    return 0;
}

void CVadovuRurozeWindow::FitColumnsBesideScrollBar()
{
    const int32_t room = ScrollBarRoom();
    const auto* view = qobject_cast<const QAbstractScrollArea*>(list.GetControlRef());
    // A bar already shown is counted by the list itself.
    if (room == 0 || view == nullptr || view->verticalScrollBar()->isVisible())
        return;
    std::vector<vexil::BrowserColumnSpan> spans;
    for (int32_t p = 0; p < list.GetColumnCount(); ++p)
    {
        DataBrowserListViewHeaderDesc desc;
        list.GetHeaderDesc(list.GetColumnProperty(p), desc);
        spans.push_back({list.GetColumnWidth(p), desc.minimumWidth, desc.maximumWidth});
    }
    const std::vector<int32_t> widths = vexil::FitColumnWidths(spans, list.GetAvailableWidth() - room);
    // Clamped before the cast, because a negative width would wrap: -1 would become 65535.
    for (size_t p = 0; p < widths.size(); ++p)
        list.SetColumnWidth(int32_t(p), uint16_t(std::clamp(widths[p], 0, 0xFFFF)));
}

// Widens the window when its columns do not fit, but only if no position has been saved, so a size
// chosen by the user is left alone.
void CVadovuRurozeWindow::GrowToHoldColumns()
{
    const auto* view = qobject_cast<const QAbstractScrollArea*>(list.GetControlRef());
    if (view == nullptr || !vexil::EqualRect(LoadPositionRect(), vexil::kNoPositionRect))
        return;
    // A bar already shown is counted by the list itself.
    const int32_t room = view->verticalScrollBar()->isVisible() ? 0 : ScrollBarRoom();
    // At the standard font the columns are fitted to the list: nothing grows.
    if (list.GetColumnsWidth() <= list.GetAvailableWidth() - room)
        return;
    constexpr int16_t kGrowOnly = 1;
    // The full bar width is passed here even when the bar is already shown, because the window's
    // width is worked out from the columns and not from the list's free space. The frame counts on
    // both sides.
    FitWindowToBrowserWidth(list, kGrowOnly, false, 0, int16_t(ScrollBarRoom() + 2 * view->frameWidth()));
    LayOut();
}

void CVadovuRurozeWindow::SnapWidthToColumns()
{
    // The window is never wider than the columns (and the scroll bar when it shows),
    // and snaps to the borders between them.
    std::vector<int16_t> columns;
    int32_t total = ScrollBarRoom();
    for (int32_t p = 0; p < list.GetColumnCount(); ++p)
    {
        columns.push_back(int16_t(list.GetColumnWidth(p)));
        total += columns.back();
    }
    if (auto* view = qobject_cast<QAbstractScrollArea*>(list.GetControlRef()))
        total += 2 * view->frameWidth();
    // Columns of 90, 120 and 100 with a bar of 15 and a frame of 1 on each side give 327, which
    // becomes the widest the window can be. A total of 217 is raised to 292. The clamp also keeps
    // the value within int16_t.
    const int16_t width = int16_t(std::clamp<int32_t>(total, kMinimumWidth, 16000));
    SetResizeSnapWidths(vexil::SnapWidthsForColumns(width, 0, columns), kWidthSnapTolerance);
    SetMaximumWidth(width);
}

void CVadovuRurozeWindow::LayOut()
{
    QWidget* window = GetWindowRef();
    QWidget* listView = list.GetControlRef();
    // Without a window or a list there is nothing to place yet.
    if (window == nullptr || listView == nullptr)
        return;
    // The content starts under the menu bar.
    const int top = vexil::GetContentTop(window);
    const int width = window->width();
    const int height = window->height();
    const int barTop = height - kBottomBar + 4;
    int left = 0;
    // Finds the right edge of the furthest of the three buttons, where the room for the status
    // begins.
    for (BControl* control : {&plusButton, &minusButton, &actionButton})
        if (QWidget* w = control->GetControlRef())
        {
            w->move(w->x(), barTop);
            left = std::max(left, w->x() + w->width());
        }
    left += kStatusMargin;
    int right = width - 4;
    // Placed from the right, so the second control comes first. In a width of 500 with controls 60
    // wide, they land at 436 and 372, and the room for the status ends at 368.
    for (int i = 1; i >= 0; --i)
        if (QWidget* w = singleRowControls[i].GetControlRef())
        {
            right -= w->width();
            w->move(right, barTop);
            right -= 4;
        }
    // The status sits between the buttons while the longest text it can show for
    // these rows (every one selected) fits there; otherwise it takes a row of its own
    // above them, so that neither the buttons cut it nor the list jumps as the
    // selection changes.
    int listBottom = height - kBottomBar;
    if (QWidget* status = statusText.GetControlRef())
    {
        const int32_t count = records.GetCount();
        const int longest =
            QFontMetrics(status->font()).horizontalAdvance(vexil::ToQString(VadovuRurozeStatusText(count, count)));
        if (longest <= right - left)
            status->setGeometry(left, barTop + 2, right - left, status->height());
        else
        {
            // At a height of 400 the list would end at 366. The status row moves that up to 342,
            // and the text is centred between the two.
            listBottom -= kStatusRow;
            status->setGeometry(kStatusMargin, listBottom + (kStatusRow - status->height()) / 2,
                                std::max(0, width - 2 * kStatusMargin), status->height());
        }
    }
    listView->setGeometry(0, top + kListTop, width, std::max(0, listBottom - top - kListTop));
    if (QWidget* background = BHIView::FindByID(GetWindowRef(), 1888).GetViewRef())
        background->setGeometry(0, top, width, height - top);
}

void CVadovuRurozeWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                         const Rect& newBounds)
{
    BWindowController::DoWindowResized(event, window, oldBounds, newBounds);
    LayOut();
}

// Rebuilds the rows and everything that depends on their number. The list's sort order is stored
// before the refresh, and the list is sorted again after it.
void CVadovuRurozeWindow::ReloadList()
{
    // The rows follow the vector's order; the list compares them by position.
    list.SetStoredSortOrder(int32_t(list.GetSortOrder()));
    RefreshVadovuRurozeList(list, changeStamp, typeFilter, records, sortKeys);
    list.Resort();
    // A request to select a ticker is served once and then cleared, even if the ticker is not
    // among the rows shown. The id compared is the one in the database's record.
    if (!tickerToSelect.IsEmpty() && tickerToSelect.GetSecType() != 0)
    {
        SelectTickerAlone(CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(tickerToSelect).tickerID);
        tickerToSelect = CTickerID();
    }
    // The scroll bar comes and goes with the row count.
    SnapWidthToColumns();
    UpdateControlStates();
}

void CVadovuRurozeWindow::SelectTickerAlone(const CTickerID& ticker)
{
    const auto at = std::find_if(records.begin(), records.end(),
                                 [&](const CVadovuRurozeRec& r) { return r.tickerID == ticker; });
    // A ticker that is not listed leaves the current selection alone.
    if (at == records.end())
        return;
    const DataBrowserItemID id = DataBrowserItemID(at - records.begin() + 1);
    list.SelectItem(id, false);
    list.RevealItem(id, kVadovuRurozeTickerColumn, false);
    UpdateControlStates();
}

// Removing works on any number of rows, while the single-row controls need exactly one.
void CVadovuRurozeWindow::UpdateControlStates()
{
    const int32_t selected = list.GetSelectedCount();
    minusButton.SetActive(selected > 0);
    for (BControl& control : singleRowControls)
        control.SetActive(selected == 1);
    ShowVadovuRurozeStatus(list, statusText, records);
    // The status's place follows the number of rows.
    LayOut();
}

void CVadovuRurozeWindow::SetTypeFilter(int32_t type)
{
    SetupVadovuRurozeTypePopup(typePopup, type);
    // The filter is read back from the pop-up together with its decimals, so both agree with what
    // the pop-up shows before the rows are reloaded.
    GetVadovuRurozeTypeSelection(typePopup, typeFilter, decimals);
    ReloadList();
}

void CVadovuRurozeWindow::TimerFired(TTimer<CVadovuRurozeWindow>&)
{
    CheckForChanges();
}

void CVadovuRurozeWindow::CheckForChanges()
{
    CheckTypeSelectTimeout();
    // Stamps are only compared for being different, so an unchanged database costs no reload.
    if (CVadovuRurozeDB::GetVadovuRurozeDB().GetChangeStamp() != changeStamp)
        ReloadList();
    // Once the window is hidden or closed the flag is off, and a check no longer arms the next
    // one.
    if (timerRunning)
        timer.SetNextFireTime(kVRTimerInterval);
}

// Holds the timer back without clearing timerRunning, so FireTimerNow or the next CheckForChanges
// starts it again.
void CVadovuRurozeWindow::StopTimer()
{
    timer.SetNextFireTime(-1);
}

void CVadovuRurozeWindow::FireTimerNow()
{
    // Nothing is fired while the window is hidden, because DoWindowShown makes a check of its own.
    if (timerRunning)
        timer.SetNextFireTime(0);
}

OSStatus CVadovuRurozeWindow::DoWindowShown()
{
    // Hidden, the window did not follow the database: it catches up before it is seen.
    timerRunning = true;
    // The flag is already set, so this check also arms the timer again.
    CheckForChanges();
    return BWindowController::DoWindowShown();
}

OSStatus CVadovuRurozeWindow::DoWindowHidden()
{
    timerRunning = false;
    timer.SetNextFireTime(-1);
    return BWindowController::DoWindowHidden();
}

// The close box only hides the window, and the base class is not called. The records and the
// selection stay for the next showing; the real end comes in DoWindowClosed.
OSStatus CVadovuRurozeWindow::DoWindowClose(BCarbonEvent)
{
    BWindow(GetWindowRef()).Hide();
    return 0;
}

OSStatus CVadovuRurozeWindow::DoWindowClosed(BCarbonEvent event)
{
    timerRunning = false;
    timer.SetNextFireTime(-1);
    // Saved before the base class goes on with the closing, while the list can still be asked for
    // its layout and selection.
    SaveState();
    return BWindowController::DoWindowClosed(event);
}

void CVadovuRurozeWindow::SaveState()
{
    BUPrefs::SaveLong(PrefKey("DisplayType"), typeFilter);
    sortKeys.SaveToPrefs(PrefKey(""));
    const vexil::PrefValue state = list.GetUserState();
    BUPrefs::SaveValue(PrefKey("DBUserState"), state);
    BVector<BCFString> tickers(1);
    BVector<int16_t> types(1);
    // The selection is split into two arrays with matching positions, as RestoreSavedSelection
    // expects. Files ABC of type 1 and ABC of type 2 are stored as ABC, ABC and 1, 2.
    for (const CTickerID& ticker : GetSelectedTickers())
    {
        tickers.push_back(ticker.GetTicker());
        types.push_back(ticker.GetSecType());
    }
    BUPrefs::SaveStringArray(PrefKey("DBTickerSelection"), tickers);
    BUPrefs::SaveNums(PrefKey("DBSecTypeSelection"), types);
}

std::vector<CTickerID> CVadovuRurozeWindow::GetSelectedTickers() const
{
    std::vector<DataBrowserItemID> ids = list.GetSelectedItems();
    // Sorting the ids puts the tickers in row order, whatever order the list reports them in. Ids
    // beyond the records are skipped.
    std::sort(ids.begin(), ids.end());
    std::vector<CTickerID> tickers;
    for (const DataBrowserItemID id : ids)
        if (id >= 1 && int64_t(id) <= records.GetCount())
            tickers.push_back(records[int32_t(id - 1)].tickerID);
    return tickers;
}

// The pointer leads into the records, so it must not be kept across a ReloadList. Null means that
// none or several rows are selected, or that the row is out of range.
const CVadovuRurozeRec* CVadovuRurozeWindow::GetSingleSelection() const
{
    if (list.GetSelectedCount() != 1)
        return nullptr;
    const DataBrowserItemID id = list.GetSelectedItems().front();
    return id >= 1 && int64_t(id) <= records.GetCount() ? &records[int32_t(id - 1)] : nullptr;
}

OSStatus CVadovuRurozeWindow::DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property,
                                                   void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    if (browser != list.GetControlRef() || data == nullptr)
        return eventNotHandledErr;
    // The text is made from the records at each request, with the current decimals, so a change of
    // format needs only an update of the items.
    VadovuRurozeCell cell;
    GetVadovuRurozeCellData(records, item, property, decimals, cell);
    data->SetText(cell.text);
    return 0;
}

OSStatus CVadovuRurozeWindow::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property,
                                                uint32_t itemState, const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    // Without a current painter there is nothing to draw on, and the call is reported as not
    // handled.
    if (browser != list.GetControlRef() || painter == nullptr)
        return eventNotHandledErr;
    DrawVadovuRurozeCell(*painter, list, drawInfo, records, decimals, item, property, DataBrowserItemState(itemState),
                         cell);
    return 0;
}

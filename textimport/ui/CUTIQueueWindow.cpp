/*
 * Shows the import queue as a four-column list with a status strip beneath it, and lets the user
 * pause, resume, inspect and remove jobs. A timer polls the queue: a new change stamp leads to
 * RebuildList, which matches the rows to the queue's jobs by id, while a running import just has
 * its top row redrawn. UpdateStatus turns the polled state, kept in mLastState, into the status
 * texts, icons and button states, and the command handlers test the same copy. The cells are
 * custom drawn and ask the queue for live state and progress at paint time. Removing jobs changes
 * the queue and not the list, so the rows go when a later rebuild no longer finds their jobs.
 */
#include "textimport/ui/CUTIQueueWindow.h"

#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "textimport/CUTIQueue.h"
#include "textimport/HQDQImportJob.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CUTIProgressWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "textimport/ui/TextImportForms.h"
#include "textimport/ui/UTIQueueWindowCommandTable.h"
#include "textimport/ui/UTIJobWindows.h"
#include "ui/BCarbonEvent.h"
#include "ui/BIconRegistry.h"
#include "ui/BNibRegistry.h"
#include "ui/BToolbarItemView.h"
#include "ui/BWindow.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserOrder.h"
#include "ui/EventCodes.h"
#include "ui/QtMenuAdapter.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

constexpr int16_t kQueueMinimumWidth = 700;
constexpr int16_t kQueueMinimumHeight = 250;
constexpr int16_t kMaximumWidth = 969;
constexpr int16_t kQueueToolbarHeight = 56;
constexpr EventTimerInterval kQueuePollInterval = 0.1;
constexpr int32_t kList = 12000;
constexpr int32_t kPauseBox = 3000;
constexpr int32_t kHideCompletedBox = 3001;
// Height of the strip under the list. PlaceControls puts two lines of controls in it, at offsets 8
// and 30 from its top.
constexpr int32_t kBelowList = 64;
constexpr OSType kViewCommand = FourCharCode("View");
constexpr OSType kResumeCommand = FourCharCode("Resu");
constexpr OSType kClearCommand = FourCharCode("clea");
constexpr OSType kRemoveAlert = FourCharCode("DelF");
constexpr OSType kFileColumn = FourCharCode("COLA");
constexpr OSType kStatusColumn = FourCharCode("COLB");
constexpr OSType kSettingsColumn = FourCharCode("COLC");
constexpr OSType kDateColumn = FourCharCode("COLD");
constexpr int32_t kQueueCustomLabel = 110013;
constexpr int32_t kShowDetailsLabel = 110036;
constexpr int32_t kQueueLogFileLabel = 110037;
constexpr int32_t kRemoveItemsTitle = 200006;
// Items of the toolbar, in the order built.
constexpr int32_t kShowDetailsItem = 0;
constexpr int32_t kStartImportItem = 1;
// The Command key in a key event's modifiers.
using vexil::kCommandKeyModifier;

BCFString QueueText(const char* key)
{
    return LocalizedString(vexil::kUTIQueueTable, key);
}

// SetWidgets loads and DoWindowClosed saves under this one key; changing the string would make
// windows forget the stored choice.
BCFString HideCompletedKey()
{
    return BCFString("UTIQueueWindowHideCompletedItems");
}

// Builds the same button for any icon, so that UpdateStatus can swap the icon while the label and
// the command stay as DefineWidgets set them.
vexil::UTIToolbarItem ShowDetailsItem(const char* icon)
{
    return {icon, GetCommonString(kShowDetailsLabel), kViewCommand, true};
}

} // namespace

// The state is fetched before Open because SetWidgets ends in UpdateStatus, which reads
// mLastState. The timer comes last, so the first poll finds a window that is set up.
CUTIQueueWindow::CUTIQueueWindow()
{
    vexil::RegisterTextImportForms();
    mLastState = CUTIQueue::GetQueue().GetState();
    Open();
    mTimer.Set(this, &CUTIQueueWindow::PollQueue);
    mTimer.Install(kQueuePollInterval, 0.0);
}

CUTIQueueWindow::~CUTIQueueWindow() = default;

// Keeps the window single: one that is already open is brought forward and returned. The cast
// gives null both when no controller of this kind is found and when it is of another class, and
// then a new window is made.
CUTIQueueWindow* CUTIQueueWindow::ShowUTIQueueWindow()
{
    if (auto* open = dynamic_cast<CUTIQueueWindow*>(FindWindowControllerOfKind(kUTIQueueWindowKind)))
    {
        BWindow window(open->GetWindowRef());
        window.Select();
        window.Show();
        return open;
    }
    return new CUTIQueueWindow();
}

void CUTIQueueWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point takes the vertical value first, so the height comes before the width.
    minimum = Point{kQueueMinimumHeight, kQueueMinimumWidth};
    maximum = Point{16000, kMaximumWidth};
}

void CUTIQueueWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    // The order matters: UpdateStatus reaches the first two items by position, through
    // kShowDetailsItem (0) and kStartImportItem (1). An item inserted before them would shift both
    // constants.
    mToolbar.Attach(window, kQueueToolbarHeight,
                    {ShowDetailsItem("uti_showdetails_gray"),
                     {"uti_import", QueueText("Start Import"), kResumeCommand, true},
                     {"uti_logfile", GetCommonString(kQueueLogFileLabel), FourCharCode("UTIL"), false},
                     {"utisettings", QueueText("Settings Database"), FourCharCode("UTIS"), false}});
    mList.AttachByID(kList, window);
    mStatusIcon.AttachByID(1010, window);
    mStatus.AttachByID(1000, window);
    mPause.AttachByID(kPauseBox, window);
    mHideCompleted.AttachByID(kHideCompletedBox, window);
    mHint.AttachByID(4000, window);
}

void CUTIQueueWindow::SetWidgets()
{
    mPause.SetChecked(CUTIQueue::GetQueue().IsPaused());
    // The box starts unchecked unless LoadBoolean changes this. It has to be set before
    // RebuildList below, which reads the box to decide whether completed jobs get rows.
    bool hide = false;
    BUPrefs::LoadBoolean(HideCompletedKey(), hide);
    mHideCompleted.SetChecked(hide);

    // Each title is also the key looked up in the queue's text table. The widths add up to 690,
    // just under the minimum window width of 700, and are a starting point for FitColumnsToWidth.
    const struct
    {
        OSType column;
        const char* title;
        int16_t width;
    } columns[] = {{kFileColumn, "File", 230}, {kStatusColumn, "Status", 170}, {kSettingsColumn, "Settings", 130},
                   {kDateColumn, "Queued", 160}};
    for (const auto& column : columns)
    {
        DataBrowserListViewColumnDesc desc;
        desc.propertyDesc.propertyID = column.column;
        // The custom type makes the list call DoBrowserDrawItem for the cells, where the texts,
        // icons and progress bar are produced.
        desc.propertyDesc.propertyType = kDataBrowserCustomType;
        desc.headerBtnDesc.minimumWidth = 40;
        desc.headerBtnDesc.maximumWidth = 600;
        desc.headerBtnDesc.justification = kTextFlushLeft;
        mList.AddColumn(desc, 99);
        mList.SetColumnTitle(column.column, QueueText(column.title));
        mList.SetNamedColumnWidth(column.column, column.width);
    }
    mList.SetUpUnfiltered(kTextUnlimitedLength, false, kClickActivationHandle);
    mList.SetRowColor(RGBColor{58965, 58965, 58965});
    mList.CreateSeparator(true, false, false, true, 0, 0, 0, 0);
    mList.SetSortProperty(kFileColumn);
    // Rows keep their order (by job), so a drop of thousands never sorts the list again.
    mList.SetBoolProperty(kBrowserPlaceAddedInOrder, true);
    // The list is still empty here, so each job is added as a new row. The columns and the
    // ordering property have to be in place by now.
    RebuildList();
    mList.SetFocus(ControlPartCode(1));
    mList.FitColumnsToWidth();
    // Each text cell drawn later points at mDrawInfo, so it is filled here, once the columns
    // exist.
    vexil::GetCustomDrawInfo(mList, mDrawInfo);
    PlaceControls();
    UpdateStatus();
}

// Lays out the list and the strip from the window's current size, so it can be called again after
// any resize. Controls without a widget are skipped.
void CUTIQueueWindow::PlaceControls()
{
    const QWidget* window = GetWindowRef();
    if (window == nullptr)
        return;
    // The toolbar, and the list under it, start below the menu bar.
    const int top = vexil::GetContentTop(GetWindowRef()) + kQueueToolbarHeight;
    // For example, with a content top of 20 and a height of 500, the list starts at 76 and is 500
    // - 76 - 64 = 360 high. The lower bound of 0 covers a window too short for toolbar and strip
    // together.
    const int width = window->width();
    const int height = window->height();
    if (QWidget* list = mList.GetControlRef())
        list->setGeometry(0, top, width, std::max(height - top - kBelowList, 0));
    // At a height of 500 the strip starts at 436, which puts the status and the pause box at 444,
    // the icon at 446, and the hint and the hide box at 466.
    const int bottom = height - kBelowList;
    for (BControl* control : {static_cast<BControl*>(&mStatusIcon), static_cast<BControl*>(&mStatus),
                              static_cast<BControl*>(&mHint), static_cast<BControl*>(&mPause),
                              static_cast<BControl*>(&mHideCompleted)})
        if (QWidget* widget = control->GetControlRef())
        {
            const int offset = control == &mStatusIcon ? 10 : (control == &mHint || control == &mHideCompleted ? 30 : 8);
            // The boxes keep their margin from the right edge, however wide their texts make them.
            const int x = (control == &mPause || control == &mHideCompleted) ? width - widget->width() - 10 : widget->x();
            widget->move(x, bottom + offset);
        }
}

void CUTIQueueWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                      const Rect& newBounds)
{
    // The list gets its new geometry first, because the columns are then fitted to that width.
    PlaceControls();
    mList.FitColumnsToWidth();
    BWindowController::DoWindowResized(event, window, oldBounds, newBounds);
}

// One step of following the queue. It sets its own next fire time at the end, so the pause is
// counted from the end of a poll and a slow poll does not cause a backlog.
void CUTIQueueWindow::PollQueue(TTimer<CUTIQueueWindow>& timer)
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // While a drop is being enqueued the list is brought up to date only every few
    // polls, and those polls enqueue nothing: comparing thousands of rows with the
    // queue and enqueueing a budget's worth of files in one step would block the
    // main thread for both at once.
    bool refreshList = true;
    if (mDrops.IsBusy())
    {
        // The counter climbs from 0 to the limit before a refresh resets it. With a limit of 4,
        // four polls in a row would enqueue files and the fifth would refresh the list.
        refreshList = mPollsSinceListRefresh >= kListRefreshPolls;
        mPollsSinceListRefresh = refreshList ? 0 : mPollsSinceListRefresh + 1;
        if (!refreshList)
            EnqueueDetectedDrops();
    }
    const int32_t oldState = mLastState;
    // Read after the enqueueing above, so a state change that it causes shows in this same poll.
    mLastState = queue.GetState();
    // Taken before the jobs are copied: a change arriving in between then costs one more rebuild
    // and is not missed.
    const uint64_t stamp = queue.GetChangeStamp();
    if (stamp != mLastChangeStamp && refreshList)
    {
        // The stamp is stored just when the list is really refreshed. A poll that skips the
        // refresh leaves the old one in place, so the difference is still there for the next
        // refreshing poll.
        mLastChangeStamp = stamp;
        // Has to precede UpdateStatus, which puts this name into the status line.
        mLastJobName = queue.GetFirstPendingJobName();
        UpdateStatus();
        RebuildList();
    }
    else if (mLastState != oldState || mLastState == vexil::kUTIStateImporting)
    {
        // Progress is read at paint time, so during an import the top row is redrawn at each poll
        // even when the state stays the same. The status strip needs work just on a change of
        // state.
        if (mLastState != oldState)
            UpdateStatus();
        // The top row carries the running job's bar.
        if (const DataBrowserItemID top = mList.GetItemID(0); top != 0)
            mList.UpdateItems(1, &top);
    }
    timer.SetNextFireTime(kQueuePollInterval);
}

void CUTIQueueWindow::UpdateStatus()
{
    // The icons, the hint and the button states all follow from the state alone, and the line adds
    // the job name. Comparing state and line is therefore enough to tell that nothing in the strip
    // has changed.
    const vexil::UTIQueueStatus status = vexil::GetUTIQueueStatus(mLastState);
    BCFStringMut line(QueueText(status.status));
    // The table's text marks the place of the job name with xx: a text of "Reading xx" with the
    // job a.txt would give "Reading a.txt".
    line.Replace(BCFString("xx"), mLastJobName);
    // A queue that only grew keeps its status: nothing is looked up or drawn again.
    if (mLastState == mShownState && line.View() == mShownLine.View())
        return;
    mShownState = mLastState;
    mShownLine = line;
    mStatus.SetText(line);
    mHint.SetText(QueueText(status.hint));
    mStatusIcon.SetIconRef(vexil::FindRegisteredIcon(BCFString(status.icon)));
    mToolbar.ChangeItem(kShowDetailsItem, ShowDetailsItem(status.detailsIcon));
    // Activation is set after ChangeItem, so that it applies to the item just swapped in.
    mToolbar.GetItem(kShowDetailsItem).SetActive(status.detailsEnabled);
    mToolbar.GetItem(kStartImportItem).SetActive(status.startEnabled);
}

// Brings the list in line with the queue by comparing ids. If the list shows jobs 1, 2 and 3 and
// the queue reports 2 with a new result, 3 unchanged and a new 4, then 4 is added, 2 is updated in
// place, 3 is left alone and 1 is removed.
void CUTIQueueWindow::RebuildList()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    const BCFString custom = GetCommonString(kQueueCustomLabel);
    // The copies and the map are kept from poll to poll: with thousands of jobs, fresh
    // buffers at every poll cost more in first-touch page faults than the comparison.
    std::vector<CUTIJobSummary>& pending = mPendingCopy;
    std::vector<CUTIJobSummary>& completed = mCompletedCopy;
    // Cleared here because the queue gets no vector to fill while completed jobs are hidden; the
    // jobs of the previous poll would otherwise stay in the buffer and get rows again.
    completed.clear();
    queue.CopyJobSummaries(pending, mHideCompleted.IsChecked() ? nullptr : &completed);
    std::vector<CUTIJobBrowserItem>& rows = mRowsCopy;
    rows.clear();
    rows.reserve(pending.size() + completed.size());
    auto add = [&](const CUTIJobSummary& job, bool done) {
        CUTIJobBrowserItem row;
        row.id = job.id;
        row.fileName = job.fileName;
        row.enqueuedAt = job.enqueuedAt;
        // A job whose settings have no name shows the common custom label.
        row.settingsName = job.settingsName.IsNotEmpty() ? job.settingsName : custom;
        row.completed = done ? 1 : 0;
        row.result = job.result;
        row.errorCount = job.errorCount;
        row.kind = job.kind;
        rows.push_back(std::move(row));
    };
    for (const CUTIJobSummary& job : pending)
        add(job, false);
    for (const CUTIJobSummary& job : completed)
        add(job, true);

    // Only what changed touches the list, so a queue of thousands of jobs that grows
    // a little at each poll costs little at each poll; kept rows keep their selection.
    std::unordered_map<int32_t, DataBrowserItemID>& shown = mShownRows;
    // Maps job ids to list items. Matched entries are erased in the loop below, so what is left at
    // the end are rows whose job is no longer reported, including completed ones that have just
    // been hidden.
    shown.clear();
    for (const DataBrowserItemID item : mList.GetItems())
        if (const CUTIJobBrowserItem* row = mList.GetRecord(item))
            shown.emplace(row->id, item);
    std::vector<std::unique_ptr<CUTIJobBrowserItem>> added;
    std::vector<DataBrowserItemID> changed;
    for (CUTIJobBrowserItem& row : rows)
    {
        const auto found = shown.find(row.id);
        if (found == shown.end())
        {
            added.push_back(std::make_unique<CUTIJobBrowserItem>(std::move(row)));
            continue;
        }
        CUTIJobBrowserItem* kept = mList.GetRecord(found->second);
        // These are the fields that can refresh a row already shown. File name, date and kind are
        // not compared, so a further field that may change while its job is listed has to be added
        // here. A pending job's status text is not stored in the row at all.
        if (kept->completed != row.completed || kept->result != row.result || kept->errorCount != row.errorCount ||
            kept->settingsName != row.settingsName)
        {
            *kept = std::move(row);
            changed.push_back(found->second);
        }
        shown.erase(found);
    }
    std::vector<DataBrowserItemID> gone;
    for (const auto& [id, item] : shown)
        gone.push_back(item);
    // The test for empty is essential: a count of 0 with a null pointer is how DoWindowClosed
    // clears the entire list.
    if (!gone.empty())
        mList.RemoveAndDeleteItems(int32_t(gone.size()), gone.data());
    if (!changed.empty())
        mList.UpdateItems(int32_t(changed.size()), changed.data());
    // The list places added rows in its sort order.
    if (!added.empty())
        mList.AddRecords(std::move(added));
}

// Worked out at paint time. A completed row depends on its own result and error count, a pending
// one on the queue's state and on whether it is first in line.
BCFString CUTIQueueWindow::StatusCellText(const CUTIJobBrowserItem& row)
{
    if (row.completed != 0)
        return vexil::UTICompletedStatusText(row.result, row.errorCount);
    return vexil::UTIPendingStatusText(row.id == CUTIQueue::GetQueue().GetFirstPendingJobID(),
                                       CUTIQueue::GetQueue().GetState());
}

OSStatus CUTIQueueWindow::DoBrowserDrawItem(ControlRef, uint32_t item, uint32_t property, uint32_t itemState,
                                            const Rect& cell)
{
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    const CUTIJobBrowserItem* row = mList.GetRecord(item);
    if (painter == nullptr || row == nullptr)
        return vexil::kEventNotHandledErr;
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // Marks the job the queue's state refers to. It gets the progress bar, the state icon and bold
    // text; other pending rows get an icon for their document kind.
    const bool first = row->completed == 0 && row->id == queue.GetFirstPendingJobID();
    const int32_t state = queue.GetState();
    if (property == kStatusColumn && first && state == vexil::kUTIStateImporting)
    {
        vexil::DrawProgressCell(*painter, mList, cell, item, DataBrowserItemState(itemState),
                                queue.GetProgressFraction());
        return 0;
    }
    vexil::TextCell request;
    request.list = &mList;
    request.info = &mDrawInfo;
    request.cell = cell;
    request.item = item;
    request.column = property;
    request.state = DataBrowserItemState(itemState);
    switch (property)
    {
    case kFileColumn: {
        const char* icon = nullptr;
        // The test for red covers a range, so it relies on the halt states being numbered without
        // a gap from kUTIStateHaltError to kUTIStateHaltNeedDate. In a state outside these three
        // cases the first row has no icon.
        if (first)
            icon = state == vexil::kUTIStateImporting ? "uti_arrow_green"
                   : state == vexil::kUTIStatePaused  ? "uti_arrow_yellow"
                   : state >= vexil::kUTIStateHaltError && state <= vexil::kUTIStateHaltNeedDate ? "uti_arrow_red"
                                                                                     : nullptr;
        else if (row->completed != 0)
            icon = "checkmark_gray";
        else
            icon = (row->kind & vexil::kUTIJobDQDocument) != 0   ? "DQDocument"
                   : (row->kind & vexil::kUTIJobHQDocument) != 0 ? "HQDocument"
                                                          : "logfile";
        if (icon != nullptr)
            request.icon = vexil::FindRegisteredIcon(BCFString(icon));
        request.text = row->fileName;
        break;
    }
    case kStatusColumn:
        request.text = StatusCellText(*row);
        break;
    case kSettingsColumn:
        request.text = row->settingsName;
        break;
    case kDateColumn:
        request.text = row->enqueuedAt.GetDateTimeString(0, true);
        break;
    default:
        // Leaves before the painter's state is saved, so save and restore stay paired.
        return vexil::kEventNotHandledErr;
    }
    // The first pending job stands out.
    painter->save();
    if (first)
    {
        // The bold font lasts until the restore below and does not spill into the next cell.
        QFont font = painter->font();
        font.setBold(true);
        painter->setFont(font);
    }
    DrawTextCell(*painter, request);
    painter->restore();
    return 0;
}

std::span<const OSType> GetUTIQueueWindowCommands()
{
    // The codes ProcessCommand below takes. Log File and Settings Database go on to
    // the application, which opens those windows.
    static constexpr std::array codes = {kViewCommand, kResumeCommand, kClearCommand};
    // The array is static, so the returned span stays valid after the call.
    return codes;
}

OSStatus CUTIQueueWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    switch (command.commandID)
    {
    case kViewCommand:
        // No check for an empty queue is needed here, since ShowJobDetails ignores ids of 0 or
        // less.
        ShowJobDetails(queue.GetFirstPendingJobID());
        return 0;
    case kResumeCommand:
        queue.ReleaseJob(queue.GetFirstPendingJobID());
        return 0;
    case kClearCommand:
        // Nothing is removed yet: this opens the confirmation sheet. Without a selection the
        // command still counts as handled.
        if (mList.HasSelection())
            ConfirmRemoveSelected();
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

// Judges by the state of the last poll, so an item can lag behind the queue by about one poll
// interval.
OSStatus CUTIQueueWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    bool enabled = false;
    switch (command.commandID)
    {
    case kViewCommand:
        enabled = mLastState != vexil::kUTIStateIdle;
        break;
    case kResumeCommand:
        enabled = mLastState == vexil::kUTIStatePaused;
        break;
    case kClearCommand:
        // Clear also asks for focus, so that it applies to the rows just while the user is working
        // in the list.
        enabled = mList.HasFocus() && mList.HasSelection();
        break;
    default:
        return BWindowController::UpdateCommandStatus(event, command);
    }
    // The command may come from something other than a menu, in which case there is no item to
    // enable.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, enabled);
    return 0;
}

OSStatus CUTIQueueWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    switch (BControl(control).GetID())
    {
    case kPauseBox: {
        CUTIQueue& queue = CUTIQueue::GetQueue();
        queue.SetPaused(mPause.IsChecked());
        // Resuming lets the job that already waits go on too.
        if (!mPause.IsChecked() && queue.GetState() == vexil::kUTIStatePaused)
            queue.ReleaseJob(queue.GetFirstPendingJobID());
        return 0;
    }
    case kHideCompletedBox:
        // The box is not part of the queue and leaves its change stamp alone, so polling would not
        // notice the click. The choice is saved when the window closes.
        RebuildList();
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

OSStatus CUTIQueueWindow::DoTextInput(BCarbonEvent, UniChar character, uint8_t, uint32_t modifiers, bool)
{
    // 8 is Backspace and 127 is Delete. With the Command key held, the keystroke is left for other
    // handlers.
    if ((character != 8 && character != 127) || (modifiers & kCommandKeyModifier) != 0)
        return vexil::kEventNotHandledErr;
    // The key gives Clear, so it does nothing where Clear is disabled.
    if (!IsCommandDisabled(kClearCommand))
        BCarbonEvent::SendCommandToTarget(kClearCommand, GetEventTarget());
    return 0;
}

OSStatus CUTIQueueWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    if (code != kDataBrowserItemDoubleClicked)
        return BWindowController::DoBrowserNotification(code, browser, item);
    // Opens the details of all selected jobs, not just of the row that was double-clicked.
    ShowSelectedJobDetails();
    return 0;
}

OSStatus CUTIQueueWindow::DoBrowserContextualMenu(ControlRef, MenuRef* menu, uint32_t*, BCFString*, uint32_t*)
{
    if (menu == nullptr)
        return vexil::kEventNotHandledErr;
    std::shared_ptr<vexil::MenuModel> model;
    try
    {
        model = BNib::CreateMenu(GetNibName(), BCFString("UTI Queue CM"));
    }
    catch (const BException&)
    {
        // If the menu cannot be built from the nib, the click is reported as not handled and the
        // error goes no further.
        return vexil::kEventNotHandledErr;
    }
    model->SetItemEnabled(model->FindCommand(kViewCommand), mList.HasSelection());
    model->SetItemEnabled(model->FindCommand(kResumeCommand), mLastState == vexil::kUTIStatePaused);
    model->SetItemEnabled(model->FindCommand(kClearCommand), mList.HasSelection());
    // The list shows the menu and deletes it afterwards.
    *menu = new vexil::MenuModel(*model);
    return 0;
}

void CUTIQueueWindow::ShowJobDetails(int32_t jobID)
{
    if (jobID <= 0)
        return;
    vexil::ShowUTIJobWindow(jobID, mLastState);
}

void CUTIQueueWindow::ShowSelectedJobDetails()
{
    for (const CUTIJobBrowserItem& row : mList.GetGUISortedSelectedItemsVector())
        ShowJobDetails(row.id);
}

// Returns before the user has answered. The ids are not remembered here: RemoveSelectedJobs reads
// the selection when OK arrives, so rows that a poll has dropped meanwhile are no longer included.
void CUTIQueueWindow::ConfirmRemoveSelected()
{
    if (!mList.HasSelection())
        return;
    ShowAlertSheet(GetCommonString(kRemoveItemsTitle), QueueText("Remove the selected item(s) from the queue?"),
                   int32_t(kRemoveAlert), true);
}

OSStatus CUTIQueueWindow::AlertSheetOK()
{
    // Read before the base class handles OK, so the comparison below does not depend on what that
    // call leaves of the sheet's state.
    const int32_t tag = GetAlertSheetTag();
    const OSStatus status = BWindowController::AlertSheetOK();
    if (tag == int32_t(kRemoveAlert))
        RemoveSelectedJobs();
    return status;
}

void CUTIQueueWindow::RemoveSelectedJobs()
{
    std::vector<int32_t> ids;
    for (const CUTIJobBrowserItem& row : mList.GetGUISortedSelectedItemsVector())
        ids.push_back(row.id);
    if (!ids.empty())
        CUTIQueue::GetQueue().RemoveJobs(ids);
}

// The order counts: the box is read while its control still exists, the timer is stopped so that
// no poll refills the list, and the callbacks are cleared before the rows go, so that their
// removal does not call back into this window. The base class comes last because it finishes the
// closing.
OSStatus CUTIQueueWindow::DoWindowClosed(BCarbonEvent event)
{
    BUPrefs::SaveBoolean(HideCompletedKey(), mHideCompleted.IsChecked());
    mTimer.SetNextFireTime(-1);
    mList.ClearCallbacks();
    mList.RemoveAndDeleteItems(0, nullptr);
    return BWindowController::DoWindowClosed(event);
}

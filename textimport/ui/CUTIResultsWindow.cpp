/*
 * Shows one completed job's report, either in a window created for it or in one handed over by the
 * controller that followed the job. Both constructors size the window to the report and then start
 * a repeating timer. Each tick compares the queue's change stamp with the last one handled; when
 * it differs, the window either closes because its job is gone or takes over the job's current
 * report and log note. The window holds only the job's id and file name and asks the queue for the
 * rest whenever it needs it.
 */
#include "textimport/ui/CUTIResultsWindow.h"

#include "foundation/CommonStrings.h"
#include "textimport/CUTIQueue.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/TextImportForms.h"
#include "textimport/ui/UTIJobWindows.h"
#include "textimport/ui/UTIReportView.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtMenuAdapter.h"
#include "ui/WindowHandOver.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int16_t kResultsMinimumWidth = 350;
constexpr int16_t kResultsMinimumHeight = 250;
constexpr int32_t kResultsToolbarHeight = 56;
// 85 - 56 leaves 29 pixels under the report, room for the note whose top stands 21 pixels above
// the window's bottom edge.
constexpr int32_t kBelowReport = 85 - kResultsToolbarHeight;
constexpr int32_t kBottomTextInset = 21;
constexpr EventTimerInterval kResultsPollInterval = 0.2;
constexpr OSType kLogFileCommand = FourCharCode("UTIL");
constexpr int32_t kResultsLogFileLabel = 110037;

} // namespace

CUTIResultsWindow::CUTIResultsWindow(int32_t jobID) : mJobID(jobID)
{
    vexil::RegisterTextImportForms();
    // GetTitle answers with this name, so it is filled in before the window is created.
    mFileName = CUTIQueue::GetQueue().GetJobByID(jobID).fileName;
    CreateWindow(nullptr);
    // Top, left and right edges kept; as high as the report.
    Rect bounds = GetWindowBounds(33);
    bounds.bottom = int16_t(bounds.top + ReportContentHeight());
    vexil::TransitionUTIWindow(*this, bounds);
    GetWindowRef()->show();
    mTimer.Set(this, &CUTIResultsWindow::PollRemoved);
    mTimer.Install(kResultsPollInterval, kResultsPollInterval);
}

CUTIResultsWindow::CUTIResultsWindow(BWindowController& from, int32_t jobID, const BCFString& fileName,
                                     bool resizable)
    : mFileName(fileName), mJobID(jobID)
{
    vexil::RegisterTextImportForms();
    // The old bounds and the saved position must be taken before the hand-over, after which the
    // window no longer belongs to from.
    const Rect old = from.GetWindowBounds(33);
    from.SaveWindowPosition();
    // If the hand-over fails, the report still gets a new window, placed by the old bounds below.
    // A window taken over from a fixed-size controller needs its limits widened here.
    if (!vexil::HandOverWindow(&from, *this))
    {
        CreateWindow(nullptr);
        GetWindowRef()->show();
    }
    else if (resizable)
    {
        SetSizeLimits(Point{kResultsMinimumHeight, kResultsMinimumWidth}, Point{16000, 16000});
    }
    Rect bounds;
    bounds.top = old.top;
    bounds.left = int16_t(vexil::UTIResultsLeft(old.left, old.right - old.left));
    bounds.right = int16_t(bounds.left + vexil::kUTIResultsWidth);
    bounds.bottom = int16_t(bounds.top + ReportContentHeight());
    vexil::TransitionUTIWindow(*this, bounds);
    PlaceControls();
    mTimer.Set(this, &CUTIResultsWindow::PollRemoved);
    mTimer.Install(kResultsPollInterval, kResultsPollInterval);
}

CUTIResultsWindow::~CUTIResultsWindow() = default;

CUTIResultsWindow* CUTIResultsWindow::FindForJob(int32_t jobID)
{
    // The kind narrows the search; the cast and the job id then pick the window, since several
    // results windows can be open for different jobs.
    for (BWindowController* controller : GetWindowControllersOfKind(kUTIResultsWindowKind))
        if (auto* window = dynamic_cast<CUTIResultsWindow*>(controller); window && window->mJobID == jobID)
            return window;
    return nullptr;
}

void CUTIResultsWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{kResultsMinimumHeight, kResultsMinimumWidth};
    maximum = Point{16000, 16000};
}

int16_t CUTIResultsWindow::ReportHeight()
{
    // Adds the frame to the content height: with content of 400 and window heights of 322 (32) and
    // 300 (33), the result is 422.
    return int16_t(ReportContentHeight() + GetWindowHeight(32) - GetWindowHeight(33));
}

int16_t CUTIResultsWindow::ReportContentHeight()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // Without the job there is no report to measure, so the present height is returned and sizing
    // by it changes nothing.
    if (!queue.CompletedJobExists(mJobID))
        return GetWindowHeight(33);
    const CUTICompletedJob job = queue.GetCompletedJob(mJobID);
    return int16_t(vexil::UTIReportContentHeight(job.report, vexil::GetUTIReportLineHeight()));
}

void CUTIResultsWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mToolbar.Attach(window, kResultsToolbarHeight,
                    {{"uti_logfile", GetCommonString(kResultsLogFileLabel), kLogFileCommand, true}});
    mReportView.AttachByID(1200, window);
    mBottomText.AttachByID(1100, window);
}

void CUTIResultsWindow::SetWidgets()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    const bool exists = queue.CompletedJobExists(mJobID);
    const BCFString text = exists ? queue.GetCompletedJob(mJobID).report
                                  : LocalizedString(vexil::kUTIDocumentTable, "No results.");
    vexil::SetUpUTIReportView(mReportView, text);
    if (exists)
        ShowLogNote(queue.GetCompletedJob(mJobID).logKept);
    PlaceControls();
}

void CUTIResultsWindow::FollowReport(const CUTICompletedJob& job)
{
    // The queue writes the log after the job has completed, so a report can still
    // learn that it missed the log once this window shows it.
    if (!(job.report == mReportView.GetText()))
    {
        // Replacing the text can move the view, so the scroll position is put back afterwards; Qt
        // limits it to the new range if the report got shorter.
        QPlainTextEdit* edit = qobject_cast<QPlainTextEdit*>(mReportView.GetControlRef());
        const int scrolled = edit != nullptr ? edit->verticalScrollBar()->value() : 0;
        mReportView.SetText(job.report);
        if (edit != nullptr)
            edit->verticalScrollBar()->setValue(scrolled);
    }
    ShowLogNote(job.logKept);
}

// Acts only when the visibility really changes, so repeated polls don't redraw the note.
void CUTIResultsWindow::ShowLogNote(bool logKept)
{
    // The note promises the log: it stands only where the report is in it.
    if (mBottomText.GetControlRef() != nullptr && mBottomText.IsVisible() != logKept)
        mBottomText.SetVisible(logKept, true);
}

void CUTIResultsWindow::PlaceControls()
{
    const QWidget* window = GetWindowRef();
    if (window == nullptr)
        return;
    const int width = window->width();
    const int height = window->height();
    // The toolbar stands under the menu bar's row, and the report under the toolbar.
    const int top = vexil::GetContentTop(GetWindowRef()) + kResultsToolbarHeight;
    // With a content top of 0 and a height of 600, the report runs from 56 to 571 and the note
    // starts at 579. In a very low window the height stops at 0 instead of going negative.
    if (QWidget* report = mReportView.GetControlRef())
        report->setGeometry(0, top, width, std::max(height - top - kBelowReport, 0));
    if (QWidget* text = mBottomText.GetControlRef())
        text->setGeometry(text->x(), height - kBottomTextInset, width - text->x(), text->height());
}

void CUTIResultsWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                        const Rect& newBounds)
{
    BWindowController::DoWindowResized(event, window, oldBounds, newBounds);
    PlaceControls();
}

void CUTIResultsWindow::PollRemoved(TTimer<CUTIResultsWindow>& timer)
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // The stamp is read before the job, so a change that comes in between still shows up as a new
    // stamp at the next poll.
    const uint64_t stamp = queue.GetChangeStamp();
    if (stamp != mLastChangeStamp)
    {
        mLastChangeStamp = stamp;
        if (!queue.CompletedJobExists(mJobID))
        {
            // The timer is stopped before the window goes, and nothing of this object is touched
            // after DisposeWindow.
            timer.SetNextFireTime(-1);
            DisposeWindow(GetWindowRef());
            return;
        }
        FollowReport(queue.GetCompletedJob(mJobID));
    }
    timer.SetNextFireTime(kResultsPollInterval);
}

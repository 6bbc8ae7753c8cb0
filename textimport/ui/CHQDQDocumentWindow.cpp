/*
 * Shows an HQ or DQ document in a window of fixed size and follows its import job from queueing to
 * the results. A job ID of 0 means nothing has been queued yet. Once there is a job, a timer polls
 * the queue, and PollJob changes the texts and buttons when the derived state differs from the
 * last one. The commands only act on the queue; the window catches up at the next poll. On
 * completion the results window takes over.
 */
#include "textimport/ui/CHQDQDocumentWindow.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/StOpenForRead.h"
#include "textimport/CUTIQueue.h"
#include "textimport/HQDQDocument.h"
#include "textimport/HQDQImportJob.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "textimport/ui/TextImportForms.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/BIconRegistry.h"

#include <QProgressBar>
#include <QWidget>

namespace {

constexpr int16_t kWidth = 539;
constexpr int16_t kHeight = 152;
constexpr EventTimerInterval kPollInterval = 0.1;
constexpr OSType kStartImport = FourCharCode("StIm");
constexpr OSType kCancelImport = FourCharCode("CnIm");
// The bar works in thousandths, so a progress fraction of 0.25 is shown as 250.
constexpr int32_t kBarRange = 1000;

BCFString Text(const char* key)
{
    return LocalizedString(vexil::kHQDQDocumentTable, key);
}

} // namespace

CHQDQDocumentWindow::CHQDQDocumentWindow(const std::filesystem::path& file, bool immediate) : mSource(file)
{
    Create();
    if (immediate || vexil::GetUTIQueuePrefs().hqdqSkipPreviewWindow)
        StartImport();
}

CHQDQDocumentWindow::CHQDQDocumentWindow(int32_t jobID)
{
    // Attaches to a job that already exists. The source must be set before Create, which takes the
    // file name and the document kind from it, and polling can start at once.
    const CUTIJob job = CUTIQueue::GetQueue().GetJobByID(jobID);
    mSource = job.source;
    mJobID = job.id;
    Create();
    StartTimer();
}

CHQDQDocumentWindow::~CHQDQDocumentWindow() = default;

void CHQDQDocumentWindow::Create()
{
    vexil::RegisterTextImportForms();
    mFileName = BCFString::FromUTF8(mSource.filename().string());
    BFile file(mSource);
    // Must be known before the window is built, as SetWidgets picks the banner and the reader by
    // it.
    mKind = IsHQDocument(file) ? kHQDocumentWindowKind : kDQDocumentWindowKind;
    CreateWindow(nullptr);
    const OSType kinds[] = {kHQDocumentWindowKind, kDQDocumentWindowKind};
    // Positioned before it is shown, so the window does not jump.
    CascadeOnLastOfKinds(kinds, 2);
    GetWindowRef()->show();
}

CHQDQDocumentWindow* CHQDQDocumentWindow::FindForJob(int32_t jobID)
{
    const OSType kinds[] = {kHQDocumentWindowKind, kDQDocumentWindowKind};
    // A document window without a job holds 0, so this search is meaningful only for the ID of a
    // real job.
    for (BWindowController* controller : GetWindowControllersOfKinds(kinds, 2))
        if (auto* window = dynamic_cast<CHQDQDocumentWindow*>(controller); window && window->mJobID == jobID)
            return window;
    return nullptr;
}

void CHQDQDocumentWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point takes the vertical value first. Equal limits keep the window from being resized.
    minimum = Point{kHeight, kWidth};
    maximum = Point{kHeight, kWidth};
}

void CHQDQDocumentWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mImport.AttachByID(4000, window);
    mCancel.AttachByID(4001, window);
    mBanner.AttachByID(1050, window);
    mDescription.AttachByID(1100, window);
    mStatus.AttachByID(1200, window);
    mHint.AttachByID(1201, window);
    mProgressLabel.AttachByID(1300, window);
    mProgressLine.AttachByID(1301, window);
    // Gives null if the control is not a progress bar, which is why each later use checks the
    // pointer.
    mProgressBar = qobject_cast<QProgressBar*>(BControl(10000, window).GetControlRef());
    ConnectCommandButton(4000, kStartImport);
    ConnectCommandButton(4001, kCancelImport);
}

void CHQDQDocumentWindow::SetWidgets()
{
    ShowButtons(true, true);
    if (mProgressBar != nullptr)
        mProgressBar->setRange(0, kBarRange);
    const bool hq = mKind == kHQDocumentWindowKind;
    mBanner.SetIconRef(vexil::FindRegisteredIcon(BCFString(hq ? "hq_banner" : "dq_banner")));
    BCFString description("");
    // The document is read here only for its message; the rest of the contents is dropped. If
    // reading fails, the description stays empty.
    try
    {
        BFile file(mSource);
        StOpenForRead open(file);
        if (hq)
        {
            HQDocumentContents contents;
            ReadHQDocument(contents, file);
            description = contents.message;
        }
        else
        {
            DQDocumentContents contents;
            ReadDQDocument(contents, file);
            description = contents.message;
        }
    }
    catch (const BException& error)
    {
        // The window can still queue the document; its job reports the failure.
        BAlert::StandardAlert(GetErrorTitle(error), GetErrorDetail(error));
    }
    mDescription.SetText(description);
}

bool CHQDQDocumentWindow::IsImportShown() const
{
    return mImport.IsVisible();
}

// Import and Cancel exclude each other, as do the status texts and the progress display. Not
// queued and ready use true, true; queued uses false, true; a running import uses false, false.
void CHQDQDocumentWindow::ShowButtons(bool importMode, bool statusMode)
{
    mImport.SetVisible(importMode, false);
    mCancel.SetVisible(!importMode, false);
    mStatus.SetVisible(statusMode, false);
    mHint.SetVisible(statusMode, false);
    mProgressLabel.SetVisible(!statusMode, false);
    mProgressLine.SetVisible(!statusMode, false);
    if (mProgressBar != nullptr)
        mProgressBar->setVisible(!statusMode);
}

void CHQDQDocumentWindow::StartTimer()
{
    // An installed timer is only told to fire at once; installing it again is not needed.
    if (mTimer.IsInstalled())
    {
        mTimer.SetNextFireTime(0.0);
        return;
    }
    mTimer.Set(this, &CHQDQDocumentWindow::PollJob);
    mTimer.Install(kPollInterval, 0.0);
}

void CHQDQDocumentWindow::UpdateDocState()
{
    if (mJobID != 0)
        mDocState = vexil::DeriveUTIDocumentState(CUTIQueue::GetQueue(), mJobID);
}

void CHQDQDocumentWindow::StartImport()
{
    // The state from the last poll may be out of date, so it is derived afresh before deciding.
    UpdateDocState();
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // The job already exists and only waits to be released. Building another would import the file
    // twice.
    if (mDocState == vexil::kUTIDocReady)
    {
        queue.ReleaseJob(mJobID);
        return;
    }
    // In the remaining states the job is already queued, running or done, so a repeated command
    // has no effect.
    if (mDocState != vexil::kUTIDocNotQueued)
        return;
    // The flag is given only if the queue is idle at this moment; otherwise the job is queued with
    // no flags.
    mJobID = BuildImportJob(mSource, queue.GetState() == vexil::kUTIStateIdle ? vexil::kUTIJobRunWhilePaused : 0);
    StartTimer();
}

OSStatus CHQDQDocumentWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    switch (command.commandID)
    {
    case kStartImport:
        StartImport();
        return 0;
    case kCancelImport:
        CUTIQueue::GetQueue().CancelJob(mJobID);
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

OSStatus CHQDQDocumentWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != kStartImport && command.commandID != kCancelImport)
        return BWindowController::UpdateCommandStatus(event, command);
    // Both commands stay enabled, since the visible button decides which one the user can reach.
    // The menu is null when the command does not come from a menu.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    return 0;
}

void CHQDQDocumentWindow::WriteQueuedStatus()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // Index and count are remembered so that PollJob rewrites the text only when one of them has
    // changed.
    mLastIndex = queue.FindPendingJob(mJobID);
    mLastCount = queue.CountPendingJobs();
    mStatus.SetText(vexil::MakeUTIQueuedStatus(vexil::kHQDQDocumentTable,
                                               "Status:  Queued (xx of yy pending in queue).", mLastIndex, mLastCount));
}

void CHQDQDocumentWindow::UpdateProgress()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // The line count also tells the phase: negative while the report is prepared, 0 while the file
    // is loaded, and above 0 once quotes are being read.
    const int32_t lines = queue.GetLinesDone();
    if (lines < 0)
        mProgressLine.SetText(Text("Preparing report."));
    else if (lines == 0)
        mProgressLine.SetText(Text("Loading file."));
    else
        mProgressLine.SetText(vexil::MakeUTILinesText(mProgressTemplate, vexil::kHQDQDocumentTable,
                                                      "Quote line xx of yy.", lines, queue.GetLinesTotal()));
    if (mProgressBar != nullptr)
        mProgressBar->setValue(int(queue.GetProgressFraction() * kBarRange));
}

void CHQDQDocumentWindow::PollJob(TTimer<CHQDQDocumentWindow>& timer)
{
    const int32_t oldState = mDocState;
    UpdateDocState();
    if (mDocState != oldState)
    {
        switch (mDocState)
        {
        case vexil::kUTIDocNotQueued:
            mStatus.SetText(Text("Status:  Not queued for import."));
            mHint.SetText(Text("Click Import to begin the importing process for this file."));
            ShowButtons(true, true);
            break;
        case vexil::kUTIDocQueued:
            WriteQueuedStatus();
            mHint.SetText(Text("Click Cancel to remove this file from the queue."));
            ShowButtons(false, true);
            break;
        case vexil::kUTIDocReady:
            mStatus.SetText(Text("Status:  Ready to import."));
            mHint.SetText(Text("Click Import to begin importing this file now. "));
            ShowButtons(true, true);
            break;
        case vexil::kUTIDocCompleted:
            // The results window deletes this controller once this call has returned.
            timer.SetNextFireTime(-1);
            new CUTIResultsWindow(*this, mJobID, mFileName, true);
            // Leaves before the line at the end that would schedule another poll.
            return;
        default:
            ShowButtons(false, false);
            UpdateProgress();
            break;
        }
    }
    else if (mDocState == vexil::kUTIDocImporting)
    {
        // The state stays the same during an import while the line count moves on, so the progress
        // is refreshed at each poll.
        UpdateProgress();
    }
    else if (mDocState == vexil::kUTIDocQueued)
    {
        CUTIQueue& queue = CUTIQueue::GetQueue();
        if (queue.FindPendingJob(mJobID) != mLastIndex || queue.CountPendingJobs() != mLastCount)
            WriteQueuedStatus();
    }
    // The timer is installed without a repeat interval, so each poll has to schedule the next one.
    timer.SetNextFireTime(kPollInterval);
}

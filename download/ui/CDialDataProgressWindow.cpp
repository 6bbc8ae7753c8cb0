/*
 * Follows a running download by polling the shared task object and showing its stage, progress and
 * counters. Each timer call runs PollOnce, which updates the controls and, once the task is idle,
 * creates the results window in this one's place. Poll sets the timer again only while the session
 * goes on. Cancel merely asks the task to stop; the window changes later, when a poll finds the
 * task idle.
 */
#include "download/ui/CDialDataProgressWindow.h"

#include "download/CDialData.h"
#include "download/DialDataWindowRules.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "download/ui/DialDataForms.h"
#include "download/ui/DialDataHandOver.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"

#include <QProgressBar>

namespace {

constexpr EventTimerInterval kProgressPollInterval = 0.1;
constexpr int16_t kProgressWidth = 393;
constexpr int16_t kProgressHeight = 136;
constexpr int32_t kBar = 10000;
// In the order of the counters in WriteCounters: tickers requested, requests sent, reply lines
// received, reply lines processed. The two lists are matched by index and must change together.
constexpr int32_t kValueIds[] = {1201, 1301, 1401, 1501};
constexpr int32_t kProgressCancelButton = 4000;

} // namespace

CDialDataProgressWindow::CDialDataProgressWindow(BWindowController* opener)
{
    vexil::RegisterDialDataForms();
    // A window of its own is opened in two cases: there is no opener, or taking over the opener's
    // window did not succeed.
    if (opener == nullptr || !vexil::MorphDialDataWindow(opener, *this, QSize(kProgressWidth, kProgressHeight)))
        Open();
    mTimer.Set(this, &CDialDataProgressWindow::Poll);
    mTimer.Install(kProgressPollInterval, 0.0);
}

CDialDataProgressWindow::~CDialDataProgressWindow() = default;

OSType CDialDataProgressWindow::GetKind()
{
    return vexil::kDialDataProgressKind;
}

void CDialDataProgressWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{kProgressHeight, kProgressWidth};
    maximum = Point{kProgressHeight, kProgressWidth};
}

void CDialDataProgressWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mStatusLine.AttachByID(1000, window);
    // Null when the control is no QProgressBar, so each use of mBar tests it first.
    mBar = qobject_cast<QProgressBar*>(BControl(kBar, window).GetControlRef());
    for (size_t i = 0; i < mValues.size(); ++i)
        mValues[i].AttachByID(kValueIds[i], window);
    ConnectCommandButton(kProgressCancelButton, vexil::kCancelDownloadCommand);
}

void CDialDataProgressWindow::SetWidgets()
{
    if (mBar != nullptr)
    {
        mBar->setRange(0, 1000);
        mBar->setValue(0);
    }
    mStatusLine.SetText(vexil::GetStatusLine(mLastSeenState));
    // No counter shows -1 at the start, so a first value of 0 still counts as a change and gets
    // written.
    mShownValues.fill(-1);
    WriteCounters(CDialData::GetDialData().GetProgress());
}

void CDialDataProgressWindow::WriteCounters(double progress)
{
    CDialData& task = CDialData::GetDialData();
    if (mBar != nullptr)
    {
        const int32_t bar = vexil::GetProgressBarValue(progress);
        if (mBar->value() != bar)
            mBar->setValue(bar);
    }
    // Each counter is loaded on its own, so the four may come from slightly different moments of a
    // running session.
    const int32_t values[] = {task.tickersRequested.load(), task.requestsSent.load(), task.replyLinesReceived.load(),
                              task.replyLinesProcessed.load()};
    // Only a changed counter is rewritten: most polls change none.
    for (size_t i = 0; i < mValues.size(); ++i)
    {
        if (values[i] == mShownValues[i])
            continue;
        mShownValues[i] = values[i];
        mValues[i].SetText(BCFString::FromInteger(values[i]));
    }
}

bool CDialDataProgressWindow::PollOnce()
{
    CDialData& task = CDialData::GetDialData();
    // The state is read once and used for the status line, the progress and the idle test, so the
    // three agree within a poll.
    const int32_t state = task.GetSessionState();
    if (state != mLastSeenState)
    {
        mLastSeenState = state;
        mStatusLine.SetText(vexil::GetStatusLine(state));
    }
    // Written before the idle test, so the last poll still brings the counters up to date.
    WriteCounters(task.GetProgress(state));
    if (state != CDialData::kStateIdle)
        return false;
    // A delay of -1 is Carbon's "forever": the timer must not fire again once the results window
    // has taken over.
    mTimer.SetNextFireTime(-1);
    // The results window takes this one's top-level window; this object goes once
    // the timer's call has returned.
    new CDialDataResultsWindow(*this);
    return true;
}

void CDialDataProgressWindow::Poll(TTimer<CDialDataProgressWindow>& timer)
{
    // After a true answer this object is about to go, so the timer is left alone.
    if (!PollOnce())
        timer.SetNextFireTime(kProgressPollInterval);
}

OSStatus CDialDataProgressWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    if (command.commandID != vexil::kCancelDownloadCommand)
        return vexil::kEventNotHandledErr;
    // The window stays as it is and polling continues; the results window follows once the task
    // reports idle.
    CDialData::GetDialData().CancelSession();
    return 0;
}

OSStatus CDialDataProgressWindow::UpdateCommandStatus(BCarbonEvent, const HICommand& command)
{
    if (command.commandID != vexil::kCancelDownloadCommand)
        return vexil::kEventNotHandledErr;
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    return 0;
}

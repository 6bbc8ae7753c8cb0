/*
 * Runs a system test while showing how far it has got. The constructor starts the engine before
 * the window is shown, and from then on the two meet only through polling: each timer tick copies
 * the engine's progress into mProgress if it has changed, and the labels and bar are redrawn from
 * that copy. When a tick finds the run finished, the timer is stopped and the registered opener
 * receives this window, to take its spec, names and engine. Cancel and closing go the other way:
 * polling ends, then the engine is stopped and waited for.
 */
#include "systemtest/ui/CSystemTestProgressWindow.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/ProcessContext.h"
#include "indicators/TradingSystemTexts.h"
#include "systemtest/ui/SystemTestForms.h"
#include "systemtest/ui/TradingSystemsText.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/WindowHandOver.h"

#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr int16_t kWidth = 547;
constexpr int16_t kHeight = 241;
constexpr EventTimerInterval kPollInterval = 0.1;
// The bar counts in ten-thousandths, so its smallest step is 0.01 % of the run.
constexpr int32_t kBarRange = 10000;
constexpr int32_t kProgressBar = 2100;
constexpr int32_t kCancelButton = 4001;

// The static texts, in the order of mTexts.
enum TextSlot
{
    kRunTitle,
    kDescription,
    kTestingLine,
    kLastPL,
    kBestPL,
    kWorstPL,
    kAveragePL,
    kLastItem,
    kBestItem,
    kWorstItem,
};
// Control ids by TextSlot: DefineWidgets pairs them with mTexts by index, so an entry added or
// moved here must be added or moved in the enum too, and the size of mTexts kept equal.
constexpr int32_t kTextIds[] = {1000, 1100, 2000, 3110, 3210, 3310, 3410, 3120, 3220, 3320};

struct ProgressWindowClass
{
    vexil::SystemTestResultsOpener resultsOpener;
};

ProgressWindowClass& ProgressClassData()
{
    return vexil::ProcessContext::Current().Get<ProgressWindowClass>();
}

using vexil::TradingSystemsText;

BCFString PLText(BPrice value)
{
    return value.FormatCurrency(2, true, false, false);
}

} // namespace

namespace vexil {
// To be set before a run ends. With no opener set, a finished run just stays on show with its
// timer stopped.
void SetSystemTestResultsOpener(SystemTestResultsOpener opener)
{
    ProgressClassData().resultsOpener = std::move(opener);
}
} // namespace vexil

CSystemTestProgressWindow::CSystemTestProgressWindow(BWindowController* opener, Opener kind,
                                                     const CSystemTestSpecRec& spec,
                                                     const BVector<BCFString>& parameterNames,
                                                     const StHandle& resultsFile,
                                                     std::unique_ptr<CSystemTestEngine> engine)
    : mSpec(spec), mParameterNames(parameterNames), mResultsFile(resultsFile),
      mEngine(engine != nullptr ? std::move(engine) : std::make_unique<CSystemTestEngine>())
{
    vexil::RegisterSystemTestForms();
    mEngine->StartRun(mSpec);
    // A width of -1 leaves the set-up window's width alone, while the height becomes 241 in both
    // cases.
    const QSize size(kind == Opener::Results ? kWidth : -1, kHeight);
    if (opener != nullptr && vexil::HandOverWindow(opener, *this, size))
    {
        // A results window may still carry the unsaved mark of its document, which means nothing
        // for a running test.
        if (kind == Opener::Results)
            GetWindowRef()->setWindowModified(false);
    }
    else
    {
        // Reached without an opener, and also when the hand-over did not succeed.
        Open();
    }
    mTimer.Set(this, &CSystemTestProgressWindow::OnTimer);
    // The timer fires once per setting; OnTimer sets the next time itself.
    mTimer.Install(kPollInterval, 0.0);
}

CSystemTestProgressWindow::~CSystemTestProgressWindow() = default;

BCFString CSystemTestProgressWindow::GetRunTitle() const
{
    // A batch of systems has no single system to be named after, so it gets a fixed title.
    return mSpec.TestType == vexil::kTestBatchSystems ? TradingSystemsText("Batch Systems Run") : mSpec.GetTitleText();
}

BCFString CSystemTestProgressWindow::GetTitle()
{
    BCFStringMut title(TradingSystemsText("System Test Progress: xx"));
    title.ReplaceXXYY(GetRunTitle(), BCFString());
    return title;
}

void CSystemTestProgressWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point holds the vertical value first, hence height before width. Equal limits keep the
    // user from resizing the window.
    minimum = Point{kHeight, kWidth};
    maximum = Point{kHeight, kWidth};
}

void CSystemTestProgressWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    for (size_t i = 0; i < mTexts.size(); ++i)
        mTexts[i].AttachByID(kTextIds[i], window);
    // The cast gives null if the control is not a progress bar, which is why each later use tests
    // the pointer.
    mProgressBar = qobject_cast<QProgressBar*>(BControl(kProgressBar, window).GetControlRef());
    ConnectCommandButton(kCancelButton, vexil::kCancelSystemTestCommand);
}

void CSystemTestProgressWindow::SetWidgets()
{
    mTexts[kRunTitle].SetText(GetRunTitle());
    BCFStringMut description;
    description.AppendLine(mSpec.GetDescription(mParameterNames.size()));
    description.AppendLine(mSpec.Scope.GetDateRangeText());
    description.AppendLine(mSpec.Acctg.GetDescription(false));
    description.Append(mSpec.Optimize.GetParameterText(mParameterNames.size(), mParameterNames,
                                                       mSpec.TestType == vexil::kTestOptimize));
    mTexts[kDescription].SetText(description);
    if (mProgressBar != nullptr)
    {
        mProgressBar->setRange(0, kBarRange);
        mProgressBar->setValue(0);
    }
    // Until the engine's first report the count is the one the run is set up for,
    // so the line never reads "1 of 0".
    if (mProgress.TotalCount == 0)
        mProgress.TotalCount = mSpec.CountTests(int32_t(mParameterNames.size()));
    UpdateProgressTexts();
}

void CSystemTestProgressWindow::UpdateProgressTexts()
{
    const int32_t type = mSpec.TestType;
    BCFStringMut testing(TradingSystemsText("Testing: xx of yy  zz"));
    // CurrentIndex counts from 0, so index 0 of 12 reads "1 of 12". At INT32_MAX the 1 is not
    // added, as the sum would overflow.
    testing.ReplaceXXYY(BCFString::FromInteger(mProgress.CurrentIndex < INT32_MAX ? mProgress.CurrentIndex + 1 : INT32_MAX),
                        BCFString::FromInteger(mProgress.TotalCount));
    // The item's name goes in last, so that an "xx" or "yy" within it is not taken for a
    // placeholder.
    testing.Replace(BCFString("zz"), mProgress.CurrentItem.GetDisplayName(type));
    mTexts[kTestingLine].SetText(testing);
    mTexts[kLastPL].SetText(PLText(mProgress.LastPL));
    mTexts[kBestPL].SetText(PLText(mProgress.BestPL));
    mTexts[kWorstPL].SetText(PLText(mProgress.WorstPL));
    mTexts[kAveragePL].SetText(PLText(mProgress.AveragePL));
    mTexts[kLastItem].SetText(mProgress.LastItem.GetDisplayName(type));
    mTexts[kBestItem].SetText(mProgress.BestItem.GetDisplayName(type));
    mTexts[kWorstItem].SetText(mProgress.WorstItem.GetDisplayName(type));
    // Truncated toward zero: one item of three done stands at 3333.
    const double bar = std::trunc(mProgress.FractionDone.GetDouble() * kBarRange);
    // Limited before the cast: a fraction of 1.2 gives 12000 and shows as 10000, and a negative
    // one or a NaN fails the comparison and shows as 0.
    if (mProgressBar != nullptr)
        mProgressBar->setValue(bar > 0 ? int32_t(std::min(bar, double(kBarRange))) : 0);
}

void CSystemTestProgressWindow::OnTimer(TTimer<CSystemTestProgressWindow>& timer)
{
    if (mEngine->CopyProgressIfChanged(mSeenStamp, mProgress))
        UpdateProgressTexts();
    // Set before the state is looked at, because OpenResults turns the timer off; the other way
    // round, this line would start it again and the results could be opened twice.
    timer.SetNextFireTime(kPollInterval);
    if (mEngine->GetState() == vexil::kSystemTestFinished)
        OpenResults();
}

void CSystemTestProgressWindow::OpenResults()
{
    mTimer.SetNextFireTime(-1);
    // Copied: the opener hands this window over, which deletes this controller
    // once the timer's call has returned.
    const vexil::SystemTestResultsOpener opener = ProgressClassData().resultsOpener;
    if (opener)
        opener(*this);
}

OSStatus CSystemTestProgressWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    // The not-handled answer lets the command go on to other handlers.
    if (command.commandID != vexil::kCancelSystemTestCommand)
        return vexil::kEventNotHandledErr;
    DisposeWindow(GetWindowRef());
    return 0;
}

void CSystemTestProgressWindow::StopEngine()
{
    // The timer goes off first, so that no later tick can open results for a run that is being
    // abandoned.
    mTimer.SetNextFireTime(-1);
    mEngine->StopAndWait();
}

OSStatus CSystemTestProgressWindow::DoWindowClosed(BCarbonEvent event)
{
    StopEngine();
    return BWindowController::DoWindowClosed(event);
}

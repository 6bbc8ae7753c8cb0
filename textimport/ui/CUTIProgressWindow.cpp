/*
 * Follows one import job and puts the job's questions to the user when it halts. A repeating poll
 * derives the window's state and the lines done from the queue, and the texts, the halt controls
 * and the window's height follow from these. OK leads to AnswerHalt, which answers according to
 * the queue's state; a new ticker can first go through a sheet, whose result returns in
 * DoChildSheetResult. The state has to be derived before the window opens, because its size and
 * widgets depend on it. Completion stops the polling and hands over to the results window.
 */
#include "textimport/ui/CUTIProgressWindow.h"

#include "foundation/AlertSeam.h"
#include "foundation/BDateLimits.h"
#include "foundation/BUPrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/LineEnds.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteMenus.h"
#include "textimport/CUTIQueue.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CUTICreateTickerDialog.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "textimport/ui/TextImportForms.h"
#include "textimport/ui/UTIJobWindows.h"
#include "ui/BCarbonEvent.h"
#include "ui/BIconRegistry.h"
#include "ui/BMenu.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/DateFieldCheck.h"
#include "ui/QtStrings.h"
#include "ui/WindowHandOver.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int16_t kProgressWidth = 528;
constexpr int16_t kProgressToolbarHeight = 67;
constexpr int16_t kToolbarEdge = 15;
constexpr EventTimerInterval kProgressPollInterval = 0.1;
// The queue gives progress as a fraction, and the bar counts in thousandths: 0.25 sets it to 250.
constexpr int32_t kProgressBarRange = 1000;
constexpr OSType kProgressCancelImport = FourCharCode("CnIm");
// The value of the new-ticker radio group that skips the ticker. The same number is kept in the
// preferences, so changing it changes what a saved choice means.
constexpr int32_t kSkipTickerChoice = 2;
// Top of the detail text when the message above it fits its usual space. LayOutHaltTexts measures
// growth from here.
constexpr int16_t kDetailTop = 94;
constexpr int32_t kErrorLabel = 110065;
constexpr int32_t kErrorsLabel = 110066;

BCFString ProgressText(const char* key)
{
    return LocalizedString(vexil::kUTIProgressTable, key);
}

BCFString Number(int32_t n)
{
    return BCFString::FromInteger(n);
}

// key with "xx" replaced.
BCFString TextWith(const char* key, const BCFString& xx)
{
    BCFStringMut text(ProgressText(key));
    text.Replace(BCFString("xx"), xx);
    return text;
}

BCFString NewTickerRadioKey()
{
    return BCFString("UTIProgressWindowNewTickerRadio");
}

} // namespace

CUTIProgressWindow::CUTIProgressWindow(int32_t jobID)
{
    vexil::RegisterTextImportForms();
    const CUTIJob job = CUTIQueue::GetQueue().GetJobByID(jobID);
    mFileName = job.fileName;
    mJobID = job.id;
    // The call also brings mLinesDone up to date. Both must be known before Open, since
    // UTIProgressHeight takes the state and SetWidgets writes the first texts from the line count.
    mState = vexil::DeriveUTIProgressState(CUTIQueue::GetQueue(), mJobID, mState, mLinesDone);
    Open();
    StartTimer();
}

CUTIProgressWindow::CUTIProgressWindow(BWindowController& from, int32_t jobID, const BCFString& fileName)
    : mFileName(fileName), mJobID(jobID)
{
    vexil::RegisterTextImportForms();
    mState = vexil::DeriveUTIProgressState(CUTIQueue::GetQueue(), mJobID, mState, mLinesDone);
    // The old window's bounds are read and its position saved before the hand-over, while the
    // window still belongs to the other controller.
    const Rect old = from.GetWindowBounds(33);
    from.SaveWindowPosition();
    if (vexil::HandOverWindow(&from, *this))
    {
        // Centred on the window it came from, top edge kept.
        Rect bounds = GetWindowBounds(33);
        // With an old window from 100 to 773 and a width of 528, the left edge is 100 + (673 -
        // 528) / 2 = 172 and the right edge 700.
        const int16_t width = int16_t(bounds.right - bounds.left);
        bounds.left = int16_t(old.left + ((old.right - old.left) - width) / 2);
        bounds.right = int16_t(bounds.left + width);
        vexil::TransitionUTIWindow(*this, bounds);
    }
    else
    {
        // When the hand-over fails, this controller opens a window of its own, without the
        // centring.
        Open();
    }
    StartTimer();
}

CUTIProgressWindow::~CUTIProgressWindow() = default;

void CUTIProgressWindow::StartTimer()
{
    mTimer.Set(this, &CUTIProgressWindow::PollJob);
    // The interval of 0.0 leaves the repeating to PollJob, which sets the next fire time itself at
    // the end of each poll that goes on.
    mTimer.Install(kProgressPollInterval, 0.0);
}

CUTIProgressWindow* CUTIProgressWindow::FindForJob(int32_t jobID)
{
    for (BWindowController* controller : GetWindowControllersOfKind(kUTIProgressWindowKind))
        if (auto* window = dynamic_cast<CUTIProgressWindow*>(controller); window && window->mJobID == jobID)
            return window;
    return nullptr;
}

void CUTIProgressWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Minimum and maximum height are the same, so the user can change only the width. The height
    // belongs to the state and, in a halt, to the kind of question.
    const int16_t height = vexil::UTIProgressHeight(mState, CUTIQueue::GetQueue().GetState());
    minimum = Point{height, kProgressWidth};
    maximum = Point{height, 16000};
}

void CUTIProgressWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mToolbar.Attach(window, kProgressToolbarHeight, {{"delete_italic_x", ProgressText("Cancel\rImport"), kProgressCancelImport, true}},
                    kToolbarEdge);
    mToolbar.GetHeader()->AddDivider(BToolbarHeaderDividerRec{mToolbar.GetItem(0).GetView(), kToolbarEdge, false});
    mStatus.AttachByID(1200, window);
    mProgressText.AttachByID(1201, window);
    mErrorCount.AttachByID(1350, window);
    // The cast gives null if the control is not a progress bar, which is why each use of
    // mProgressBar tests it first.
    mProgressBar = qobject_cast<QProgressBar*>(BControl(10000, window).GetControlRef());
    mHaltIcon.AttachByID(1500, window);
    mHaltMessage.AttachByID(10501, window);
    mHaltDetail.AttachByID(10600, window);
    mOK.AttachByID(4000, window);
    mNewTickerChoice.AttachByID(1700, window);
    mDateGroup.AttachByID(1820, window);
    mDateField.AttachByID(1801, window);
    mTickerGroup.AttachByID(1920, window);
    mTickerField.AttachByID(1901, window);
    mSecType.AttachByID(1903, window);
    // OK arrives in ProcessCommand as kHICommandOK and from there goes to AnswerHalt.
    ConnectCommandButton(4000, kHICommandOK);
}

void CUTIProgressWindow::SetWidgets()
{
    mHaltIcon.SetIconRef(vexil::FindRegisteredIcon(BCFString("uti_status_red")));
    if (mProgressBar != nullptr)
    {
        mProgressBar->setRange(0, kProgressBarRange);
        mProgressBar->setValue(0);
    }
    mDateField.SetUp(FilterDateChars, 12, false, false);
    mTickerField.SetUp(UppercaseUniChar, 17, false, false);
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = BuildSecTypeMenu(false, false, false, false, 0);
    menu.GetMenuRef()->SetSmallFont(true);
    mSecType.SetOwnedMenuRefData(menu.GetMenuRef());
    // The item's position in this menu serves as the security type number: AnswerHalt passes the
    // selected item on as the type, and a halt's type selects the item. The order of the menu
    // therefore matters.
    mSecType.SetSelectedItem(1);
    if (auto* ok = qobject_cast<QPushButton*>(mOK.GetControlRef()))
        ok->setDefault(true);
    // Both are needed here as well as in PollJob, because the window can open on a job that is
    // already halted, and a poll that finds no change refreshes nothing.
    UpdateHaltLayout();
    UpdateProgressTexts();
}

void CUTIProgressWindow::UpdateProgressTexts()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // The sign of the count tells the phase: below zero the report is being prepared, zero means
    // that no line has been read yet, and above zero it is the line reached.
    if (mLinesDone < 0)
        mProgressText.SetText(ProgressText("Preparing report."));
    else if (mLinesDone == 0)
        mProgressText.SetText(ProgressText("Reviewing user settings."));
    else
    {
        mProgressText.SetText(vexil::MakeUTILinesText(mProgressTemplate, vexil::kUTIProgressTable,
                                                      "Parsing text: Line xx of yy.", mLinesDone,
                                                      queue.GetLinesTotal()));
        if (const int32_t errors = queue.GetErrorsSoFar(); errors > 0)
        {
            BCFStringMut count(Number(errors));
            count.Append(BCFString(" "));
            count.Append(GetCommonString(errors == 1 ? kErrorLabel : kErrorsLabel));
            mErrorCount.SetText(count);
        }
    }
    if (mProgressBar != nullptr)
        mProgressBar->setValue(int(queue.GetProgressFraction() * kProgressBarRange));
}

void CUTIProgressWindow::UpdateHaltLayout()
{
    // Other states have no layout here, so the controls and the height stay as they are.
    if (mState != vexil::kUTIDocImporting && mState != vexil::kUTIDocHalted)
        return;
    const bool halted = mState == vexil::kUTIDocHalted;
    CUTIQueue& queue = CUTIQueue::GetQueue();
    const int32_t queueState = queue.GetState();
    for (BControl* control : {static_cast<BControl*>(&mHaltIcon), static_cast<BControl*>(&mHaltMessage),
                              static_cast<BControl*>(&mHaltDetail), &mOK})
        control->SetVisible(halted, false);
    // Each of the three groups is tied to a different queue state, so at most one question shows
    // at a time. A halt on an error shows none.
    mNewTickerChoice.SetVisible(halted && queueState == vexil::kUTIStateHaltNewSymbol, false);
    mTickerGroup.SetVisible(halted && queueState == vexil::kUTIStateHaltNeedTicker, false);
    mDateGroup.SetVisible(halted && queueState == vexil::kUTIStateHaltNeedDate, false);
    if (!halted)
    {
        mStatus.SetText(ProgressText("Status:  Importing."));
        SetContentHeight(vexil::UTIProgressHeight(mState, queueState));
        return;
    }
    mStatus.SetText(ProgressText("Status:  Halted and awaiting user response."));
    const UTIHaltDetails halt = queue.GetHaltDetails();
    BCFStringMut detail;
    // Top of the OK button before any text has grown. The cases below set their own value where
    // the layout differs.
    int16_t okTop = 128;
    switch (queueState)
    {
    case vexil::kUTIStateHaltError:
        okTop = 116;
        mHaltMessage.SetText(halt.message);
        detail = BCFStringMut(TextWith("Line xx will be skipped:", Number(mLinesDone)));
        detail.AppendChar(vexil::kLineEnd);
        detail.Append(halt.lineText);
        break;
    case vexil::kUTIStateHaltNewSymbol: {
        okTop = 140;
        const BCFString ticker = halt.ticker.GetTicker();
        mHaltMessage.SetText(TextWith("Ticker symbol \"xx\" is not in your database:", ticker));
        detail = BCFStringMut(TextWith("Line xx:  ", Number(mLinesDone)));
        detail.Append(halt.lineText);
        // The first radio button names the ticker, so its title is written anew for each such
        // halt. LayOutHaltTexts later widens the button to fit it.
        const QList<QRadioButton*> radios = mNewTickerChoice.GetControlRef()->findChildren<QRadioButton*>();
        if (!radios.isEmpty())
            radios.front()->setText(
                vexil::ToQString(TextWith("Create a new quote file for ticker symbol \"xx\"", ticker)));
        // Starts from 1 for the case that no choice was saved. Any loaded value other than 2 also
        // selects 1, so a stray number in the preferences cannot leave the group without a choice.
        int32_t choice = 1;
        BUPrefs::LoadLong(NewTickerRadioKey(), choice);
        mNewTickerChoice.SetValue(choice == kSkipTickerChoice ? kSkipTickerChoice : 1, false);
        break;
    }
    case vexil::kUTIStateHaltNeedTicker:
        mHaltMessage.SetText(ProgressText("None of the specified fields indicate a Ticker Symbol to be used for the data."));
        detail = BCFStringMut(ProgressText("Assign a Ticker Symbol for the data in this text file, then click OK:"));
        mTickerField.SetText(halt.ticker.GetTicker(), true);
        // A type below 1 has no menu item, so the first item is taken instead.
        mSecType.SetSelectedItem(uint16_t(halt.ticker.GetSecType() >= 1 ? halt.ticker.GetSecType() : 1));
        mTickerField.SetFocus(ControlPartCode(1));
        break;
    case vexil::kUTIStateHaltNeedDate:
        mHaltMessage.SetText(ProgressText("None of the specified fields indicate which Date should be updated."));
        detail = BCFStringMut(ProgressText("Assign a Date for the data in this text file, then click OK:"));
        mDateField.SetText(halt.date.Format(), true);
        mDateField.SetFocus(ControlPartCode(1));
        break;
    default:
        break;
    }
    mHaltDetail.SetText(detail);
    // The control that has to be placed together with OK. It stays null for an error, which only
    // needs OK.
    BControl* question = queueState == vexil::kUTIStateHaltNewSymbol   ? static_cast<BControl*>(&mNewTickerChoice)
                         : queueState == vexil::kUTIStateHaltNeedTicker ? &mTickerGroup
                         : queueState == vexil::kUTIStateHaltNeedDate   ? &mDateGroup
                                                                        : nullptr;
    const int16_t questionTop = queueState == vexil::kUTIStateHaltNewSymbol ? 126 : 120;
    const int16_t detailHeight = queueState == vexil::kUTIStateHaltError ? 42 : 26;
    SetContentHeight(LayOutHaltTexts(question, questionTop, detailHeight, okTop,
                                     vexil::UTIProgressHeight(mState, queueState)));
}

// The halt's texts take the rows they need, one under the other (a long line of the
// file wraps); what lies under them moves down by as much as they grew, and OK goes
// under the question when the question is wider than the room beside OK. Answers the
// content height that holds them all: height, the layout's, grown by the same.
int16_t CUTIProgressWindow::LayOutHaltTexts(BControl* question, int16_t questionTop, int16_t detailHeight,
                                           int16_t okTop, int16_t height)
{
    constexpr int kGap = 4;
    constexpr int kBottomMargin = 10;
    QWidget* message = mHaltMessage.GetControlRef();
    QWidget* detail = mHaltDetail.GetControlRef();
    QWidget* ok = mOK.GetControlRef();
    if (message == nullptr || detail == nullptr || ok == nullptr)
        return height;
    // The right edge for the message: 528 - 15 + 1 = 514. It is based on the minimum width, so a
    // window made wider does not change how the text wraps.
    const int right = kProgressWidth - kToolbarEdge + 1;
    auto* messageLabel = qobject_cast<QLabel*>(message);
    if (messageLabel != nullptr)
        messageLabel->setWordWrap(true);
    const int messageWidth = right - message->x();
    const int messageHeight =
        std::max(message->height(), messageLabel != nullptr ? messageLabel->heightForWidth(messageWidth) : 0);
    message->setGeometry(message->x(), message->y(), messageWidth, messageHeight);
    // The detail keeps clear of OK's column.
    const int detailWidth = ok->x() - kGap * 3 - detail->x();
    // The +1 is there because a Qt rectangle's bottom() is its last row, not the row after it. A
    // message at y 70 with a height of 40 ends at 109, so the detail starts at 109 + 1 + 2 = 112
    // instead of 94.
    const int detailTop = std::max<int>(kDetailTop, message->geometry().bottom() + 1 + kGap / 2);
    auto* detailLabel = qobject_cast<QLabel*>(detail);
    const int wanted = detailLabel != nullptr ? detailLabel->heightForWidth(detailWidth) : 0;
    detail->setGeometry(detail->x(), detailTop, detailWidth, std::max<int>(detailHeight, wanted));
    // Takes in both the shift caused by the message and the detail's own extra rows. A detail
    // moved from 94 to 112 with its usual height of 42 gives 154 - 136 = 18, so an OK top of 116
    // becomes 134.
    const int grown = detail->geometry().bottom() + 1 - (kDetailTop + detailHeight);
    int okY = okTop + grown;
    int bottom = height + grown;
    if (question != nullptr && question->GetControlRef() != nullptr)
    {
        QWidget* group = question->GetControlRef();
        // A radio button as wide as its title, the group as wide as its widest.
        int groupWidth = group->width();
        // This must come before the test against OK below, which needs the group's final width.
        for (QRadioButton* radio : group->findChildren<QRadioButton*>())
        {
            radio->resize(std::max(radio->width(), radio->sizeHint().width()), radio->height());
            groupWidth = std::max(groupWidth, radio->geometry().right() + 1);
        }
        group->setGeometry(group->x(), questionTop + grown, groupWidth, group->height());
        // If the group comes within the gap of OK's left edge, OK moves beneath it. With the group
        // ending at row 180 and an OK button 20 high, OK goes to 184 and the content must reach at
        // least 184 + 20 + 10 = 214.
        if (group->geometry().right() >= ok->x() - kGap)
        {
            okY = group->geometry().bottom() + 1 + kGap;
            bottom = std::max(bottom, okY + ok->height() + kBottomMargin);
        }
    }
    ok->move(ok->x(), okY);
    return int16_t(bottom);
}

void CUTIProgressWindow::SetContentHeight(int16_t height)
{
    QWidget* window = GetWindowRef();
    if (window == nullptr)
        return;
    // The limits change before the size does, because the old ones allow only the old height. They
    // are also set when the height already fits, so that they match the present layout.
    SetSizeLimits(Point{height, kProgressWidth}, Point{height, 16000});
    if (window->height() == height)
        return;
    Rect content = GetWindowBounds(vexil::kWindowContentRgn);
    // Only the bottom edge moves; the top and the width stay where the user has them.
    content.bottom = int16_t(content.top + height);
    vexil::TransitionUTIWindow(*this, content);
}

void CUTIProgressWindow::PollJob(TTimer<CUTIProgressWindow>& timer)
{
    // Copies are taken first because the call below can change both the state and the line count.
    const int32_t oldState = mState;
    const int32_t oldLines = mLinesDone;
    mState = vexil::DeriveUTIProgressState(CUTIQueue::GetQueue(), mJobID, mState, mLinesDone);
    if (mState == vexil::kUTIDocCompleted)
    {
        // A negative time stops the timer before the window passes to the results controller. The
        // method returns straight after that, since this object should not be used once its window
        // has gone.
        timer.SetNextFireTime(-1);
        new CUTIResultsWindow(*this, mJobID, mFileName);
        return;
    }
    // Closed whenever the job is not the one running, also at the first poll of a
    // window opened for a job that waits paused.
    if (mState == vexil::kUTIProgressGone)
    {
        // The timer is stopped first, so no further poll comes for a window being disposed of.
        timer.SetNextFireTime(-1);
        DisposeWindow(GetWindowRef());
        return;
    }
    if (mState != oldState)
    {
        UpdateProgressTexts();
        UpdateHaltLayout();
    }
    else if (mLinesDone != oldLines)
    {
        // The state can read halted at two polls in a row although the job went on and halted
        // again at a later line. The changed line count reveals this, and the question is filled
        // in anew. When neither has changed nothing is rewritten, so a half-typed answer survives
        // the polls.
        UpdateProgressTexts();
        if (mState == vexil::kUTIDocHalted)
            UpdateHaltLayout();
    }
    timer.SetNextFireTime(kProgressPollInterval);
}

OSStatus CUTIProgressWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    switch (command.commandID)
    {
    case kHICommandOK:
        AnswerHalt();
        return 0;
    case kProgressCancelImport:
        // Only the queue is told. The window stays until a later poll finds that the job is gone.
        CUTIQueue::GetQueue().CancelJob(mJobID);
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

OSStatus CUTIProgressWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != kProgressCancelImport)
        return BWindowController::UpdateCommandStatus(event, command);
    // A status request can come without a menu, and then there is no item to enable. Returning 0
    // still marks the command as handled.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    return 0;
}

void CUTIProgressWindow::AnswerHalt()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    // Asks the queue rather than mState, which is only as recent as the last poll. If the queue is
    // no longer in one of these halts, the default case beeps and nothing is answered.
    switch (queue.GetState())
    {
    case vexil::kUTIStateHaltError:
        // An error needs no answer from the user, so releasing the job is enough to let it go on.
        queue.ReleaseJob(mJobID);
        break;
    case vexil::kUTIStateHaltNewSymbol:
        AnswerNewTicker();
        break;
    case vexil::kUTIStateHaltNeedTicker: {
        const CTickerID ticker =
            MakeTickerIDFromText(mTickerField.GetText(), int16_t(mSecType.GetSelectedItem()));
        // Text that gives no ticker is not passed on, so the halt and its question remain for
        // another try.
        if (ticker.IsEmpty())
            vexil::Beep();
        else
            queue.AnswerHaltTicker(mJobID, ticker);
        break;
    }
    case vexil::kUTIStateHaltNeedDate: {
        // A date past the last one a quote line can hold is named in the date alert;
        // any other text that is no date beeps.
        bool pastLast = false;
        const BDate date = vexil::ParseTypedDate(mDateField.GetText(), pastLast);
        if (pastLast)
            vexil::AlertUnkeptDate(BCFString("Date"), mDateField.GetText());
        else if (date.GetSeconds() == 0)
            vexil::Beep();
        else
            queue.AnswerHaltDate(mJobID, date);
        break;
    }
    default:
        vexil::Beep();
        break;
    }
}

void CUTIProgressWindow::AnswerNewTicker()
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    const int32_t choice = mNewTickerChoice.GetValue();
    // Saved before the choice is acted on, so it is the preset at the next new ticker even if the
    // sheet is then cancelled.
    BUPrefs::SaveLong(NewTickerRadioKey(), choice);
    if (choice == kSkipTickerChoice)
    {
        // The null pointer says that no ticker was created; DoChildSheetResult makes the same call
        // with the sheet's result.
        queue.AnswerHaltSkip(mJobID, nullptr);
        return;
    }
    const UTIHaltDetails halt = queue.GetHaltDetails();
    CQFileRec spec;
    spec.ticker = halt.ticker;
    spec.SetName(halt.message);   // for this halt: the security name read from the line
    spec.namedFieldCount = 0;
    spec.SetDecimalPlaces(vexil::kDefaultDecimalPlaces);
    spec.SetColumnBits(0);
    // Cleared before the sheet receives its address, so that a result found later can only come
    // from this sheet. The queue is not answered here; the job stays halted until the sheet
    // closes.
    mCreateResult.reset();
    SetChildSheet(new CUTICreateTickerDialog(GetWindowRef(), halt.guessType, spec, &mCreateResult));
}

void CUTIProgressWindow::DoChildSheetResult(int32_t result, OSType kind)
{
    BWindowController::DoChildSheetResult(result, kind);
    // The filled result decides, not the result code. If the sheet leaves it empty, the queue gets
    // no answer, and the user can press OK again or choose to skip.
    if (kind == kUTICreateTickerSheetKind && mCreateResult)
        CUTIQueue::GetQueue().AnswerHaltSkip(mJobID, &*mCreateResult);
    mCreateResult.reset();
}

OSStatus CUTIProgressWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    // Only edits of the ticker field during a ticker halt matter here; other controls are left to
    // the usual handling.
    if (BControl(control).GetID() != 1901 || mState != vexil::kUTIDocHalted ||
        CUTIQueue::GetQueue().GetState() != vexil::kUTIStateHaltNeedTicker)
        return vexil::kEventNotHandledErr;
    CTickerID ticker;
    // Type 0 is used because the type is what the lookup has to find.
    ticker.Set(MakeTickerSymbol(mTickerField.GetText()), 0);
    // A known ticker selects its security type while the user types. An unknown one leaves the
    // selection as it is, so a type chosen by hand is kept.
    if (const int16_t type = CVadovuRurozeDB::GetVadovuRurozeDB().FindSecTypeOfTicker(ticker); type > 0)
        mSecType.SetSelectedItem(uint16_t(type));
    return 0;
}

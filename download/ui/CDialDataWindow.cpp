/*
 * Collects the dates, recollect count and tickers of a download started by hand, checks them and
 * hands them to the shared download task. mSettings is the working copy: opening fills it from the
 * task, SetWidgets writes it to the controls, and ReadControls brings the controls back before a
 * save or a start. A timer then asks the task how things stand, and the window gives way to the
 * progress or results window. The timer is stopped before a sheet or alert goes up, and
 * ResumePolling starts it again afterwards. mStamp tells a session started here from earlier ones.
 */
#include "download/ui/CDialDataWindow.h"
#include "download/ui/DialDataWindowCommandTable.h"

#include "download/CDialData.h"
#include "download/DialDataWindowRules.h"
#include "download/ui/CDialDataAccountDialog.h"
#include "download/ui/CDialDataLogWindow.h"
#include "download/ui/CDialDataProgressWindow.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "download/ui/CDialDataSchedulesDialog.h"
#include "download/ui/DialDataForms.h"
#include "download/ui/DialDataHandOver.h"
#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/TypedTextRules.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteMenus.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BWindow.h"
#include "ui/DateFieldCheck.h"

#include <QSize>
#include <QWidget>

#include <array>

namespace {

constexpr EventTimerInterval kDialDataPollInterval = 0.1;
constexpr int16_t kDialDataWidth = 393;
constexpr int16_t kDialDataHeight = 368;
// DefineWidgets walks mButtons by index into this table, so the two must keep the same length.
constexpr int32_t kButtonIds[] = {3000, 3001, 3002, 4000};

// Alert markers: where the focus goes once the alert is dismissed.
constexpr int32_t kAccountAlert = FourCharCode("OtEr");
constexpr int32_t kStartDateAlert = FourCharCode("SDEr");
constexpr int32_t kEndDateAlert = FourCharCode("EDEr");
constexpr int32_t kTickerAlert = FourCharCode("ITEr");

constexpr OSType kAccountCommand = FourCharCode("Acct");
constexpr OSType kSchedulesCommand = FourCharCode("Sche");
constexpr OSType kSaveWindowCommand = FourCharCode("SvWn");

// Tickers are typed in capitals.
UniChar UppercaseTickerChar(UniChar c)
{
    return UppercaseUniChar(c);
}

MenuRef MakeRecollectMenu()
{
    // The separator takes up item 2, so "1 Day" is item 3 and "5 Days" item 7. The item number is
    // therefore not the count, and callers go through GetRecollectItem and GetRecollectCount.
    BMenu menu(BMenu::NewMenuRef(0, 0));
    menu.AppendItem(vexil::DialDataText("None"), 0, kMenuItemAttrIgnoreMeta);
    menu.AppendSeparator();
    for (const char* text : {"1 Day", "2 Days", "3 Days", "4 Days", "5 Days"})
        menu.AppendItem(vexil::DialDataText(text), 0, kMenuItemAttrIgnoreMeta);
    return menu.GetMenuRef();
}

CDialData& Task()
{
    return CDialData::GetDialData();
}

} // namespace

CDialDataWindow::CDialDataWindow()
{
    // The forms must be registered before Open can find this window's form by name.
    vexil::RegisterDialDataForms();
    mSettings = Task().GetSettings();
    BDate now;
    now.SetToNow();
    // The end date stored with the task is replaced by one worked out from the present moment, and
    // this has to happen before the controls are filled from mSettings.
    mSettings.endDate = vexil::GetDownloadEndDate(now, int32_t(GetSecondsFromGMT()), Task().GetSchedules().intradayOn);
    Open();
    mTimer.Set(this, &CDialDataWindow::Poll);
    // An interval of 0 makes the timer fire once only; Poll sets the next time itself as long as
    // there is nothing to show.
    mTimer.Install(kDialDataPollInterval, 0.0);
}

CDialDataWindow::~CDialDataWindow() = default;

CDialDataWindow* CDialDataWindow::FindDialDataWindow()
{
    return dynamic_cast<CDialDataWindow*>(FindWindowControllerOfKind(vexil::kDialDataWindowKind));
}

namespace {
BWindowController* BringForward(BWindowController* controller)
{
    BWindow window(controller->GetWindowRef());
    window.Select();
    window.Show();
    return controller;
}
} // namespace

BWindowController* CDialDataWindow::ShowDialDataWindow()
{
    if (BWindowController* open = FindWindowControllerOfKind(vexil::kDialDataWindowKind))
        return BringForward(open);
    if (BWindowController* progress = FindWindowControllerOfKind(vexil::kDialDataProgressKind))
        return BringForward(progress);
    if (Task().GetSessionState() != CDialData::kStateIdle)
        return new CDialDataProgressWindow();
    // Nobody has to keep the pointer: the window deletes itself in DoWindowClosed.
    return new CDialDataWindow();
}

CDialDataWindow* CDialDataWindow::ShowForTicker(CTickerID ticker)
{
    if (Task().GetSessionState() != CDialData::kStateIdle)
    {
        vexil::Beep();
        return nullptr;
    }
    // A window already open keeps its dates and recollect count; just the category, ticker and
    // type are overwritten.
    CDialDataWindow* window = FindDialDataWindow();
    if (window != nullptr)
        BringForward(window);
    else
        window = new CDialDataWindow();
    window->SetTickersCategory(vexil::kDialDataOneTicker);
    window->mTicker.SetText(ticker.GetTicker(), true);
    window->SelectSecType(ticker.GetSecType());
    return window;
}

void CDialDataWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // A Point holds the vertical value first, hence height before width. Equal limits keep the
    // size fixed.
    minimum = Point{kDialDataHeight, kDialDataWidth};
    maximum = Point{kDialDataHeight, kDialDataWidth};
}

void CDialDataWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    // Attached buttons send their command on a hit; connecting them as well would send it twice.
    for (size_t i = 0; i < mButtons.size(); ++i)
        mButtons[i].AttachByID(kButtonIds[i], window);
    mStartDate.AttachByID(1101, window);
    mEndDate.AttachByID(1111, window);
    mRecollect.AttachByID(1121, window);
    mTickersCategory.AttachByID(1201, window);
    mPortfolio.AttachByID(1202, window);
    mTicker.AttachByID(1210, window);
    mSecType.AttachByID(1211, window);
    mScheduleLine.AttachByID(1300, window);
    // Hits on these two pop-ups must reach DoControlHitAndEdited, which moves the radio group to
    // the category they belong to.
    for (BControl* control : {static_cast<BControl*>(&mPortfolio), static_cast<BControl*>(&mSecType)})
        control->InstallHitHandler();
}

void CDialDataWindow::SetWidgets()
{
    mStartDate.SetUp(FilterDateChars, 10, false, false);
    mEndDate.SetUp(FilterDateChars, 10, false, false);
    // A character no ticker can hold is refused at the field, so the ticker before stays.
    mTicker.SetUpRefusing(FilterTickerChar, vexil::kMaxTickerLength);
    mStartDate.SetText(mSettings.startDate.Format(), true);
    mEndDate.SetText(mSettings.endDate.Format(), true);
    mRecollect.SetOwnedMenuRefData(MakeRecollectMenu());
    mRecollect.SetSelectedItem(vexil::GetRecollectItem(mSettings.recollectCount));
    SetTickersCategory(mSettings.tickersCategory);
    mPortfolioMenu.AttachToControl(mPortfolio.GetControlRef(), mSettings.portfolio.Get(), false,
                                   FourCharCode("BrPI"));
    mTicker.SetText(mSettings.ticker.GetTicker(), true);
    // The menu goes in before SelectSecType picks from it, since the type number is used directly
    // as the item number.
    mSecType.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(BuildSecTypeMenu(false, false, false, false, 0)));
    SelectSecType(mSettings.ticker.GetSecType());
    WriteScheduleLine();
    mStartDate.SetFocus(1);
}

void CDialDataWindow::SetTickersCategory(int32_t category)
{
    mTickersCategory.SetMinimum(1);
    // Radio values start at 1, so a stored category of 0 selects the first button instead of none.
    mTickersCategory.SetValue(std::max(category, 1), true);
}

void CDialDataWindow::SelectSecType(int16_t secType)
{
    // Types 1 to 7 match the items one for one; another value, such as 0 or 9, falls back to item
    // 1.
    mSecType.SetSelectedItem(uint16_t(secType >= 1 && secType <= 7 ? secType : 1));
}

bool CDialDataWindow::ReadControls()
{
    // A text that is no date is left to the request's own check, which names it.
    if (!vexil::CheckNoDatePastLast({{&mStartDate, "Start date"}, {&mEndDate, "End date"}}))
        return false;
    mSettings.startDate.SetFromString(mStartDate.GetText());
    mSettings.endDate.SetFromString(mEndDate.GetText());
    mSettings.recollectCount = vexil::GetRecollectCount(mRecollect.GetSelectedItem());
    mSettings.tickersCategory = int16_t(mTickersCategory.GetValue());
    // The record adopts a duplicate, so the menu's own alias and the one in the settings have
    // separate owners.
    mSettings.portfolio.Adopt(StHandleHolder::Duplicate(mPortfolioMenu.GetChosenAlias()));
    mSettings.ticker = MakeTickerIDFromText(mTicker.GetText(), int16_t(mSecType.GetSelectedItem()));
    // Flags left in the stored settings must not carry over into a request made by hand.
    mSettings.flags = 0;
    return true;
}

void CDialDataWindow::WriteScheduleLine()
{
    mScheduleLine.SetText(vexil::GetScheduleLine(Task().GetNextScheduledRun()));
}

void CDialDataWindow::SaveWindowAsDefault()
{
    if (!ReadControls())
        return;
    Task().SetSettings(mSettings);
    SaveWindowPosition();
}

uint64_t CDialDataWindow::StampTime()
{
    mStamp = GetMicroseconds();
    return mStamp;
}

std::span<const OSType> GetDialDataWindowCommands()
{
    // The codes ProcessCommand below takes.
    static constexpr std::array codes = {FourCharCode("Acct"), FourCharCode("Sche"), FourCharCode("DDGo"), FourCharCode("SvWn"),
                                         FourCharCode("DDLg")};
    return codes;
}

OSStatus CDialDataWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    switch (command.commandID)
    {
    case kAccountCommand:
        ShowAccountSheet();
        return 0;
    case kSchedulesCommand:
        ShowSchedulesSheet();
        return 0;
    case vexil::kStartDownloadCommand:
        StartDownload();
        return 0;
    case kSaveWindowCommand:
        SaveWindowAsDefault();
        return 0;
    case vexil::kDialDataLogKind:
        // The Log File button's hit reaches this window only, never the application.
        CDialDataLogWindow::ShowLogWindow();
        return 0;
    default:
        // This answer lets the command travel on to the next handler.
        return vexil::kEventNotHandledErr;
    }
}

OSStatus CDialDataWindow::UpdateCommandStatus(BCarbonEvent, const HICommand& command)
{
    switch (command.commandID)
    {
    case kAccountCommand:
    case kSchedulesCommand:
    case vexil::kStartDownloadCommand:
    case kSaveWindowCommand:
    case vexil::kDialDataLogKind:
        // A command need not come from a menu, so there may be no item to enable; the command
        // still counts as handled.
        if (command.menu != nullptr)
        {
            command.menu->SetItemEnabled(command.menuItemIndex, true);
            if (command.commandID == kSaveWindowCommand)
                command.menu->SetItemText(command.menuItemIndex, GetCommonString(300002));
        }
        return 0;
    default:
        return vexil::kEventNotHandledErr;
    }
}

// Touching a control that belongs to one category selects that category, so the user need not
// click the radio button as well.
OSStatus CDialDataWindow::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mPortfolio.GetControlRef())
        SetTickersCategory(vexil::kDialDataPortfolioTickers);
    else if (control == mSecType.GetControlRef())
        SetTickersCategory(vexil::kDialDataOneTicker);
    else if (control == mTicker.GetControlRef())
    {
        SetTickersCategory(vexil::kDialDataOneTicker);
        // The lookup answers 0 for a ticker the database does not hold, and the type chosen by the
        // user then stays. Otherwise the pop-up follows the type on record.
        const CTickerID typed = MakeTickerIDFromText(mTicker.GetText(), int16_t(mSecType.GetSelectedItem()));
        if (const int16_t held = CVadovuRurozeDB::GetVadovuRurozeDB().FindSecTypeOfTicker(typed))
            SelectSecType(held);
    }
    else
        return vexil::kEventNotHandledErr;
    return 0;
}

void CDialDataWindow::StartDownload()
{
    if (!ReadControls())
        return;
    int32_t code = 0;
    try
    {
        // Both checks report by throwing. The account comes first, so when account and request are
        // both wrong, the account alert is the one shown.
        CDialData::ValidateAccount(Task().GetAccount());
        CDialData::ValidateRequest(mSettings);
        // The stamp is taken before the start, so even a session that ends before the next poll
        // ends later than the stamp. If the start throws, the old stamp returns; a 0 put back
        // keeps Poll from taking some other session's report for this window's.
        const uint64_t previous = mStamp;
        StampTime();
        try
        {
            Task().StartSession(mSettings);
        }
        catch (...)
        {
            mStamp = previous;
            throw;
        }
        // Nothing is opened here: the timer is still running, and the next Poll sees the session
        // and changes the window.
        return;
    }
    catch (const BException& error)
    {
        code = error.GetCode();
    }
    BCFString title;
    BCFString text;
    int32_t marker = 0;
    switch (code)
    {
    case 100:
    case 101:
    case 102:
        title = vexil::DialDataText("Account Settings Error.");
        text = CDialData::GetAccountErrorText(code);
        marker = kAccountAlert;
        break;
    case 110:
    case 111:
    case 130:
        title = vexil::DialDataText("Dial Data Settings Error.");
        text = CDialData::GetRequestErrorText(code, mSettings);
        // The marker travels as the alert's tag and tells AlertSheetOK which field to focus: 110
        // the start date, 111 the end date, 130 the ticker.
        marker = code == 110 ? kStartDateAlert : code == 111 ? kEndDateAlert : kTickerAlert;
        break;
    default:
        return;
    }
    // A time of -1 means never. Without it a session starting meanwhile could turn this window
    // into the progress window underneath the alert.
    mTimer.SetNextFireTime(-1);
    ShowAlertSheet(title, text, marker, false);
}

void CDialDataWindow::ShowAccountSheet()
{
    mTimer.SetNextFireTime(-1);
    // The sheet writes its record here on OK. Emptying it first means that a value found
    // afterwards comes from this sheet and not from an earlier one.
    mAccountResult.reset();
    SetChildSheet(new CDialDataAccountDialog(GetWindowRef(), Task().GetAccount(), &mAccountResult));
}

void CDialDataWindow::ShowSchedulesSheet()
{
    mTimer.SetNextFireTime(-1);
    // Emptied for the same reason as the account result; the member also outlives the sheet, as
    // the dialog requires.
    mSchedulesResult.reset();
    SetChildSheet(new CDialDataSchedulesDialog(GetWindowRef(), Task().GetSchedules(), &mSchedulesResult));
}

void CDialDataWindow::ResumePolling()
{
    // The schedules may just have changed, so the line is written anew. The fire time of 0 polls
    // at once, which catches a session that began while the sheet or alert was up.
    WriteScheduleLine();
    mTimer.SetNextFireTime(0);
}

void CDialDataWindow::DoChildSheetResult(int32_t, OSType childKind)
{
    // A sheet's kind is compared with the command that opened it: the schedules dialog's GetKind
    // answers the same 'Sche' code. Changing one of them means changing the other.
    if (childKind == kSchedulesCommand && mSchedulesResult)
        Task().SetSchedules(*mSchedulesResult);
    else if (childKind == kAccountCommand && mAccountResult)
        Task().SetAccount(*mAccountResult);
    // The record copy holds the password: it goes as soon as the task has it.
    mAccountResult.reset();
    mSchedulesResult.reset();
    ResumePolling();
}

OSStatus CDialDataWindow::ChildSheetCancel()
{
    BWindowController::ChildSheetCancel();
    mAccountResult.reset();
    mSchedulesResult.reset();
    ResumePolling();
    return 0;
}

OSStatus CDialDataWindow::AlertSheetOK()
{
    // The tag is read before the base class finishes with the alert. The account marker has no
    // branch below, so that alert leaves the focus alone.
    const int32_t marker = GetAlertSheetTag();
    BWindowController::AlertSheetOK();
    if (marker == kEndDateAlert)
        mEndDate.SetFocus(1);
    else if (marker == kTickerAlert)
        mTicker.SetFocus(1);
    else if (marker == kStartDateAlert)
        mStartDate.SetFocus(1);
    ResumePolling();
    return 0;
}

OSStatus CDialDataWindow::DoWindowClosed(BCarbonEvent)
{
    // The window owns itself, so no member may be touched after this. The answer returned lets the
    // normal closing of the window go on.
    delete this;
    return vexil::kEventNotHandledErr;
}

void CDialDataWindow::Poll(TTimer<CDialDataWindow>& timer)
{
    CDialData& task = Task();
    const bool running = task.GetSessionState() != CDialData::kStateIdle;
    bool ended = false;
    // A stamp of 0 means that this window has started nothing, so a report already there is
    // ignored. With a stamp of 5000000, a report stamped 5040000 counts as ended and one stamped
    // 4900000 does not.
    if (!running && mStamp != 0)
    {
        BCFString report;
        int64_t stamp = 0;
        task.GetLastReport(report, stamp);
        ended = uint64_t(stamp) > mStamp;
    }
    if (!running && !ended)
    {
        timer.SetNextFireTime(kDialDataPollInterval);
        return;
    }
    // Stopped before the hand-over, so that Poll cannot run a second time and make another window.
    timer.SetNextFireTime(-1);
    // The next window takes this one's top-level window; this object goes once the
    // timer's call has returned.
    if (running)
        new CDialDataProgressWindow(this);
    else
        new CDialDataResultsWindow(*this);
}

/*
 * Edits the times, weekdays and holiday list of the automatic downloads, one daily and one
 * repeated within the day. The record given at opening stays unchanged in mSchedules: it fills the
 * controls, and its times stand in for switched-off fields that do not read. The two switches
 * decide which fields are active, and DoOK checks only active ones. GetResultData then builds a
 * new record from the controls. While the sheet is open, a change to the holiday database rebuilds
 * the holiday control.
 */
#include "download/ui/CDialDataSchedulesDialog.h"

#include "download/DialDataWindowRules.h"
#include "download/ui/DialDataForms.h"
#include "foundation/CharacterFilters.h"
#include "quotes/CHolidaysDB.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"

#include <optional>

namespace {

constexpr int32_t kSchedulesOKButton = 1400;
constexpr int32_t kSchedulesCancelButton = 1401;
constexpr int32_t kTimeLength = 12;
constexpr OSType kHolidaysChanged = FourCharCode("VXLh");
// Weekday bits of boxes 2000..2006: Monday .. Saturday, then Sunday.
constexpr uint32_t kWeekdayBits[] = {2, 4, 8, 16, 32, 64, 1};

// The selection is passed on as an item number through GetPeriodItem and GetPeriodCode, so the
// order of these items must stay in step with those two functions.
MenuRef MakePeriodMenu()
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    for (const char* text : {"2 minutes", "5 minutes", "10 minutes", "15 minutes", "30 minutes", "60 minutes"})
        menu.AppendItem(vexil::DialDataText(text), 0, kMenuItemAttrIgnoreMeta);
    return menu.GetMenuRef();
}

BCFString TimeText(BDate time)
{
    return time.GetTimeString(false, false);
}

// OK refuses a switched-on field that does not read; a switched-off one that does
// not read keeps the time it had, never becoming midnight.
BDate ReadTime(const BEditText& field, BDate kept)
{
    // The optional tells a text that does not read from midnight, which is a valid reading of 0.
    const std::optional<uint32_t> seconds = BDate::ReadTime(field.GetText());
    return seconds ? BDate(*seconds) : kept;
}

} // namespace

CDialDataSchedulesDialog::CDialDataSchedulesDialog(WindowRef parent, const CDialDataSchedulesRec& schedules,
                                                   std::optional<CDialDataSchedulesRec>* result)
    : mSchedules(schedules), mResult(result)
{
    vexil::RegisterDialDataForms();
    SetParentWindow(parent);
    Open();
}

CDialDataSchedulesDialog::~CDialDataSchedulesDialog() = default;

void CDialDataSchedulesDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mDailyOn.AttachByID(1000, window);
    mDailyTime.AttachByID(1010, window);
    mIntradayOn.AttachByID(1100, window);
    mIntradayStart.AttachByID(1110, window);
    mIntradayEnd.AttachByID(1120, window);
    mPeriod.AttachByID(1130, window);
    mPeriodLabel.AttachByID(1150, window);
    // Box 2000 + i, mWeekdays[i] and kWeekdayBits[i] stand for the same day; loading and saving
    // both rely on this shared index.
    for (size_t i = 0; i < mWeekdays.size(); ++i)
        mWeekdays[i].AttachByID(2000 + int32_t(i), window);
    mHolidays.Attach(2100, window);
    // Hits on these two switches lead to UpdateEnabling through DoControlHitAndEdited.
    mDailyOn.InstallHitHandler();
    mIntradayOn.InstallHitHandler();
    ConnectCommandButton(kSchedulesOKButton, kHICommandOK);
    ConnectCommandButton(kSchedulesCancelButton, kHICommandCancel);
}

void CDialDataSchedulesDialog::SetWidgets()
{
    for (BEditText* field : {&mDailyTime, &mIntradayStart, &mIntradayEnd})
        field->SetUp(FilterAnyChar, kTimeLength, false, false);
    mHolidays.Build(mSchedules.holidayList);
    mDailyOn.SetChecked(mSchedules.dailyOn);
    mDailyTime.SetText(TimeText(mSchedules.dailyTime), true);
    mIntradayOn.SetChecked(mSchedules.intradayOn);
    mIntradayStart.SetText(TimeText(mSchedules.intradayStart), true);
    mIntradayEnd.SetText(TimeText(mSchedules.intradayEnd), true);
    // The menu has to be in the control before an item of it can be selected.
    mPeriod.SetOwnedMenuRefData(MakePeriodMenu());
    mPeriod.SetSelectedItem(vexil::GetPeriodItem(mSchedules.intradayPeriodCode));
    // A stored value of 62 (2 + 4 + 8 + 16 + 32) ticks Monday to Friday and leaves Saturday (64)
    // and Sunday (1) clear.
    for (size_t i = 0; i < mWeekdays.size(); ++i)
        mWeekdays[i].SetChecked((mSchedules.weekdayBits & kWeekdayBits[i]) != 0);
    // Comes after both switches are set, since it reads them, and before the focus, so that the
    // focus goes to an active field. With both switches off no field gets the focus here.
    UpdateEnabling();
    if (mSchedules.dailyOn)
        mDailyTime.SetFocus(1);
    else if (mSchedules.intradayOn)
        mIntradayStart.SetFocus(1);
}

void CDialDataSchedulesDialog::DidCreateWindow()
{
    BDialog::DidCreateWindow();
    // From here on holiday changes reach ReceiveMessage, which rebuilds the holiday control.
    CHolidaysDB::GetHolidaysDB().AddListener(this);
}

void CDialDataSchedulesDialog::UpdateEnabling()
{
    // The weekday boxes and the holiday control follow neither switch and are left as they are.
    mDailyTime.SetActive(mDailyOn.IsChecked());
    const bool intraday = mIntradayOn.IsChecked();
    mIntradayStart.SetActive(intraday);
    mIntradayEnd.SetActive(intraday);
    mPeriod.SetActive(intraday);
    mPeriodLabel.SetActive(intraday);
}

OSStatus CDialDataSchedulesDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mDailyOn.GetControlRef() || control == mIntradayOn.GetControlRef())
    {
        UpdateEnabling();
        return 0;
    }
    // The holiday control gets its chance after the switches; a hit that nobody claims is reported
    // as not handled.
    if (mHolidays.HandleHit(control))
        return 0;
    return vexil::kEventNotHandledErr;
}

void CDialDataSchedulesDialog::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    // A holiday change that arrives while there is no window has no control to rebuild and goes to
    // the base class like other messages.
    if (message == kHolidaysChanged && GetWindowRef() != nullptr)
        mHolidays.Build(mSchedules.holidayList);
    else
        BDialog::ReceiveMessage(message, size, parameter);
}

OSStatus CDialDataSchedulesDialog::DoOK(BCarbonEvent event)
{
    // A time that does not read would be stored as midnight and run the download
    // then: the sheet stays open on the field until it reads. A switched-off field
    // shows a stored time and cannot be typed into.
    for (BEditText* field : {&mDailyTime, &mIntradayStart, &mIntradayEnd})
    {
        // Fields are checked in the order daily, intraday start, intraday end. The first active
        // one that does not read stops the loop, so the user sees one alert at a time.
        if (!field->IsActive() || BDate::ReadTime(field->GetText()))
            continue;
        field->SetFocus(1);
        field->SelectAll();
        BAlert alert(vexil::DialDataText("The time you typed cannot be read."),
                     vexil::DialDataText("Type a time such as 7:15 AM or 19:15."), GetWindowRef());
        alert.params.position = kWindowAlertPositionParentWindow;
        alert.Run();
        // The alert may have taken the keyboard focus, so the field gets it back with its text
        // selected, ready to be typed over.
        field->SetFocus(1);
        field->SelectAll();
        return 0;
    }
    return BDialog::DoOK(event);
}

int32_t CDialDataSchedulesDialog::GetResultData()
{
    // Works on a copy, so values without a control pass through and mSchedules still holds the old
    // times for ReadTime.
    CDialDataSchedulesRec result = mSchedules;
    result.dailyOn = mDailyOn.IsChecked();
    // If the user types "7:xx" and then switches the daily download off, DoOK skips the field and
    // the earlier time is kept here.
    result.dailyTime = ReadTime(mDailyTime, mSchedules.dailyTime);
    result.intradayOn = mIntradayOn.IsChecked();
    result.intradayStart = ReadTime(mIntradayStart, mSchedules.intradayStart);
    result.intradayEnd = ReadTime(mIntradayEnd, mSchedules.intradayEnd);
    result.intradayPeriodCode = vexil::GetPeriodCode(mPeriod.GetSelectedItem());
    // Starts from zero so that an unticked day loses its bit: 62 with Friday (32) cleared is
    // stored as 30.
    result.weekdayBits = 0;
    for (size_t i = 0; i < mWeekdays.size(); ++i)
        if (mWeekdays[i].IsChecked())
            result.weekdayBits |= kWeekdayBits[i];
    result.holidayList = mHolidays.GetSelectedList();
    if (mResult != nullptr)
        *mResult = result;
    return 1;
}

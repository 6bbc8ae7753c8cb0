#pragma once
// The schedules sheet of the download window: the daily run, the intraday runs
// (start, end, period), the weekdays and the holiday list. The times are read as
// typed ("h:mm", "h:mm AM/PM", "HH:mm:ss"); OK refuses one that does not read. Its holiday pop-up follows changes of
// the holidays database; its "Show Holidays Window" item opens that window and is
// never taken as the holiday list. An OK hands a new record to the parent; Cancel
// changes nothing. Main thread only.

#include "download/CDialDataSchedulesRec.h"
#include "download/ui/HolidayListPopup.h"
#include "foundation/MenuModel.h"
#include "ui/BCheckbox.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

#include <array>
#include <optional>

class CDialDataSchedulesDialog : public BDialog
{
public:
    // Opens the sheet on parent with a copy of schedules; an OK stores the edited
    // record in *result (which must outlive the sheet; nullptr: nowhere).
    CDialDataSchedulesDialog(WindowRef parent, const CDialDataSchedulesRec& schedules,
                             std::optional<CDialDataSchedulesRec>* result);
    ~CDialDataSchedulesDialog() override;

    OSType GetKind() override { return FourCharCode("Sche"); }
    BCFString GetNibName() override { return BCFString("Dial Data"); }
    BCFString GetNibWindowName() override { return BCFString("Dial Data Schedules"); }
    BCFString GetAutosaveName() override { return BCFString("DialDataSchedulesSheet"); }
    // A time field that is switched on and does not read as a time keeps the sheet
    // open: the field is selected and an alert says what a time looks like.
    OSStatus DoOK(BCarbonEvent event) override;
    // The record with the controls' values; answers 1.
    int32_t GetResultData() override;
    // The daily or intraday box changed: the enabling follows; a holiday choice of
    // the command item opens the holidays window and keeps the previous choice.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // 'VXLh': the holiday pop-up is rebuilt.
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;

protected:
    void DefineWidgets() override;
    void SetWidgets() override;
    void DidCreateWindow() override;

private:
    void UpdateEnabling();

    CDialDataSchedulesRec mSchedules;
    std::optional<CDialDataSchedulesRec>* mResult = nullptr;
    BCheckbox mDailyOn;                  // 1000
    BEditText mDailyTime;                // 1010
    BCheckbox mIntradayOn;               // 1100
    BEditText mIntradayStart;            // 1110
    BEditText mIntradayEnd;              // 1120
    BPopupMenu mPeriod;                  // 1130
    BStaticText mPeriodLabel;            // 1150
    std::array<BCheckbox, 7> mWeekdays;  // 2000..2006, Monday first
    HolidayListPopup mHolidays;          // 2100
};

/*
 * Fills the audit settings controls from a copy of the settings and builds new settings from them
 * when the sheet is confirmed. DefineWidgets binds the controls, SetWidgets gives them menus and
 * values, and MakeResult reads them back. Popup items count from 1 while menu model indexes count
 * from 0, so the code converts between the two. mHolidayItem keeps the last real holiday choice
 * for when the user picks a command item instead.
 */
#include "quotes/ui/CQuoteFileAuditSettingsDialog.h"

#include "foundation/CommonStrings.h"
#include "quotes/QuoteMenus.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"

namespace {

// The index order is shared with flags in SetWidgets and the reads in MakeResult: missing dates,
// invalid dates, zero values, unusual values. Reorder all of them together.
constexpr int32_t kCheckIDs[4] = {1000, 1100, 1200, 1300};
// The position is the stored value: items 1 to 3 are read back as sensitivity 1 to 3.
const char* const kSensitivities[] = {"Low", "Medium", "High"};

} // namespace

CQuoteFileAuditSettingsDialog::CQuoteFileAuditSettingsDialog(WindowRef parent, const CQuoteFileAuditor& settings,
                                                             std::optional<CQuoteFileAuditor>* result)
    : mSettings(settings), mResult(result)
{
    SetParentWindow(parent);
    Open();
}

void CQuoteFileAuditSettingsDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    for (size_t i = 0; i < mChecks.size(); ++i)
        mChecks[i].AttachByID(kCheckIDs[i], window);
    mHolidays.AttachByID(1050, window);
    mSensitivity.AttachByID(1320, window);
    mOK.AttachByID(1400, window);
    ConnectCommandButton(1400, kHICommandOK);
    ConnectCommandButton(1401, kHICommandCancel);
}

void CQuoteFileAuditSettingsDialog::SetWidgets()
{
    BMenu holidays(BMenu::NewMenuRef(0, 0));
    *holidays.GetMenuRef() = BuildHolidayFilesMenu(true, true);
    const vexil::MenuModel& model = *holidays.GetMenuRef();
    mHolidayItem = 1;
    // Starts at index 1 because item 1 means no file. A match at index 3 selects item 4. A saved
    // name that is not in the menu leaves item 1, and confirming then stores an empty name.
    for (int32_t i = 1; i < model.GetCount(); ++i)
        if (const vexil::MenuItem* item = model.GetItem(i);
            item && !item->separator && item->command == 0 && mSettings.holidays.GetLength() > 0 &&
            item->text.ToUTF8() == mSettings.holidays.ToUTF8())
            mHolidayItem = uint16_t(i + 1);
    mHolidays.SetOwnedMenuRefData(holidays.GetMenuRef());
    mHolidays.SetSelectedItem(mHolidayItem);
    const bool flags[4] = {mSettings.missingDates, mSettings.invalidDates, mSettings.zeroValues,
                           mSettings.unusualValues};
    for (size_t i = 0; i < mChecks.size(); ++i)
        mChecks[i].SetValue(flags[i] ? 1 : 0, true);
    BMenu levels(BMenu::NewMenuRef(0, 0));
    for (const char* level : kSensitivities)
        levels.AppendItem(LocalizedString("Quotes File", level), 0, kMenuItemAttrIgnoreMeta);
    mSensitivity.SetOwnedMenuRefData(levels.GetMenuRef());
    // A sensitivity outside 1 to 3 is shown as 2, Medium.
    mSensitivity.SetSelectedItem(uint16_t(mSettings.sensitivity >= 1 && mSettings.sensitivity <= 3
                                              ? mSettings.sensitivity : 2));
    UpdateOKButton();
}

void CQuoteFileAuditSettingsDialog::UpdateOKButton()
{
    bool any = false;
    for (const BCheckbox& box : mChecks)
        any = any || box.GetValue() == 1;
    mOK.SetActive(any);
}

OSStatus CQuoteFileAuditSettingsDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control == mHolidays.GetControlRef())
    {
        // The window item opens the holidays window and is never a choice.
        const vexil::MenuModel* model = mHolidays.GetMenuRefData();
        const vexil::MenuItem* item = model ? model->GetItem(mHolidays.GetSelectedItem() - 1) : nullptr;
        if (item != nullptr && (item->separator || item->command != 0))
        {
            // The previous choice is restored before the command runs, so the popup does not stay
            // on a command or separator.
            mHolidays.SetSelectedItem(mHolidayItem);
            if (!item->separator)
                BCarbonEvent::ProcessCommand(item->command);
        }
        else
            mHolidayItem = mHolidays.GetSelectedItem();
        return 0;
    }
    UpdateOKButton();
    return 0;
}

CQuoteFileAuditor CQuoteFileAuditSettingsDialog::MakeResult() const
{
    // Starting from the copy keeps what has no control here, such as the ticker.
    CQuoteFileAuditor result = mSettings;
    result.missingDates = mChecks[0].GetValue() == 1;
    result.invalidDates = mChecks[1].GetValue() == 1;
    result.zeroValues = mChecks[2].GetValue() == 1;
    result.unusualValues = mChecks[3].GetValue() == 1;
    result.holidays = BCFString();
    const uint16_t chosen = mHolidays.GetSelectedItem();
    if (chosen > 1)
        if (const vexil::MenuModel* model = mHolidays.GetMenuRefData())
            if (const vexil::MenuItem* item = model->GetItem(chosen - 1); item && item->command == 0)
                result.holidays = item->text;
    const uint16_t level = mSensitivity.GetSelectedItem();
    // A popup without a selection reads as 0 and is stored as 1, the lowest level.
    result.sensitivity = int16_t(level == 0 ? 1 : level);
    return result;
}

int32_t CQuoteFileAuditSettingsDialog::GetResultData()
{
    if (mResult != nullptr)
        *mResult = MakeResult();
    return 1;
}

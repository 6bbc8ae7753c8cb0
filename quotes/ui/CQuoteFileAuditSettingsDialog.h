#pragma once
// The audit settings sheet: which checks run, the holiday file that excuses missing
// days and the sensitivity of the unusual-value check. OK stays disabled while every
// check is off. Main thread only.

#include "quotes/CQuoteFileAuditor.h"
#include "ui/BCheckbox.h"
#include "ui/BDialog.h"
#include "ui/BPopupMenu.h"
#include "ui/BPushButton.h"

#include <array>
#include <optional>

class CQuoteFileAuditSettingsDialog : public BDialog
{
public:
    // Opens the sheet on parent with a copy of settings (its ticker is ignored); OK
    // stores the chosen settings in *result.
    CQuoteFileAuditSettingsDialog(WindowRef parent, const CQuoteFileAuditor& settings,
                                  std::optional<CQuoteFileAuditor>* result);

    OSType GetKind() override { return FourCharCode("AudS"); }
    BCFString GetNibName() override { return BCFString("Quote File Audit"); }
    BCFString GetNibWindowName() override { return BCFString("Audit Settings"); }
    BCFString GetAutosaveName() override { return BCFString("AuditSettingsSheet"); }
    // The settings the controls now make: "None" (item 1) is no holiday file.
    CQuoteFileAuditor MakeResult() const;
    int32_t GetResultData() override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;

    BCheckbox& GetCheckBox(int32_t index) { return mChecks[size_t(index)]; }
    BPopupMenu& GetHolidayPopup() { return mHolidays; }
    BPopupMenu& GetSensitivityPopup() { return mSensitivity; }
    BPushButton& GetOKButton() { return mOK; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void UpdateOKButton();

    std::array<BCheckbox, 4> mChecks;   // 1000 1100 1200 1300
    BPopupMenu mHolidays;               // 1050
    BPopupMenu mSensitivity;            // 1320
    BPushButton mOK;                    // 1400
    CQuoteFileAuditor mSettings;
    uint16_t mHolidayItem = 1;
    std::optional<CQuoteFileAuditor>* mResult;
};

#pragma once
// The account sheet of the download window: account id (digits, at most 4), the
// password (masked, never copied out of the field) and the service's host, and the
// two import flags. The end-of-day time passes through unchanged. An OK hands a new
// record to the parent; Cancel changes nothing. Main thread only.

#include "download/CDialDataAccountRec.h"
#include "ui/BCheckbox.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"

#include <optional>

class CDialDataAccountDialog : public BDialog
{
public:
    // Opens the sheet on parent with a copy of account; an OK stores the edited
    // record in *result (which must outlive the sheet; nullptr: nowhere).
    CDialDataAccountDialog(WindowRef parent, const CDialDataAccountRec& account,
                           std::optional<CDialDataAccountRec>* result);
    ~CDialDataAccountDialog() override;

    OSType GetKind() override { return FourCharCode("Acct"); }
    BCFString GetNibName() override { return BCFString("Dial Data"); }
    BCFString GetNibWindowName() override { return BCFString("Dial Data Account"); }
    BCFString GetAutosaveName() override { return BCFString("DialDataAccountSheet"); }
    // The record with the fields' values; answers 1.
    int32_t GetResultData() override;

protected:
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;

private:
    // OK stays disabled while the host is blanks only: such a host would be stored and
    // asked for by the next download. An empty host is reported when a download starts.
    void UpdateOKButton();

    CDialDataAccountRec mAccount;
    std::optional<CDialDataAccountRec>* mResult = nullptr;
    BEditText mAccountID;       // 1000
    BEditText mPassword;        // 1001
    BEditText mDomain;          // 1002
    BCheckbox mDivideVolumes;   // 1100
    BCheckbox mAdjustFunds;     // 1200
};

#pragma once
// The sheet that locks or unlocks a formula document and sets its password. It
// never sees the stored password: its field starts empty. While the document
// has a password, an empty field keeps it (OK counts it as a password); a typed
// text replaces it. The parent decides what the answer means. Main thread only.

#include "foundation/BCFString.h"
#include "app/ui/PasswordForms.h"
#include "foundation/MacTypes.h"
#include "ui/BCheckbox.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BIconControl.h"
#include "ui/BIconRegistry.h"
#include "ui/BStaticText.h"

#include <cstdint>
#include <optional>

struct CPasswordEditDataRec
{
    uint8_t lockFlag = 0;            // 1 when the document is (to be) locked
    BCFString password;              // in: unused; out: the typed text ("" keeps the stored one)
    IconRef icon;                    // the document type's icon; nullptr: none
    BCFString kindText;              // "Trading System", "Custom Indicator"
    bool hasStoredPassword = false;  // in: the document already has a password
};

class CPasswordEditDialog : public BDialog
{
public:
    // Opens the sheet on parent with data; an OK stores the answer in *result
    // (which must outlive the sheet; nullptr: nowhere).
    CPasswordEditDialog(WindowRef parent, const CPasswordEditDataRec& data,
                        std::optional<CPasswordEditDataRec>* result);

    OSType GetKind() override { return FourCharCode("PWEd"); }
    BCFString GetNibName() override;
    BCFString GetNibWindowName() override { return BCFString("Password Edit"); }
    // The lock flag (1 exactly when the box is checked) and the field's text; answers 1.
    int32_t GetResultData() override;

protected:
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHit(BCarbonEvent event, ControlRef control, ControlPartCode part) override;

private:
    void UpdateOK();

    BIconControl mDocumentIcon;
    BIconControl mLockIcon;
    BCheckbox mLockBox;
    BEditText mPasswordField;
    BStaticText mExplanation;
    BControl mOKButton;
    CPasswordEditDataRec mData;
    std::optional<CPasswordEditDataRec>* mResult = nullptr;
};

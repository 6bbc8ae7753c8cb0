#pragma once
// The sheet that asks for a locked document's password before its window shows.
// The typed text is checked against the document's stored password (ignoring
// case); a wrong one beeps and the sheet stays. Main thread only.

#include "foundation/BCFString.h"
#include "app/ui/PasswordForms.h"
#include "foundation/MacTypes.h"
#include "indicators/DocumentPassword.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BIconControl.h"
#include "ui/BIconRegistry.h"
#include "ui/BStaticText.h"

#include <functional>
#include <utility>

struct CPasswordRequiredDataRec
{
    vexil::DocumentPassword expected; // the document's password (a verifier or a recovered text)
    IconRef icon;                     // the document type's icon; nullptr: none
    BCFString documentName;
};

class CPasswordRequiredDialog : public BDialog
{
public:
    // Opens the sheet on parent with data.
    CPasswordRequiredDialog(WindowRef parent, const CPasswordRequiredDataRec& data);

    OSType GetKind() override { return FourCharCode("PWRq"); }
    BCFString GetNibName() override;
    BCFString GetNibWindowName() override { return BCFString("Password Filter"); }
    // The right password ends the sheet with OK; a wrong one beeps and keeps it up.
    OSStatus DoOK(BCarbonEvent event) override;
    // Cancel ends the sheet, then runs the action set by SetCancelled (the parent's
    // own cancel handling, which may dispose the parent window).
    OSStatus DoCancel(BCarbonEvent event) override;
    void SetCancelled(std::function<void()> cancelled) { mCancelled = std::move(cancelled); }
    // 'clos' is disabled while the sheet is up; everything else is left to others.
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;

protected:
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;

private:
    BIconControl mDocumentIcon;
    BIconControl mLockIcon;
    BEditText mPasswordField;
    BStaticText mExplanation;
    BControl mOKButton;
    CPasswordRequiredDataRec mData;
    std::function<void()> mCancelled;
};

/*
 * Prompts for a document's password and lets the user past only when the stored password verifies
 * the typed text. The constructor fills mData and opens the sheet; SetWidgets shows that data, and
 * each edit switches OK by whether the field holds text. DoOK is the gate: it reaches the base
 * class only after a match, while DoCancel ends the sheet and then runs the parent's callback.
 */
#include "app/ui/CPasswordRequiredDialog.h"

#include "app/ui/PasswordForms.h"
#include "ui/BCarbonEvent.h"
#include "foundation/AlertSeam.h"
#include "ui/BMenu.h"

CPasswordRequiredDialog::CPasswordRequiredDialog(WindowRef parent, const CPasswordRequiredDataRec& data)
    : mData(data)
{
    vexil::EnsurePasswordForms();
    SetParentWindow(parent);
    Open();
}

BCFString CPasswordRequiredDialog::GetNibName()
{
    return BCFString(vexil::kPasswordNibName);
}

OSStatus CPasswordRequiredDialog::DoOK(BCarbonEvent event)
{
    // Returning 0 without calling the base keeps the sheet open with the typed text still in the
    // field.
    if (!mData.expected.Verify(mPasswordField.GetText())) {
        vexil::Beep();
        return 0;
    }
    return BDialog::DoOK(event);
}

OSStatus CPasswordRequiredDialog::DoCancel(BCarbonEvent event)
{
    // The parent disposes of this sheet while it ends: keep nothing of it for after.
    const std::function<void()> cancelled = std::move(mCancelled);
    const OSStatus status = BDialog::DoCancel(event);
    if (cancelled)
        cancelled();
    return status;
}

OSStatus CPasswordRequiredDialog::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != FourCharCode("clos"))
        return BDialog::UpdateCommandStatus(event, command);
    // A command that comes without a menu has no item to disable, but it still counts as handled.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, false);
    return 0;
}

void CPasswordRequiredDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mDocumentIcon.AttachByID(kPasswordDocumentIcon, window);
    mLockIcon.AttachByID(kPasswordLockIcon, window);
    mPasswordField.AttachByID(kPasswordField, window);
    mExplanation.AttachByID(kPasswordExplanation, window);
    mOKButton.AttachByID(kPasswordOKButton, window);
    vexil::ConnectPasswordButtons(*this);
}

void CPasswordRequiredDialog::SetWidgets()
{
    vexil::ShowPasswordIcons(mDocumentIcon, mLockIcon, mData.icon);
    // The control's own title is the template, so it is read before SetText replaces it.
    mExplanation.SetText(vexil::FillPasswordRequiredTemplate(mExplanation.GetTitle(), mData.documentName));
    mPasswordField.SetUpWithMaxLength(kPasswordMaxLength, false);
    mPasswordField.SetText(BCFString(), true);
    mOKButton.SetActive(false);
    mPasswordField.SetFocus(ControlPartCode(1));
}

OSStatus CPasswordRequiredDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef)
{
    mOKButton.SetActive(mPasswordField.GetTextLength() > 0);
    return 0;
}

/*
 * Edits a document's lock and password on a copy of the caller's data, opening from the
 * constructor. Typing and clicks on the lock box both lead to UpdateOK, which decides from the two
 * controls and the stored-password flag whether OK is active. The answer goes to the caller's
 * slot, and applying it to the document is left to the caller.
 */
#include "app/ui/CPasswordEditDialog.h"

#include "app/ui/PasswordForms.h"
#include "ui/BCarbonEvent.h"

CPasswordEditDialog::CPasswordEditDialog(WindowRef parent, const CPasswordEditDataRec& data,
                                         std::optional<CPasswordEditDataRec>* result)
    : mData(data), mResult(result)
{
    vexil::EnsurePasswordForms();
    SetParentWindow(parent);
    Open();
}

BCFString CPasswordEditDialog::GetNibName()
{
    return BCFString(vexil::kPasswordNibName);
}

int32_t CPasswordEditDialog::GetResultData()
{
    // Starting from the copy returns the fields the sheet does not edit, such as the icon and kind
    // text, as they came.
    CPasswordEditDataRec result = mData;
    result.lockFlag = mLockBox.GetValue() == 1 ? 1 : 0;
    // Empty with the lock on means that nothing new was typed and the document already had a
    // password.
    result.password = mPasswordField.GetText();
    if (mResult != nullptr)
        *mResult = std::move(result);
    return 1;
}

void CPasswordEditDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mDocumentIcon.AttachByID(kPasswordDocumentIcon, window);
    mLockIcon.AttachByID(kPasswordLockIcon, window);
    mLockBox.AttachByID(kPasswordLockBox, window);
    mPasswordField.AttachByID(kPasswordField, window);
    mExplanation.AttachByID(kPasswordExplanation, window);
    mOKButton.AttachByID(kPasswordOKButton, window);
    vexil::ConnectPasswordButtons(*this);
}

void CPasswordEditDialog::SetWidgets()
{
    vexil::ShowPasswordIcons(mDocumentIcon, mLockIcon, mData.icon);
    // The control's own title serves as the template, so it is read before the filled text
    // replaces it.
    mExplanation.SetText(vexil::FillPasswordEditTemplate(mExplanation.GetTitle(), mData.kindText));
    mPasswordField.SetUpWithMaxLength(kPasswordMaxLength, false);
    // Starts empty even when a password is stored.
    mPasswordField.SetText(BCFString(), true);
    mLockBox.SetValue(mData.lockFlag == 1 ? 1 : 0, true);
    // Comes after the box and field are set, since it reads both.
    UpdateOK();
    mPasswordField.SetFocus(ControlPartCode(1));
}

OSStatus CPasswordEditDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef)
{
    UpdateOK();
    return 0;
}

OSStatus CPasswordEditDialog::DoControlHit(BCarbonEvent, ControlRef control, ControlPartCode)
{
    if (control != mLockBox.GetControlRef())
        return eventNotHandledErr;
    UpdateOK();
    return 0;
}

void CPasswordEditDialog::UpdateOK()
{
    // A lock needs a password: a typed one, or the one the document already has.
    const bool hasPassword = mPasswordField.GetTextLength() > 0 || mData.hasStoredPassword;
    // With the lock off OK is active whatever the field holds; with it on, an empty field passes
    // only if a password is stored.
    mOKButton.SetActive(mLockBox.GetValue() != 1 || hasPassword);
}

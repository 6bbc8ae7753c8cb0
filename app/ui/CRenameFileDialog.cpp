/*
 * Shows an item's current name beside an editable new one and, on acceptance, puts a copy of its
 * record with the typed name into the caller's slot.
 */
#include "app/ui/CRenameFileDialog.h"

CRenameFileDialog::CRenameFileDialog(WindowRef parent, const CRenameFileDialogDataRec& data,
                                     std::optional<CRenameFileDialogDataRec>* result)
    : mResult(result)
{
    SetParentWindow(parent);
    // Must come before Open, because SetWidgets fills the controls from mData.
    SetData(data);
    Open();
}

int32_t CRenameFileDialog::GetResultData()
{
    // Works on a copy, so mData keeps the proposed name.
    CRenameFileDialogDataRec result = mData;
    result.newName = GetNameText();
    if (mResult != nullptr)
        *mResult = std::move(result);
    return 1;
}

void CRenameFileDialog::DefineWidgets()
{
    CItemNameDialog::DefineWidgets();
    mOldNameText.AttachByID(kRenameOldNameText, GetWindowRef());
    mIcon.AttachByID(kRenameIcon, GetWindowRef());
}

void CRenameFileDialog::SetWidgets()
{
    if (mData.icon != nullptr)
        mIcon.SetIconRef(mData.icon);
    mOldNameText.SetText(mData.oldName);
    SetUpNameField(mData.maximumLength, mData.newName);
}

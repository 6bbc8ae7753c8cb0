/*
 * Stores the data before opening, because the name field is filled from it, and hands the typed
 * name back through the caller's slot.
 */
#include "app/ui/CNewFolderDialog.h"

CNewFolderDialog::CNewFolderDialog(WindowRef parent, const CNewFolderDialogDataRec& data,
                                   std::optional<CNewFolderDialogDataRec>* result)
    : mResult(result)
{
    SetParentWindow(parent);
    SetData(data);
    Open();
}

int32_t CNewFolderDialog::GetResultData()
{
    if (mResult != nullptr)
        *mResult = CNewFolderDialogDataRec{GetNameText(), mData.maximumLength};
    return 1;
}

#pragma once
// The sheet that asks for the name of a new folder in a database folder. It does not
// check the name against the folder; its caller does, once the sheet has ended.
// Main thread only.

#include "app/ui/CItemNameDialog.h"
#include "foundation/BCFString.h"
#include "quotes/DatabaseItemOperations.h"

#include <cstdint>
#include <optional>

struct CNewFolderDialogDataRec
{
    BCFString name;                                    // proposed name in, chosen name out
    int32_t maximumLength = vexil::kMaxItemNameLength; // limit of the field, UTF-16 units
};

class CNewFolderDialog : public CItemNameDialog
{
public:
    // Opens the sheet on parent (nullptr: a free window) with data. An OK stores the
    // chosen name in *result (which must outlive the sheet; nullptr: nowhere).
    CNewFolderDialog(WindowRef parent, const CNewFolderDialogDataRec& data,
                     std::optional<CNewFolderDialogDataRec>* result);

    OSType GetKind() override { return FourCharCode("NFld"); }
    BCFString GetNibName() override { return BCFString("New Folder"); }
    BCFString GetNibWindowName() override { return BCFString("New Folder"); }
    // Copies the name and the maximum length; before the window opens.
    void SetData(const CNewFolderDialogDataRec& data) { mData = data; }
    // Stores the field's text and the maximum length in the result slot; answers 1.
    int32_t GetResultData() override;

protected:
    // The name field with the proposed name.
    void SetWidgets() override { SetUpNameField(mData.maximumLength, mData.name); }

private:
    CNewFolderDialogDataRec mData;
    std::optional<CNewFolderDialogDataRec>* mResult = nullptr;
};

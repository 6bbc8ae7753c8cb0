#pragma once
// The sheet that asks for the new name of one database item. It shows the item's icon
// and current name and hands both names back, so that the caller can tell what to
// rename; it does not check the name against the folder. Main thread only.

#include "app/ui/CItemNameDialog.h"
#include "foundation/BCFString.h"
#include "quotes/DatabaseItemOperations.h"
#include "ui/BIconControl.h"
#include "ui/BIconRegistry.h"
#include "ui/BStaticText.h"

#include <cstdint>
#include <optional>
#include <utility>

constexpr int32_t kRenameOldNameText = 1100;
constexpr int32_t kRenameIcon = 1200;

struct CRenameFileDialogDataRec
{
    CRenameFileDialogDataRec() = default;
    // Both names become name.
    CRenameFileDialogDataRec(const BCFString& name, IconRef itemIcon, int32_t maximum)
        : oldName(name), newName(name), icon(std::move(itemIcon)), maximumLength(maximum)
    {
    }

    BCFString oldName;                                 // the item's current name, shown as text
    BCFString newName;                                 // proposed name in, chosen name out
    IconRef icon;                                      // the item's icon; nullptr: none
    int32_t maximumLength = vexil::kMaxItemNameLength; // limit of the field, UTF-16 units
};

class CRenameFileDialog : public CItemNameDialog
{
public:
    // Opens the sheet on parent (nullptr: a free window) with data. An OK stores both
    // names in *result (which must outlive the sheet; nullptr: nowhere).
    CRenameFileDialog(WindowRef parent, const CRenameFileDialogDataRec& data,
                      std::optional<CRenameFileDialogDataRec>* result);

    OSType GetKind() override { return FourCharCode("RnFl"); }
    BCFString GetNibName() override { return BCFString("Rename File"); }
    BCFString GetNibWindowName() override { return BCFString("Rename File"); }
    // Copies the names, the icon and the maximum length; before the window opens.
    void SetData(const CRenameFileDialogDataRec& data) { mData = data; }
    // Stores the old name, the field's text as the new name, the icon and the maximum
    // length in the result slot; answers 1.
    int32_t GetResultData() override;

protected:
    // The name field and buttons, the old-name text and the icon.
    void DefineWidgets() override;
    // The icon and old name shown; the name field with the new name.
    void SetWidgets() override;

private:
    BStaticText mOldNameText;
    BIconControl mIcon;
    CRenameFileDialogDataRec mData;
    std::optional<CRenameFileDialogDataRec>* mResult = nullptr;
};

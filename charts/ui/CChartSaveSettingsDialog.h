#pragma once
// The sheet that names a saved setting of a chart item: a name field (at most 63
// characters), a Save button that reads Replace (and stops being the default
// button) when the name is already saved, and a menu of the saved names to pick
// one to replace. "Factory Defaults" and an empty name cannot be saved. Main
// thread only.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"

#include <memory>
#include <vector>

inline constexpr OSType kChartSaveSettingsKind = FourCharCode("SvCS");

class CChartSaveSettingsDialog : public BDialog
{
public:
    // Opens the sheet on parent for an item of typeName; an OK stores the name in
    // *result (which must outlive the sheet; nullptr: nowhere).
    CChartSaveSettingsDialog(WindowRef parent, const BCFString& typeName, std::vector<BCFString> savedNames,
                             BCFString* result);

    OSType GetKind() override { return kChartSaveSettingsKind; }
    BCFString GetNibName() override { return BCFString("Chart Settings"); }
    BCFString GetNibWindowName() override { return BCFString("Save"); }
    void DefineWidgets() override;
    void SetWidgets() override;
    // 'StIt': a saved name picked from the replace menu goes into the field.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    // The replace button pops the menu of saved names up.
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    int32_t GetResultData() override;

    // A disabled heading, then each saved name indented by two spaces ('StIt').
    std::shared_ptr<vexil::MenuModel> BuildReplaceMenu() const;
    void UpdateSaveButton();
    BEditText& GetNameField() { return mNameField; }
    BControl& GetSaveButton() { return mSaveButton; }
    BControl& GetReplaceButton() { return mReplaceButton; }

private:
    BEditText mNameField;
    BControl mReplaceButton;
    BControl mSaveButton;
    BCFString mTypeName;
    std::vector<BCFString> mSavedNames;   // sorted ignoring case
    BCFString* mResult = nullptr;
};

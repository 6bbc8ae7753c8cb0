#pragma once
// One change of the import settings form (a control, a sheet, or the repair of a
// vanished holiday or mapping file): the entry's settings replaced whole. An edit
// that changes nothing fails with "no change" silently, so it leaves no undo step.

#include "foundation/BCFStringMut.h"
#include "quotes/FileDBItemActions.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/UTISettingsEditorKind.h"

class CEditUTISettingsAction : public vexil::FileDBAction<vexil::UTISettingsEditorKind>
{
public:
    CEditUTISettingsAction(Host* host, const BCFString& settingsName, const CUTISettingsRec& newSettings)
        : FileDBAction(host), mSettingsName(settingsName), mNewSettings(newSettings)
    {
    }
    BCFString GetName() const override;

protected:
    void DoAction() override;
    void UndoAction() override;

private:
    void Replace(const CUTISpecsDBRec& entry, CUTISpecsDBRec* old);
    void SelectEntry();

    BCFStringMut mSettingsName;
    CUTISettingsRec mNewSettings;
    CUTISpecsDBRec mOldRecord;
};

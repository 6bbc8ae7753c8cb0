#pragma once
// Set Default in the import settings window: the one selected entry becomes the
// default, or, when it already is, the default is cleared. Undo restores the
// previous default.

#include "foundation/BCFStringMut.h"
#include "quotes/FileDBItemActions.h"
#include "textimport/UTISettingsEditorKind.h"

class CSetDefaultUTISettingsFileAction : public vexil::FileDBAction<vexil::UTISettingsEditorKind>
{
public:
    explicit CSetDefaultUTISettingsFileAction(Host* host) : FileDBAction(host) {}
    BCFString GetName() const override;

protected:
    void DoAction() override;
    void UndoAction() override;

private:
    // Makes name (empty: none) the default and selects it; a failure other than "no
    // change" shows the Set Default error, and every failure is thrown on.
    void MakeDefault(const BCFString& name);

    BCFStringMut mPreviousDefault;
    BCFStringMut mNewDefault;
};

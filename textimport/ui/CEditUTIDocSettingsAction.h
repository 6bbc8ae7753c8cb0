#pragma once
// "Change Settings": one change of an import document window's settings (a control,
// a sheet, a choice of saved settings). Applying a state gives the window the name
// and record, refills its controls and hands the settings to the window's queued
// job; a refusal of the queue is shown on the window and drops the step. The
// window's undo list is never saved, so the action streams nothing of its own.

#include "foundation/BAction.h"
#include "foundation/BCFString.h"
#include "textimport/CUTISettingsRec.h"

class CUTIDocumentWindow;

class CEditUTIDocSettingsAction : public BAction
{
public:
    CEditUTIDocSettingsAction(CUTIDocumentWindow* window, const BCFString& oldName, const CUTISettingsRec& oldSettings,
                              const BCFString& newName, const CUTISettingsRec& newSettings);

    BCFString GetName() const override;

protected:
    void DoAction() override;
    void UndoAction() override;

private:
    CUTIDocumentWindow* mWindow;   // not owned
    BCFString mOldName;
    CUTISettingsRec mOldSettings;
    BCFString mNewName;
    CUTISettingsRec mNewSettings;
};

/*
 * Keeps full copies of an import window's settings name and record from before and after a change,
 * so doing and undoing each hand the window one complete state, not a difference. The window is
 * held by a plain pointer and must outlive the action.
 */
#include "textimport/ui/CEditUTIDocSettingsAction.h"

#include "foundation/CommonStrings.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CUTIDocumentWindow.h"

CEditUTIDocSettingsAction::CEditUTIDocSettingsAction(CUTIDocumentWindow* window, const BCFString& oldName,
                                                     const CUTISettingsRec& oldSettings, const BCFString& newName,
                                                     const CUTISettingsRec& newSettings)
    : mWindow(window), mOldName(oldName), mOldSettings(oldSettings), mNewName(newName), mNewSettings(newSettings)
{
}

BCFString CEditUTIDocSettingsAction::GetName() const
{
    return LocalizedString(vexil::kUTIDocumentTable, "Change Settings");
}

void CEditUTIDocSettingsAction::DoAction()
{
    mWindow->ApplySettings(mNewName, mNewSettings, true);
}

void CEditUTIDocSettingsAction::UndoAction()
{
    mWindow->ApplySettings(mOldName, mOldSettings, false);
}

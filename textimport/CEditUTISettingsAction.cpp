/*
 * Replaces one entry's settings whole, in both directions: doing hands mOldRecord to the database
 * for the entry as it was, and undoing writes that record back, so undo needs a completed do
 * before it.
 */
#include "textimport/CEditUTISettingsAction.h"

BCFString CEditUTISettingsAction::GetName() const
{
    return TableString(vexil::UTISettingsEditorKind::Table(), vexil::UTISettingsEditorKind::Table().editItemName);
}

void CEditUTISettingsAction::DoAction()
{
    // The form keeps its focus: the edit came from it.
    mHost->EndEditing(true);
    // By the time of a redo another entry may be selected, so the edited one is selected again.
    if (!IsFirstTime())
        SelectEntry();
    CUTISpecsDBRec entry;
    entry.name = mSettingsName;
    entry.settings = mNewSettings;
    Replace(entry, &mOldRecord);
}

void CEditUTISettingsAction::UndoAction()
{
    mHost->EndEditing(true);
    SelectEntry();
    Replace(mOldRecord, nullptr);
}

void CEditUTISettingsAction::Replace(const CUTISpecsDBRec& entry, CUTISpecsDBRec* old)
{
    try
    {
        CUTISpecsDB::GetDB().ReplaceSettings(entry, old);
    }
    catch (const BException& e)
    {
        Fail(e,
             {vexil::Offsets({vexil::kUTISpecsNoChange - vexil::kUTISpecsNameEmpty}), 0, vexil::FailureContext::Edit});
    }
}

void CEditUTISettingsAction::SelectEntry()
{
    mHost->SelectFiles(BVector<BCFStringMut>({mSettingsName}, 1), true);
}

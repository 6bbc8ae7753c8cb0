/*
 * Switches the default entry on or off. The first do settles mPreviousDefault and mNewDefault from
 * the selection; redo and undo just replay those names through MakeDefault, whatever is selected
 * by then.
 */
#include "textimport/CSetDefaultUTISettingsFileAction.h"

#include "foundation/CommonStrings.h"

namespace {
constexpr int32_t kMakeDefaultString = 110011;
}

BCFString CSetDefaultUTISettingsFileAction::GetName() const
{
    return GetCommonString(kMakeDefaultString);
}

void CSetDefaultUTISettingsFileAction::DoAction()
{
    if (IsFirstTime())
    {
        const BVector<BCFStringMut> selected = mHost->GetSelectedFileNames();
        if (selected.GetCount() != 1)
            BException::Throw(vexil::kUTISettingsNoSingleDefault);
        mPreviousDefault = CUTISpecsDB::GetDB().GetDefaultName();
        // With "A" as the default, choosing "A" gives an empty name, which clears it; choosing "B"
        // gives "B".
        mNewDefault = selected[0].IsEqual(mPreviousDefault, false) ? BCFStringMut() : selected[0];
    }
    MakeDefault(mNewDefault);
}

void CSetDefaultUTISettingsFileAction::UndoAction()
{
    MakeDefault(mPreviousDefault);
}

void CSetDefaultUTISettingsFileAction::MakeDefault(const BCFString& name)
{
    Begin(false);
    try
    {
        CUTISpecsDB::GetDB().SetDefaultName(name);
    }
    catch (const BException& e)
    {
        if (e.GetCode() != vexil::kUTISpecsNoChange)
            mHost->ShowError(e, vexil::kUTISettingsDefaultFailed, vexil::kActionErrorSheetCode);
        // Leaving here also keeps the selection as it was.
        throw;
    }
    mHost->SelectFiles(BVector<BCFStringMut>({BCFStringMut(name)}, 1), true);
}

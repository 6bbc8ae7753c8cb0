#include "app/ui/CItemNameDialog.h"

#include "app/ui/FormWindows.h"
#include "app/ui/ItemNameForms.h"
#include "foundation/CharacterFilters.h"
#include "foundation/FolderWalk.h"
#include "ui/BCarbonEvent.h"

#include <QWidget>

#include <utility>

namespace vexil {

UniChar FilterItemNameChar(UniChar c)
{
    return c == u'/' || c == 0 ? kFilterReject : FilterNoColon(c);
}

bool IsAcceptableItemName(const BCFString& name)
{
    if (!IsSafeComponent(name))
        return false;
    for (CFIndex i = 0; i < name.GetLength(); ++i)
        if (name.GetCharacterAtIndex(i) == u':')
            return false;
    return true;
}

} // namespace vexil

CItemNameDialog::CItemNameDialog()
{
    vexil::RegisterItemNameForms();
}

void CItemNameDialog::DefineWidgets()
{
    mNameField.AttachByID(kItemNameField, GetWindowRef());
    mOKButton.AttachByID(kItemNameOKButton, GetWindowRef());
    // A click ends the sheet the way the OK and Cancel commands do.
    vexil::ConnectDialogButtons(*this, {{kItemNameOKButton, kHICommandOK}, {kItemNameCancelButton, kHICommandCancel}});
}

void CItemNameDialog::SetUpNameField(int32_t maximum, const BCFString& text)
{
    mNameField.SetUp(vexil::FilterItemNameChar, maximum, false, false);
    mNameField.SetText(text, true);
    // Any part but 0 gives the field the focus.
    mNameField.SetFocus(ControlPartCode(1));
    UpdateOK();
}

OSStatus CItemNameDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control != mNameField.GetControlRef())
        return eventNotHandledErr;
    UpdateOK();
    return 0;
}

void CItemNameDialog::UpdateOK()
{
    mOKButton.SetActive(vexil::IsAcceptableItemName(mNameField.GetText()));
}

/*
 * A name is tested at three points: the filter judges single characters, each edit of the field
 * tests the whole name to switch the OK button, and DoOK measures the bytes before the sheet may
 * end. DefineWidgets has to attach the field and button before SetUpNameField fills them, because
 * UpdateOK works on both.
 */
#include "app/ui/CItemNameDialog.h"

#include "app/ui/ItemNameForms.h"
#include "foundation/CharacterFilters.h"
#include "foundation/TypedTextRules.h"
#include "foundation/CommonStrings.h"
#include "foundation/FileNameLimits.h"
#include "foundation/FolderWalk.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"

#include <QLabel>

namespace vexil {

namespace {

// Control characters (NUL included) make names that lists show garbled and that
// other programs take apart.
bool IsControlCharacter(UniChar c)
{
    return c < 0x20 || c == 0x7F;
}

} // namespace

UniChar FilterItemNameChar(UniChar c)
{
    return c == u'/' || IsControlCharacter(c) ? kFilterReject : FilterNoColon(c);
}

bool IsAcceptableItemName(const BCFString& name)
{
    // Takes names from anywhere, not just filtered typing, so the characters are tested again
    // below. The loop does not look for '/', which leaves that rule to IsSafeComponent.
    if (!IsSafeComponent(name) || IsBlankText(name))
        return false;
    for (CFIndex i = 0; i < name.GetLength(); ++i)
        if (name.GetCharacterAtIndex(i) == u':' || IsControlCharacter(name.GetCharacterAtIndex(i)))
            return false;
    return true;
}

void AlertNameTooLong(WindowRef parent)
{
    BAlert alert(LocalizedString("BAlert", "The name is too long."),
                 LocalizedString("BAlert", "A name may take at most 255 bytes on disk, and letters beyond plain "
                                           "English ones take 2 to 4 bytes each.  Please choose a shorter name."),
                 parent);
    alert.params.position = kWindowAlertPositionParentWindow;
    alert.Run();
}

} // namespace vexil

CItemNameDialog::CItemNameDialog()
{
    // A base constructor runs before the body of the derived one, so the forms are registered even
    // when a subclass opens its window in its own constructor.
    vexil::RegisterItemNameForms();
}

void CItemNameDialog::DefineWidgets()
{
    mNameField.AttachByID(kItemNameField, GetWindowRef());
    mOKButton.AttachByID(kItemNameOKButton, GetWindowRef());
    ConnectCommandButton(kItemNameOKButton, kHICommandOK);
    ConnectCommandButton(kItemNameCancelButton, kHICommandCancel);
}

void CItemNameDialog::SetUpNameField(int32_t maximum, const BCFString& text)
{
    mNameField.SetUp(vexil::FilterItemNameChar, maximum, false, false);
    mNameField.SetRefusalLine(GetWindowRef()->findChild<QLabel*>(QStringLiteral("refusalLine")));
    mNameField.SetText(text, true);
    // Any part but 0 gives the field the focus.
    mNameField.SetFocus(ControlPartCode(1));
    // Makes the button match the proposed name before any edit; an empty proposal starts with OK
    // inactive.
    UpdateOK();
}

OSStatus CItemNameDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control != mNameField.GetControlRef())
        return eventNotHandledErr;
    UpdateOK();
    return 0;
}

OSStatus CItemNameDialog::DoWindowShown()
{
    mNameField.SelectAll();
    return BDialog::DoWindowShown();
}

// The field's maximum cannot stand in for this test: 128 letters of two bytes each take 256 bytes,
// one more than the limit of 255. A refusal returns without reaching the base class, so the sheet
// stays open and the name can be shortened.
OSStatus CItemNameDialog::DoOK(BCarbonEvent event)
{
    // The field counts characters; the file system counts the bytes they take.
    if (!vexil::FitsNameLimit(mNameField.GetText()))
    {
        vexil::AlertNameTooLong(GetWindowRef());
        return 0;
    }
    return BDialog::DoOK(event);
}

void CItemNameDialog::UpdateOK()
{
    mOKButton.SetActive(vexil::IsAcceptableItemName(mNameField.GetText()));
}

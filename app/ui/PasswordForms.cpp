/*
 * Supplies the password sheets' layouts, fills in their explanation texts and sets up their
 * buttons and icons. The layouts are registered through a single opener, which adds them first and
 * then lets the caller's function add more. A flag kept in the process context records the
 * registration, and EnsurePasswordForms reads it so as not to register over a fuller file.
 */
#include "app/ui/PasswordForms.h"

#include "app/ui/FormWindows.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/ProcessContext.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"
#include "ui/BIconControl.h"

#include "ui_PasswordEdit.h"
#include "ui_PasswordFilter.h"


#include <utility>

namespace vexil {

namespace {

struct PasswordFormsRegistration
{
    bool registered = false;
};

} // namespace

void AddPasswordForms(NibFile& file)
{
    file.windows.emplace_back(BCFString("Password Edit"), &MakeFormWindow<Ui::PasswordEdit>);
    file.windows.emplace_back(BCFString("Password Filter"), &MakeFormWindow<Ui::PasswordFilter>);
}

void RegisterPasswordForms(std::function<void(NibFile&)> more)
{
    // Set here and not in EnsurePasswordForms, so a registration made directly with further
    // layouts counts too.
    ProcessContext::Current().Get<PasswordFormsRegistration>().registered = true;
    // The opener keeps more for itself, as it can run after this call has returned, and builds a
    // new NibFile on each run.
    RegisterNibFile(BCFString(kPasswordNibName), [more = std::move(more)] {
        NibFile file;
        AddPasswordForms(file);
        if (more)
            more(file);
        return file;
    });
}

void EnsurePasswordForms()
{
    if (!ProcessContext::Current().Get<PasswordFormsRegistration>().registered)
        RegisterPasswordForms();
}

BCFString FillPasswordEditTemplate(const BCFString& text, const BCFString& kind)
{
    // With kind "file", "Protect xxx.vvvOpen yyy" becomes "Protect file.", two CRs and "Open
    // file".
    BCFStringMut filled(text);
    filled.Replace(BCFString("xxx"), kind);
    filled.Replace(BCFString("yyy"), kind);
    filled.Replace(BCFString("zzz"), kind);
    filled.Replace(BCFString("vvv"), BCFString("\r\r"));
    return filled;
}

BCFString FillPasswordRequiredTemplate(const BCFString& text, const BCFString& name)
{
    BCFStringMut filled(text);
    filled.Replace(BCFString("xxx"), name);
    return filled;
}

void ConnectPasswordButtons(BDialog& dialog)
{
    // The numbers equal kPasswordOKButton and kPasswordCancelButton and have to change with them.
    ConnectDialogButtons(dialog, {{4000, kHICommandOK}, {4001, kHICommandCancel}});
}

void ShowPasswordIcons(BIconControl& documentIcon, BIconControl& lockIcon, const IconRef& icon)
{
    if (icon != nullptr)
        documentIcon.SetIconRef(icon);
    // A missing image leaves the place empty; the sheet works without it.
    try {
        lockIcon.SetIconRef(GetRegisteredIconRef(BCFString("lock")).Get());
    } catch (const BException&) {
    }
}

} // namespace vexil

/*
 * Shows standard alerts, described by a record of texts, buttons and parent window, either modally
 * or as a sheet. Both ways go through MakeRequest, which copies the fields into an AlertRequest.
 * Run waits and returns the chosen button as a command code; RunSheet returns at once, and the
 * same kind of code is sent to the parent window's event target when a button is clicked. The
 * static helpers fill a local BAlert, adjust its parameters and call one of the two.
 */
#include "ui/BAlert.h"

#include "foundation/AlertSeam.h"
#include "foundation/CommonStrings.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtAlertSeam.h"
#include "ui/QtEventTarget.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

constexpr const char* kAlertTable = "BAlert";

BCFString Localized(const char* key)
{
    return LocalizedString(kAlertTable, key);
}

// opening + '"' + name + closing, each fixed part from the table.
BCFString QuotedMessage(const char* opening, const BCFString& name, const char* closing)
{
    // The closing part brings its own leading quote, so only the opening one is added here. With
    // "The name ", Plan and the folder text, the result reads: The name "Plan" is already used by
    // a folder.
    BCFStringMut text(Localized(opening));
    const BCFString quote("\"");
    const BCFString rest = Localized(closing);
    text.Append(quote, &name, &rest);
    return text;
}

// Any number that is neither the default nor the other button counts as Cancel, so an unexpected
// answer is not taken for consent.
OSType CommandOf(int32_t button)
{
    switch (button)
    {
    case vexil::kAlertDefaultButton:
        return kHICommandOK;
    case vexil::kAlertOtherButton:
        return kHICommandOther;
    default:
        return kHICommandCancel;
    }
}

} // namespace

BAlert::BAlert()
{
    SetDefaults();
}

BAlert::BAlert(const BCFString& text)
{
    SetDefaults();
    message = text;
}

BAlert::BAlert(const BCFString& text, WindowRef parent)
{
    SetDefaults();
    message = text;
    parentWindow = parent;
}

BAlert::BAlert(const BCFString& text, const BCFString& informativeText, WindowRef parent)
{
    SetDefaults();
    message = text;
    informative = informativeText;
    parentWindow = parent;
}

void BAlert::SetDefaults()
{
    alertType = kAlertNoteAlert;
    message.Clear();
    informative.Clear();
    // A fresh record has a default text that is present but empty and no cancel or other text,
    // which gives a single button with the standard title.
    params = AlertStdCFStringAlertParamRec();
    params.movable = true;
    beep = false;
    parentWindow = nullptr;
}

vexil::AlertRequest BAlert::MakeRequest() const
{
    vexil::AlertRequest request;
    request.alertType = alertType;
    request.message = message;
    request.informative = informative;
    // An absent default text becomes an empty one, so the request still has a default button. The
    // other two stay optional, because for them absence means no button.
    request.defaultButton = params.defaultText.value_or(BCFString());
    request.cancelButton = params.cancelText;
    request.otherButton = params.otherText;
    return request;
}

OSType BAlert::Run()
{
    const vexil::AlertRequest request = MakeRequest();
    if (beep)
        vexil::Beep();
    // The Qt seam can place the alert on its parent window; any other seam runs it as is.
    int32_t button = 0;
    if (dynamic_cast<vexil::QtAlertSeam*>(&vexil::GetAlertSeam()) != nullptr)
        button = vexil::QtAlertSeam::RunAlertOn(request, parentWindow);
    else
        button = vexil::RunAlert(request);
    return CommandOf(button);
}

DialogRef BAlert::RunSheet()
{
    if (parentWindow == nullptr)
        return nullptr;
    QWidget* attachTo = parentWindow;
    if (vexil::IsSheetWindow(parentWindow))
    {
        attachTo = vexil::GetSheetWindowParent(parentWindow);
        // Only the hanging place changes: parentWindow still names the hidden sheet, which gets
        // the answer below.
        parentWindow->hide();
    }
    std::unique_ptr<QMessageBox> box = vexil::QtAlertSeam::NewAlertBox(MakeRequest(), attachTo);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The answer goes to the window the alert was asked for, even when it hangs on the
    // window underneath; a window closed meanwhile gets nothing.
    QPointer<QWidget> answerTo = parentWindow;
    // The lambda holds just the guarded window pointer and not this object: ShowSheet's BAlert is
    // a local that is gone long before the click.
    QObject::connect(box.get(), &QMessageBox::buttonClicked, [answerTo](QAbstractButton* button) {
        if (answerTo != nullptr)
            BCarbonEvent::SendCommandToTarget(CommandOf(vexil::QtAlertSeam::ButtonNumberOf(button)),
                                              vexil::GetWindowEventTarget(answerTo));
    });
    if (beep)
        vexil::Beep();
    // From here the box owns itself and is deleted when it closes. Left in the unique_ptr, it
    // would be destroyed on return; the caller must not delete it or use the pointer after it has
    // closed.
    QMessageBox* sheet = box.release();
    sheet->open();
    return sheet;
}

void BAlert::StandardAlert(const BCFString& text, const BCFString& informativeText)
{
    BAlert alert(text, informativeText, nullptr);
    alert.Run();
}

bool BAlert::AskOKCancel(const BCFString& text)
{
    BAlert alert(text);
    // Present but empty asks for a Cancel button with its standard title; leaving it absent would
    // show OK alone.
    alert.params.cancelText = BCFString();
    alert.params.cancelButton = 2;
    return alert.Run() == kHICommandOK;
}

DialogRef BAlert::ShowSheet(const BCFString& text, const BCFString& informativeText, WindowRef parent)
{
    BAlert alert(text, informativeText, parent);
    return alert.RunSheet();
}

DialogRef BAlert::ShowSheetWithCancel(const BCFString& text, const BCFString& informativeText, WindowRef parent)
{
    BAlert alert(text, informativeText, parent);
    alert.params.cancelText = BCFString();
    alert.params.cancelButton = 2;
    return alert.RunSheet();
}

OSType BAlert::AskReplaceExisting(const BCFString& name, WindowRef parent)
{
    BAlert alert(QuotedMessage("An item named ", name,
                               "\" already exists in this location.  Do you want to replace it with the one you "
                               "are saving\"?"),
                 parent);
    // Replace is the title of the default button, so choosing it comes back as kHICommandOK.
    alert.params.defaultText = Localized("Replace");
    alert.params.cancelText = BCFString();
    alert.params.cancelButton = 2;
    alert.params.position = kWindowAlertPositionParentWindow;
    return alert.Run();
}

void BAlert::AlertNameUsedByFolder(const BCFString& name, WindowRef parent)
{
    BAlert alert(QuotedMessage("The name ", name, "\" is already used by a folder."), parent);
    alert.params.position = kWindowAlertPositionParentWindow;
    alert.Run();
}

/*
 * Runs a dialog window from opening to its result. Commands arrive in ProcessCommand, and OK and
 * Cancel both save the window position before EndDialog passes the result to the parent window or
 * the application. Escape and a close by the window manager look for a Cancel button first, so
 * they take the same route as a mouse click. Ending the dialog can delete this object, so code
 * that follows EndDialog or a button click must not use its members.
 */
#include "ui/BDialog.h"

#include "foundation/AlertSeam.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindow.h"
#include "ui/EventCodes.h"
#include "ui/QtEventTarget.h"

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>

namespace {

// isVisible is also false when an enclosing widget is hidden, so a key cannot press a button the
// user does not see.
bool IsUsable(const QAbstractButton* button)
{
    return button != nullptr && button->isVisible() && button->isEnabled();
}

} // namespace

BDialog::BDialog() = default;

BDialog::~BDialog() = default;

void BDialog::Open(WindowRef window)
{
    CreateWindow(window);
    WindowRef own = GetWindowRef();
    if (own == nullptr)
        return;
    if (vexil::IsSheetWindow(own) && vexil::IsSheetWindow(mParentWindow))
        mParentWindow->hide();
    own->show();
}

void BDialog::CreateWindowFromNib(const BCFString& nibName, const BCFString& windowName)
{
    BWindowController::CreateWindowFromNib(nibName, windowName);
    WindowRef sheetParent = mParentWindow;
    // For a sheet opened from sheet A on window W, this attaches it to W. mParentWindow still
    // holds A, so A is the one that gets the result.
    if (vexil::IsSheetWindow(sheetParent))
        sheetParent = vexil::GetSheetWindowParent(sheetParent);
    vexil::SetSheetParent(GetWindowRef(), sheetParent);
}

OSStatus BDialog::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID)
    {
    case kHICommandCancel:
        return DoCancel(event);
    case kHICommandOK:
        return DoOK(event);
    default:
        return DoOtherCommand(event, command);
    }
}

void BDialog::SetClientData(void*) {}

int32_t BDialog::GetResultData()
{
    return 0;
}

OSStatus BDialog::DoOK(BCarbonEvent)
{
    // The position is saved first because the window may no longer exist once EndDialog returns.
    SaveWindowPosition();
    EndDialog(kHICommandOK);
    return 0;
}

OSStatus BDialog::DoCancel(BCarbonEvent)
{
    SaveWindowPosition();
    EndDialog(kHICommandCancel);
    return 0;
}

OSStatus BDialog::DoOtherCommand(BCarbonEvent, const HICommand&)
{
    return eventNotHandledErr;
}

void BDialog::EndDialog(OSType result)
{
    vexil::EventTarget* target = mParentWindow != nullptr ? vexil::GetWindowEventTarget(mParentWindow)
                                                          : &vexil::GetApplicationEventTarget();
    // Zero means a handler took the command and may have deleted this dialog, so return without
    // touching any member.
    if (BCarbonEvent::SendCommandToTarget(result, target) == 0)
        return;
    vexil::Beep();
    DisposeWindow(GetWindowRef());
}

QAbstractButton* BDialog::FindCancelButton() const
{
    WindowRef window = const_cast<BDialog*>(this)->GetWindowRef();
    if (window == nullptr)
        return nullptr;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // findChildren searches all descendants, including those in child windows, so the button's
        // own window has to be compared.
        if (button->window() != window)
            continue;   // a button of a sheet on this one
        // A property that was never set converts to 0, which does not match the cancel command.
        const bool sendsCancel = button->property("connectedCommand").value<uint32_t>() == kHICommandCancel ||
                                 button->property(vexil::kCommandProperty).value<uint32_t>() == kHICommandCancel;
        if (sendsCancel || button->objectName() == QLatin1String("cancelButton"))
            return button;
    }
    return nullptr;
}

bool BDialog::DoDialogKey(int qtKey, uint32_t modifiers)
{
    WindowRef window = GetWindowRef();
    // Only the bare keys: with a modifier they may be a menu's or a control's.
    if (window == nullptr || modifiers != 0)
        return false;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return BWindow(window).PressDefaultButton();
    QAbstractButton* button = nullptr;
    if (qtKey == Qt::Key_Escape)
        button = FindCancelButton();
    // Any key other than Escape leaves the button null and is reported as not handled here.
    if (!IsUsable(button))
        return false;
    button->click();
    return true;
}

OSStatus BDialog::DoWindowClose(BCarbonEvent)
{
    if (QAbstractButton* cancel = FindCancelButton()) {
        // A Cancel button that exists but cannot be pressed still ends the request here, so the
        // command below is not sent and the dialog stays open.
        if (IsUsable(cancel))
            cancel->click();
        return 0;
    }
    BCarbonEvent::SendCommandToTarget(kHICommandCancel, GetEventTarget());
    return 0;
}

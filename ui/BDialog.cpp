#include "ui/BDialog.h"

#include "foundation/AlertSeam.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtEventTarget.h"

#include <QWidget>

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
    if (BCarbonEvent::SendCommandToTarget(result, target) == 0)
        return;
    vexil::Beep();
    DisposeWindow(GetWindowRef());
}

// The application-level commands of CVexilVoskApp: the ones the start-up and the
// welcome window need. Other commands join here as their windows arrive.
#include "app/CVexilVoskApp.h"

#include "app/ApplicationHooks.h"
#include "app/CWelcomeWindow.h"

#include <string>

OSStatus CVexilVoskApp::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    // The upgrade owns the data while it runs, so nothing else may start.
    if (mUpgrading)
        return eventNotHandledErr;
    switch (command.commandID)
    {
    case kCommandShowWelcome:
        CWelcomeWindow::ShowWelcomeWindow();
        return 0;
    case kCommandShowFileBrowserAndInspector:
        vexil::RunApplicationHook(vexil::hook::kShowFileBrowser);
        vexil::RunApplicationHook(vexil::hook::kShowInspector);
        return 0;
    case kCommandUpgrade:
        if (BWindowController* welcome = BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind))
            BWindowController::DisposeWindow(welcome->GetWindowRef());
        mUpgrading = true;
        ShowToolWindow(kCommandUpgrade);
        return 0;
    default:
        return eventNotHandledErr;
    }
}

OSStatus CVexilVoskApp::UpdateCommandStatus(BCarbonEvent, const HICommand& command)
{
    if (mUpgrading)
        return eventNotHandledErr;
    switch (command.commandID)
    {
    case kCommandShowWelcome:
    case kCommandUpgrade:
        return 0;
    default:
        return eventNotHandledErr;
    }
}

void CVexilVoskApp::ShowToolWindow(OSType command)
{
    const OSType kind = GetWindowKindForCommand(command);
    const char code[] = {char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind), 0};
    vexil::RunApplicationHook(std::string(vexil::hook::kShowToolWindowPrefix) + code);
}

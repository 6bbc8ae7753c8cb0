#pragma once
// A system-test results window for tests that open every kind of window: no command
// opens one by itself, so a run that tested nothing is saved and its file opened.
// Main thread only.

#include "foundation/BFile.h"
#include "quotes/CDataFoldersRec.h"
#include "systemtest/SystemTestResultsDocument.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "ui/BWindowController.h"

#include <filesystem>

namespace vexil::test {

// The results window on the saved run, in front; nullptr when it did not open.
inline BWindowController* OpenSavedSystemTestResults()
{
    const std::filesystem::path file = GetDataFolders().systemTests / "Empty Run.systest";
    if (!std::filesystem::exists(file))
    {
        BFile out(GetDataFolders().systemTests, BCFString("Empty Run.systest"));
        SystemTestResultsDocument().Save(out);
    }
    CSystemTestResultsWindow::OpenWindow(file);
    return BWindowController::FindWindowControllerOfKind(kSystemTestResultsKind);
}

} // namespace vexil::test

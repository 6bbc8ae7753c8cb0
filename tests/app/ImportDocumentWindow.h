#pragma once
// An import document window for tests that open every kind of window: no command
// opens one by itself, so a text file of one quote line is written and opened for
// import as the application opens a text file a user chose. Main thread only.

#include "app/ApplicationHooks.h"
#include "quotes/CDataFoldersRec.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "ui/BWindowController.h"

#include <filesystem>
#include <fstream>

namespace vexil::test {

// The import document window on the file, in front; nullptr when it did not open.
inline BWindowController* OpenATextFileForImport()
{
    const std::filesystem::path file = GetDataFolders().root / "Reach Import.txt";
    std::ofstream(file) << "ACME,03/04/2024,1,2,0.5,1.5,100\n";
    RunDocumentHook(hook::kOpenTextImportWindow, file);
    return BWindowController::FindWindowControllerOfKind(kUTIDocumentWindowKind);
}

} // namespace vexil::test

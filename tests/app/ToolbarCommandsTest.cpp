// Toolbar items whose commands the application carries out: clicked in their window,
// each opens the window it names.
#include "app/ApplicationParts.h"
#include "app/ApplicationHooks.h"
#include "app/CVexilVoskApp.h"
#include "scans/ui/CFunctionLibraryWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTIQueueWindow.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class ToolbarCommandsTest : public AppTest
{
protected:
    // The parts are registered before start-up runs, and what start-up opens is closed again, so
    // the test's lookups by window kind start from an empty desktop.
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }
};

TEST_F(ToolbarCommandsTest, ItemsThatTheApplicationServesOpenTheirWindows)
{
    const std::filesystem::path text = Environment().ArtefactFile("quotes.txt");
    std::ofstream(text) << "AAA,03/04/2024,1,2,0.5,1.5,100\n";
    // The opener captures the file's path by reference, which holds because the path is declared
    // before the cases and outlives them.
    struct Case
    {
        const char* name;
        std::function<void()> open;
        OSType kind;       // of the window that opens it
        OSType command;
        OSType opened;     // the kind of window the item opens
    };
    const Case cases[] = {
        {"import window's UTI Queue", [&text] { RunDocumentHook(hook::kOpenTextImportWindow, text); },
         kUTIDocumentWindowKind, FourCharCode("UTIQ"), kUTIQueueWindowKind},
        {"trading system's Function Library", [] { CTradingSystemWindow::OpenWindow(nullptr); },
         kTradingSystemWindowKind, FourCharCode("FNLI"), kFunctionLibraryWindowKind},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.open();
        // Pending events are run before the lookup, and again after the click, so that work either
        // step posts is done when the window is sought.
        QCoreApplication::processEvents();
        BWindowController* window = BWindowController::FindWindowControllerOfKind(c.kind);
        ASSERT_NE(window, nullptr);
        // The target must be absent before the click; otherwise a window already open would
        // satisfy the last check though the item did nothing.
        ASSERT_EQ(BWindowController::FindWindowControllerOfKind(c.opened), nullptr);
        ASSERT_TRUE(ClickCommandSender(window->GetWindowRef(), c.command));
        QCoreApplication::processEvents();
        EXPECT_NE(BWindowController::FindWindowControllerOfKind(c.opened), nullptr);
        // Both windows go before the next case, deferred deletions included, so that its lookups
        // cannot find this case's windows.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test

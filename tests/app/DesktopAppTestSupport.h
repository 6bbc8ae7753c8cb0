#pragma once
// Set-up shared by the application's desktop suites: the application started on a
// display with a window manager, every part registered and the start-up's windows
// closed again; at the end, dialogs a failed step left open are cancelled before
// every window closes.

#include "app/ApplicationParts.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BWindowController.h"

#include <gtest/gtest.h>

namespace vexil::test {

class DesktopAppTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    void TearDown() override
    {
        DismissDialogs();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        AppTest::TearDown();
    }
};

} // namespace vexil::test

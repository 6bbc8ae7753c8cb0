/*
 * Sets up the DQ process fixture before the Qt application and the forms, and closes the windows
 * before that fixture is torn down.
 */
#pragma once
// The maker's windows over the DQ fixture: an offscreen application, the "DQ" forms
// and helpers to reach controls by name and send commands.

#include "download/ui/DQForms.h"
#include "tests/download/DQProcessFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace vexil::test {

class DQWindowTest : public DQProcessTest
{
protected:
    void SetUp() override
    {
        DQProcessTest::SetUp();
        EnsureApplication();
        RegisterFrameworkNibs();
        RegisterDQForms();
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        // Closed windows can leave deferred deletes behind, and these must run while the process
        // fixture still stands.
        Settle();
        DQProcessTest::TearDown();
    }

    static void Settle()
    {
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
    }
    static OSStatus Command(BWindowController& window, OSType command)
    {
        HICommand c;
        c.commandID = command;
        const OSStatus status = window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), c);
        // The command may close its own window, so window is not touched from here on.
        Settle();
        return status;
    }
    template <class Widget>
    static Widget* Child(BWindowController& window, const char* name)
    {
        // findChild matches both type and name. A miss is recorded as a failure but does not end
        // the test, so the caller then gets null.
        auto* widget = window.GetWindowRef()->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

} // namespace vexil::test

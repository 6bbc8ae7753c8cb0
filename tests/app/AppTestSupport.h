#pragma once
// Set-up shared by the application's tests: a fresh data home, the offscreen
// application, recorded alerts, the interface files, and a log of every named step.

#include "app/ApplicationHooks.h"
#include "app/CVexilVoskApp.h"
#include "app/MainNib.h"
#include "foundation/AlertSeam.h"
#include "tests/foundation/CalendarDay.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"
#include "ui/InstallQtSeams.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexil::test {

class AppTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        EnsureApplication();
        mSeams = InstallQtSeams();
        SetAlertSeam(&mAlerts);
        RegisterFrameworkNibs();
        RegisterMainNib();
        SetApplicationHookObserver([this](const std::string& step) { mSteps.push_back(step); });
    }

    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        mApp.reset();
        SetAlertSeam(nullptr);
        mSeams.reset();
        TestEnvironment::TearDown();
    }

    CVexilVoskApp& MakeApp()
    {
        mApp = std::make_unique<CVexilVoskApp>();
        return *mApp;
    }

    // Starts the application and gets its first turn of the loop over: the deferred
    // start-up shows the welcome window, and closing it posts the opening of the
    // file browser; every window is closed again and the steps so far forgotten.
    // The file browser and the inspector stay shown, each asking to be activated: Qt
    // sends that request only once it hears the window manager has mapped the window,
    // on a busy desktop after the test's own window has opened and been activated,
    // which would then lose its keys and Edit menu to it. Once the window manager has
    // answered for them, their requests are ahead of anything the test's windows ask.
    void StartUpAndCloseEverything()
    {
        MakeApp().Startup();
        QCoreApplication::processEvents();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
        for (const QPointer<QWidget>& window : WatchedTopLevelWidgets())
            if (window != nullptr && window->isVisible())
                WaitForWindowManager(window);
        TakeSteps();
    }

    // Quits as the Quit item does, then starts again on the same preferences and data.
    void QuitAndStartAgain()
    {
        ASSERT_TRUE(mApp->QuitRequested());
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        mApp.reset();
        MakeApp().Startup();
    }

    // The steps logged since the last call.
    std::vector<std::string> TakeSteps() { return std::exchange(mSteps, {}); }

    RecordingAlertSeam mAlerts;
    std::unique_ptr<QtSeams> mSeams;
    std::unique_ptr<CVexilVoskApp> mApp;
    std::vector<std::string> mSteps;
};

} // namespace vexil::test

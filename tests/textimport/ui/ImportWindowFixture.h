#pragma once
// Windows of the import over the real queue task and quote writer on a temp tree:
// the main loop advances by hand, the queue's task runs in real time.

#include "foundation/AlertSeam.h"
#include "tests/textimport/ImportFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace vexil::test {

class ImportWindowTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        EnsureApplication();
        SetAlertSeam(&mAlerts);
        RegisterFrameworkNibs();
    }
    void TearDown() override
    {
        mGateOpen = true;
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
        SetAlertSeam(nullptr);
        ImportTest::TearDown();
    }

    // One turn of the windows' timers and the event loop.
    void Tick(double seconds = 0.1)
    {
        mLoop.Advance(seconds);
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
    }
    template <class Done>
    bool PollUntil(Done done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Tick();
        }
        return done();
    }
    // Merges wait until the gate opens, so a job stays importing.
    void CloseGate()
    {
        mGateOpen = false;
        mWrites.beforeMerge = [this](const std::string&) {
            while (!mGateOpen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    bool WaitForState(int32_t state)
    {
        return WaitFor([&] { return Queue().GetState() == state; });
    }

    // The window's widget of that control id, or nullptr.
    template <class T>
    static T* Control(BWindowController* window, int id)
    {
        return FindControl<T>(window->GetWindowRef(), id);
    }
    // Clicks the window's push button of that object name.
    static void Press(BWindowController* window, const char* button)
    {
        QTest::mouseClick(window->GetWindowRef()->findChild<QPushButton*>(button), Qt::LeftButton);
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
    }

    RecordingAlertSeam mAlerts;
    std::atomic<bool> mGateOpen{true};
};

} // namespace vexil::test

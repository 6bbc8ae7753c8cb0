#pragma once
// A fixture for tests of control wrappers: one window whose event target records the
// framework events and the commands it receives, and a seam that counts beeps.

#include "foundation/AlertSeam.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <vector>

namespace vexil::test {

// Records the framework events and the processed commands that reach a target.
class ControlEventRecorder : public vexil::EventHandler
{
public:
    OSStatus HandleEvent(vexil::Event& event) override
    {
        if (event.GetClass() == vexil::kEventClassVexil)
            kinds.push_back(event.GetKind());
        else if (event.GetClass() == kEventClassCommand && event.GetKind() == kEventCommandProcess)
            commands.push_back(BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject).commandID);
        return vexil::kEventNotHandledErr;
    }
    std::vector<uint32_t> kinds;
    std::vector<OSType> commands;
};

class ControlReportFixture : public WithApplication, public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        vexil::SetAlertSeam(&alerts);
        window.resize(400, 300);
        vexil::GetWindowEventTarget(&window)->InstallHandler(&recorder);
    }
    void TearDown() override
    {
        vexil::GetWindowEventTarget(&window)->RemoveHandler(&recorder);
        vexil::SetAlertSeam(nullptr);
        TestEnvironment::TearDown();
    }

    // Shows and activates the window (commands go to the active window), then forgets
    // what showing it reported.
    void Show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        Take();
    }

    // The framework events since the last call, after queued signals and posts ran.
    std::vector<uint32_t> Take()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        std::vector<uint32_t> taken;
        taken.swap(recorder.kinds);
        return taken;
    }

    // How many of them were 'CHAE' / another kind.
    int TakeCount(uint32_t kind)
    {
        int count = 0;
        for (uint32_t taken : Take())
            count += taken == kind ? 1 : 0;
        return count;
    }
    int TakeEdits() { return TakeCount(FourCharCode("CHAE")); }

    // Beeps since the last call.
    int TakeBeeps()
    {
        const int beeps = alerts.GetBeepCount() - mBeeps;
        mBeeps = alerts.GetBeepCount();
        return beeps;
    }

    QWidget window;
    ControlEventRecorder recorder;
    vexil::RecordingAlertSeam alerts;

private:
    int mBeeps = 0;
};

} // namespace vexil::test

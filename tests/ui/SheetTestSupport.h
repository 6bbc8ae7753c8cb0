#pragma once
// Set-up shared by the tests of the shell's sheets: a parent window that records
// what its child sheets answer, and a fixture with that window open, recording
// alerts and beeps.

#include "foundation/AlertSeam.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"

#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <utility>
#include <vector>

namespace vexil::test {

// A window that keeps what its child sheets answer.
class RecordingParentWindow : public BWindowController
{
public:
    void DoChildSheetResult(int32_t result, OSType kind) override { results.emplace_back(result, kind); }
    std::vector<std::pair<int32_t, OSType>> results;
};

class SheetTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        EnsureApplication();
        SetAlertSeam(&mAlerts);
        RegisterFrameworkNibs();
        mParent = new RecordingParentWindow;
        mParent->Open();
    }

    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        SetAlertSeam(nullptr);
        TestEnvironment::TearDown();
    }

    // The sheet's control of that id, or nullptr.
    template <class T>
    static T* Control(BWindowController* sheet, int id)
    {
        return FindControl<T>(sheet->GetWindowRef(), id);
    }
    // Clicks the sheet's push button of that object name; a sheet it ends is gone after.
    static void Press(BWindowController* sheet, const char* button)
    {
        QTest::mouseClick(sheet->GetWindowRef()->findChild<QPushButton*>(button), Qt::LeftButton);
        FlushDeferredDeletes();
    }

    RecordingAlertSeam mAlerts;
    RecordingParentWindow* mParent = nullptr;
};

} // namespace vexil::test

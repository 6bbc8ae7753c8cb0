/*
 * Sends OK and Cancel commands to small dialogs and checks who takes the result, who closes the
 * dialog and which sheet is left showing. A press travels as a command to the window's event
 * target, and deferred deletes are then flushed, so the checks after it see the final state. With
 * a parent, the result lands in the parent's record and its pending sheet is cleared; without one,
 * the recording alert seam counts a beep. A sheet on a sheet hangs on the bottom window while the
 * outer sheet is hidden.
 */
#include "ui/BDialog.h"

#include "foundation/AlertSeam.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/SheetTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vexil::test {
namespace {

constexpr OSType kDialogKind = FourCharCode("Dlg1");

class TestDialog : public BDialog
{
public:
    // The parent is set before opening, and the dialog is already open when the constructor
    // returns.
    explicit TestDialog(WindowRef parent)
    {
        SetParentWindow(parent);
        Open();
    }
    OSType GetKind() override { return kDialogKind; }
    int32_t GetResultData() override { return 7; }
};

// Compares addresses only and never reads through the pointer, so it may be asked about a
// controller that has already been deleted.
bool IsOpen(BWindowController* controller)
{
    return std::find(g_WindowControllers.begin(), g_WindowControllers.end(), controller) != g_WindowControllers.end();
}

class DialogTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterFrameworkNibs();
        SetAlertSeam(&mAlerts);
    }

    // Windows are closed while the alert seam is still installed. The seam is a member of the
    // fixture, so it has to be taken out before the fixture is destroyed.
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        SetAlertSeam(nullptr);
        test::TestEnvironment::TearDown();
    }

    static void Press(BWindowController* window, OSType command)
    {
        BCarbonEvent::SendCommandToTarget(command, window->GetEventTarget());
        test::FlushDeferredDeletes();
    }

    RecordingAlertSeam mAlerts;
};

TEST_F(DialogTest, ResultNobodyTakesBeepsAndClosesTheDialog)
{
    auto* dialog = new TestDialog(nullptr);
    QPointer<QWidget> window = dialog->GetWindowRef();
    Press(dialog, kHICommandOK);
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
    EXPECT_FALSE(IsOpen(dialog));
    EXPECT_TRUE(window.isNull());
}

TEST_F(DialogTest, ParentTakesTheResultAndDisposesTheSheet)
{
    auto* parent = new RecordingParentWindow;
    parent->Open();
    auto* dialog = new TestDialog(parent->GetWindowRef());
    parent->SetChildSheet(dialog);
    EXPECT_TRUE(IsSheetWindow(dialog->GetWindowRef()));
    Press(dialog, kHICommandOK);
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
    EXPECT_FALSE(IsOpen(dialog));
    // The recorded pair is the dialog's result data, 7, and its kind, the two values TestDialog
    // overrides.
    EXPECT_EQ(parent->results, (std::vector<std::pair<int32_t, OSType>>{{7, kDialogKind}}));
    EXPECT_FALSE(parent->IsSheetPending());
}

TEST_F(DialogTest, CancelInASheetOnASheetBringsTheOuterSheetBack)
{
    auto* window = new RecordingParentWindow;
    window->Open();
    auto* outer = new TestDialog(window->GetWindowRef());
    window->SetChildSheet(outer);
    auto* inner = new TestDialog(outer->GetWindowRef());
    outer->SetChildSheet(inner);
    // The inner sheet hangs on the window underneath, with the outer one hidden.
    EXPECT_EQ(GetSheetWindowParent(inner->GetWindowRef()), window->GetWindowRef());
    EXPECT_FALSE(outer->GetWindowRef()->isVisible());

    Press(inner, kHICommandCancel);
    EXPECT_FALSE(IsOpen(inner));
    EXPECT_TRUE(IsOpen(outer));
    EXPECT_TRUE(outer->GetWindowRef()->isVisible());
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
}

TEST_F(DialogTest, AlertSheetOnASheetHangsOnTheWindowUnderneathAndAnswersTheSheet)
{
    auto* window = new RecordingParentWindow;
    window->Open();
    auto* sheet = new TestDialog(window->GetWindowRef());
    window->SetChildSheet(sheet);
    sheet->ShowAlertSheet(BCFString("Sure?"), BCFString(), 5, true);
    auto* alert = qobject_cast<QMessageBox*>(sheet->GetAlertSheet());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(sheet->GetAlertSheetTag(), 5);
    EXPECT_EQ(alert->parentWidget(), window->GetWindowRef());
    EXPECT_FALSE(sheet->GetWindowRef()->isVisible());
    ASSERT_EQ(alert->buttons().size(), 2);
    // Only the accepting one of the two buttons is clicked. Deferred deletes are flushed after the
    // loop, so they cannot take a button it has yet to visit.
    for (QAbstractButton* button : alert->buttons())
    {
        if (alert->buttonRole(button) == QMessageBox::AcceptRole)
            button->click();
    }
    test::FlushDeferredDeletes();
    // The OK answered the alert, not the dialog, which stays and shows again.
    EXPECT_FALSE(sheet->IsSheetPending());
    EXPECT_TRUE(IsOpen(sheet));
    EXPECT_TRUE(sheet->GetWindowRef()->isVisible());
}

} // namespace
} // namespace vexil::test

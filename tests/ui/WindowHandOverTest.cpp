/*
 * Checks that an open window can pass from one controller to another, and that form buttons send
 * their commands. The fixture registers two small forms; FormController picks one by window name
 * and reports its deletion and its widget set-up through int pointers a test may supply. The
 * hand-over tests compare the window before and after, while the command tests use recorder
 * subclasses that keep the commands received. Clean-up closes the windows, runs events, then
 * flushes deferred deletes, in that order.
 */
#include "ui/WindowHandOver.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace vexil::test {
namespace {

// Stored in the widgets' controlId property. The forms share no ID, so finding kSecondControl in a
// window shows that the second form's content is there.
constexpr int32_t kFirstControl = 10;
constexpr int32_t kSecondControl = 20;

// "Hand Over" holds "First" (a button in a layout) and "Second" (a label placed
// without a layout).
void RegisterHandOverForms()
{
    RegisterNibFile(BCFString("Hand Over"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("First"), []() -> WindowRef {
            auto* window = new QWidget(nullptr, Qt::Window);
            auto* layout = new QVBoxLayout(window);
            auto* button = new QPushButton("Go", window);
            button->setProperty("controlId", kFirstControl);
            layout->addWidget(button);
            window->resize(400, 300);
            return window;
        });
        file.windows.emplace_back(BCFString("Second"), []() -> WindowRef {
            auto* window = new QWidget(nullptr, Qt::Window);
            auto* label = new QLabel("Working", window);
            label->setProperty("controlId", kSecondControl);
            label->setGeometry(20, 30, 100, 20);
            // The width differs from the first form's 400, so a hand-over that took this width
            // instead of keeping the window's would fail the size check.
            window->resize(547, 241);
            return window;
        });
        return file;
    });
}

class FormController : public BWindowController
{
public:
    FormController(const char* window, int* defined) : mWindowName(window), mDefined(defined) {}
    ~FormController() override { ++*mDeleted; }

    BCFString GetNibName() override { return BCFString("Hand Over"); }
    BCFString GetNibWindowName() override { return BCFString(mWindowName); }
    BCFString GetTitle() override { return BCFString(mWindowName); }
    // Leaves 2 when the second form's control is already in the window, 1 when it is not; a 0 left
    // untouched means this was never called. The value thus shows that the window was filled
    // before its widgets were defined.
    void DefineWidgets() override
    {
        if (mDefined != nullptr)
            *mDefined = BControl(kSecondControl, GetWindowRef()).GetControlRef() != nullptr ? 2 : 1;
    }

    const char* mWindowName;
    int* mDefined;
    // Points at the controller's own counter until a test redirects it, so the destructor counts
    // without a null check. A redirected counter must outlive the controller.
    int* mDeleted = &mOwnDeletes;
    int mOwnDeletes = 0;
    // Written after the hand-over inside the timer's callback: a controller deleted
    // too early fails under the address sanitizer here.
    int mTicksAfterHandOver = 0;
};

class WindowHandOverTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterHandOverForms();
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        test::TestEnvironment::TearDown();
    }
};

TEST_F(WindowHandOverTest, NextControllerAdoptsWindowFromInsideATimerCallback)
{
    int deleted = 0;
    auto* first = new FormController("First", nullptr);
    first->mDeleted = &deleted;
    first->Open();
    WindowRef window = first->GetWindowRef();
    // Moved as a user moves it: once the window manager has framed, placed and
    // mapped it (a move asked for before then races the window manager's own placing).
    ASSERT_TRUE(WaitUntilFramed({window}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->move(120, 90);
    ASSERT_TRUE(WaitForWindowManager(window));
    // Read only after the window manager has answered, since this place and width are what the
    // hand-over is expected to keep.
    const QPoint topLeft = window->pos();
    const int width = window->width();

    int defined = 0;
    auto* second = new FormController("Second", &defined);
    QTimer timer;
    timer.setSingleShot(true);
    bool handed = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A width of -1 keeps the window's present width, and 241 sets its height. The first
        // controller must still be alive when the call returns into this callback: deleted is 0
        // here and becomes 1 only once control is back in the event loop.
        handed = HandOverWindow(first, *second, QSize(-1, 241));
        ++first->mTicksAfterHandOver;
        EXPECT_EQ(deleted, 0);
    });
    timer.start(0);
    while (!handed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    EXPECT_EQ(second->GetWindowRef(), window);
    EXPECT_EQ(BWindowController::FindWindowController(window), second);
    EXPECT_EQ(defined, 2);
    EXPECT_EQ(window->findChild<QPushButton*>(), nullptr);
    EXPECT_NE(window->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(window->windowTitle(), QString("Second"));
    // On a desktop the window manager answers the move before it answers the
    // hand-over's resize: the window settles where the hand-over put it.
    EXPECT_WAIT(window->pos() == topLeft && window->size() == QSize(width, 241));
    EXPECT_EQ(window->pos(), topLeft);
    EXPECT_EQ(window->size(), QSize(width, 241));

    QCoreApplication::processEvents();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowHandOverTest, UnknownFormOrMissingWindowChangesNothing)
{
    auto* first = new FormController("First", nullptr);
    first->Open();
    WindowRef window = first->GetWindowRef();
    // No form is registered under this name, so the call must fail before it touches the window:
    // the first controller keeps it, with its button still inside.
    FormController unknown("Nowhere", nullptr);
    EXPECT_FALSE(HandOverWindow(first, unknown));
    EXPECT_EQ(first->GetWindowRef(), window);
    EXPECT_NE(window->findChild<QPushButton*>(), nullptr);

    FormController windowless("First", nullptr);
    EXPECT_FALSE(HandOverWindow(&windowless, unknown));
    EXPECT_FALSE(HandOverWindow(nullptr, unknown));
}

// The "First" form's window that records the commands it is sent.
class HandOverCommandRecorder : public FormController
{
public:
    HandOverCommandRecorder() : FormController("First", nullptr) {}
    // Records in order of arrival and answers 0 for every command, so a test can compare the whole
    // list and catch a command sent twice.
    OSStatus ProcessCommand(BCarbonEvent, const HICommand& command) override
    {
        received.push_back(command.commandID);
        return 0;
    }

    std::vector<OSType> received;
};

TEST_F(WindowHandOverTest, CommandButtonSendsItsCommandAndAMissingButtonIsIgnored)
{
    auto* controller = new HandOverCommandRecorder();
    controller->Open();
    // Neither form has a control 999. The later comparison with a single 'GoGo' also shows that
    // this call left nothing behind that sends 'Miss'.
    EXPECT_NO_THROW(controller->ConnectCommandButton(999, FourCharCode("Miss")));
    controller->ConnectCommandButton(kFirstControl, FourCharCode("GoGo"));
    controller->GetWindowRef()->findChild<QPushButton*>()->click();
    EXPECT_EQ(controller->received, std::vector<OSType>{FourCharCode("GoGo")});
}

// The "First" form's window whose status disables 'Dsbl', enables 'Enbl' and says
// nothing of any other code.
class StatusCommandRecorder : public HandOverCommandRecorder
{
public:
    // Disabled and enabled both return 0 and differ only in the menu item, so a caller must supply
    // a menu and read the item back to tell them apart. Any other code returns
    // kEventNotHandledErr, and the button is expected to send it all the same.
    OSStatus UpdateCommandStatus(BCarbonEvent, const HICommand& command) override
    {
        const bool disabled = command.commandID == FourCharCode("Dsbl");
        if (!disabled && command.commandID != FourCharCode("Enbl"))
            return kEventNotHandledErr;
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex, !disabled);
        return 0;
    }
};

// A form button clicked gives its command only when the command's status does not say
// disabled, whether the button is connected to its command or carries it as its own.
TEST_F(WindowHandOverTest, FormButtonSendsItsCommandUnlessItsStatusSaysDisabled)
{
    struct Case { const char* what; bool connected; OSType command; bool sent; };
    const Case cases[] = {
        {"connected, disabled", true, FourCharCode("Dsbl"), false},
        {"connected, enabled", true, FourCharCode("Enbl"), true},
        {"connected, no status", true, FourCharCode("None"), true},
        {"own command, disabled", false, FourCharCode("Dsbl"), false},
        {"own command, enabled", false, FourCharCode("Enbl"), true},
        {"own command, no status", false, FourCharCode("None"), true},
    };
    for (const Case& c : cases)
    {
        auto* controller = new StatusCommandRecorder();
        controller->Open();
        WindowRef window = controller->GetWindowRef();
        BControl button;
        if (c.connected)
        {
            controller->ConnectCommandButton(kFirstControl, c.command);
        }
        else
        {
            button.AttachByID(kFirstControl, window);
            button.SetCommandID(c.command);
        }
        auto* push = window->findChild<QPushButton*>();
        QTest::mouseClick(push, Qt::LeftButton, {}, push->rect().center());
        // Events run before the check so that a command sent late is counted too, which matters
        // most where none is expected.
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->received, c.sent ? std::vector<OSType>{c.command} : std::vector<OSType>{}) << c.what;
        // Closed here rather than left to TearDown, so each case works with its own window alone.
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test

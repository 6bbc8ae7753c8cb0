/*
 * Drives BWindowController through its public calls and checks what reached the window: commands,
 * saved position, timed text, the window list, type selection, keys and the poof. Overrides in
 * small subclasses write to a log or vector, which the tests compare with the expected sequence.
 * Controllers that are opened are made with new and given up to DisposeWindow or CloseAllWindows,
 * while those that are never opened live on the stack. TearDown closes whatever is left, so no
 * window reaches the next test.
 */
#include "ui/BWindowController.h"

#include "foundation/BUPrefs.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QWidget>

#include <limits>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

constexpr OSType kControllerTestKind = FourCharCode("Test");

// A window class that records which operation a command reached.
class RecordingController : public BWindowController
{
public:
    // Under the default autosave name nothing is read or saved, so such a window leaves no
    // position behind. The name is kept as a bare pointer and must outlive the controller, as
    // string literals do.
    explicit RecordingController(OSType kind = kControllerTestKind, const char* autosave = "MagicNull")
        : mKind(kind), mAutosave(autosave) {}

    OSType GetKind() override { return mKind; }
    BCFString GetAutosaveName() override { return BCFString(mAutosave); }
    OSStatus ProcessCommand(BCarbonEvent, const HICommand&) override { return Record("process", 0); }
    OSStatus DoPageSetup() override { return Record("page", 0); }
    OSStatus DoPrint() override { return Record("print", 0); }
    // The three alert overrides run the base class first, so its own handling still takes place
    // before the call is logged.
    OSStatus AlertSheetOK() override { BWindowController::AlertSheetOK(); return Record("alertOK", 0); }
    OSStatus AlertSheetCancel() override { BWindowController::AlertSheetCancel(); return Record("alertCancel", 0); }
    OSStatus AlertSheetOther() override { BWindowController::AlertSheetOther(); return Record("alertOther", 0); }
    // A wrong kind is logged under another name, so an expected childOK checks the kind handed
    // over as well as the call.
    void DoChildSheetResult(int32_t, OSType kind) override { mLog.push_back(kind == kControllerTestKind ? "childOK" : "childOK?"); }

    std::vector<std::string> mLog;

private:
    OSStatus Record(const char* what, OSStatus status)
    {
        mLog.push_back(what);
        return status;
    }

    OSType mKind;
    const char* mAutosave;
};

class WindowControllerTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterFrameworkNibs();
    }
    // The order matters: closing leaves deletes for the event loop, the flush runs them, and only
    // then does the base class take down the environment around them.
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        test::TestEnvironment::TearDown();
    }

    static OSStatus Command(BWindowController& c, const char* code)
    {
        // The first character goes into the top byte: page becomes 0x70616765. The cast to uint8_t
        // keeps a char above 127 from being sign-extended over the bytes to its left.
        const OSType id = OSType(uint8_t(code[0])) << 24 | OSType(uint8_t(code[1])) << 16 |
                          OSType(uint8_t(code[2])) << 8 | OSType(uint8_t(code[3]));
        BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
        return c.HandleCommand(event, HICommand{id});
    }
};

TEST_F(WindowControllerTest, CommandRoutingWithPendingSheets)
{
    enum class Pending { None, Child, Alert };
    struct Case { Pending pending; const char* command; OSStatus status; const char* reached; };
    // An empty reached means that no override was called. With a child sheet, cancel answers 0
    // without a callback and other is not handled, whereas an alert takes all three answers. The
    // remaining commands listed, such as page or undo, are turned away while a sheet is pending.
    const Case cases[] = {
        {Pending::Child, "ok  ", 0, "childOK"},
        {Pending::Child, "not!", 0, ""},
        {Pending::Child, "othr", kEventNotHandledErr, ""},
        {Pending::Alert, "ok  ", 0, "alertOK"},
        {Pending::Alert, "not!", 0, "alertCancel"},
        {Pending::Alert, "othr", 0, "alertOther"},
        {Pending::Child, "page", kEventNotHandledErr, ""},
        {Pending::Alert, "prnt", kEventNotHandledErr, ""},
        {Pending::Alert, "undo", kEventNotHandledErr, ""},
        {Pending::Child, "redo", kEventNotHandledErr, ""},
        {Pending::Alert, "abcd", kEventNotHandledErr, ""},
        {Pending::None, "ok  ", 0, "process"},
        {Pending::None, "othr", 0, "process"},
        {Pending::None, "page", 0, "page"},
        {Pending::None, "prnt", 0, "print"},
        // The window's own undo runs and answers for it: a sender sees it taken.
        {Pending::None, "undo", 0, "process"},
        {Pending::None, "abcd", 0, "process"},
    };
    for (const Case& c : cases) {
        RecordingController window;
        RecordingController child;
        QWidget alert;
        if (c.pending == Pending::Child)
            window.SetChildSheet(&child);
        if (c.pending == Pending::Alert)
            window.SetAlertSheet(reinterpret_cast<DialogRef>(&alert), 7);
        EXPECT_EQ(Command(window, c.command), c.status) << c.command;
        // Only the first entry is compared; an empty log reads as an empty string.
        const std::string reached = window.mLog.empty() ? "" : window.mLog.front();
        EXPECT_EQ(reached, c.reached) << c.command;
        // A sheet that took OK, cancel or other is forgotten.
        if (c.status == 0 && c.pending != Pending::None)
        {
            EXPECT_FALSE(window.IsSheetPending()) << c.command;
        }
    }
}

TEST_F(WindowControllerTest, UndoFallsToTheWindowsHistory)
{
    // A window that does not take undo itself leaves it to its history, which
    // answers handled while enabled and not handled once disabled.
    BWindowController window;
    EXPECT_EQ(Command(window, "undo"), 0);
    window.SetEnabled(false);
    EXPECT_EQ(Command(window, "redo"), kEventNotHandledErr);
}

TEST_F(WindowControllerTest, CommandStatus)
{
    auto menu = std::make_shared<MenuModel>();
    const int32_t close = menu->AppendItem(BCFString("Close"), FourCharCode("clos"));
    // The item starts out disabled, so finding it enabled below shows that the status call set it.
    menu->SetItemEnabled(close, false);
    BWindowController window;
    BCarbonEvent event(kEventClassCommand, kEventCommandUpdateStatus);
    const HICommand closeCommand{FourCharCode("clos"), menu.get(), close};
    EXPECT_EQ(window.HandleCommandStatus(event, closeCommand), 0);
    EXPECT_TRUE(menu->GetItem(close)->enabled);
    // Unclaimed commands, and every command while a sheet is pending, fall to the application.
    EXPECT_EQ(window.HandleCommandStatus(event, HICommand{FourCharCode("abcd")}), kEventNotHandledErr);
    // Asked for its status, page is not claimed, although DoPageSetup takes the same command when
    // it is processed.
    EXPECT_EQ(window.HandleCommandStatus(event, HICommand{FourCharCode("page")}), kEventNotHandledErr);
    BWindowController child;
    window.SetChildSheet(&child);
    EXPECT_EQ(window.HandleCommandStatus(event, closeCommand), kEventNotHandledErr);
    // child was declared after window and is destroyed first, so the window lets go of it here
    // while it still exists.
    window.ClearSheetState();
}

TEST_F(WindowControllerTest, PositionKeysAndMagicNull)
{
    // A closing window deletes its controller.
    auto* chart = new RecordingController(kControllerTestKind, "Chart");
    EXPECT_TRUE(EqualRect(chart->LoadPositionRect(), kNoPositionRect));
    EXPECT_FALSE(chart->LoadZoomedOutState());
    chart->Open();
    chart->SetWindowBounds(Rect{100, 120, 300, 420}, kWindowStructureRgn);
    // Once the window is disposed of, position and zoom state are found under the autosave name
    // followed by PositionRect and ZoomedOutState. chart must not be used from here on.
    BWindowController::DisposeWindow(chart->GetWindowRef());
    Rect stored;
    ASSERT_TRUE(BUPrefs::LoadRect(BCFString("ChartPositionRect"), stored));
    EXPECT_TRUE(EqualRect(stored, Rect{100, 120, 300, 420}))
        << stored.top << " " << stored.left << " " << stored.bottom << " " << stored.right;
    bool zoomed = true;
    ASSERT_TRUE(BUPrefs::LoadBoolean(BCFString("ChartZoomedOutState"), zoomed));
    EXPECT_FALSE(zoomed);

    // "MagicNull" in any case reads nothing and writes nothing.
    for (const char* name : {"MagicNull", "magicnull"}) {
        const BCFString key = BCFString(name) + BCFString("PositionRect");
        // A rectangle is planted under the very key the window would use: the load must ignore it
        // and the close must not overwrite it.
        BUPrefs::SaveRect(key, Rect{1, 2, 3, 4});
        auto* window = new RecordingController(kControllerTestKind, name);
        EXPECT_TRUE(EqualRect(window->LoadPositionRect(), kNoPositionRect)) << name;
        window->Open();
        BWindowController::DisposeWindow(window->GetWindowRef());
        ASSERT_TRUE(BUPrefs::LoadRect(key, stored));
        EXPECT_TRUE(EqualRect(stored, Rect{1, 2, 3, 4})) << name;
        EXPECT_FALSE(BUPrefs::LoadBoolean(BCFString(name) + BCFString("ZoomedOutState"), zoomed)) << name;
    }
}

TEST_F(WindowControllerTest, TimedTextDurationAndWindowHeight)
{
    auto* controller = new RecordingController;
    EXPECT_EQ(controller->GetTimedTextDuration(), 1250000u);
    // Seconds become whole microseconds, 2.5 giving 2500000. Negative values and NaN end as 0;
    // converting either straight to an unsigned integer is undefined in C++.
    const struct
    {
        float seconds;
        uint64_t micros;
    } cases[] = {{2.5f, 2500000}, {0, 0}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        controller->SetTimedTextDuration(c.seconds);
        EXPECT_EQ(controller->GetTimedTextDuration(), c.micros) << c.seconds;
    }
    // Before Open the height is 0; afterwards it is bottom minus top, 300 - 100 = 200.
    EXPECT_EQ(controller->GetWindowHeight(kWindowContentRgn), 0);
    controller->Open();
    controller->SetWindowBounds(Rect{100, 120, 300, 420}, kWindowContentRgn);
    EXPECT_EQ(controller->GetWindowHeight(kWindowContentRgn), 200);
    BWindowController::DisposeWindow(controller->GetWindowRef());
}

TEST_F(WindowControllerTest, WindowListFindsAndClosesInOrder)
{
    auto* first = new RecordingController;
    auto* second = new RecordingController;
    auto* other = new RecordingController(FourCharCode("Othr"));
    for (BWindowController* c : {static_cast<BWindowController*>(first), static_cast<BWindowController*>(second),
                                 static_cast<BWindowController*>(other)})
        c->Open();
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kControllerTestKind), first);
    const OSType kinds[] = {kControllerTestKind, FourCharCode("Othr"), kControllerTestKind};
    // The count adds up over the list of kinds, and a kind listed twice counts twice: 2 + 1 + 2 =
    // 5.
    EXPECT_EQ(BWindowController::CountWindowControllersOfKinds(kinds, 3), 5);
    EXPECT_EQ(BWindowController::FindWindowController(second->GetWindowRef()), second);
    EXPECT_FALSE(BWindowController::IsOpenWindowOfKind(nullptr, kControllerTestKind));
    EXPECT_TRUE(BWindowController::IsOpenWindowOfKind(other, FourCharCode("Othr")));

    BWindowController::CloseAllWindows();
    // Read before TearDown flushes the deferred deletes, so the windows must have left the list
    // when CloseAllWindows returns.
    EXPECT_EQ(g_WindowControllers.GetCount(), 0);
}

TEST_F(WindowControllerTest, TypeSelect)
{
    struct Recorder : BWindowController
    {
        // Keeps the text at each run, so an ignored key shows as a missing entry: five keys give
        // three texts.
        void DoTypeSelect() override { texts.push_back(GetTypeSelectText().ToUTF8()); }
        std::vector<std::string> texts;
    } window;
    window.DoTypeSelectKey('a', 'a', 0);
    window.DoTypeSelectKey('b', 'b', 0x100);   // the command key is ignored
    window.DoTypeSelectKey('c', 'c', 0);
    window.DoTypeSelectKey(0, 0, 0);           // a key that types nothing adds nothing
    window.DoTypeSelectKey(27, 27, 0);         // Escape clears and still runs
    EXPECT_EQ(window.texts, (std::vector<std::string>{"a", "ac", ""}));
}

} // namespace

namespace {

TEST_F(WindowControllerTest, KeysThatTypeNoTextArriveAsTheirCharacterCodes)
{
    struct Keys : RecordingController
    {
        OSStatus DoTextInput(BCarbonEvent, UniChar character, uint8_t code, uint32_t, bool) override
        {
            got.emplace_back(int(character), int(code));
            return 0;
        }
        std::vector<std::pair<int, int>> got;
    };
    auto* controller = new Keys;
    controller->Open();
    // The window must be open by now, since the clicks go to its widget. The arrows arrive as 28
    // to 31, page down as 12, and A without Shift as a small a.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_A})
        QTest::keyClick(controller->GetWindowRef(), key);
    EXPECT_EQ(controller->got,
              (std::vector<std::pair<int, int>>{{28, 28}, {29, 29}, {30, 30}, {31, 31}, {12, 12}, {'a', 'a'}}));
    BWindowController::DisposeWindow(controller->GetWindowRef());
}

} // namespace

TEST_F(WindowControllerTest, PoofShowsAtThePointAndGoesAway)
{
    // Looks the poofs up anew on each call, so no pointer is kept to a widget that may have been
    // deleted in the meantime.
    auto poofs = [] {
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("vexil.Poof") && widget->isVisible())
                found.push_back(widget);
        return found;
    };
    // The arguments are left, top, width and height: the centre is 100 + 40 / 2 = 120 across and
    // 200 + 20 / 2 = 210 down, and the 48 pixel square starts 24 before it.
    BWindowController::ShowPoofAnimationInRect(100, 200, 40, 20);
    ASSERT_EQ(poofs().size(), 1);
    EXPECT_EQ(poofs().front()->geometry(), QRect(120 - 24, 210 - 24, 48, 48));   // centred on the rectangle
    EXPECT_TRUE(QTest::qWaitFor([&] { return poofs().isEmpty(); }, 5000));
}

} // namespace vexil::test

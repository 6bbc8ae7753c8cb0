/*
 * Tests the Qt side of the framework's platform services: event dispatch, timers, clipboard, text
 * measuring and opening things on the desktop. In the event tests a BCarbonEvent is sent or posted
 * to a QtEventTarget, whose installed Handler calls SeamOwner::Handle; the owner records the event
 * kind and then answers or throws as the test has set it. The remaining tests call their service
 * directly and compare its results. All of them run on QtSeamsTest, which makes sure an
 * application object exists first.
 */
#include "ui/BCarbonEvent.h"

#include "foundation/BException.h"
#include "foundation/TEventHandler.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BEventHandler.h"
#include "ui/QtClipboard.h"
#include "ui/QtDesktopServices.h"
#include "ui/QtEventTarget.h"
#include "ui/QtMainLoop.h"
#include "ui/QtTextMeasurer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

constexpr OSType kTestKind = FourCharCode("Tst1");

// An owner whose member answers, throws or records, as a test asks.
struct SeamOwner
{
    // The kind is recorded before anything is thrown, so seen also counts calls that fail.
    // throwCode is checked first and wins over throwOther; being optional, it throws for any code
    // it holds, 0 included.
    OSStatus Handle(Event& event)
    {
        seen.push_back(event.GetKind());
        if (throwCode)
            BException::Throw(*throwCode);
        if (throwOther)
            throw std::runtime_error("other");
        return answer;
    }

    std::vector<uint32_t> seen;
    std::optional<int32_t> throwCode;
    bool throwOther = false;
    // 0 reports the event as handled; eventNotHandledErr passes it on.
    OSStatus answer = 0;
};

using Handler = TEventHandler<SeamOwner, BEventHandler>;

class QtSeamsTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
    }
};

TEST_F(QtSeamsTest, HandlerGuardLogsExceptionsAndReportsHandled)
{
    struct Case
    {
        std::optional<int32_t> code;
        bool other;
        const char* printed;
    };
    const Case cases[] = {
        {42, false, "Exception caught in BEventHandler 42\n"},
        {std::nullopt, true, "Exception caught in BEventHandler\n"},
    };
    for (const Case& c : cases)
    {
        QtEventTarget target;
        SeamOwner owner;
        owner.throwCode = c.code;
        owner.throwOther = c.other;
        // Both cases throw before this answer could be returned, so the 0 expected below can only
        // come from the guard around the call.
        owner.answer = eventNotHandledErr;
        Handler handler;
        handler.Set(&owner, &SeamOwner::Handle);
        handler.InstallOne(target, kEventClassCRVN, kTestKind);
        // Capturing starts just before the send, so the text compared is what the guard prints
        // during it. The code is part of the message for a BException only.
        testing::internal::CaptureStdout();
        BCarbonEvent event(kEventClassCRVN, kTestKind);
        EXPECT_EQ(event.SendToTarget(&target), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

TEST_F(QtSeamsTest, HandlersSeeOnlyTheirTypesAndUnboundOnesPassEventsOn)
{
    QtEventTarget target;
    SeamOwner owner;
    Handler bound;
    bound.Set(&owner, &SeamOwner::Handle);
    bound.InstallOne(target, kEventClassCRVN, 0);
    bound.AddEventType(kEventClassCRVN, kTestKind);
    // No Set call: this handler has no member to call. It must report the event as not handled, so
    // that it neither hides bound from the event nor counts as an answer once bound is removed.
    Handler unbound;
    unbound.InstallOne(target, kEventClassCRVN, kTestKind);

    EXPECT_EQ(BCarbonEvent(kEventClassCRVN, kTestKind).SendToTarget(&target), 0);
    // This kind is in neither handler's list, so the owner is not called and seen keeps its single
    // entry.
    EXPECT_EQ(BCarbonEvent(kEventClassCRVN, FourCharCode("Othr")).SendToTarget(&target), eventNotHandledErr);
    EXPECT_EQ(owner.seen, (std::vector<uint32_t>{kTestKind}));
    bound.Remove();
    EXPECT_EQ(BCarbonEvent(kEventClassCRVN, kTestKind).SendToTarget(&target), eventNotHandledErr);
}

TEST_F(QtSeamsTest, TypedParameters)
{
    Event raw(kEventClassCRVN, kTestKind);
    BCarbonEvent event(&raw);
    // An absent parameter reads as 0 here, while GetLongParam below throws for it.
    EXPECT_EQ(event.GetLongParamOrZero(FourCharCode("long")), 0);
    try
    {
        event.GetLongParam(FourCharCode("long"));
        ADD_FAILURE() << "an absent parameter was read";
    }
    catch (const BException& e)
    {
        EXPECT_EQ(e.GetCode(), eventParameterNotFoundErr);
    }
    event.SetLongParam(FourCharCode("long"), -5);
    // The order is top, left, bottom, right, so right is the 4.
    event.SetQDRectParam(FourCharCode("qdrt"), Rect{1, 2, 3, 4});
    // The size is in bytes, not units: 4 bytes keep u'a' and u'b' and drop u'c'. Reading 6 bytes
    // below gives three units, the last one filled with 0.
    event.SetUnicodeTextParam(FourCharCode("utxt"), 4, {u'a', u'b', u'c'});
    EXPECT_EQ(event.GetLongParam(FourCharCode("long")), -5);
    EXPECT_EQ(event.GetQDRectParam(FourCharCode("qdrt")).right, 4);
    EXPECT_EQ(event.GetUnicodeTextSize(FourCharCode("utxt")), 4u);
    std::vector<UniChar> units;
    event.GetUnicodeTextParam(FourCharCode("utxt"), 6, units);
    EXPECT_EQ(units, (std::vector<UniChar>{u'a', u'b', 0}));

    // This command names no menu, so there is no item to take a text from and the result is empty.
    HICommand fromKey;
    fromKey.commandID = kHICommandOK;
    EXPECT_EQ(BCarbonEvent::GetHICommandMenuItemText(fromKey).GetLength(), 0);
    MenuModel menu;
    menu.AppendItem(BCFString("Open"), kHICommandOpen);
    HICommand fromMenu{kHICommandOpen, &menu, 0};
    EXPECT_EQ(BCarbonEvent::GetHICommandMenuItemText(fromMenu).ToUTF8(), "Open");
}

TEST_F(QtSeamsTest, PostsArriveLaterAndDieWithTheirTarget)
{
    SeamOwner owner;
    Handler handler;
    // Held by pointer so that the target can be destroyed before the handler installed on it.
    auto target = std::make_unique<QtEventTarget>();
    handler.Set(&owner, &SeamOwner::Handle);
    handler.InstallOne(*target, kEventClassCRVN, kTestKind);
    EXPECT_EQ(BCarbonEvent(kEventClassCRVN, kTestKind).PostToTarget(target.get()), 0);
    // Posting only queues the event; the owner is called once sendPostedEvents delivers it.
    EXPECT_TRUE(owner.seen.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.seen.size(), 1u);

    // The target (a window's, say) ends first, with a post pending; the handler ends later.
    BCarbonEvent(kEventClassCRVN, kTestKind).PostToTarget(target.get());
    // The pending post must go with its target: the owner's count stays at 1 after the next
    // delivery.
    target.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.seen.size(), 1u);
}

TEST_F(QtSeamsTest, MainLoopTimers)
{
    QtMainLoop loop;
    std::vector<std::string> fired;
    QEventLoop wait;
    // Declared ahead of the callback, which captures it by reference and needs the id that
    // InstallTimer returns.
    MainLoop::TimerId repeating = 0;
    int ticks = 0;
    // The first two ticks return early and the third replaces the timer. The callback goes on
    // using its captures after RemoveTimer, so removal must not destroy a callback that is still
    // running.
    repeating = loop.InstallTimer(0, 0.001, [&] {
        fired.push_back("tick");
        if (++ticks < 3)
            return;
        loop.RemoveTimer(repeating);   // from within its own firing
        loop.InstallTimer(0, kEventDurationForever, [&] {
            fired.push_back("once");
            throw std::runtime_error("dropped");
        });
        // The 20 ms before quitting let the throwing timer fire first, and would let further ticks
        // show up if the removal had failed. That this timer fires at all shows the loop survives
        // the exception.
        loop.InstallTimer(0.02, kEventDurationForever, [&] { wait.quit(); });
    });
    // A time limit, so that a timer that never fires fails the test instead of hanging it.
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(fired, (std::vector<std::string>{"tick", "tick", "tick", "once"}));
    // Fired one-shot timers stay installed until removed.
    EXPECT_EQ(loop.GetTimerCount(), 2);
}

TEST_F(QtSeamsTest, ClipboardTextAndFlavours)
{
    QtClipboard clipboard;
    clipboard.PutText(BCFString::FromUTF8("Prix 12,5 €"));
    clipboard.PutText(BCFString());   // an empty text changes nothing
    EXPECT_EQ(clipboard.GetText().ToUTF8(), "Prix 12,5 €");
    // 'utxt' holds the same text as UTF-16 units.
    const auto units = clipboard.GetFlavor(kClipboardFlavorUnicodeText);
    ASSERT_TRUE(units);
    // Eleven characters of one UTF-16 unit each, the euro sign included, make 22 bytes; there is
    // no terminator or byte order mark.
    EXPECT_EQ(units->size(), 22u);

    // With false as the last argument the flavour joins what is already there; with true, as
    // below, it replaces the whole content, text included.
    clipboard.PutFlavor(FourCharCode("hfs "), {1, 2, 3}, false);
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_EQ(clipboard.GetFlavor(FourCharCode("hfs ")), (std::vector<uint8_t>{1, 2, 3}));
    clipboard.PutFlavor(FourCharCode("CTkr"), {9}, true);
    EXPECT_FALSE(clipboard.HasText());
    EXPECT_FALSE(clipboard.HasFlavor(FourCharCode("hfs ")));
    // The trailing space of the code is kept, percent-encoded as %20.
    EXPECT_EQ(QtClipboard::MimeTypeOf(FourCharCode("hfs ")), QStringLiteral("application/x-vexil-hfs%20"));
}

TEST_F(QtSeamsTest, TextMeasurerUsesFontMetrics)
{
    const QtTextMeasurer measurer;
    const FontSpec font{BCFString("DejaVu Sans"), 12.0f, 0};
    // An empty text has no width but still reports the font's ascent and descent, so an empty line
    // keeps its height.
    const TextMetrics empty = measurer.Measure(BCFString(), font);
    const TextMetrics one = measurer.Measure(BCFString("W"), font);
    const TextMetrics two = measurer.Measure(BCFString("WW"), font);
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_GT(empty.ascent, 0.0f);
    EXPECT_GT(empty.descent, 0.0f);
    EXPECT_FLOAT_EQ(two.width, 2 * one.width);
    EXPECT_GT(one.imageHeight, 0.0f);
    EXPECT_LT(one.imageTop, 0.0f);   // glyphs stand above the baseline
}

TEST_F(QtSeamsTest, OpenURLAcceptsOnlyWebAndMailAddresses)
{
    // Refused are other schemes, text that is no address, a web address without a host and a bare
    // path.
    for (const char* refused : {"ftp://example.com/x", "file:///etc/passwd", "javascript:alert(1)", "not a url",
                                "http://", "/usr/bin/env"})
        EXPECT_FALSE(OpenURLWithDesktop(BCFString(refused))) << refused;
}

TEST_F(QtSeamsTest, DesktopOpensOnlySafeFiles)
{
    const std::filesystem::path root = Environment().Root();
    // The mode is set explicitly after writing, so the umask has no say in it. It matters:
    // notes.txt and run.txt hold the same words and differ only in the executable bit.
    const auto write = [&](const char* name, const std::string& bytes, mode_t mode) {
        const std::filesystem::path path = root / name;
        std::ofstream(path, std::ios::binary) << bytes;
        ::chmod(path.c_str(), mode);
        return path;
    };
    struct Case
    {
        std::filesystem::path file;
        bool safe;
    };
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end: 4 + 4 + 4 = 12.
    const std::string ourHeader("VXLa" "Port" "\x00\x0F\x42\x40", 12);
    const Case cases[] = {
        {root, true},                                                          // a folder
        {write("notes.txt", "plain words\n", 0644), true},                    // plain text
        {write("chart.vxl", ourHeader, 0644), true},                          // a file of ours
        {write("run.txt", "plain words\n", 0755), false},                     // executable bit
        {write("tool.sh", "#!/bin/sh\necho hi\n", 0644), false},              // a script
        {write("app.desktop", "[Desktop Entry]\nExec=sh\n", 0644), false},    // a launcher
        {write("blob.bin", std::string("\x7f" "ELF\x02\x01\x01", 7), 0644), false},
        {root / "missing.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeToOpenWithDesktop(c.file), c.safe) << c.file;
}

} // namespace

TEST_F(QtSeamsTest, AttentionActivateHandlerEndsTheRequestAndPassesTheActivationOn)
{
    InstallActivateHandler();
    InstallActivateHandler(); // once per process
    // Declared before the handler bound to it, so that it is destroyed after it.
    SeamOwner owner;
    Handler later;
    later.Set(&owner, &SeamOwner::Handle);
    later.InstallOne(GetApplicationEventTarget(), kEventClassApplication, kEventAppActivated);
    EXPECT_EQ(BCarbonEvent(kEventClassApplication, kEventAppActivated).SendToApplication(), 0);
    EXPECT_EQ(owner.seen, (std::vector<uint32_t>{kEventAppActivated}));
    EXPECT_FALSE(IsUserAttentionPending());
}

} // namespace vexil::test

#include "foundation/AlertSeam.h"
#include "foundation/ClipboardSeam.h"
#include "foundation/Clock.h"
#include "foundation/EventTarget.h"
#include "foundation/MenuModel.h"
#include "foundation/TextMeasurer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(Seams, ManualClockTicks)
{
    struct Case
    {
        uint64_t microseconds;
        uint32_t ticks;
    };
    for (const Case& c : {Case{0, 0}, Case{16666, 0}, Case{16667, 1}, Case{1000000, 60},
                          Case{uint64_t(1) << 40, 65970697}})
    {
        vexil::ManualClock clock(0, c.microseconds);
        EXPECT_EQ(clock.Ticks(), c.ticks) << c.microseconds;
    }
    vexil::ManualClock clock(100, 5);
    vexil::SetClock(&clock);
    clock.AdvanceSeconds(2);
    EXPECT_EQ(vexil::GetClock().NowSeconds(), 102u);
    EXPECT_EQ(vexil::GetClock().Microseconds(), 2000005u);
    vexil::SetClock(nullptr);
    EXPECT_NE(&vexil::GetClock(), &clock);
}

TEST(Seams, SystemClockCountsFrom1904LocalMidnight)
{
    const char* saved = std::getenv("TZ");
    const std::optional<std::string> oldTz = saved ? std::optional<std::string>(saved) : std::nullopt;
    struct Case
    {
        const char* tz;
        int64_t offset;   // local minus universal time, seconds
    };
    // 1970-01-01 is 24107 days after 1904-01-01.
    for (const Case& c : {Case{"UTC0", 0}, Case{"XST-5", 5 * 3600}})
    {
        setenv("TZ", c.tz, 1);
        tzset();
        const int64_t expected = int64_t(std::time(nullptr)) + 24107LL * 86400 + c.offset;
        const int64_t now = vexil::SystemClock().NowSeconds();
        EXPECT_LE(std::llabs(now - expected), 2) << c.tz;
    }
    if (oldTz)
        setenv("TZ", oldTz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Answers a fixed status and notes what it saw; can run a step first.
class TestHandler : public vexil::EventHandler
{
public:
    TestHandler(std::vector<std::string>& log, std::string name, OSStatus answer)
        : mLog(log), mName(std::move(name)), mAnswer(answer)
    {
    }
    OSStatus HandleEvent(vexil::Event& event) override
    {
        mLog.push_back(mName + " " + std::to_string(event.GetInt32(FourCharCode("Numb")).value_or(-1)));
        if (step)
            step();
        return mAnswer;
    }
    std::function<void()> step;

private:
    std::vector<std::string>& mLog;
    std::string mName;
    OSStatus mAnswer;
};

vexil::Event NumberedEvent(int32_t n)
{
    vexil::Event event(vexil::kEventClassVexil, FourCharCode("IndC"));
    event.SetInt32(FourCharCode("Numb"), n);
    return event;
}

TEST(Seams, EventParametersAreTyped)
{
    vexil::Event event(vexil::kEventClassVexil, FourCharCode("CVDC"));
    event.SetUInt32(FourCharCode("kind"), 7u);
    event.SetString(FourCharCode("name"), BCFString("Body"));
    event.SetBytes(FourCharCode("data"), {1, 2});
    EXPECT_EQ(event.GetUInt32(FourCharCode("kind")), 7u);
    EXPECT_EQ(event.GetInt32(FourCharCode("kind")), std::nullopt);
    EXPECT_EQ(event.GetString(FourCharCode("name"))->ToUTF8(), "Body");
    EXPECT_EQ(event.GetBytes(FourCharCode("data")), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(event.GetPointer(FourCharCode("none")), nullptr);
}

TEST(Seams, SendAsksTheNewestHandlerFirst)
{
    std::vector<std::string> log;
    vexil::QueuedEventTarget target;
    TestHandler older(log, "older", 0);
    TestHandler newer(log, "newer", vexil::kEventNotHandledErr);
    target.InstallHandler(&older);
    target.InstallHandler(&newer);
    target.InstallHandler(&newer);
    vexil::Event event = NumberedEvent(1);
    EXPECT_EQ(target.Send(event), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"newer 1", "older 1"}));

    newer.step = [&] { target.RemoveHandler(&older); };
    EXPECT_EQ(target.Send(event), vexil::kEventNotHandledErr);
    EXPECT_EQ(log.size(), 3u);
}

TEST(Seams, PostsWaitForThePumpAndDieWithTheTarget)
{
    std::vector<std::string> log;
    auto target = std::make_unique<vexil::QueuedEventTarget>();
    TestHandler handler(log, "h", 0);
    target->InstallHandler(&handler);
    target->Post(NumberedEvent(1));
    target->Post(NumberedEvent(2));
    target->Post(NumberedEvent(3));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(target->GetPendingCount(), 3);

    // The first delivery closes the target: the other two are never delivered.
    handler.step = [&] { target.reset(); };
    vexil::QueuedEventTarget* raw = target.get();
    EXPECT_EQ(raw->Pump(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"h 1"}));
}

TEST(Seams, MenuModelItems)
{
    vexil::MenuModel menu;
    auto submenu = std::make_shared<vexil::MenuModel>();
    menu.AppendItem(BCFString("Open"), FourCharCode("open"));
    menu.AppendSeparator();
    menu.AppendSubmenu(BCFString("Recent"), submenu);
    vexil::MenuItem literal;
    literal.text = BCFString("A&B");
    literal.command = FourCharCode("ab  ");
    literal.showLiterally = true;
    menu.InsertItem(99, literal);
    EXPECT_EQ(menu.GetCount(), 4);
    EXPECT_EQ(menu.FindCommand(FourCharCode("ab  ")), 3);
    EXPECT_EQ(menu.FindCommand(0), -1);
    EXPECT_EQ(menu.GetItem(2)->submenu, submenu);
    EXPECT_EQ(menu.GetItem(4), nullptr);
}

TEST(Seams, ClipboardText)
{
    vexil::MemoryClipboard clipboard;
    clipboard.PutFlavor(vexil::kClipboardFlavorMacRomanText, {'c', 0x8A}, true);
    EXPECT_EQ(clipboard.GetText().ToUTF8(), "c\xC3\xA4");
    clipboard.PutText(BCFString());
    EXPECT_TRUE(clipboard.HasFlavor(vexil::kClipboardFlavorMacRomanText));

    const UniChar units[] = {0x3B1, 'b'};
    clipboard.PutFlavor(vexil::kClipboardFlavorUnicodeText, {}, false);
    clipboard.PutFlavor(vexil::kClipboardFlavorMacRomanText, {'x'}, false);
    clipboard.PutText(BCFString(units, 2));
    EXPECT_FALSE(clipboard.HasFlavor(vexil::kClipboardFlavorMacRomanText));
    EXPECT_EQ(clipboard.GetText().ToUTF8(), "\xCE\xB1" "b");
    EXPECT_EQ(clipboard.GetFlavor(vexil::kClipboardFlavorUnicodeText)->size(), 4u);
}

TEST(Seams, FixedTextMetricsScaleWithSize)
{
    const vexil::TextMetrics m = vexil::GetTextMeasurer().Measure(BCFString("abc"), {BCFString("Sans"), 20.0f, 0});
    EXPECT_FLOAT_EQ(m.width, 36.0f);
    EXPECT_FLOAT_EQ(m.ascent, 16.0f);
    EXPECT_FLOAT_EQ(m.descent, 4.0f);
    EXPECT_FLOAT_EQ(m.imageTop, -16.0f);
    EXPECT_FLOAT_EQ(m.imageHeight, 20.0f);
}

TEST(Seams, AlertsAndBeeps)
{
    vexil::AlertRequest request;
    request.message = BCFString("Replace?");
    request.cancelButton = BCFString();
    testing::internal::CaptureStderr();
    EXPECT_EQ(vexil::RunAlert(request), vexil::kAlertDefaultButton);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Replace?\n");
    vexil::Beep();

    vexil::RecordingAlertSeam recorder;
    vexil::SetAlertSeam(&recorder);
    recorder.QueueAnswer(vexil::kAlertCancelButton);
    EXPECT_EQ(vexil::RunAlert(request), vexil::kAlertCancelButton);
    EXPECT_EQ(vexil::RunAlert(request), vexil::kAlertDefaultButton);
    vexil::Beep();
    vexil::SetAlertSeam(nullptr);
    EXPECT_EQ(recorder.GetAlerts().size(), 2u);
    EXPECT_EQ(recorder.GetBeepCount(), 1);
}

} // namespace

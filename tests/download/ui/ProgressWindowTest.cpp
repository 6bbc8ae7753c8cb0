#include "download/ui/CDialDataProgressWindow.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "tests/download/ui/DialDataWindowFixture.h"

#include <gtest/gtest.h>

#include <QProgressBar>

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vexil::test {
namespace {

// A session that goes through the given states one at a time, each when the test
// lets it, and ends at the step after the last.
class SteppedSession
{
public:
    CDialData::SessionBody Body(std::vector<int32_t> states)
    {
        return [this, states](CDialData& task) {
            for (size_t i = 0; i < states.size(); ++i)
            {
                std::unique_lock lock(mMutex);
                mChanged.wait(lock, [&] { return mAllowed > i; });
                task.SetSessionState(states[i]);
                mReached = i + 1;
                mChanged.notify_all();
            }
            // The last state stays until the test lets the session end.
            std::unique_lock lock(mMutex);
            mChanged.wait(lock, [&] { return mAllowed > states.size(); });
            return 200;
        };
    }
    // Lets the next state come and waits until it has.
    void Step()
    {
        std::unique_lock lock(mMutex);
        ++mAllowed;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mReached >= mAllowed; });
    }
    void End()
    {
        std::lock_guard lock(mMutex);
        ++mAllowed;
        mChanged.notify_all();
    }
    // Lets every state come and the session end, so the task can stop.
    void ReleaseAll()
    {
        std::lock_guard lock(mMutex);
        mAllowed = SIZE_MAX;
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    size_t mAllowed = 0;
    size_t mReached = 0;
};

class DownloadProgressWindowTest : public DialDataWindowTest
{
protected:
    void TearDown() override
    {
        mStepped.ReleaseAll();
        DialDataWindowTest::TearDown();
    }

    SteppedSession mStepped;
};

TEST_F(DownloadProgressWindowTest, StatusBarAndCountersFollowTheTaskStateByState)
{
    struct Case
    {
        int32_t state;
        const char* status;
        int bar;   // the step's progress with its counters at 0, times 1000
    };
    const Case cases[] = {
        {10, "Reviewing settings.", 10}, {20, "Compiling Data Request", 10}, {30, "Contacting Dial Data", 110},
        {40, "Sending User Info", 160},  {50, "Requesting Data", 210},       {60, "Awaiting Data", 560},
        {70, "Downloading Data", 560},   {80, "Logging Off", 710},           {90, "Importing Data", 710},
        {100, "Preparing Report", 990},  {55, "Idle.", 0},
    };
    std::vector<int32_t> states;
    for (const Case& c : cases)
        states.push_back(c.state);
    SteppedSession& session = mStepped;
    CDialData& task = CDialData::GetDialData();
    task.SetSessionBody(session.Body(states));
    auto* window = new CDialDataWindow();
    QWidget* top = window->GetWindowRef();
    task.StartSession(Request());
    for (const Case& c : cases)
    {
        session.Step();
        Tick();
        ASSERT_NE(dynamic_cast<CDialDataProgressWindow*>(ControllerOf(top)), nullptr) << c.state;
        EXPECT_EQ(LabelText(top, "statusLine"), std::string("Status:  ") + c.status);
        EXPECT_EQ(Child<QProgressBar>(top, "progressBar")->value(), c.bar) << c.state;
    }
    task.tickersRequested = 12;
    task.requestsSent = 7;
    task.replyLinesReceived = 3456;
    task.replyLinesProcessed = 99;
    Tick();
    EXPECT_EQ(LabelText(top, "value1201"), "12");
    EXPECT_EQ(LabelText(top, "value1301"), "7");
    EXPECT_EQ(LabelText(top, "value1401"), "3456");
    EXPECT_EQ(LabelText(top, "value1501"), "99");
    session.End();
    ASSERT_TRUE(WaitForIdle(task));
    Tick();
    EXPECT_NE(dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top)), nullptr);
}

} // namespace
} // namespace vexil::test

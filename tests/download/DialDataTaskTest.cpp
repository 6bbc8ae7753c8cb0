/*
 * Drives the Dial Data task from outside, through run, cancel and quit messages, and checks what
 * its sessions and its main-thread work do in answer. A session's work is a replaceable body, so
 * the tests plug in their own or the fixture's mSession, which can hold a session open while
 * messages are queued. Since sessions run beside the test, results are read after waiting for a
 * session count, for idle or for the task to stop. The last test needs no session: it calls the
 * static request and account checks and compares error codes and texts.
 */
#include "tests/download/DialDataFixture.h"

#include "download/DownloadConstants.h"
#include "foundation/BException.h"
#include "quotes/CVadovuRurozeDB.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vexil::test {
namespace {

using DialDataTaskTest = DialDataTest;

// Records what the DQ process was asked to do; its finish can be made to fail.
class RecordingDQHooks : public CDialDataHooks
{
public:
    bool FinishDQProcess() override
    {
        // Counted before the throw, so a finish that fails still shows up to a test waiting on the
        // count.
        ++finishes;
        if (failFinish)
            throw BException(4321);
        return true;
    }
    // Atomic because the test polls it while the task may be raising it.
    std::atomic<int> finishes{0};
    bool failFinish = false;
};

TEST_F(DialDataTaskTest, ARunMessageSentDuringASessionRunsAfterIt)
{
    CDialData& task = CDialData::GetDialData();
    // CheckForCommand meets the second run message while still inside the first session. It must
    // neither end this session nor lose the message, or the wait for two sessions below would
    // fail.
    task.SetSessionBody([this](CDialData& t) {
        const int32_t result = mSession.Body()(t);
        // The second run message arrived while this session ran.
        t.CheckForCommand();
        return result;
    });
    // Hold comes before the start, so the first session cannot finish until Release and the
    // messages sent meanwhile arrive during it.
    mSession.Hold();
    task.StartSession(task.GetSettings());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    task.StartSession(task.GetSettings());
    task.GetCommandQueue().Notify(kTaskCancelCommand + 100);   // an unknown message is dropped
    mSession.Release();
    ASSERT_TRUE(mSession.WaitForSessions(2));
    ASSERT_TRUE(WaitForIdle(task));
    EXPECT_TRUE(task.IsRunning());
}

TEST_F(DialDataTaskTest, QuitEndsTheTaskIdleOrInASession)
{
    CDialData& task = CDialData::GetDialData();
    task.GetCommandQueue().Notify(kTaskCancelCommand);   // cancel while idle is ignored
    task.SetSessionBody(mSession.Body());
    task.StartSession(task.GetSettings());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    ASSERT_TRUE(WaitForIdle(task));
    EXPECT_TRUE(task.IsRunning());

    // A quit the session swallows (as a network step does) still ends the task.
    task.SetSessionBody([this](CDialData& t) {
        const int32_t result = mSession.Body()(t);
        // Poll takes the quit off the queue, so the task can no longer find it there once the
        // session returns.
        intptr_t message = 0;
        (void)t.GetCommandQueue().Poll(&message);
        return result;
    });
    mSession.Hold();
    task.StartSession(task.GetSettings());
    ASSERT_TRUE(mSession.WaitForSessions(2));
    task.GetCommandQueue().Notify(kTaskQuitCommand);
    mSession.Release();
    EXPECT_EQ(task.StopAndWait(), 0);
    EXPECT_FALSE(task.IsRunning());
}

TEST_F(DialDataTaskTest, CheckForCommandSignalsQuitAndCancel)
{
    CDialData& task = CDialData::GetDialData();
    int32_t signals[2] = {0, 0};
    task.SetSessionBody([this, &signals](CDialData& t) {
        (void)mSession.Body()(t);
        // One round for each message sent: the first puts the cancel code in signals[0], the
        // second the quit code in signals[1].
        for (int32_t& signal : signals)
        {
            try
            {
                // The loop has no exit but the exception, so a message that raised no signal would
                // keep the session from ending.
                while (true)
                    t.CheckForCommand();
            }
            catch (const BException& e)
            {
                signal = e.GetCode();
            }
        }
        return 200;
    });
    mSession.Hold();
    task.StartSession(task.GetSettings());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    task.GetCommandQueue().Notify(kTaskCancelCommand);
    task.GetCommandQueue().Notify(kTaskQuitCommand);
    mSession.Release();
    // Waits about 10 seconds at most, 1000 x 10 ms. The signals are read after the task has
    // stopped, when its writes to them are finished.
    for (int i = 0; i < 1000 && task.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(signals[0], download::kDownloadCancelSignal);
    EXPECT_EQ(signals[1], download::kDownloadQuitSignal);
}

TEST_F(DialDataTaskTest, AFailedFinishIsLoggedAndTheTaskGoesOn)
{
    std::ofstream(GetDataFolders().dialData / kIndexConversionFileName) << "SPX,*SPX,1\r";
    std::ofstream(GetDataFolders().dialData / kFuturesConversionFileName) << "SP,SP,1\r";
    SetNow(MakeDate(2024, 3, 15, 20, 0));
    CDialData& task = CDialData::GetDialData();
    auto hooks = std::make_shared<RecordingDQHooks>();
    hooks->failFinish = true;
    task.SetDQHooks(hooks);
    task.SetSessionBody([](CDialData& t) {
        t.SetSessionState(CDialData::kStateReporting);
        t.SetLastReport(BCFString("report"), 77);
        return 200;
    });
    CDialDataSchedulesRec schedules = task.GetSchedules();
    schedules.dailyOn = true;
    task.SetSchedules(schedules);
    ASSERT_TRUE(task.IsDQProcessDue());

    CDialDataSessionRec request = task.GetSettings();
    request.flags = kDialDataAutomated;
    // The second run shows that the exception from the first finish left the task able to take
    // another request.
    for (int run = 1; run <= 2; ++run)
    {
        task.StartSession(request);
        for (int i = 0; i < 1000 && hooks->finishes < run; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(hooks->finishes, run);
        ASSERT_TRUE(WaitForIdle(task));
    }
    BCFString report;
    int64_t stamp = 0;
    task.GetLastReport(report, stamp);
    EXPECT_EQ(report.ToUTF8(), "report");
    EXPECT_EQ(stamp, 77);
    // The clock stands at Friday 15 March, 20:00, so the next daily run falls on Monday the 18th.
    EXPECT_EQ(task.GetNextScheduledRun(), MakeDate(2024, 3, 18, 19, 10));
    EXPECT_TRUE(task.IsRunning());
}

TEST_F(DialDataTaskTest, TheNextRunIsArmedOnTheMainThreadAfterASession)
{
    SetNow(MakeDate(2024, 3, 15, 19, 0));
    CDialData& task = CDialData::GetDialData();
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    // The dispatcher stores the work instead of running it, so the test can change the schedules
    // first and then play the main thread itself.
    task.SetMainThreadDispatcher([&](std::function<void()> work) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(work));
    });
    task.SetSessionBody(mSession.Body());
    task.StartSession(task.GetSettings());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    ASSERT_TRUE(WaitForIdle(task));
    for (int i = 0; i < 1000 && posted.empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    CDialDataSchedulesRec schedules = task.GetSchedules();
    schedules.dailyOn = true;
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(posted.size(), 1u);
    }
    // The schedules changed meanwhile; the work done on the main thread sees them.
    task.SetSchedules(schedules);
    // A default record has no schedule switched on, which takes back the daily run set just
    // before; the posted work must not bring it back.
    task.SetSchedules(CDialDataSchedulesRec());
    EXPECT_TRUE(task.GetNextScheduledRun().IsNull());
    {
        std::lock_guard lock(mutex);
        posted[0]();
    }
    EXPECT_TRUE(task.GetNextScheduledRun().IsNull());
    CDialData::StopDialData();
    posted[0]();   // the task is gone: nothing happens
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

TEST_F(DialDataTaskTest, RequestsAndAccountsAreCheckedInOrder)
{
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    CVadovuRurozeRec listed;
    listed.tickerID = Ticker("IBM", 1);
    db.AddOrReplaceRecord(listed);
    // Turns a check that throws into a number: the exception's code, or 0 when the check passes.
    const auto codeOf = [](const std::function<void()>& check) {
        try
        {
            check();
        }
        catch (const BException& e)
        {
            return e.GetCode();
        }
        return 0;
    };
    // Starts without dates, then mends one field at a time: the start date is reported first
    // (110), then the end date (111), then the unlisted ticker (130), and at last 0.
    CDialDataSessionRec request;
    request.tickersCategory = kDialDataOneTicker;
    request.ticker = Ticker("XYZ", 1);
    EXPECT_EQ(codeOf([&] { CDialData::ValidateRequest(request); }), 110);
    request.startDate = MakeDate(2008, 1, 1);
    EXPECT_EQ(codeOf([&] { CDialData::ValidateRequest(request); }), 111);
    request.endDate = MakeDate(2008, 1, 10);
    EXPECT_EQ(codeOf([&] { CDialData::ValidateRequest(request); }), 130);
    EXPECT_EQ(CDialData::GetRequestErrorText(130, request).ToUTF8(), "XYZ (Stock) not found.");
    request.ticker = Ticker("IBM", 1);
    EXPECT_EQ(codeOf([&] { CDialData::ValidateRequest(request); }), 0);

    CDialDataAccountRec account;
    EXPECT_EQ(codeOf([&] { CDialData::ValidateAccount(account); }), 100);
    account.accountID = BCFString("1234");
    EXPECT_EQ(codeOf([&] { CDialData::ValidateAccount(account); }), 101);
    account.accountPassword = BCFString("pw");
    EXPECT_EQ(codeOf([&] { CDialData::ValidateAccount(account); }), 102);
    account.domain = BCFString(" \t ");   // a host of blanks is no host
    EXPECT_EQ(codeOf([&] { CDialData::ValidateAccount(account); }), 102);
    account.domain = BCFString("127.0.0.1");
    EXPECT_EQ(codeOf([&] { CDialData::ValidateAccount(account); }), 0);

    EXPECT_EQ(CDialData::GetAccountErrorText(101).ToUTF8(),
              "Your password is missing: without a keyring it is kept only until you quit.  "
              "Please click the Account button in the Dial Data window.");
    // An unknown account code leaves the field name blank in the sentence, whereas an unknown
    // request code gives an empty text.
    EXPECT_EQ(CDialData::GetAccountErrorText(7).ToUTF8(),
              "Invalid .  Please click the Account button in the Dial Data window.");
    EXPECT_EQ(CDialData::GetRequestErrorText(111, request).ToUTF8(), "Invalid End Date.");
    EXPECT_EQ(CDialData::GetRequestErrorText(5, request).ToUTF8(), "");
}

} // namespace
} // namespace vexil::test

#pragma once
// A fresh data home, preferences, manual main loop, manual clock and recording
// secret store for each test of the download; the task is stopped before the
// quote database and the context end.

#include "download/CDialData.h"
#include "foundation/SecretStore.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vexil::test {

// Keeps values in memory and records every key that was set or forgotten.
class RecordingSecretStore : public MemorySecretStore
{
public:
    bool Set(const BCFString& key, const BCFString& value) override
    {
        calls.push_back("set " + key.ToUTF8());
        return MemorySecretStore::Set(key, value);
    }
    void Forget(const BCFString& key) override
    {
        calls.push_back("forget " + key.ToUTF8());
        MemorySecretStore::Forget(key);
    }
    // Stands for a keyring unless a test says otherwise.
    bool KeepsAfterQuit() override { return keepsAfterQuit; }

    std::vector<std::string> calls;
    bool keepsAfterQuit = true;
};

inline BDate MakeDate(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                      int32_t second = 0)
{
    BDate date;
    date.SetDate(year, month, day, hour, minute, second);
    return date;
}

// A time of day as the schedules keep it.
inline BDate TimeOfDay(int32_t hour, int32_t minute, int32_t second = 0)
{
    return BDate(uint32_t(hour * 3600 + minute * 60 + second));
}

// A session body for the task: records each session's request, optionally holds
// the session (in state 10) until released, and answers a chosen result.
class TestSession
{
public:
    CDialData::SessionBody Body()
    {
        return [this](CDialData& task) {
            task.SetSessionState(CDialData::kStatePreparing);
            std::unique_lock lock(mMutex);
            mRequests.push_back(task.GetSessionRequest());
            mChanged.notify_all();
            mChanged.wait(lock, [this] { return !mHold; });
            return mResult;
        };
    }
    // Sessions started afterwards wait in state 10 until Release.
    void Hold()
    {
        std::lock_guard lock(mMutex);
        mHold = true;
    }
    void Release()
    {
        std::lock_guard lock(mMutex);
        mHold = false;
        mChanged.notify_all();
    }
    void SetResult(int32_t result)
    {
        std::lock_guard lock(mMutex);
        mResult = result;
    }
    // Waits until count sessions have started; false when they did not in time.
    bool WaitForSessions(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mRequests.size() >= count; });
    }
    std::vector<CDialDataSessionRec> Requests()
    {
        std::lock_guard lock(mMutex);
        return mRequests;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<CDialDataSessionRec> mRequests;
    bool mHold = false;
    int32_t mResult = 200;
};

// Waits up to 10 seconds for the task to come back to idle.
inline bool WaitForIdle(CDialData& task)
{
    for (int i = 0; i < 1000; ++i)
    {
        if (task.GetSessionState() == CDialData::kStateIdle)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class DialDataTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        SetSecretStore(&mSecrets);
    }

    void TearDown() override
    {
        mSession.Release();
        CDialData::StopDialData();
        SetSecretStore(nullptr);
        QuoteDatabaseTest::TearDown();
    }

    void SetNow(BDate now) { mClock.SetNowSeconds(now.GetSeconds()); }
    // Moves the clock and the main loop together, a second at a time.
    void Pass(int32_t seconds)
    {
        for (int32_t i = 0; i < seconds; ++i)
        {
            mClock.AdvanceSeconds(1);
            mLoop.Advance(1);
        }
    }

    RecordingSecretStore mSecrets;
    TestSession mSession;
};

} // namespace vexil::test

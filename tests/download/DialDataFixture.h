#pragma once
// A fresh data home, preferences, manual main loop, manual clock and recording
// secret store for each test of the download; the task is stopped before the
// quote database and the context end.

#include "download/CDialData.h"
#include "foundation/SecretStore.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <string>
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

    std::vector<std::string> calls;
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
        CDialData::StopDialData();
        SetSecretStore(nullptr);
        QuoteDatabaseTest::TearDown();
    }

    void SetNow(BDate now) { mClock.SetNowSeconds(now.GetSeconds()); }

    RecordingSecretStore mSecrets;
};

} // namespace vexil::test

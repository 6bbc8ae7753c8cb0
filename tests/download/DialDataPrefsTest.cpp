/*
 * Checks that the download task's settings survive in preferences and the secret store, and that
 * absent or out-of-range values give defaults. A test hands values to the running task or writes
 * raw preference keys, then reads them back from a task made afterwards, which is the one that
 * picks up a stored key. The password takes its own path: it goes to the secret store, and the
 * text of the preferences file is searched to show that it is not there.
 */
#include "tests/download/DialDataFixture.h"

#include "foundation/AliasRecord.h"
#include "foundation/BUPrefs.h"
#include "quotes/CVadovuRurozeDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace vexil::test {
namespace {

class DialDataPrefsTest : public DialDataTest
{
protected:
    // Ends the task and the context, as quitting and starting again would.
    CDialData& Restart()
    {
        // The task has to stop before the quote database and the context end, the order TearDown
        // keeps too. The reference returned belongs to the task made after the restart, so a test
        // goes on with it and not with the one it held before.
        CDialData::StopDialData();
        DisposeQuotesDatabase();
        Environment().RecreateContext();
        return CDialData::GetDialData();
    }

    std::string PreferencesText()
    {
        std::ifstream in(Environment().PreferencesFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(DialDataPrefsTest, NoPreferencesGiveTheDefaults)
{
    CDialData& task = CDialData::GetDialData();
    const CDialDataSessionRec settings = task.GetSettings();
    EXPECT_EQ(settings.startDate, MakeDate(1999, 12, 31));
    EXPECT_EQ(settings.recollectCount, 2);
    EXPECT_EQ(settings.tickersCategory, kDialDataAllTickers);
    EXPECT_EQ(settings.ticker.GetTicker().ToUTF8(), "AAPL");
    EXPECT_EQ(settings.ticker.GetSecType(), 1);
    EXPECT_EQ(settings.portfolio.Get(), nullptr);
    EXPECT_EQ(settings.flags, 0u);
    EXPECT_TRUE(settings.endDate.IsNull());

    const CDialDataAccountRec account = task.GetAccount();
    EXPECT_EQ(account.accountID.ToUTF8(), "1234");
    EXPECT_FALSE(account.accountPassword.IsNotEmpty());
    EXPECT_EQ(account.domain.ToUTF8(), "quotes.dialdata.invalid");
    EXPECT_EQ(account.endOfDayTime, TimeOfDay(16, 0));
    EXPECT_TRUE(account.divideStockVolumes);
    EXPECT_TRUE(account.adjustForDistributions);

    const CDialDataGatewayRec gateway = task.GetGateway();
    EXPECT_EQ(gateway.userName.GetLength(), 11);
    EXPECT_EQ(gateway.password.ToUTF8(), "TULIPS");
    EXPECT_EQ(gateway.accountLinePrefix.GetLength(), 2);
    EXPECT_EQ(gateway.accountLineSuffix.GetLength(), 2);
    EXPECT_EQ(gateway.port, 23);

    const CDialDataSchedulesRec schedules = task.GetSchedules();
    EXPECT_FALSE(schedules.dailyOn);
    EXPECT_EQ(schedules.dailyTime, TimeOfDay(19, 10));
    EXPECT_FALSE(schedules.intradayOn);
    EXPECT_EQ(schedules.intradayStart, TimeOfDay(8, 30));
    EXPECT_EQ(schedules.intradayEnd, TimeOfDay(15, 30));
    EXPECT_EQ(schedules.intradayPeriodCode, 3);
    // 62 is 2 + 4 + 8 + 16 + 32: bits 1 to 5 are set, bits 0 and 6 are clear, so five days of the
    // week are on.
    EXPECT_EQ(schedules.weekdayBits, 62u);
    EXPECT_FALSE(schedules.holidayList.IsNotEmpty());
    EXPECT_EQ(task.GetSessionTimeout(), 10u);
    EXPECT_TRUE(task.GetNextScheduledRun().IsNull());
}

TEST_F(DialDataPrefsTest, EveryKeySurvivesARestart)
{
    // Apart from the ticker's security type, the values below differ from the defaults in the test
    // above, so a key that is not written or not read back shows up as a default.
    CDialData& task = CDialData::GetDialData();
    CDialDataSessionRec settings;
    settings.startDate = MakeDate(2008, 1, 2);
    settings.recollectCount = 5;
    settings.tickersCategory = kDialDataOneTicker;
    settings.ticker = Ticker("IBM", 1);
    task.SetSettings(settings);
    CDialDataAccountRec account;
    account.accountID = BCFString("A77");
    account.accountPassword = BCFString("s3cret");
    account.domain = BCFString("127.0.0.1");
    account.endOfDayTime = TimeOfDay(17, 30);
    account.divideStockVolumes = false;
    account.adjustForDistributions = false;
    task.SetAccount(account);
    // A whole number of minutes, since the time-out is stored in minutes: 180 seconds are kept as
    // 3.
    task.SetSessionTimeout(180);
    CDialDataSchedulesRec schedules;
    schedules.dailyOn = true;
    schedules.dailyTime = TimeOfDay(18, 0);
    schedules.intradayOn = true;
    schedules.intradayStart = TimeOfDay(9, 0);
    schedules.intradayEnd = TimeOfDay(16, 0);
    schedules.intradayPeriodCode = 101;
    schedules.weekdayBits = 42;
    schedules.holidayList = BCFString("Exchange");
    task.SetSchedules(schedules);
    // The gateway values go straight to their keys, and the task made by Restart reads them.
    BUPrefs::SaveString(BCFString("CDialDataGatewayUser"), BCFString("otheruser01"));
    BUPrefs::SaveLong(BCFString("CDialDataPort"), 2323);
    ASSERT_TRUE(BUPrefs::Synchronize());

    CDialData& again = Restart();
    const CDialDataSessionRec loaded = again.GetSettings();
    EXPECT_EQ(loaded.startDate, settings.startDate);
    EXPECT_EQ(loaded.recollectCount, 5);
    EXPECT_EQ(loaded.tickersCategory, kDialDataOneTicker);
    EXPECT_EQ(loaded.ticker, settings.ticker);
    const CDialDataAccountRec loadedAccount = again.GetAccount();
    EXPECT_EQ(loadedAccount.accountID.ToUTF8(), "A77");
    // Comes from mSecrets, a fixture member that lives through the restart.
    EXPECT_EQ(loadedAccount.accountPassword.ToUTF8(), "s3cret");
    EXPECT_EQ(loadedAccount.domain.ToUTF8(), "127.0.0.1");
    EXPECT_EQ(loadedAccount.endOfDayTime, TimeOfDay(17, 30));
    EXPECT_FALSE(loadedAccount.divideStockVolumes);
    EXPECT_FALSE(loadedAccount.adjustForDistributions);
    EXPECT_EQ(again.GetSessionTimeout(), 180u);
    const CDialDataSchedulesRec loadedSchedules = again.GetSchedules();
    EXPECT_TRUE(loadedSchedules.dailyOn);
    EXPECT_EQ(loadedSchedules.dailyTime, TimeOfDay(18, 0));
    EXPECT_TRUE(loadedSchedules.intradayOn);
    EXPECT_EQ(loadedSchedules.intradayStart, TimeOfDay(9, 0));
    EXPECT_EQ(loadedSchedules.intradayEnd, TimeOfDay(16, 0));
    EXPECT_EQ(loadedSchedules.intradayPeriodCode, 101);
    EXPECT_EQ(loadedSchedules.weekdayBits, 42u);
    EXPECT_EQ(loadedSchedules.holidayList.ToUTF8(), "Exchange");
    EXPECT_EQ(again.GetGateway().userName.ToUTF8(), "otheruser01");
    EXPECT_EQ(again.GetGateway().port, 2323);
}

TEST_F(DialDataPrefsTest, ThePortfolioIsFoundAgainAfterARestart)
{
    const std::filesystem::path root = GetDataFolders().portfolios;
    // Our file header: creator, type, version, then the fingerprint.
    WriteBytes(root / "Growth", {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8});
    CDialData& task = CDialData::GetDialData();
    CDialDataSessionRec settings = task.GetSettings();
    settings.tickersCategory = kDialDataPortfolioTickers;
    settings.portfolio.Adopt(NewAliasRecordHandle(root / "Growth", &root));
    ASSERT_NE(settings.portfolio.Get(), nullptr);
    task.SetSettings(settings);

    const CDialDataSessionRec loaded = Restart().GetSettings();
    ASSERT_NE(loaded.portfolio.Get(), nullptr);
    EXPECT_EQ(GetAliasTargetName(loaded.portfolio.Get()).ToUTF8(), "Growth");

    // An empty alias is stored as no reference.
    settings.portfolio.Adopt(nullptr);
    // Restart has replaced the task, so it is fetched again; settings is the test's own copy and
    // can be reused.
    CDialData::GetDialData().SetSettings(settings);
    EXPECT_EQ(Restart().GetSettings().portfolio.Get(), nullptr);
}

TEST_F(DialDataPrefsTest, TheTimeOutIsStoredInWholeMinutes)
{
    // The key holds minutes in spite of its name, so 2 reads as 2 * 60 = 120 seconds. It must be
    // written before the first GetDialData, which makes the task that reads it.
    BUPrefs::SaveULong(BCFString("CDialDataTimeOutSeconds"), 2);
    EXPECT_EQ(CDialData::GetDialData().GetSessionTimeout(), 120u);

    // 10 seconds are written as 0 minutes, which reads as the 10-second default
    // rather than as "no limit".
    CDialData::GetDialData().SetSessionTimeout(10);
    uint32_t minutes = 99;
    ASSERT_TRUE(BUPrefs::LoadULong(BCFString("CDialDataTimeOutSeconds"), minutes));
    EXPECT_EQ(minutes, 0u);
    EXPECT_EQ(Restart().GetSessionTimeout(), 10u);
}

TEST_F(DialDataPrefsTest, TheCaptureLimitIsOneTo2047Megabytes)
{
    // Values outside 1 to 2047 give the default of 256 and are not moved to the nearest limit. The
    // largest, 2047 << 20 = 2146435072 bytes, still fits a signed 32-bit integer; 2048 << 20 =
    // 2147483648 would not.
    const struct
    {
        int32_t stored;
        int64_t megabytes;
    } cases[] = {{1, 1}, {2047, 2047}, {0, 256}, {-1, 256}, {2048, 256}, {INT32_MAX, 256}};
    for (const auto& c : cases)
    {
        // The old task has to end first, so that GetDialData makes one that reads the new value.
        CDialData::StopDialData();
        BUPrefs::SaveLong(BCFString("CDialDataCaptureLimitMB"), c.stored);
        EXPECT_EQ(CDialData::GetDialData().GetCaptureLimit(), c.megabytes << 20) << c.stored;
    }
}

TEST_F(DialDataPrefsTest, ThePasswordNeverReachesThePreferencesFile)
{
    struct Case
    {
        const char* name;
        SecretStore* store;
    };
    MemorySecretStore memory;
    // The recording store comes last, so it is the one installed when the local memory store goes
    // out of scope and TearDown stops the task.
    for (const Case& c : {Case{"memory", &memory}, Case{"recording", &mSecrets}})
    {
        SCOPED_TRACE(c.name);
        SetSecretStore(c.store);
        CDialData& task = CDialData::GetDialData();
        CDialDataAccountRec account = task.GetAccount();
        account.accountPassword = BCFString("Zq9Password");
        task.SetAccount(account);
        const std::string text = PreferencesText();
        // Shows that the account did reach the file; an empty text would pass the searches below,
        // which expect to find nothing.
        EXPECT_NE(text.find("CDialDataAccountID"), std::string::npos);
        EXPECT_EQ(text.find("Zq9Password"), std::string::npos);
        EXPECT_EQ(text.find(BCFString("Zq9Password").Scramble().ToUTF8()), std::string::npos);
        EXPECT_EQ(text.find("AccountPW"), std::string::npos);
        EXPECT_EQ(c.store->Get(CDialData::GetPasswordKey())->ToUTF8(), "Zq9Password");
        CDialData::StopDialData();
    }
    // The single entry comes from the second pass, as the first wrote to the other store.
    EXPECT_EQ(mSecrets.calls, (std::vector<std::string>{"set CDialDataAccountPW"}));
}

TEST_F(DialDataPrefsTest, AScrambledLegacyPasswordMovesToTheStoreOnce)
{
    // The scrambled value sits in preferences under the same name the secret store uses as its
    // key, and has to be there before the first task is made.
    BUPrefs::SaveString(BCFString("CDialDataAccountPW"), BCFString("old pw").Scramble());
    ASSERT_TRUE(BUPrefs::Synchronize());

    EXPECT_EQ(CDialData::GetDialData().GetAccount().accountPassword.ToUTF8(), "old pw");
    EXPECT_EQ(mSecrets.Get(CDialData::GetPasswordKey())->ToUTF8(), "old pw");
    // The move also takes the key out of the file, not just its value.
    EXPECT_EQ(PreferencesText().find("AccountPW"), std::string::npos);

    CDialData& again = Restart();
    EXPECT_EQ(again.GetAccount().accountPassword.ToUTF8(), "old pw");
    // Still one entry: the second start found the password in the store and had nothing left to
    // move.
    EXPECT_EQ(mSecrets.calls, (std::vector<std::string>{"set CDialDataAccountPW"}));
}

} // namespace
} // namespace vexil::test

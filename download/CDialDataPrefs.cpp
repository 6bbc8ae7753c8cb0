// The download task's preferences: every key is "CDialData" + name. The account
// password lives in the secret store only; a scrambled one left in the preferences
// by an older version moves there once.

#include "download/CDialData.h"

#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BUPrefs.h"
#include "foundation/PrefValue.h"
#include "foundation/SecretStore.h"
#include "quotes/CDataFoldersRec.h"

namespace {

BCFString Key(const char* name)
{
    return CDialData::GetClassName() + BCFString(name);
}

// A time of day stored as hours and minutes after the start of 1904.
BDate TimeOfDay(int32_t hours, int32_t minutes)
{
    // 19:10 gives 19 * 3600 + 10 * 60 = 69,000 seconds.
    return BDate(uint32_t(hours * 3600 + minutes * 60));
}

std::filesystem::path PortfoliosFolder()
{
    return GetDataFolders().portfolios;
}

// Falls back to the built-in stock ticker when the dictionary or its ticker text is missing. A
// missing type alone does not cause that; the ticker is then made with type 0.
void LoadTicker(CTickerID& ticker)
{
    vexil::PrefRef value;
    if (BUPrefs::CopyValue(Key("IndividualTicker"), value) && value)
        if (const vexil::PrefValue* text = value->Find(BCFString("Ticker")); text && text->GetString())
        {
            int16_t secType = 0;
            if (const vexil::PrefValue* type = value->Find(BCFString("SecType")))
                (void)type->GetNumber(secType);
            ticker = MakeTickerIDFromText(*text->GetString(), secType);
            return;
        }
    ticker = MakeTickerIDFromText(BCFString("AAPL"), 1);
}

// Writes the same two entries that LoadTicker reads, so their names must change together.
void SaveTicker(const CTickerID& ticker)
{
    vexil::PrefValue dictionary;
    dictionary.Set(BCFString("Ticker"), vexil::PrefValue(ticker.GetTicker()));
    dictionary.Set(BCFString("SecType"), vexil::PrefValue(int32_t(ticker.GetSecType())));
    BUPrefs::SaveValue(Key("IndividualTicker"), dictionary);
}

void LoadStringOr(const char* name, BCFString& value, const char* fallback)
{
    // The fallback goes in first because the result of the load is ignored.
    value = BCFString(fallback);
    (void)BUPrefs::LoadString(Key(name), value);
}

} // namespace

// Rebuilds each record from its defaults before reading the stored keys, so a key that is absent
// does not keep a value from an earlier load. The same pattern, default first and then an
// unchecked load, runs through the whole method.
void CDialData::LoadPreferences()
{
    uint32_t startDate = 0;
    BDate defaultStart;
    defaultStart.SetDate(1999, 12, 31);
    mSettings = CDialDataSessionRec();
    mSettings.startDate = BUPrefs::LoadULong(Key("StartDate"), startDate) ? BDate(startDate) : defaultStart;
    mSettings.recollectCount = 2;
    (void)BUPrefs::LoadLong(Key("RecollectDates"), mSettings.recollectCount);
    mSettings.tickersCategory = vexil::kDialDataAllTickers;
    (void)BUPrefs::LoadShort(Key("TickersCategory"), mSettings.tickersCategory);
    // A portfolio that cannot be located leaves an empty reference, and the remaining preferences
    // still load.
    try
    {
        mSettings.portfolio.Adopt(BFingerprintedFileRef::LoadAndLocate(Key("PortfolioRef"), PortfoliosFolder()));
    }
    catch (...)
    {
        mSettings.portfolio.Adopt(nullptr);
    }
    LoadTicker(mSettings.ticker);

    mAccount = CDialDataAccountRec();
    LoadStringOr("AccountID", mAccount.accountID, "1234");
    vexil::SecretStore& secrets = vexil::GetSecretStore();
    BCFString legacy;
    // An old password in the preferences takes precedence over the secret store for this load.
    // Once its key is gone, later loads take the other branch.
    if (BUPrefs::LoadString(Key("AccountPW"), legacy))
    {
        // Moved once: the scrambled text leaves the preferences whatever the store says.
        mAccount.accountPassword = legacy.Unscramble();
        // An empty result is not stored, so it cannot replace a password the store already holds.
        if (mAccount.accountPassword.IsNotEmpty())
            (void)secrets.Set(GetPasswordKey(), mAccount.accountPassword);
        BUPrefs::SaveCFType(Key("AccountPW"), nullptr);
        (void)BUPrefs::Synchronize();
    }
    else if (std::optional<BCFString> password = secrets.Get(GetPasswordKey()))
    {
        mAccount.accountPassword = *password;
    }
    LoadStringOr("Domain", mAccount.domain, "quotes.dialdata.invalid");
    mAccount.endOfDayTime = TimeOfDay(16, 0);
    (void)BUPrefs::LoadDate(Key("AdvanceEndDateTimeOfDay"), mAccount.endOfDayTime);
    (void)BUPrefs::LoadBoolean(Key("DivideStockVolsBy100"), mAccount.divideStockVolumes);
    (void)BUPrefs::LoadBoolean(Key("AutoAdjustForMFDist"), mAccount.adjustForDistributions);

    // The constructor's values stand unless a key overrides one of them. None of the save methods
    // below writes the gateway keys, the port or the capture limit.
    mGateway = CDialDataGatewayRec();
    (void)BUPrefs::LoadString(Key("GatewayUser"), mGateway.userName);
    (void)BUPrefs::LoadString(Key("GatewayPassword"), mGateway.password);
    (void)BUPrefs::LoadString(Key("AccountLinePrefix"), mGateway.accountLinePrefix);
    (void)BUPrefs::LoadString(Key("AccountLineSuffix"), mGateway.accountLineSuffix);
    int32_t port = 0;
    // A port outside 1 to 65535 is ignored and the default of 23 stays.
    if (BUPrefs::LoadLong(Key("Port"), port) && port > 0 && port <= 65535)
        mGateway.port = port;

    // These times apply until a schedule is saved; each key that is present then replaces its own
    // default.
    mSchedules = CDialDataSchedulesRec();
    mSchedules.dailyTime = TimeOfDay(19, 10);
    mSchedules.intradayStart = TimeOfDay(8, 30);
    mSchedules.intradayEnd = TimeOfDay(15, 30);
    (void)BUPrefs::LoadBoolean(Key("SchedulesOn"), mSchedules.dailyOn);
    (void)BUPrefs::LoadDate(Key("SchedulesTime"), mSchedules.dailyTime);
    (void)BUPrefs::LoadBoolean(Key("IntradaySchedulesOn"), mSchedules.intradayOn);
    (void)BUPrefs::LoadDate(Key("IntradaySchedulesStartTime"), mSchedules.intradayStart);
    (void)BUPrefs::LoadDate(Key("IntradaySchedulesEndTime"), mSchedules.intradayEnd);
    (void)BUPrefs::LoadLong(Key("IntradaySchedulesPeriodFlag"), mSchedules.intradayPeriodCode);
    (void)BUPrefs::LoadULong(Key("SchedulesDays"), mSchedules.weekdayBits);
    (void)BUPrefs::LoadString(Key("SchedulesHolidayFile"), mSchedules.holidayList);

    int32_t captureMegabytes = 0;
    const bool captureSet = BUPrefs::LoadLong(Key("CaptureLimitMB"), captureMegabytes);
    // Megabytes become bytes by a shift of 20: 64 gives 67,108,864. A value that is absent or
    // outside 1 to 2047 gives 256 MB; 2047 is the last whole megabyte count below 2^31 bytes.
    mCaptureLimit.store(captureSet && captureMegabytes >= 1 && captureMegabytes <= 2047
                            ? int64_t(captureMegabytes) << 20
                            : int64_t(256) << 20);

    // Whole minutes; no minutes (absent or 0) is the 10-second default, never "no limit".
    uint32_t minutes = 0;
    // The key holds minutes despite its name: a stored 2 gives 120 seconds.
    mSessionTimeout = BUPrefs::LoadULong(Key("TimeOutSeconds"), minutes) && minutes > 0 ? minutes * 60 : 10;
}

// Saves what LoadPreferences reads back into the session settings. The end date is not among them,
// so a reload starts from the record's default.
void CDialData::SaveSettingsPrefs()
{
    BUPrefs::SaveULong(Key("StartDate"), mSettings.startDate.GetSeconds());
    BUPrefs::SaveLong(Key("RecollectDates"), mSettings.recollectCount);
    BUPrefs::SaveShort(Key("TickersCategory"), mSettings.tickersCategory);
    if (mSettings.portfolio.Get())
        BFingerprintedFileRef::ConvertFlattenedToPrefs(mSettings.portfolio.Get(), Key("PortfolioRef"),
                                                       PortfoliosFolder());
    else
    {
        // A cleared reference writes no alias, so the old one must go by itself.
        BFingerprintedFileRef().SaveToPrefs(Key("PortfolioRef"));
        // The alias sits under its own key, derived from the reference's key; left behind, it
        // would outlive the cleared reference.
        BUPrefs::SaveCFType(Key("PortfolioRefFingerprintedRefAlias"), nullptr);
    }
    SaveTicker(mSettings.ticker);
    (void)BUPrefs::Synchronize();
}

// Writes the account, with the password going to the secret store alone. An emptied password is
// removed from the store, not saved as an empty text.
void CDialData::SaveAccountPrefs()
{
    BUPrefs::SaveString(Key("AccountID"), mAccount.accountID);
    vexil::SecretStore& secrets = vexil::GetSecretStore();
    if (mAccount.accountPassword.IsNotEmpty())
        (void)secrets.Set(GetPasswordKey(), mAccount.accountPassword);
    else
        secrets.Forget(GetPasswordKey());
    // Cleared on every save, since a leftover text here would win over the store's password at the
    // next load.
    BUPrefs::SaveCFType(Key("AccountPW"), nullptr);
    BUPrefs::SaveString(Key("Domain"), mAccount.domain);
    BUPrefs::SaveDate(Key("AdvanceEndDateTimeOfDay"), mAccount.endOfDayTime);
    BUPrefs::SaveBoolean(Key("DivideStockVolsBy100"), mAccount.divideStockVolumes);
    BUPrefs::SaveBoolean(Key("AutoAdjustForMFDist"), mAccount.adjustForDistributions);
    // Whole minutes only: 120 seconds are saved as 2, and 90 as 1, which loads as 60. The
    // 10-second default is saved as 0, which LoadPreferences turns back into 10.
    BUPrefs::SaveULong(Key("TimeOutSeconds"), mSessionTimeout / 60);
    (void)BUPrefs::Synchronize();
}

// The keys must match those in LoadPreferences; a key renamed on one side only would bring back
// that schedule default at the next load.
void CDialData::SaveSchedulesPrefs()
{
    BUPrefs::SaveBoolean(Key("SchedulesOn"), mSchedules.dailyOn);
    BUPrefs::SaveDate(Key("SchedulesTime"), mSchedules.dailyTime);
    BUPrefs::SaveBoolean(Key("IntradaySchedulesOn"), mSchedules.intradayOn);
    BUPrefs::SaveDate(Key("IntradaySchedulesStartTime"), mSchedules.intradayStart);
    BUPrefs::SaveDate(Key("IntradaySchedulesEndTime"), mSchedules.intradayEnd);
    BUPrefs::SaveLong(Key("IntradaySchedulesPeriodFlag"), mSchedules.intradayPeriodCode);
    BUPrefs::SaveULong(Key("SchedulesDays"), mSchedules.weekdayBits);
    BUPrefs::SaveString(Key("SchedulesHolidayFile"), mSchedules.holidayList);
    (void)BUPrefs::Synchronize();
}

/*
 * Moves the DQ settings between the preferences, a caller's record and one shared copy held by the
 * process context. Reading fills the record key by key with fallbacks and writing stores it under
 * the same keys; neither touches the shared copy, which callers replace and fetch as a whole under
 * its mutex. Portfolios are kept as file references resolved against the portfolios folder, and
 * the default paths are derived from the root of the data folders.
 */
#include "download/CDQAdminSettingsRec.h"

#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BUPrefs.h"
#include "foundation/ProcessContext.h"
#include "quotes/CDataFoldersRec.h"

#include <mutex>
#include <string>

namespace {

// Keeps the record and its mutex in one object per process context. Hold the mutex whenever
// settings is read or assigned: the record has strings and handles, so copying it is not a single
// step.
struct DQProcessSettingsSlot
{
    std::mutex lock;
    CDQAdminSettingsRec settings;
};

DQProcessSettingsSlot& SettingsSlot()
{
    return vexil::ProcessContext::Current().Get<DQProcessSettingsSlot>();
}

BCFString PathText(const std::filesystem::path& path)
{
    return BCFString::FromUTF8(path.string());
}

std::filesystem::path DQProcessFolder()
{
    return GetDataFolders().root / "DQ Process";
}

void LoadFlag(const char* key, bool& field, bool fallback)
{
    // Relies on the load reporting false for an absent key; the fallback then overwrites whatever
    // the field held before, so a reused record does not keep a stale flag.
    if (!BUPrefs::LoadBoolean(BCFString(key), field))
        field = fallback;
}

void LoadNumber(const char* key, int32_t& field, int32_t fallback)
{
    if (!BUPrefs::LoadLong(BCFString(key), field))
        field = fallback;
}

// The default comes as a function pointer, so the path is built just when the key gives no value.
void LoadPath(const char* key, BCFString& field, BCFString (*fallback)())
{
    if (!BUPrefs::LoadString(BCFString(key), field))
        field = fallback();
}

void LoadPortfolio(const char* key, StHandleHolder& alias)
{
    // The holder takes over the located handle, or null when the file is not found, so an alias
    // from an earlier read does not linger.
    alias.Adopt(BFingerprintedFileRef::LoadAndLocate(BCFString(key), GetDataFolders().portfolios));
}

void SavePortfolio(const char* key, const StHandleHolder& alias)
{
    BFingerprintedFileRef reference;
    if (alias.Get() != nullptr)
        (void)reference.SetFromAliasHandle(alias.Get(), GetDataFolders().portfolios);
    // Saved for a null alias too: the empty reference replaces the one stored earlier, which would
    // otherwise bring the old portfolio back on the next read.
    reference.SaveToPrefs(BCFString(key));
}

} // namespace

void ReadDQProcessSettings(CDQAdminSettingsRec& settings)
{
    LoadFlag("DQAdminMakePorts", settings.makePortfolios, true);
    LoadFlag("DQAdminDeleteDates", settings.deleteIFDDates, true);
    LoadFlag("DQAdminDoDDSession", settings.doDialDataSession, true);
    LoadFlag("DQAdminMakeDQFile", settings.makeDQFile, true);
    LoadFlag("DQAdminExtraDates", settings.extraDates, false);
    LoadFlag("DQAdminRunScript", settings.runScript, true);
    LoadNumber("DQAdminStartDateFlag", settings.startDateFlag, 1);
    LoadNumber("DQAdminAuditThreshold", settings.auditThreshold, 65);
    // Loaded into a local first, so a failed load cannot disturb the list the caller already had.
    BCFString holidays;
    if (BUPrefs::LoadString(BCFString("DQAdminHolidays"), holidays))
        settings.holidayList = holidays;
    LoadPath("DQAdminSourcePath", settings.sourcePath, &GetDefaultDQSourcePath);
    LoadPath("DQAdminOutputPath", settings.outputPath, &GetDefaultDQOutputPath);
    LoadPath("DQAdminScriptPath", settings.scriptPath, &GetDefaultDQScriptPath);
    LoadPortfolio("DQAdminALLPortfolio", settings.allPortfolio);
    LoadPortfolio("DQAdminIFPortfolio", settings.ifPortfolio);
}

void WriteDQProcessSettings(const CDQAdminSettingsRec& settings)
{
    // The key spellings must match those in ReadDQProcessSettings; a mismatch would raise no
    // error, and the next read would quietly fall back to the default.
    BUPrefs::SaveBoolean(BCFString("DQAdminMakePorts"), settings.makePortfolios);
    BUPrefs::SaveBoolean(BCFString("DQAdminDeleteDates"), settings.deleteIFDDates);
    BUPrefs::SaveBoolean(BCFString("DQAdminDoDDSession"), settings.doDialDataSession);
    BUPrefs::SaveBoolean(BCFString("DQAdminMakeDQFile"), settings.makeDQFile);
    BUPrefs::SaveBoolean(BCFString("DQAdminExtraDates"), settings.extraDates);
    BUPrefs::SaveBoolean(BCFString("DQAdminRunScript"), settings.runScript);
    BUPrefs::SaveLong(BCFString("DQAdminStartDateFlag"), settings.startDateFlag);
    BUPrefs::SaveLong(BCFString("DQAdminAuditThreshold"), settings.auditThreshold);
    BUPrefs::SaveString(BCFString("DQAdminHolidays"), settings.holidayList);
    BUPrefs::SaveString(BCFString("DQAdminSourcePath"), settings.sourcePath);
    BUPrefs::SaveString(BCFString("DQAdminOutputPath"), settings.outputPath);
    BUPrefs::SaveString(BCFString("DQAdminScriptPath"), settings.scriptPath);
    SavePortfolio("DQAdminALLPortfolio", settings.allPortfolio);
    SavePortfolio("DQAdminIFPortfolio", settings.ifPortfolio);
}

BCFString GetDefaultDQSourcePath()
{
    return PathText(DQProcessFolder() / "Vendor Files" / "DQ");
}

BCFString GetDefaultDQOutputPath()
{
    return PathText(DQProcessFolder() / "DQ files sent");
}

BCFString GetDefaultDQScriptPath()
{
    return PathText(DQProcessFolder() / "DQ Email Script");
}

std::filesystem::path DQChildPath(const BCFString& folder, const BCFString& name)
{
    std::string leaf = name.ToUTF8();
    // Replacing the slash keeps the name a single path component: "DQ 3/14" in "/Out" gives
    // "/Out/DQ 3:14". It also matters for a leading slash, since joining an absolute path would
    // discard the folder altogether.
    for (char& c : leaf)
        if (c == '/')
            c = ':';
    return std::filesystem::path(folder.ToUTF8()) / leaf;
}

CDQAdminSettingsRec GetDQProcessSettings()
{
    DQProcessSettingsSlot& slot = SettingsSlot();
    std::lock_guard lock(slot.lock);
    // The returned copy is complete before the guard releases the mutex, so a concurrent set
    // cannot leave it half old and half new.
    return slot.settings;
}

void SetDQProcessSettings(const CDQAdminSettingsRec& settings)
{
    DQProcessSettingsSlot& slot = SettingsSlot();
    std::lock_guard lock(slot.lock);
    // Replaces the whole record, so a caller that wants to change one field must start from
    // GetDQProcessSettings.
    slot.settings = settings;
}

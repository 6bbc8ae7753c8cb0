/*
 * Moves the old holidays, symbol mappings, quote files, import formats and preferences into the
 * current databases. Holidays, formats and preferences are once-per-run steps that find their own
 * file, catch their own exceptions and count the outcome on the task; mappings and quote files are
 * handed over one at a time and run inside UpgradeOneFile. ClassicPreferences serves both the
 * format and the preferences step, reading words and texts at fixed offsets. Quote files go
 * through the database writer, one command and one awaited reply at a time.
 */
#include "upgrade/UpgradeDatabaseSteps.h"

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/MPDuration.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/HQDQDocument.h"
#include "upgrade/CUpgradeThread.h"
#include "upgrade/ClassicFolders.h"
#include "upgrade/FBClassicListFiles.h"
#include "upgrade/FBClassicQuoteFile.h"

#include <algorithm>
#include <string>

namespace fs = std::filesystem;

namespace {

// Offsets of the old preferences file.
constexpr int32_t kNewSymbolsOffset = 0x0702;
constexpr int32_t kErrorsOffset = 0x0704;
constexpr int32_t kExistingDatesOffset = 0x0706;
constexpr int32_t kFilterWeekendsOffset = 0x070A;
constexpr int32_t kFilterHolidaysOffset = 0x070C;
constexpr int32_t kFormatCountOffset = 0x0C6A;
constexpr int32_t kFirstFormatOffset = 0x0E7E;
// Distance from one format to the next; format 2, counted from 0, starts at 0x0E7E + 260 = 0x0F82.
constexpr int32_t kFormatSize = 130;
// The part of a format that is read: name at 0, mapping name at 32, volume word at 48, delimiter
// at 50 and column codes from 52. The rest of the 130 bytes may be absent after the last format.
constexpr int32_t kFormatUsedSize = 76;
constexpr int32_t kVolumeFieldOffset = 0x410E;
constexpr int32_t kIntlDateOffset = 0x5E62;
constexpr int32_t kDecimalCommaOffset = 0x5E64;
constexpr int32_t kNumberStyleOffset = 0x5E66;
constexpr int32_t kCurrencyAfterOffset = 0x5E68;
constexpr int32_t kCurrencySymbolOffset = 0x5E6A;

bool Excluded(const CUpgradeRequestRec& request, uint32_t bit)
{
    return (request.excludedCategories & bit) != 0;
}

// The common start of the once-per-run steps. A cancel is looked for once the step
// finds its file (BeginUpgradeFile): a step with no file has nothing a cancel could
// leave undone, and a cancel seen there would report a run partial whose every file
// was upgraded.
void BeginOncePerRunStep(CUpgradeThread& task, uint32_t bit)
{
    // The category's bit doubles as its stage number.
    task.SetStage(int32_t(bit));
    task.SetStatusText(BCFString(""));
}

BCFString Pascal(const uint8_t* field, size_t max)
{
    return vexil::ClassicPascalText(field, max);
}

void ReadNamed(const fs::path& file, const std::function<void(BStream&)>& read)
{
    vexil::ReadClassicFile(file, read);
}

// Loads the whole file into memory, so later reads can go to any offset and be checked against the
// real length.
vexil::ClassicPreferences ReadClassicPreferences(const fs::path& file)
{
    std::vector<uint8_t> bytes;
    ReadNamed(file, [&](BStream& s) {
        bytes.resize(size_t(s.GetLength()));
        s.ReadBytes(bytes.data(), s.GetLength());
    });
    return vexil::ClassicPreferences(std::move(bytes));
}

// Blocks without a time limit until the writer answers, then turns a failure into an exception.
// Call it exactly once after each command posted with the reply queue: a skipped wait would leave
// a reply that the next wait takes for its own.
void WaitForWriter(CUpgradeThread& task)
{
    QuotesDBReplyRec reply;
    BException::ThrowIfOSErr(CQuotesDBProcessor::WaitForReply(task.GetReplyQueue(), reply, vexil::kDurationForever));
    if (reply.errorCode == 0)
        return;
    // A reply may carry only an error code; the exception is then built from that code, so the
    // caller never receives one with code 0.
    if (reply.exception.GetCode() == 0)
        throw BException(reply.errorCode);
    throw reply.exception;
}

bool IsSignalException(const BException& e)
{
    return e.GetCode() == vexil::kUpgradeCancelSignal || e.GetCode() == vexil::kUpgradeQuitSignal;
}

// How the once-per-run steps count a failure: the skip code as skipped; a file
// that was found but could not be used as an error with its message; a missing
// file (found false) silently, unless missingIsError.
void RecordStepError(CUpgradeThread& task, const BException& e, bool found, bool missingIsError)
{
    // Cancel and quit must end the run, not be counted. This is called from inside a catch
    // handler, so the exception leaves the step: the catch (...) beside that handler does not
    // catch what the handler throws.
    if (IsSignalException(e))
        throw e;
    if (e.GetCode() == vexil::kUpgradeTargetExists)
        task.CountSkipped();
    else if (found || missingIsError)
    {
        int32_t ignored = 0;
        task.RecordUpgradeError(e, ignored);
    }
}

} // namespace

namespace vexil {

int16_t ConvertClassicNumberFormat(int16_t commaFlag, int16_t style)
{
    // Style 3 matters only without the comma flag: flag 1 with style 3 gives 2, flag 0 with style
    // 3 gives 4.
    if (commaFlag != 0)
        return style == 2 ? 3 : 2;
    return style == 3 ? 4 : 0;
}

void GetClassicNumberMarkers(int16_t format, char& decimal, char& thousands)
{
    switch (format) {
    case 3: decimal = ','; thousands = ' '; break;
    case 2: decimal = ','; thousands = '.'; break;
    case 4: decimal = '.'; thousands = '\''; break;
    // Takes code 0 and every code without a case of its own.
    default: decimal = '.'; thousands = ','; break;
    }
}

int16_t ConvertClassicColumnCode(int16_t oldCode)
{
    switch (oldCode) {
    case 3: return kUTIFieldTicker;
    case 4: return kUTIFieldName;
    case 5: return kUTIFieldType;
    case 8: return kUTIFieldDate;
    case 9: return kUTIFieldOpen;
    case 10: return kUTIFieldHigh;
    case 11: return kUTIFieldLow;
    case 12: return kUTIFieldClose;
    case 13: return kUTIFieldVolume;
    case 14: return kUTIFieldOpenInterest;
    // Codes in the gaps, such as 6 and 7, end here too, so the column is kept in place but its
    // content is ignored.
    default: return kUTIFieldIgnore;
    }
}

void ClassicPreferences::Need(int32_t offset, int32_t length) const
{
    // The sum is formed in 64 bits so that a large offset cannot wrap past the check. In a
    // 100-byte file, offset 98 with length 2 passes and offset 99 with length 2 throws.
    if (offset < 0 || length < 0 || int64_t(offset) + length > int64_t(mBytes.size()))
        BException::Throw(kFileDamaged);
}

int16_t ClassicPreferences::Short(int32_t offset) const
{
    Need(offset, 2);
    // Stored high byte first: 01 2C gives 300, and FF FF gives -1.
    return int16_t((mBytes[size_t(offset)] << 8) | mBytes[size_t(offset) + 1]);
}

std::string ClassicPreferences::Text(int32_t offset, int32_t maxLength) const
{
    Need(offset, 1);
    // The length byte is cut to maxLength before the second check, so only the characters actually
    // returned must lie within the file. A length byte of 40 with a maximum of 31 gives 31
    // characters.
    const int32_t length = std::min<int32_t>(mBytes[size_t(offset)], maxLength);
    Need(offset + 1, length);
    return std::string(reinterpret_cast<const char*>(mBytes.data()) + offset + 1, size_t(length));
}

int32_t ClassicPreferences::GetFormatCount() const
{
    const int32_t count = std::max<int16_t>(Short(kFormatCountOffset), 0);
    // Checks the whole table in advance, counting only the used part of the last format: 3 formats
    // need 2 * 130 + 76 = 336 bytes from the first one. A count too large for the file throws
    // here.
    if (count > 0)
        Need(kFirstFormatOffset, kFormatSize * (count - 1) + kFormatUsedSize);
    return count;
}

CUTISettingsRec ClassicPreferences::ConvertFormat(int32_t index, std::string& name) const
{
    // index counts from 0 and must be below GetFormatCount(); only the file length is checked
    // here, not the count.
    const int32_t base = kFirstFormatOffset + kFormatSize * index;
    Need(base, kFormatUsedSize);
    name = Text(base, 31);
    CUTISettingsRec s;
    s.autoDetect = false;
    // Old delimiter codes count from 1; 0 becomes -1, which reads as tab.
    s.delimiter = int16_t(std::min(Short(base + 50) - 1, 2));
    for (int32_t column = 0; column < kUTIColumnCount; ++column)
        s.fields[size_t(column)] = ConvertClassicColumnCode(Short(base + 52 + 2 * column));
    // This and the other settings read at fixed offsets belong to the whole preferences file, not
    // to one format, so every converted format receives the same values.
    s.errorAction = Short(kErrorsOffset) == 2 ? 1 : 0;
    const int16_t newSymbols = Short(kNewSymbolsOffset);
    // Only 2 and 3 carry over; any other stored value becomes 0.
    s.newSymbolAction = newSymbols == 3 ? 3 : newSymbols == 2 ? 2 : 0;
    s.existingDateAction = Short(kExistingDatesOffset) == 1 ? 1 : 0;
    s.replaceSecurityNames = false;
    s.skipSpecificLines = false;
    s.filterWeekends = Short(kFilterWeekendsOffset) != 0;
    s.filterHolidays = Short(kFilterHolidaysOffset) != 0;
    if (s.filterHolidays)
        s.holidayFileName = BCFString(kClassicHolidaysName);
    // A stored 2 or 3 is used unchanged as the operation code in slot 4, with an amount of 100.
    // Other values leave the adjustments untouched.
    const int16_t volume = Short(base + 48);
    if (volume == 2 || volume == 3)
    {
        s.adjustFields = true;
        s.adjustments.operations[4] = volume;
        s.adjustments.amounts[4] = BPrice::FromDouble(100);
    }
    // An empty name means the format used no mapping file, and ticker mapping is then left as the
    // new settings have it.
    const std::string mapping = Text(base + 32, 15);
    if (!mapping.empty())
    {
        s.mapTickers = true;
        s.mappingFileName = BCFString::FromMacRoman(mapping);
    }
    s.dateFormat = Short(kIntlDateOffset) != 0 ? 1 : 0;
    s.numberFormat = ConvertClassicNumberFormat(Short(kDecimalCommaOffset), Short(kNumberStyleOffset));
    return s;
}

} // namespace vexil

void UpgradeHolidays(CUpgradeThread& task, const CUpgradeRequestRec& request)
{
    if (Excluded(request, vexil::kUpgradeHolidays))
        return;
    BeginOncePerRunStep(task, vexil::kUpgradeHolidays);
    bool found = false;
    try
    {
        const fs::path file = vexil::FindClassicPrefsFile(request.classicApplication, vexil::kClassicHolidaysFile);
        // Set only after the lookup has returned. An exception from the lookup itself therefore
        // counts as a missing file and passes silently, while later ones are recorded as errors.
        found = true;
        task.BeginUpgradeFile(file);
        FB::HolidaysFile old;
        ReadNamed(file, [&](BStream& s) { old.StreamIn(s); });
        // Leaves before the database is touched and without counting the file as upgraded, skipped
        // or failed.
        if (old.holidays.empty())
            return;
        CHolidaysDB& db = CHolidaysDB::GetHolidaysDB();
        const BCFString name(vexil::kClassicHolidaysName);
        // Thrown to reach the handler below, where RecordStepError counts this code as skipped
        // rather than as an error.
        if (db.HasHolidayFile(name) && request.overwrite == 0)
            BException::Throw(vexil::kUpgradeTargetExists);
        CHolidaysDBRec calendar;
        calendar.name = BCFStringMut(name);
        // The calendar entry goes in first because the holidays are then added under its name.
        db.AddHolidayFile(calendar, true, nullptr, nullptr);
        BVector<CHoliday> holidays;
        for (const FB::holidayRec& h : old.holidays)
            holidays.items.emplace_back(BDate(h.date), Pascal(h.name.data(), 33));
        db.AddHolidays(name, holidays, true, nullptr);
        task.CountUpgraded();
    }
    catch (const BException& e)
    {
        RecordStepError(task, e, found, false);
    }
    catch (...)
    {
        // Exceptions of other types carry no BException to record, so they are only counted.
        task.CountError();
    }
}

int32_t UpgradeSymbolMappingFile(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        const BCFString name = vexil::ClassicNameFromPath(file);
        std::vector<FB::mapEntry> entries;
        ReadNamed(file, [&](BStream& s) { ReadClassicMappings(entries, s); });
        // Returns before the database is opened, so an empty old file neither creates a table nor
        // replaces one of the same name.
        if (entries.empty())
            return false;
        CTickerMappingDB& db = CTickerMappingDB::GetTickerMappingDB();
        if (db.HasMappingFile(name) && task.GetRequest().overwrite == 0)
            BException::Throw(vexil::kUpgradeTargetExists);
        CTickerMappingDBRec table;
        table.name = BCFStringMut(name);
        db.AddMappingFile(table, true, nullptr, nullptr);
        BVector<CTickerMappingRec> mappings;
        for (const FB::mapEntry& entry : entries)
        {
            // Types outside 1..7 are stored as 0: 7 stays 7, while 9 and -1 become 0. The mapping
            // itself is kept.
            const int16_t secType = entry.secType >= 1 && entry.secType <= 7 ? entry.secType : 0;
            mappings.items.emplace_back(Pascal(entry.source.data(), 11), Pascal(entry.ticker.data(), 11), secType);
        }
        db.AddMappings(name, mappings, true, nullptr);
        return true;
    });
}

int32_t UpgradeQuoteFile(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        // The old file is read whole before the current one is touched, so a
        // damaged old file leaves the current quote file as it was.
        FB::QuoteFile old;
        ReadNamed(file, [&](BStream& s) { old.StreamIn(s); });
        CQFileRec spec;
        // The six field names are passed on only for security type 7; for other types they hold
        // nothing meaningful.
        ConvertHQDQFileRecToQFileRec(old.header, spec, old.header.secType == 7 ? &old.fieldNames : nullptr);
        BMPQueue* replies = task.GetReplyQueue();
        // Only overwrite 1 removes the existing quote file first. Otherwise the create command is
        // posted directly, and an error in the writer's reply is thrown by WaitForWriter.
        if (task.GetRequest().overwrite == 1 && CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(spec.ticker))
        {
            // Each command is followed by its wait, so the delete has been answered before the
            // create is posted, and the create before the merge. A failed step throws and the
            // later ones are not posted.
            CQuotesDBProcessor::DeleteQuoteFile(spec.ticker, replies);
            WaitForWriter(task);
        }
        CQuotesDBProcessor::CreateQuoteFile(spec, replies);
        WaitForWriter(task);
        // A file without daily lines still gets its quote file and its note, but the body returns
        // false for it.
        const bool withLines = old.lines.GetCount() > 0;
        if (withLines)
        {
            CQuotesDBProcessor::MergeQuoteLines(spec.ticker, old.lines.GetLines(), replies, 0);
            WaitForWriter(task);
        }
        // Stored last, once the writer has accepted the quote file and lines, so a failure there
        // leaves no note from this file. Without a notes database the note is passed over.
        if (old.note.IsNotEmpty() && task.GetNotesDB() != nullptr)
            task.GetNotesDB()->SetNotes(spec.ticker, old.note, false, false);
        return withLines;
    });
}

void UpgradeTextImportFormats(CUpgradeThread& task, const CUpgradeRequestRec& request)
{
    if (Excluded(request, vexil::kUpgradeTextImportFormats))
        return;
    BeginOncePerRunStep(task, vexil::kUpgradeTextImportFormats);
    bool found = false;
    try
    {
        const fs::path file = vexil::FindClassicPrefsFile(request.classicApplication, vexil::kClassicPreferencesFile);
        found = true;
        task.BeginUpgradeFile(file);
        const vexil::ClassicPreferences prefs = ReadClassicPreferences(file);
        // Every format is converted before any is stored, so a short file stores none.
        std::vector<std::pair<BCFString, CUTISettingsRec>> formats;
        // The count is read once, and reading it already checks the table's extent. The stored
        // name gets the fixed prefix, which sets converted formats apart from those made in the
        // current program.
        for (int32_t i = 0, n = prefs.GetFormatCount(); i < n; ++i)
        {
            std::string name;
            CUTISettingsRec settings = prefs.ConvertFormat(i, name);
            formats.emplace_back(BCFString(vexil::kClassicFormatPrefix) + BCFString::FromMacRoman(name), settings);
        }
        CUTISpecsDB& db = CUTISpecsDB::GetDB();
        for (const auto& [name, settings] : formats)
        {
            // Handled per format instead of by exception, so one existing name does not stop the
            // rest: of 3 formats with 1 already present and overwrite 0, 1 is counted as skipped
            // and 2 as upgraded.
            if (db.ItemExists(name) && request.overwrite == 0)
            {
                task.CountSkipped();
                continue;
            }
            CUTISpecsDBRec entry;
            entry.name = BCFStringMut(name);
            entry.settings = settings;
            db.AddSettings(entry, true);
            task.CountUpgraded();
        }
    }
    catch (const BException& e)
    {
        RecordStepError(task, e, found, false);
    }
    catch (...)
    {
        task.CountError();
    }
}

void UpgradePreferences(CUpgradeThread& task, const CUpgradeRequestRec& request)
{
    if (Excluded(request, vexil::kUpgradePreferences))
        return;
    BeginOncePerRunStep(task, vexil::kUpgradePreferences);
    try
    {
        const fs::path file = vexil::FindClassicPrefsFile(request.classicApplication, vexil::kClassicPreferencesFile);
        task.BeginUpgradeFile(file);
        char was = 0;
        // Skips only if the key could be loaded, holds a nonzero value and overwrite is 0. The old
        // file has been found by then, but its contents are not read.
        if (BUPrefs::LoadChar(BCFString(vexil::kWasUpgradedKey), was) && was != 0 && request.overwrite == 0)
            BException::Throw(vexil::kUpgradeTargetExists);
        const vexil::ClassicPreferences prefs = ReadClassicPreferences(file);
        // Nothing is written to the preferences here: the values are collected and handed to the
        // task in one piece. A file too short for one of the fields throws first, so no partial
        // set is handed over.
        vexil::UpgradePreferenceChanges changes;
        changes.internationalDateOrder = prefs.Short(kIntlDateOffset) != 0;
        vexil::GetClassicNumberMarkers(
            vexil::ConvertClassicNumberFormat(prefs.Short(kDecimalCommaOffset), prefs.Short(kNumberStyleOffset)),
            changes.decimalMarker, changes.thousandsMarker);
        // The stored word is nonzero when the symbol follows the amount, so the sense is reversed:
        // 0 gives a prefixed symbol.
        changes.currencyPrefixed = prefs.Short(kCurrencyAfterOffset) == 0;
        changes.currencySymbol = prefs.Text(kCurrencySymbolOffset, 5);
        changes.divideStockVolumes = prefs.Short(kVolumeFieldOffset) == 0;
        task.SetPreferenceChanges(changes);
        task.CountUpgraded();
    }
    catch (const BException& e)
    {
        // Both flags are true, so a missing preferences file is recorded as an error here, whereas
        // UpgradeTextImportFormats passes over the same missing file silently.
        RecordStepError(task, e, true, true);
    }
    catch (...)
    {
        task.CountError();
    }
}

#pragma once
// The steps that bring the old database-level data into the current databases:
// holidays, symbol mappings, quote files with notes, the text import formats and
// the display and download preferences of the old preferences file.

#include "textimport/CUTISettingsRec.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class CUpgradeThread;
struct CUpgradeRequestRec;

namespace vexil {

// Fixed names the steps write.
inline constexpr const char* kClassicHolidaysName = "(Classic) Vexil Holidays";
inline constexpr const char* kClassicFormatPrefix = "(Classic) ";
inline constexpr const char* kWasUpgradedKey = "WasUpgradedFromClassic";
// The old files the once-per-run steps read.
inline constexpr const char* kClassicHolidaysFile = "Vexil™ Holidays";
inline constexpr const char* kClassicPreferencesFile = "Vexil™ Preferences";

// The number format code of the text import from the old decimal-comma flag and
// number style: comma 3 with style 2, else 2; full stop 4 with style 3, else 0.
int16_t ConvertClassicNumberFormat(int16_t commaFlag, int16_t style);
// The decimal and thousands markers of a number format code (0, 2, 3 or 4).
void GetClassicNumberMarkers(int16_t format, char& decimal, char& thousands);
// The current field code of an old column code; IGNORE for unknown codes.
int16_t ConvertClassicColumnCode(int16_t oldCode);

// The old preferences file, every read checked against its length: a field past
// the end throws kFileDamaged.
class ClassicPreferences
{
public:
    explicit ClassicPreferences(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    int16_t Short(int32_t offset) const;
    // Up to maxLength characters of the length-prefixed text at offset, as stored.
    std::string Text(int32_t offset, int32_t maxLength) const;
    // The number of old text import formats (0 when none or negative).
    int32_t GetFormatCount() const;
    // Old format i converted; its name goes to name.
    CUTISettingsRec ConvertFormat(int32_t index, std::string& name) const;

private:
    void Need(int32_t offset, int32_t length) const;
    std::vector<uint8_t> mBytes;
};

} // namespace vexil

// Once-per-run steps (task side); each does nothing when its bit is excluded.
void UpgradeHolidays(CUpgradeThread& task, const CUpgradeRequestRec& request);
void UpgradeTextImportFormats(CUpgradeThread& task, const CUpgradeRequestRec& request);
void UpgradePreferences(CUpgradeThread& task, const CUpgradeRequestRec& request);
// Category callbacks, one old file each: 0 to go on, 9294 / 9295 to stop.
int32_t UpgradeSymbolMappingFile(const std::filesystem::path& file, CUpgradeThread& task);
int32_t UpgradeQuoteFile(const std::filesystem::path& file, CUpgradeThread& task);

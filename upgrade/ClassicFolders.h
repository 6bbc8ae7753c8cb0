#pragma once
// The older product's data tree: every folder is derived again from the chosen
// old application file (or from its "Vexil™ Data" folder itself), nothing is
// created, and the old files are recognised by their first bytes, since the old
// type codes do not exist on this platform.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

class BStream;
class CTickerID;

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace vexil {

// The old four-character file types ('vXL' and the kind letter).
inline constexpr OSType kClassicQuoteFileType = FourCharCode("vXLq");
inline constexpr OSType kClassicChartType = FourCharCode("vXLc");
inline constexpr OSType kClassicSuiteType = FourCharCode("vXLs");
inline constexpr OSType kClassicPortfolioType = FourCharCode("vXLt");
inline constexpr OSType kClassicHolidaysType = FourCharCode("vXLd");
inline constexpr OSType kClassicMappingType = FourCharCode("vXLm");
inline constexpr OSType kClassicCustomIndicatorType = FourCharCode("vXLg");
inline constexpr OSType kClassicScanType = FourCharCode("vXLe");
inline constexpr OSType kClassicTradingSystemType = FourCharCode("vXLz");
inline constexpr OSType kClassicPrefsType = FourCharCode("vXLp");

// A folder argument that is not a folder, and a wrong kind letter in an old file.
inline constexpr int32_t kClassicWrongKind = 98763;

// The deepest folder level the walks of the old tree enter.
inline constexpr int32_t kClassicWalkDepth = 99;

// The old type of a file: the four bytes 1..4 when its first five bytes are
// 4, 'v', 'X', 'L' and a letter; else 0. Symbolic links and "._" files give 0.
// Reads 8 bytes at most; never throws.
OSType ClassicFileType(const std::filesystem::path& file);
// A symbol-mapping file has no common start: a regular file (no link, no "._"
// name) whose size is 2 + 38 x its leading big-endian int16 count.
bool IsClassicMappingFile(const std::filesystem::path& file);
// Whether a file is of the old type (the mapping type by its size rule).
bool IsClassicFileOfType(const std::filesystem::path& file, OSType type);

// Files of the old type in the tree, depth-limited, links never followed.
int32_t CountClassicFiles(const std::filesystem::path& folder, OSType type);
// Calls proc for each file of the old type in name order until one answers
// non-zero and returns that value; 0 when all were visited; -9999 when folder is
// not a folder.
int32_t ForEachClassicFile(const std::filesystem::path& folder, OSType type,
                           const std::function<int32_t(const std::filesystem::path&)>& proc);

// The named subfolder of parent, where a "™" in the name is tried as UTF-8 and
// then as the 8-bit byte 0xAA the old product wrote. Throws BException -120 when
// neither is a folder (a symbolic link is not one).
std::filesystem::path FindClassicSubfolder(const std::filesystem::path& parent, const char* utf8Name);

// The folders of the old tree, each derived from the old application file (or the
// "Vexil™ Data" folder given itself). Each throws the lookup's BException.
std::filesystem::path GetClassicDataFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicQuoteFilesFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicSavedChartsFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicPortfoliosFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicPrefsFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicCustomIndicatorsFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicTradingSystemsFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicDatabaseScansFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicTemplatesFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicSymbolMappingsFolder(const std::filesystem::path& application);
std::filesystem::path GetClassicViewsFolder(const std::filesystem::path& application);

// The named file of the old preferences folder ("Vexil™ Holidays", "Vexil™
// Preferences"), with the same two spellings; throws -43 when missing.
std::filesystem::path FindClassicPrefsFile(const std::filesystem::path& application, const char* utf8Name);

// The name of an old file or folder as text: UTF-8 when it is that, else the old
// product's 8-bit text.
BCFString ClassicNameFromPath(const std::filesystem::path& path);

// The whole of an old file, links refused; throws the file system's BException.
std::vector<uint8_t> ReadClassicFileBytes(const std::filesystem::path& file);
// The same into bytes, whose storage is reused.
void ReadClassicFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& bytes);
// Reads the whole old file and hands it to read as a stream; a read or parse
// failure is thrown again naming the file.
void ReadClassicFile(const std::filesystem::path& file, const std::function<void(BStream&)>& read);
// A length-prefixed old text field (at most max characters) as text.
BCFString ClassicPascalText(const uint8_t* field, size_t max);
// The ticker of an old counted ticker field of max characters: the old files do
// not bound the count byte by the field, so a larger count reads only the field.
CTickerID ClassicTicker(const uint8_t* field, size_t max);

} // namespace vexil

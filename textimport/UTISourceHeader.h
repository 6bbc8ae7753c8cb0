#pragma once
// Completing a file's import settings from the file itself, before it is queued:
// the tagged header ("<SETTINGS>", "<DELIM>" ... among the first 20 lines) and the
// detection of the delimiter and column fields from a sample of the body. Neither
// changes the file nor reports an error.

#include "containers/BVector.h"
#include "foundation/BCFString.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CUTISettingsRec;

namespace vexil {

// Detection (when settings.autoDetect), then the tags of the first 20 lines that pass
// the skip rules (at most 5100 bytes). "<SETTINGS>" naming saved settings takes them
// with their name; any other tag that sets a value empties settingsName.
void ReadSourceHeader(const std::filesystem::path& file, BCFString& settingsName, CUTISettingsRec& settings);
// The tag step alone, over lines already read.
void ApplySourceHeaderTags(const std::vector<std::string>& lines, BCFString& settingsName,
                           CUTISettingsRec& settings);
// Sets delimiter and fields from at most the first 51,000 bytes of the file; an
// unreadable file, or one without a record with fields, gives tab and all Ignore.
void AutoDetectSettings(const std::filesystem::path& file, CUTISettingsRec& settings);
// The detection over bytes in memory; throws when no record has fields.
void DetectLayout(const BVector<char>& bytes, CUTISettingsRec& settings);
// True when the line, without spaces and tabs and upper-cased, begins with one of the
// eight header tags and is 4 or more characters long.
bool IsHeaderTagLine(std::string_view line);

} // namespace vexil

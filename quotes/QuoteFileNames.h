#pragma once
// Where a ticker's quote file lives inside "Quotes": <type folder>/<first character of
// the file name>/<file name>. The file name encodes the ticker reversibly so that no
// ticker can leave its folder: '%' -> "%25", ':' -> "%3A", NUL -> "%00", then '/' -> ':',
// and a leading '.' -> "%2E". Paths are computed only; nothing is created.

#include "quotes/CTickerID.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vexil {

// The file name of a ticker's characters (Mac Roman bytes as they stand); "" for "".
std::string EncodeTickerFileName(std::string_view ticker);
// The ticker characters of a file name; nothing when the name is not one that
// EncodeTickerFileName makes (so a stray file is never taken for another ticker).
std::optional<std::string> DecodeTickerFileName(std::string_view fileName);
// <type folder>/<first character>/<file name>, relative to "Quotes"; the type folder
// alone for an empty ticker.
std::filesystem::path GetQuoteFileRelativePath(const CTickerID& ticker);

} // namespace vexil

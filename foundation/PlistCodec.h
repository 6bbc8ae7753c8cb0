#pragma once
// Reader and writer of XML property lists (UTF-8) holding one PrefValue.

#include "foundation/PrefValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexil {

// Largest document the reader accepts, in bytes.
inline constexpr size_t kPlistMaxBytes = 16u * 1024u * 1024u;
// Deepest nesting of arrays and dictionaries the reader accepts (the root counts 1).
inline constexpr int kPlistMaxDepth = 64;

// Parses a whole document. Accepts an XML declaration (UTF-8 only), comments
// and a DOCTYPE line; refuses an internal DTD subset, entity declarations and
// references other than the five predefined ones and numeric ones, documents
// over kPlistMaxBytes or nested deeper than kPlistMaxDepth, invalid UTF-8 and
// anything that is not exactly one value inside <plist>. On failure gives
// nullopt and, when error is given, a short English reason.
std::optional<PrefValue> ReadPlist(std::string_view document, std::string* error = nullptr);

// The document text of value: XML declaration, DOCTYPE, <plist version="1.0">,
// one element per line indented by tabs, dictionary keys in code-unit order,
// data in base64 on one line, dates as "YYYY-MM-DDTHH:MM:SSZ", reals in the
// shortest text that reads back to the same bits. Reading it back gives an
// identical value.
std::string WritePlist(const PrefValue& value);

} // namespace vexil

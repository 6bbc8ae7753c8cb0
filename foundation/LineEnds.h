#pragma once
// Text made for people and other programs (the clipboard, export files, logs and
// reports) ends every line with a line feed. Text the product reads (pasted text,
// its own logs, import files) may end its lines with CR, LF or CR LF: each is one
// line end. The product's own documents keep what they store.

#include "foundation/BCFString.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vexil {

inline constexpr char kLineEnd = '\n';
inline constexpr char16_t kLineEndUnit = u'\n';

// The text with every CR LF and every lone CR made one line feed.
BCFString WithLineFeeds(const BCFString& text);
std::string WithLineFeeds(std::string_view text);

// The number of line ends in text, a CR LF counting as one.
int64_t CountLineEnds(std::u16string_view text);

} // namespace vexil

#pragma once
// Control characters in text from outside (imported lines, typed tickers): found,
// and written out so that a message shows them and never holds a raw NUL.

#include <string>
#include <string_view>

namespace vexil {

// Whether 8-bit text holds a control character (0..31 or 127, NUL included).
bool HasControlCharacter(std::string_view text);
// The text with each control character written "\xHH" (NUL: "\x00"); with
// keepTabs, tabs stay as they are (a tab-delimited line shown as it was read).
std::string EscapeControlCharacters(std::string_view text, bool keepTabs = false);

} // namespace vexil

/*
 * Finds control characters in 8-bit text and writes them as visible hex escapes; one shared test
 * decides for both functions what counts as one.
 */
#include "foundation/ControlCharacters.h"

#include <algorithm>
#include <cstdint>

namespace vexil {
namespace {

// The cast matters where char is signed: byte 0xE9 would otherwise be negative and count as below
// 32.
bool IsControl(char c)
{
    return uint8_t(c) < 32 || uint8_t(c) == 127;
}

} // namespace

bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), IsControl);
}

std::string EscapeControlCharacters(std::string_view text, bool keepTabs)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char c : text)
    {
        if (IsControl(c) && !(keepTabs && c == '\t'))
            escaped += {'\\', 'x', kHex[uint8_t(c) >> 4], kHex[uint8_t(c) & 15]};
        else
            escaped += c;
    }
    return escaped;
}

} // namespace vexil

#pragma once
// One hexadecimal digit read for the %XX escapes of file names and desktop paths.

#include <string>
#include <string_view>

namespace vexil {

// The value 0..15 of a hexadecimal digit in either case; -1 for any other character.
// Callers that allow only one spelling check it themselves.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A desktop path with its %XX escapes decoded (the trash's records, file addresses);
// empty for a malformed escape.
inline std::string DecodePercentEscapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return {};
        const int high = HexDigitValue(text[i + 1]);
        const int low = HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return {};
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

} // namespace vexil

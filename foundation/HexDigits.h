#pragma once
// One hexadecimal digit read for the %XX escapes of file names and desktop paths.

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

} // namespace vexil

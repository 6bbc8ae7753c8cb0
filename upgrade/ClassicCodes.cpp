/*
 * Decodes old packed decimal numbers, colour codes and candlestick-pattern codes into current
 * values. The number decoders only split sign and exponent from the bytes; one shared routine
 * spells the digits as decimal text and lets the standard library parse it. The codes go through
 * fixed tables, with a defined answer for any code not listed.
 */
#include "upgrade/ClassicCodes.h"

#include "formula/FormulaScanner.h"

#include <charconv>
#include <string>

namespace vexil {

namespace {

double Scaled(bool negative, int32_t exponent, const uint8_t* digits, int16_t count)
{
    // Stays 0 when the parse fails, for instance on an exponent too large for a double.
    double value = 0;
    std::string text;
    for (int32_t i = 0; i < 2 * count; ++i)
    {
        // High nibble first: the hex bytes 12 50 00 with exponent 1 spell 1.25000e1, which is
        // 12.5.
        const int digit = (i % 2 == 0) ? digits[i / 2] >> 4 : digits[i / 2] & 0x0F;
        if (digit > 9)
            break;
        text += char('0' + digit);
        if (i == 0)
            text += '.';
    }
    // Reached when the very first nibble is above 9.
    if (text.empty())
        return 0;
    text += 'e' + std::to_string(exponent);
    // from_chars, unlike atof, ignores the locale's decimal mark.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

} // namespace

double DecodeClassicDigits(const uint8_t* bytes, int16_t count)
{
    return Scaled(false, 0, bytes, count);
}

double ClassicNumber4ToDouble(const FB::N4& bytes)
{
    const int32_t e = bytes[0] & 0x7F;
    // Two's complement in seven bits: 0x7F gives 127 - 128 = -1.
    return Scaled((bytes[0] & 0x80) != 0, e < 64 ? e : e - 128, bytes.data() + 1, 3);
}

double ClassicNumber8ToDouble(const FB::N8& bytes)
{
    const int32_t word = (bytes[0] << 8) | bytes[1];
    const int32_t e = word & 0x7FFF;
    return Scaled((word & 0x8000) != 0, e < 0x4000 ? e : e - 0x8000, bytes.data() + 2, 6);
}

RGBColor ClassicColorToRGB(int16_t code)
{
    static constexpr RGBColor kColors[] = {
        {0xFFFE, 0xFFFE, 0xFFFE}, {0, 0xAAAA, 0},         {0xEEEE, 0, 0},           {0, 0, 0xFFFF},
        {0x6666, 0x3333, 0xCCCC}, {0xCCCC, 0x3333, 0x6666}, {0xFFFE, 0x9999, 0x3333}, {0xCCCC, 0xFFFF, 0},
        {0, 0xCCCC, 0xCCCC},      {0, 0x5555, 0},         {0xAAAA, 0, 0},           {0x3333, 0, 0x9999},
        {0x9999, 0x3333, 0},      {0xAAAA, 0xAAAA, 0xAAAA}, {0x5555, 0x5555, 0x5555},
    };
    if (code < 2 || code > 16)
        return RGBColor{0, 0, 0};
    // Code 2 is the first entry and code 16 the last, so the range test must change together with
    // the table.
    return kColors[code - 2];
}

int16_t ConvertClassicIndicatorCode(int16_t code)
{
    static constexpr int16_t kMap[][2] = {
        {1, 3},     {2, 4},     {3, 2},     {7, 101},   {8, 102},   {9, 100},   {10, 6},    {11, 13},
        {20, 15},   {21, 16},   {22, 14},   {200, 5},   {205, 7},   {210, 9},   {211, 10},  {212, 8},
        {220, 18},  {221, 19},  {222, 17},  {225, 21},  {226, 22},  {1226, 22}, {227, 20},  {230, 25},
        {235, 26},  {290, 30},  {291, 31},  {292, 29},  {300, 11},  {305, 12},  {310, 23},  {315, 24},
        {320, 27},  {321, 28},
    };
    // Codes 226 and 1226 both give 22; no row gives 0, which keeps 0 free for unknown codes.
    for (const auto& pair : kMap)
        if (pair[0] == code)
            return pair[1];
    return 0;
}

bool IsLineEndMark(int32_t mark)
{
    return mark == kMarkLineEnd;
}

} // namespace vexil

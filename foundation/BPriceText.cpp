// Display texts and the number parser of BPrice.

#include "foundation/BPrice.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/BCFString.h"
#include "foundation/ByteFormat.h"
#include "foundation/BPricePrefs.h"
#include "foundation/PriceDigits.h"

namespace {

constexpr size_t kMaxText = 255;
// Fixed text of any double with up to 9 decimals fits (DBL_MAX has 309 digits).
constexpr size_t kBufferSize = 400;
// Room for that text with a marker every three digits, a sign, parentheses,
// percent and the longest currency symbol.
constexpr size_t kTextCapacity = 2 * kBufferSize;
static_assert(kTextCapacity <= vexil::kMaxPriceBytes);

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint64_t kIntPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                        100000, 1000000, 10000000, 100000000, 1000000000};

// A growing Mac Roman text on the stack.
struct Text
{
    char chars[kTextCapacity];
    size_t size = 0;

    void Push(char c) { chars[size++] = c; }
    void Append(std::string_view s)
    {
        std::memcpy(chars + size, s.data(), s.size());
        size += s.size();
    }
    std::string_view View() const { return std::string_view(chars, size); }
    void DropFirst()
    {
        std::memmove(chars, chars + 1, size - 1);
        --size;
    }
    void Prepend(char c)
    {
        std::memmove(chars + 1, chars, size);
        chars[0] = c;
        size += 1;
    }
    void Wrap(char open, char close)
    {
        Prepend(open);
        Push(close);
    }
};

// The fixed text of scaled / 100000 with exactly `decimals` (0..9) decimals,
// rounded half away from zero at that precision; a result of zero has no sign.
void AppendFixed(Text& out, double scaled, int decimals)
{
    const double units = decimals <= 5 ? std::round(scaled / kPowersOfTen[5 - decimals])
                                       : std::round(scaled * kPowersOfTen[decimals - 5]);
    if (!(std::fabs(units) < 9.0e18))
    {
        // Beyond 64-bit units (or not a number) the double has no fraction digits
        // left to round; the C library writes it out.
        out.size += size_t(std::snprintf(out.chars + out.size, kBufferSize, "%.*f", decimals, scaled / 1e5));
        return;
    }
    const int64_t signedUnits = int64_t(units);
    const uint64_t magnitude = signedUnits < 0 ? uint64_t(0) - uint64_t(signedUnits) : uint64_t(signedUnits);
    if (signedUnits < 0)
        out.Push('-');
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude / kIntPowersOfTen[decimals]);
    out.Append(std::string_view(digits, size_t(end - digits)));
    if (decimals > 0)
    {
        out.Push('.');
        uint64_t fraction = magnitude % kIntPowersOfTen[decimals];
        for (int i = decimals - 1; i >= 0; --i)
        {
            out.chars[out.size + size_t(i)] = char('0' + fraction % 10);
            fraction /= 10;
        }
        out.size += size_t(decimals);
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Inserts the marker every three digits leftwards from the decimal marker (or
// the end), as long as a digit lies further left. Counting the shown digits,
// not the value's magnitude, keeps a value that rounds up to the next thousand
// ("1,000.00") grouped right.
void InsertMarkers(Text& text, char decimalMarker, char thousandsMarker)
{
    if (thousandsMarker == 0)
        return;
    const std::string_view view = text.View();
    size_t point = view.find(decimalMarker);
    if (point == std::string_view::npos)
        point = view.size();
    size_t start = point;
    while (start > 0 && IsDigit(text.chars[start - 1]))
        --start;
    const size_t digits = point - start;
    const size_t markers = digits > 0 ? (digits - 1) / 3 : 0;
    if (markers == 0)
        return;
    // In place from the right: the tail moves over by the markers, then each digit
    // moves to its place with a marker after every third.
    std::memmove(text.chars + point + markers, text.chars + point, text.size - point);
    size_t to = point + markers;
    for (size_t from = point, run = 0; from > start; ++run)
    {
        if (run == 3)
        {
            text.chars[--to] = thousandsMarker;
            run = 0;
        }
        text.chars[--to] = text.chars[--from];
    }
    text.size += markers;
}

// The text of Format before any parentheses.
void FormatCore(Text& out, double scaled, int16_t decimals, bool thousands, const BPricePrefs& prefs)
{
    if (decimals >= 0 && decimals <= 9)
        AppendFixed(out, scaled, decimals);
    else
    {
        AppendFixed(out, scaled, 6);
        if (decimals != -6 && out.View().find('.') != std::string_view::npos)
        {
            int maxDrop = decimals >= -5 && decimals <= -1 ? 6 + decimals : 6;
            while (maxDrop-- > 0 && out.size > 0 && out.chars[out.size - 1] == '0')
                --out.size;
            if (out.size > 0 && out.chars[out.size - 1] == '.')
                --out.size;
        }
    }
    if (prefs.decimalMarker != '.')
    {
        const size_t point = out.View().find('.');
        if (point != std::string_view::npos)
            out.chars[point] = prefs.decimalMarker;
    }
    if (thousands)
        InsertMarkers(out, prefs.decimalMarker, prefs.thousandsMarker);
}

// "(text)" in place of "-text" when asked; a text without a leading minus (a
// value shown as zero) stays as it is.
void ApplyParentheses(Text& text, bool parentheses)
{
    if (parentheses && text.size > 0 && text.chars[0] == '-')
    {
        text.DropFirst();
        text.Wrap('(', ')');
    }
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes value's decimal digits so that they end just before end, two at a time;
// returns the first.
char* WriteDigitsBackward(char* end, uint64_t value)
{
    while (value >= 100)
    {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10)
    {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * value, 2);
    }
    else
        *--end = char('0' + value);
    return end;
}

// The decimal digits of value (1 for 0).
int CountDigits(uint64_t value)
{
    int count = 1;
    for (; value >= 100; value /= 100)
        count += 2;
    return count + (value >= 10 ? 1 : 0);
}

// Format's bytes written straight to out without a staging text, for the values
// nearly every caller has: at most 64-bit units, and a decimal marker that cannot
// be taken for a sign or a digit. Null when the general path must write them.
char* FormatDirect(char* out, double scaled, int16_t decimals, bool thousands, bool parentheses,
                   const BPricePrefs& prefs)
{
    const char decimalMarker = prefs.decimalMarker;
    if (const int maxDrop = vexil::price_digits::GetSixPlacesMaxDrop(decimals, decimalMarker); maxDrop >= 0)
        return vexil::price_digits::FormatSixPlaces(out, scaled,
                                                    vexil::price_digits::kPlacesLengths[size_t(maxDrop)].data(),
                                                    thousands ? prefs.thousandsMarker : 0, parentheses, decimalMarker);
    if (IsDigit(decimalMarker) || decimalMarker == '-')
        return nullptr;
    const int places = decimals;
    const double units = places <= 5 ? scaled / kPowersOfTen[5 - places] : scaled * kPowersOfTen[places - 5];
    if (!(std::fabs(units) < 9.0e18))
        return nullptr;
    const int64_t signedUnits = vexil::price_digits::RoundUnits(units);
    const bool negative = signedUnits < 0;
    const uint64_t magnitude = vexil::price_digits::Magnitude(signedUnits);
    const uint64_t whole = magnitude / kIntPowersOfTen[places];
    uint32_t fraction = uint32_t(magnitude - whole * kIntPowersOfTen[places]);
    char* p = out;
    if (negative)
        *p++ = parentheses ? '(' : '-';
    p = vexil::price_digits::WriteWholeDigits(p, whole, thousands ? prefs.thousandsMarker : 0);
    if (places > 0)
    {
        *p++ = decimalMarker;
        p += places;
        char* end = p;
        for (int left = places; left >= 2; left -= 2)
        {
            end -= 2;
            std::memcpy(end, kDigitPairs + 2 * (fraction % 100), 2);
            fraction /= 100;
        }
        if (end != p - places)
            *--end = char('0' + fraction);
    }
    if (negative && parentheses)
        *p++ = ')';
    return p;
}

// The text of Format.
void FormatPlain(Text& text, double scaled, int16_t decimals, bool thousands, bool parentheses,
                 const BPricePrefs& prefs)
{
    FormatCore(text, scaled, decimals, thousands, prefs);
    ApplyParentheses(text, parentheses);
}

// Format's bytes written through a staging text, for what FormatDirect leaves;
// out of line, so the common path does not set up the text's room.
[[gnu::noinline]] char* FormatStaged(char* out, double scaled, int16_t decimals, bool thousands, bool parentheses,
                                     const BPricePrefs& prefs)
{
    Text text;
    FormatPlain(text, scaled, decimals, thousands, parentheses, prefs);
    std::memcpy(out, text.chars, text.size);
    return out + text.size;
}

BCFString ToString(const Text& text)
{
    return BCFString::FromMacRoman(text.View());
}

const BPricePrefs& PrefsOrGlobal(const BPricePrefs* prefs)
{
    return prefs != nullptr ? *prefs : BPricePrefs::Get();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool ToMacRoman255(const BCFString& text, std::string& out)
{
    out = text.ToMacRoman();
    return out.size() <= kMaxText;
}

} // namespace

namespace vexil {

char* price_digits::WriteLongWholeDigits(char* out, uint64_t whole, char marker)
{
    const int count = CountDigits(whole);
    if (marker == 0 || count <= 3)
    {
        out += count;
        WriteDigitsBackward(out, whole);
        return out;
    }
    const int markers = (count - 1) / 3;
    out += count + markers;
    char* q = out;
    uint64_t rest = whole;
    for (int group = 0; group < markers; ++group)
    {
        const uint32_t three = uint32_t(rest % 1000);
        rest /= 1000;
        q -= 3;
        q[0] = char('0' + three / 100);
        std::memcpy(q + 1, kDigitPairs + 2 * (three % 100), 2);
        *--q = marker;
    }
    WriteDigitsBackward(q, rest);
    return out;
}

char* price_digits::FormatOtherSixPlaces(char* out, double units, const uint8_t* placesLengths,
                                        char thousandsMarker, bool parentheses, char decimalMarker)
{
    const double absUnits = std::fabs(units);
    if (!(absUnits < kMaxSixPlacesUnits))
        return nullptr;
    // A loss that rounds to zero (or -0) is zero, with no sign.
    if (units > -0.5)
        return WriteSixPlaces(out, RoundMagnitude(absUnits), placesLengths, thousandsMarker, decimalMarker);
    *out = parentheses ? '(' : '-';
    char* p = WriteSixPlaces(out + 1, RoundMagnitude(absUnits), placesLengths, thousandsMarker, decimalMarker);
    if (parentheses)
        *p++ = ')';
    return p;
}

} // namespace vexil

BCFString BPrice::Format(int16_t decimals, bool thousands, bool parenthesesForNegative,
                         const BPricePrefs* prefs) const
{
    char bytes[vexil::kMaxPriceBytes];
    char* end =
        vexil::FormatPriceBytes(bytes, *this, decimals, thousands, parenthesesForNegative, PrefsOrGlobal(prefs));
    return BCFString::FromMacRoman(std::string_view(bytes, size_t(end - bytes)));
}

void BPrice::AppendFormat(std::string& out, int16_t decimals, bool thousands, bool parenthesesForNegative,
                          const BPricePrefs* prefs) const
{
    char bytes[vexil::kMaxPriceBytes];
    char* end =
        vexil::FormatPriceBytes(bytes, *this, decimals, thousands, parenthesesForNegative, PrefsOrGlobal(prefs));
    out.append(bytes, size_t(end - bytes));
}

namespace vexil {

char* FormatPriceBytes(char* out, BPrice price, int16_t decimals, bool thousands, bool parenthesesForNegative,
                       const BPricePrefs& prefs)
{
    if (char* end = FormatDirect(out, price.GetScaled(), decimals, thousands, parenthesesForNegative, prefs))
        return end;
    return FormatStaged(out, price.GetScaled(), decimals, thousands, parenthesesForNegative, prefs);
}

} // namespace vexil

BCFString BPrice::FormatWithSign(int16_t decimals, bool thousands, const BPricePrefs* prefs) const
{
    Text text;
    FormatCore(text, mScaled, decimals, thousands, PrefsOrGlobal(prefs));
    // One sign at most, decided on the digits shown: a loss keeps its minus, and
    // a small loss whose shown digits are all zero gets no sign rather than
    // showing as a gain.
    const bool minusShown = text.size > 0 && text.chars[0] == '-';
    if (!minusShown && !(mScaled < 0.0))
        text.Prepend('+');
    return ToString(text);
}

BCFString BPrice::FormatPercent(int16_t decimals, bool thousands, bool parenthesesForNegative,
                                const BPricePrefs* prefs) const
{
    return FromScaled(mScaled * 100.0).FormatPercentValue(decimals, thousands, parenthesesForNegative, prefs);
}

BCFString BPrice::FormatPercentValue(int16_t decimals, bool thousands, bool parenthesesForNegative,
                                     const BPricePrefs* prefs) const
{
    Text text;
    FormatCore(text, mScaled, decimals, thousands, PrefsOrGlobal(prefs));
    text.Push('%');
    ApplyParentheses(text, parenthesesForNegative);
    return ToString(text);
}

BCFString BPrice::FormatCurrency(int16_t decimals, bool thousands, bool parenthesesForNegative, bool withSpace,
                                 const BPricePrefs* prefs) const
{
    const BPricePrefs& p = PrefsOrGlobal(prefs);
    Text number;
    FormatCore(number, mScaled, decimals, thousands, p);
    const bool wrap = parenthesesForNegative && number.size > 0 && number.chars[0] == '-';
    if (wrap)
        number.DropFirst();
    const std::string_view symbol = std::string_view(p.currencySymbol).substr(0, BPricePrefs::kMaxCurrencySymbol);
    Text text;
    if (p.currencyIsPrefixed)
    {
        text.Append(symbol);
        if (withSpace)
            text.Push(' ');
        text.Append(number.View());
    }
    else
    {
        text.Append(number.View());
        if (withSpace)
            text.Push(' ');
        text.Append(symbol);
    }
    if (wrap)
        text.Wrap('(', ')');
    return ToString(text);
}

BCFString BPrice::InsertThousandsMarkers(const BCFString& text, const BPricePrefs* prefs)
{
    const BPricePrefs& p = PrefsOrGlobal(prefs);
    const std::string bytes = text.ToMacRoman();
    if (bytes.size() > kBufferSize / 2)
        return text;
    Text buffer;
    buffer.Append(bytes);
    InsertMarkers(buffer, p.decimalMarker, p.thousandsMarker);
    return ToString(buffer);
}

BCFString FormatDecimal(double value, int16_t digits)
{
    Text text;
    AppendFixed(text, value * BPrice::kScale, digits < 0 ? 0 : (digits > 9 ? 9 : digits));
    return ToString(text);
}

BPrice BPrice::ParseBytes(std::string_view text, char decimalMarker, char thousandsMarker)
{
    text = text.substr(0, kMaxText);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);

    // Mantissa digits with the decimal exponent raised by 5, so that the one
    // rounding is from the exact decimal value to the scaled double.
    char number[kMaxText + 16];
    size_t size = 0;
    size_t i = 0;
    auto skip = [&](char c) { return thousandsMarker != 0 && c == thousandsMarker; };
    while (i < text.size() && skip(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    {
        if (text[i] == '-')
            number[size++] = '-';
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    int32_t fractionDigits = 0;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (skip(c))
            continue;
        // A '.' reads as the point whatever the decimal marker is.
        if (c == decimalMarker || c == '.')
        {
            if (point)
                return BPrice();
            point = true;
        }
        else if (IsDigit(c))
        {
            anyDigit = true;
            number[size++] = c;
            fractionDigits += point;
        }
        else
            return BPrice();
    }
    if (!anyDigit)
        return BPrice();
    number[size++] = 'e';
    auto [end, ec] = std::to_chars(number + size, number + sizeof number, 5 - fractionDigits);
    double scaled = 0.0;
    const auto result = std::from_chars(number, end, scaled);
    return result.ec == std::errc() ? FromScaled(scaled) : BPrice();
}

BPrice BPrice::ParseWithMarkers(ConstStr255Param text, char decimalMarker, char thousandsMarker)
{
    if (text == nullptr)
        return BPrice();
    return ParseBytes(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]), decimalMarker,
                      thousandsMarker);
}

BPrice BPrice::ParseWith(const BCFString& text, char decimalMarker, char thousandsMarker)
{
    std::string bytes;
    return ToMacRoman255(text, bytes) ? ParseBytes(bytes, decimalMarker, thousandsMarker) : BPrice();
}

BPrice BPrice::Parse(const BCFString& text)
{
    const BPricePrefs& prefs = BPricePrefs::Get();
    return ParseWith(text, prefs.decimalMarker, prefs.thousandsMarker);
}

BPrice StringToPrice(const BCFString& text)
{
    return BPrice::Parse(text);
}

BPrice BPrice::ParseBytesWithStyle(std::string_view text, int16_t style)
{
    switch (style)
    {
    case 2:
        return ParseBytes(text, ',', '.');
    case 3:
        return ParseBytes(text, ',', ' ');
    case 4:
        return ParseBytes(text, '.', '\'');
    default:
        return ParseBytes(text, '.', ',');
    }
}

BPrice BPrice::ParseWithStyle(ConstStr255Param text, int16_t style)
{
    if (text == nullptr)
        return BPrice();
    return ParseBytesWithStyle(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]), style);
}

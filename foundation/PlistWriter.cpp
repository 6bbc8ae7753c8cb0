/*
 * Writes a PrefValue as property list text that the reader in PlistCodec.cpp accepts. WritePlist
 * puts down the fixed head and tail, and AppendValue between them recurses through arrays and
 * dictionaries, one indent deeper each time. All helpers append to the same string, so the order
 * of calls is the order of the text. Escaping, base64 and dates are shaped to match what the
 * reader undoes.
 */
#include "foundation/PlistCodec.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace vexil {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Names an external DTD without an internal subset, the only form of DOCTYPE the reader takes.
constexpr std::string_view kDoctype = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
// The position of a digit is its six-bit value, the inverse of the reader's Base64Value.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The range a date can be written in: 0000-01-01T00:00:00Z .. 9999-12-31T23:59:59Z.
constexpr int64_t kFirstDate = -62167219200;
constexpr int64_t kLastDate = 253402300799;


// Appends UTF-16 text as UTF-8 with markup escaped. Surrogate pairs are joined first, so any
// surrogate that reaches the later test is unpaired and goes out as a number, D83D as "&#55357;".
// CR is also written as a number, since the reader turns a raw one into LF.
void AppendEscaped(std::string& out, std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        // ++i consumes the low half too. The i + 1 test keeps a high half at the end of the text
        // from reading past it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c == '&')
        {
            out += "&amp;";
            continue;
        }
        else if (c == '<')
        {
            out += "&lt;";
            continue;
        }
        else if (c == '>')
        {
            out += "&gt;";
            continue;
        }
        else if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE ||
                 c == 0xFFFF)
        {
            // Not allowed as XML characters (or would not read back as themselves).
            out += "&#" + std::to_string(c) + ";";
            continue;
        }
        if (c < 0x80)
            out.push_back(char(c));
        else if (c < 0x800)
        {
            // The lead byte carries the high bits and each following byte six more: U+00E9 gives
            // C3 A9.
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
}

void AppendBase64(std::string& out, const PrefBytes& bytes)
{
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // Three bytes form 24 bits, taken out as four digits from the top down.
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out.push_back(kBase64[(v >> shift) & 63]);
    }
    size_t rest = bytes.size() - i;
    if (rest == 0)
        return;
    // One or two bytes remain, placed as if zeros followed. "Ma" gives 4D6100, digits 19, 22 and
    // 4, so "TWE="; "M" alone gives "TQ==".
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (rest == 2)
        v |= uint32_t(bytes[i + 1]) << 8;
    out.push_back(kBase64[(v >> 18) & 63]);
    out.push_back(kBase64[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64[(v >> 6) & 63] : '=');
    out.push_back('=');
}

void AppendDate(std::string& out, PrefDate date)
{
    using namespace std::chrono;
    // Clamping keeps the year at four digits, the only width ParseDate reads.
    int64_t s = std::clamp(date.unixSeconds, kFirstDate, kLastDate);
    // Rounds down, where plain division would round toward zero. For -1 this gives day -1 and
    // second 86399, which is 1969-12-31T23:59:59Z; -86400 gives day -1 and second 0.
    int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    int64_t secondOfDay = s - days * 86400;
    // The type is qualified because the local variable days hides its name.
    year_month_day ymd{sys_days(std::chrono::days(days))};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(secondOfDay / 3600), int(secondOfDay / 60 % 60), int(secondOfDay % 60));
    out += buffer;
}

// Appends one value with its line end. Each case follows GetKind, so the pointer of the matching
// getter is not null when dereferenced.
void AppendValue(std::string& out, const PrefValue& value, int indent)
{
    out.append(size_t(indent), '\t');
    switch (value.GetKind())
    {
    case PrefValue::Kind::String:
        out += "<string>";
        AppendEscaped(out, value.GetString()->View());
        out += "</string>\n";
        return;
    case PrefValue::Kind::Integer:
    {
        int64_t n = 0;
        value.GetNumber(n);
        out += "<integer>" + std::to_string(n) + "</integer>\n";
        return;
    }
    case PrefValue::Kind::Real:
    {
        double d = 0;
        value.GetNumber(d);
        char buffer[64];
        // Without a precision to_chars gives the shortest text that reads back as the same number,
        // 0.1 as "0.1". It writes no terminator, so the length comes from result.ptr.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        out += "<real>";
        out.append(buffer, result.ptr);
        out += "</real>\n";
        return;
    }
    case PrefValue::Kind::Boolean:
        out += *value.GetBoolean() ? "<true/>\n" : "<false/>\n";
        return;
    case PrefValue::Kind::Data:
        out += "<data>";
        AppendBase64(out, *value.GetData());
        out += "</data>\n";
        return;
    case PrefValue::Kind::Date:
        out += "<date>";
        AppendDate(out, *value.GetDate());
        out += "</date>\n";
        return;
    case PrefValue::Kind::Array:
        if (value.GetArray()->empty())
        {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const PrefValue& item : *value.GetArray())
            AppendValue(out, item, indent + 1);
        out.append(size_t(indent), '\t');
        out += "</array>\n";
        return;
    case PrefValue::Kind::Dictionary:
        if (value.GetDictionary()->empty())
        {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        // Entries are stored sorted by key, so equal dictionaries give equal text whatever order
        // they were filled in.
        for (const PrefEntry& entry : *value.GetDictionary())
        {
            out.append(size_t(indent + 1), '\t');
            out += "<key>";
            AppendEscaped(out, entry.key.View());
            out += "</key>\n";
            AppendValue(out, entry.value, indent + 1);
        }
        out.append(size_t(indent), '\t');
        out += "</dict>\n";
        return;
    }
}

} // namespace

std::string WritePlist(const PrefValue& value)
{
    std::string out;
    out += kDeclaration;
    out += kDoctype;
    out += "<plist version=\"1.0\">\n";
    // The root value starts at indent 0, level with the plist tag.
    AppendValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

} // namespace vexil

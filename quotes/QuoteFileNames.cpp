/*
 * Maps a ticker to the path of its quote file and a file name back to its ticker. Escaping works
 * on Mac Roman bytes, and the result is then turned into UTF-8. Decoding undoes these steps and
 * encodes again as a check, so the encoder and decoder must change together.
 */
#include "quotes/QuoteFileNames.h"

#include "foundation/BCFString.h"
#include "foundation/HexDigits.h"
#include "quotes/CSecurityType.h"

namespace {

// The escaped name in Mac Roman bytes.
std::string Escape(std::string_view ticker)
{
    std::string name;
    name.reserve(ticker.size() + 4);
    for (const char c : ticker)
    {
        // A ':' must be escaped because a bare one stands for '/': "A/B:C" becomes "A:B%3AC".
        switch (c)
        {
        case '%': name += "%25"; break;
        case ':': name += "%3A"; break;
        case '\0': name += "%00"; break;
        case '/': name += ':'; break;
        default: name += c; break;
        }
    }
    // Keeps the names "." and ".." from arising: ".." becomes "%2E.".
    if (!name.empty() && name[0] == '.')
        name.replace(0, 1, "%2E");
    return name;
}

} // namespace

std::string vexil::EncodeTickerFileName(std::string_view ticker)
{
    return BCFString::FromMacRoman(Escape(ticker)).ToUTF8();
}

// A name such as "%41" decodes to "A", but "A" encodes to itself, so that name is refused.
std::optional<std::string> vexil::DecodeTickerFileName(std::string_view fileName)
{
    const std::string bytes = BCFString::FromUTF8(fileName).ToMacRoman();
    std::string ticker;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        if (c == ':')
            ticker += '/';
        else if (c != '%')
            ticker += c;
        else
        {
            // An escape cut short, such as "%4" at the end, gives -1 before a byte past the end is
            // read.
            const int high = i + 2 < bytes.size() ? vexil::HexDigitValue(bytes[i + 1]) : -1;
            const int low = high >= 0 ? vexil::HexDigitValue(bytes[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            // "%3A" gives 3 * 16 + 10 = 58, the colon.
            ticker += char(high * 16 + low);
            i += 2;
        }
    }
    // Only the one spelling the encoder makes stands for a ticker.
    if (ticker.empty() || ticker.size() > size_t(kMaxTickerLength) || EncodeTickerFileName(ticker) != fileName)
        return std::nullopt;
    return ticker;
}

std::filesystem::path vexil::GetQuoteFileRelativePath(const CTickerID& ticker)
{
    const std::filesystem::path folder(CSecurityType::GetSecTypeFolderName(ticker.GetSecType()));
    if (ticker.IsEmpty())
        return folder;
    const std::string name = EncodeTickerFileName(ticker.GetTickerView());
    // The first character, whole even when it takes several UTF-8 bytes.
    size_t firstLength = 1;
    // Bytes of the form 10xxxxxx continue a character: "é" is C3 A9, so its folder name takes two
    // bytes.
    while (firstLength < name.size() && (uint8_t(name[firstLength]) & 0xC0) == 0x80)
        ++firstLength;
    return folder / name.substr(0, firstLength) / name;
}

/*
 * Turns the text of an XML property list into a PrefValue by recursive descent. ReadPlist first
 * checks the size and the UTF-8 of the whole text, then a Reader walks it from front to back:
 * prolog, plist tag, one value with all it holds, end tag. The reading methods share one cursor
 * and leave it just past what they consumed. A refusal is thrown as a ParseError, which unwinds
 * the descent and becomes nullopt plus a reason in ReadPlist. The UTF-8 check must come first,
 * because the decoding further down relies on it.
 */
#include "foundation/PlistCodec.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace vexil {

namespace {

// Carries a refusal from any depth of the parser up to ReadPlist, which catches it.
struct ParseError
{
    // Every throw here passes a string literal, so the text outlives the unwinding and needs no
    // owner.
    const char* reason;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns a narrower view of the same characters, so the result is valid only as long as the text
// passed in. Text of white space alone gives an empty view.
std::string_view TrimXmlSpace(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF); 0 when it is not one.
size_t Utf8SequenceLength(std::string_view s, size_t i)
{
    uint8_t b = uint8_t(s[i]);
    if (b < 0x80)
        return 1;
    // Lead bytes 80 to C1 give 0: they are continuation bytes or could only begin an overlong
    // form.
    size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0 || b > 0xF4 || i + n > s.size())
        return 0;
    // In bounds, since n is at least 2 here and i + n was checked. The second byte settles the
    // special cases: E0 80 would be overlong, ED A0 a surrogate, F4 90 above U+10FFFF.
    uint8_t b1 = uint8_t(s[i + 1]);
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F))
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((uint8_t(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// The six bits a base64 digit stands for, from 'A' as 0 to '/' as 63. '=' gives -1 like any
// foreign character, so DecodeBase64 has to test for it first.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Appends cp as UTF-16. Above U+FFFF it takes two units: U+1F600 leaves F600 after the
// subtraction, whose high bits 3D give D83D and whose low ten bits 200 give DE00.
void AppendCodePoint(std::u16string& out, uint32_t cp)
{
    if (cp >= 0x10000)
    {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    }
    else
        out.push_back(char16_t(cp));
}

// Keeps a view of the document, not a copy, so the text must outlive the Reader. The cursor is
// never rewound, so one Reader serves one ReadDocument call.
class Reader
{
public:
    explicit Reader(std::string_view doc) : mDoc(doc) {}

    PrefValue ReadDocument()
    {
        // A byte order mark is stepped over, as the declaration test below looks at the cursor.
        if (mDoc.size() >= 3 && mDoc.substr(0, 3) == "\xEF\xBB\xBF")
            mPos = 3;
        // The white space test tells the declaration from an instruction whose name merely begins
        // the same way, such as "<?xml-stylesheet", which SkipMisc passes over.
        if (Starts("<?xml") && mPos + 5 < mDoc.size() && IsSpace(mDoc[mPos + 5]))
            ReadDeclaration();
        bool sawDoctype = false;
        for (;;)
        {
            SkipMisc();
            // A second DOCTYPE is not consumed here; it leaves the loop and is refused below as
            // "<!".
            if (Starts("<!DOCTYPE") && !sawDoctype)
            {
                ReadDoctype();
                sawDoctype = true;
                continue;
            }
            break;
        }
        if (!Starts("<") || Starts("<!") || Starts("</"))
            throw ParseError{"no root element"};
        bool empty = false;
        // ReadStartTag sets empty before the right side of || looks at it, so "<plist/>" is
        // refused too.
        if (ReadStartTag(empty) != "plist" || empty)
            throw ParseError{"the root element is not a plist holding a value"};
        SkipMisc();
        PrefValue value = ReadValue(0);
        SkipMisc();
        // This also enforces the single value: a second one would stand where "</plist" is
        // required.
        ReadEndTag("plist");
        SkipMisc();
        if (mPos != mDoc.size())
            throw ParseError{"content after the root element"};
        return value;
    }

private:
    // Near the end substr just gives a shorter piece, which compares unequal. This needs mPos to
    // stay at or below the document's size; beyond it substr throws std::out_of_range, which
    // ReadPlist does not catch.
    bool Starts(std::string_view s) const { return mDoc.substr(mPos, s.size()) == s; }

    // Moves past the next occurrence of end.
    void SkipPast(std::string_view end, const char* reason)
    {
        size_t found = mDoc.find(end, mPos);
        if (found == std::string_view::npos)
            throw ParseError{reason};
        mPos = found + end.size();
    }

    void ReadDeclaration()
    {
        size_t end = mDoc.find("?>", mPos);
        if (end == std::string_view::npos)
            throw ParseError{"unterminated XML declaration"};
        std::string_view decl = mDoc.substr(mPos, end - mPos);
        // Without an encoding the document counts as UTF-8, the XML default.
        size_t enc = decl.find("encoding");
        if (enc != std::string_view::npos)
        {
            size_t quote = decl.find_first_of("\"'", enc);
            size_t close = quote == std::string_view::npos ? quote : decl.find(decl[quote], quote + 1);
            if (close == std::string_view::npos)
                throw ParseError{"malformed encoding in the XML declaration"};
            std::string_view name = decl.substr(quote + 1, close - quote - 1);
            // The length is compared first because the view is not null-terminated and strncasecmp
            // must not read past it.
            if (name.size() != 5 || strncasecmp(name.data(), "utf-8", 5) != 0)
                throw ParseError{"the document is not in UTF-8"};
        }
        mPos = end + 2;
    }

    // A DOCTYPE naming an external DTD only; an internal subset could declare entities.
    void ReadDoctype()
    {
        // The quote character now open, or 0. Inside quotes '>', '<' and '[' are plain text, so an
        // identifier holding one does not end or spoil the DOCTYPE.
        char quote = 0;
        // Steps over the nine characters of "<!DOCTYPE" that the caller has matched.
        for (mPos += 9; mPos < mDoc.size(); ++mPos)
        {
            char c = mDoc[mPos];
            if (quote)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[')
                throw ParseError{"internal DTD subsets are not accepted"};
            else if (c == '<')
                throw ParseError{"malformed DOCTYPE"};
            else if (c == '>')
            {
                ++mPos;
                return;
            }
        }
        throw ParseError{"unterminated DOCTYPE"};
    }

    // White space, comments and processing instructions.
    void SkipMisc()
    {
        // Repeats until nothing matches, because white space, comments and instructions may follow
        // one another in any order.
        for (;;)
        {
            while (mPos < mDoc.size() && IsSpace(mDoc[mPos]))
                ++mPos;
            if (Starts("<!--"))
                SkipPast("-->", "unterminated comment");
            else if (Starts("<?"))
                SkipPast("?>", "unterminated processing instruction");
            else if (Starts("<!ENTITY"))
                throw ParseError{"entity declarations are not accepted"};
            else
                return;
        }
    }

    static bool IsNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == ':' || c == '.' || c == '-';
    }

    // At '<': the element name; attributes are skipped. empty tells "<x/>".
    std::string_view ReadStartTag(bool& empty)
    {
        ++mPos;
        size_t start = mPos;
        while (mPos < mDoc.size() && IsNameChar(mDoc[mPos]))
            ++mPos;
        // A view into the document, which stays usable while nested content is read, so callers
        // can hand it to ReadEndTag later.
        std::string_view name = mDoc.substr(start, mPos - start);
        if (name.empty())
            throw ParseError{"malformed start tag"};
        // Each round takes one attribute or ends the tag. At the end of the document no test
        // matches and the '=' check throws, so the loop cannot run on.
        for (;;)
        {
            while (mPos < mDoc.size() && IsSpace(mDoc[mPos]))
                ++mPos;
            if (Starts("/>"))
            {
                mPos += 2;
                empty = true;
                return name;
            }
            if (Starts(">"))
            {
                ++mPos;
                empty = false;
                return name;
            }
            // White space was already skipped, so mPos still equal to attr below means there was
            // no name before the '='.
            size_t attr = mPos;
            while (mPos < mDoc.size() && IsNameChar(mDoc[mPos]))
                ++mPos;
            while (mPos < mDoc.size() && IsSpace(mDoc[mPos]))
                ++mPos;
            if (attr == mPos || !Starts("="))
                throw ParseError{"malformed attribute"};
            ++mPos;
            while (mPos < mDoc.size() && IsSpace(mDoc[mPos]))
                ++mPos;
            if (mPos >= mDoc.size() || (mDoc[mPos] != '"' && mDoc[mPos] != '\''))
                throw ParseError{"malformed attribute"};
            // The value ends at the same kind of quote that opened it. A '<' inside is refused,
            // which also catches a missing closing quote that would swallow the next tag.
            size_t close = mDoc.find(mDoc[mPos], mPos + 1);
            if (close == std::string_view::npos || mDoc.substr(mPos, close - mPos).find('<') != std::string_view::npos)
                throw ParseError{"malformed attribute"};
            mPos = close + 1;
        }
    }

    void ReadEndTag(std::string_view name)
    {
        // The "</" test comes first so that mPos + 2 is within the document when substr uses it. A
        // longer name with the same beginning fails at the '>' test below.
        if (!Starts("</") || mDoc.substr(mPos + 2, name.size()) != name)
            throw ParseError{"mismatched end tag"};
        mPos += 2 + name.size();
        while (mPos < mDoc.size() && IsSpace(mDoc[mPos]))
            ++mPos;
        if (!Starts(">"))
            throw ParseError{"mismatched end tag"};
        ++mPos;
    }

    void ReadReference(std::u16string& out)
    {
        // At most 11 characters may stand between '&' and ';', enough for "#x10FFFF" with some
        // leading zeros. A stray '&' is thus refused instead of pairing with a distant ';'.
        size_t semi = mDoc.find(';', mPos);
        if (semi == std::string_view::npos || semi - mPos > 12)
            throw ParseError{"malformed reference"};
        std::string_view ref = mDoc.substr(mPos + 1, semi - mPos - 1);
        mPos = semi + 1;
        static constexpr std::pair<std::string_view, char16_t> kNamed[] = {
            {"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"quot", u'"'}, {"apos", u'\''}};
        for (const auto& [name, c] : kNamed)
            if (ref == name)
            {
                out.push_back(c);
                return;
            }
        if (ref.size() < 2 || ref[0] != '#')
            throw ParseError{"only the predefined and numeric references are accepted"};
        bool hex = ref[1] == 'x';
        std::string_view digits = ref.substr(hex ? 2 : 1);
        uint32_t cp = 0;
        // Parsing into an unsigned type lets from_chars refuse a minus sign. The end test refuses
        // trailing characters: "#x41" gives 'A', while "#4x" fails.
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || cp > 0x10FFFF)
            throw ParseError{"malformed character reference"};
        // A surrogate value stands for that one code unit, so every string round-trips.
        AppendCodePoint(out, cp);
    }

    // Character data up to the end tag of name (CDATA and comments allowed).
    std::u16string ReadText(std::string_view name)
    {
        // Pieces are joined without a gap, so "ab<!-- x -->cd" reads as "abcd". White space is
        // kept, which is why SkipMisc is not used here.
        std::u16string out;
        for (;;)
        {
            if (mPos >= mDoc.size())
                throw ParseError{"unterminated element"};
            char c = mDoc[mPos];
            if (c == '<')
            {
                if (Starts("<!--"))
                    SkipPast("-->", "unterminated comment");
                else if (Starts("<![CDATA["))
                {
                    size_t end = mDoc.find("]]>", mPos);
                    if (end == std::string_view::npos)
                        throw ParseError{"unterminated CDATA section"};
                    // CDATA content goes straight to the decoder, so "&amp;" inside it stays five
                    // characters.
                    AppendUtf8(out, mDoc.substr(mPos + 9, end - mPos - 9));
                    mPos = end + 3;
                }
                else
                {
                    // Any other '<' has to begin the end tag, so a child element inside text is
                    // refused as a mismatch.
                    ReadEndTag(name);
                    return out;
                }
            }
            else if (c == '&')
                ReadReference(out);
            else
            {
                // Both delimiters are ASCII and never occur inside a multi-byte sequence, so the
                // piece handed on holds whole characters only.
                size_t end = mDoc.find_first_of("<&", mPos);
                if (end == std::string_view::npos)
                    end = mDoc.size();
                AppendUtf8(out, mDoc.substr(mPos, end - mPos));
                mPos = end;
            }
        }
    }

    // Decodes checked UTF-8; a CR LF pair or a lone CR reads as LF, as XML has it.
    static void AppendUtf8(std::u16string& out, std::string_view s)
    {
        for (size_t i = 0; i < s.size();)
        {
            // Never 0 here, because ReadPlist has checked the whole document; a 0 would leave i
            // standing still and the loop endless.
            size_t n = Utf8SequenceLength(s, i);
            uint8_t b = uint8_t(s[i]);
            // The lead byte keeps its payload bits and each further byte adds six: E2 82 AC goes
            // 2, 82, 20AC in hexadecimal.
            uint32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
            for (size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
            i += n;
            if (cp == '\r')
            {
                // The CR of a CR LF pair is dropped and the LF is appended on the next round. A CR
                // written as "&#13;" does not pass through here and stays a CR.
                if (i < s.size() && s[i] == '\n')
                    continue;
                cp = '\n';
            }
            AppendCodePoint(out, cp);
        }
    }

    // The text of a scalar element as ASCII, trimmed.
    std::string ReadAsciiText(std::string_view name)
    {
        std::u16string text = ReadText(name);
        std::string ascii;
        for (char16_t c : text)
        {
            if (c > 0x7F)
                throw ParseError{"unexpected character in a value"};
            ascii.push_back(char(c));
        }
        // Copied into a new string, since the trimmed view points into the local ascii.
        return std::string(TrimXmlSpace(ascii));
    }

    // depth counts the containers around this value, 0 for the root. The cursor must already be at
    // the tag, so callers run SkipMisc first.
    PrefValue ReadValue(int depth)
    {
        if (!Starts("<") || Starts("</") || Starts("<!"))
            throw ParseError{"a value was expected"};
        bool empty = false;
        std::string_view name = ReadStartTag(empty);
        if (name == "dict" || name == "array")
        {
            // Bounds the recursion as well as the data: 64 nested containers pass and the 65th
            // throws.
            if (depth + 1 > kPlistMaxDepth)
                throw ParseError{"nested too deeply"};
            return name == "dict" ? ReadDict(depth + 1, empty) : ReadArray(depth + 1, empty);
        }
        if (name == "true" || name == "false")
        {
            // Only white space, comments and instructions may stand between "<true>" and
            // "</true>".
            if (!empty)
            {
                SkipMisc();
                ReadEndTag(name);
            }
            return PrefValue(name == "true");
        }
        std::string_view known[] = {"string", "integer", "real", "date", "data"};
        // Checked before any text is read, so a misplaced "key" or "plist" is reported as unknown.
        if (std::find(std::begin(known), std::end(known), name) == std::end(known))
            throw ParseError{"unknown element"};
        if (name == "string")
            return PrefValue(BCFString(empty ? std::u16string() : ReadText(name)));
        // An element such as "<integer/>" leaves text empty, which the number and date parsers
        // refuse; only data accepts it, as no bytes.
        std::string text = empty ? std::string() : ReadAsciiText(name);
        if (name == "integer")
            return PrefValue(ParseNumber<int64_t>(text, "malformed integer"));
        if (name == "real")
            return PrefValue(ParseNumber<double>(text, "malformed real"));
        if (name == "date")
            return PrefValue(ParseDate(text));
        return PrefValue(DecodeBase64(text));
    }

    PrefValue ReadArray(int depth, bool empty)
    {
        PrefArray items;
        if (empty)
            return PrefValue(std::move(items));
        for (;;)
        {
            SkipMisc();
            if (Starts("</"))
            {
                ReadEndTag("array");
                return PrefValue(std::move(items));
            }
            // Anything that is not a value throws inside ReadValue, so each round consumes an
            // element and the loop ends.
            items.push_back(ReadValue(depth));
        }
    }

    PrefValue ReadDict(int depth, bool empty)
    {
        // A default PrefValue is already an empty dictionary.
        PrefValue dict;
        if (empty)
            return dict;
        for (;;)
        {
            SkipMisc();
            if (Starts("</"))
            {
                ReadEndTag("dict");
                return dict;
            }
            bool emptyKey = false;
            if (!Starts("<") || ReadStartTag(emptyKey) != "key")
                throw ParseError{"a key was expected"};
            BCFString key(emptyKey ? std::u16string() : ReadText("key"));
            SkipMisc();
            // Set keeps the entries sorted, and a repeated key takes the later value. A key
            // without a value ends in ReadValue, which finds "</" and throws.
            dict.Set(key, ReadValue(depth));
        }
    }

    // The whole text as a T (an optional '+' first), else reason is thrown.
    template <class T>
    static T ParseNumber(std::string_view text, const char* reason)
    {
        // from_chars takes no '+', so one is removed here. "+-5" keeps its sign and fails below.
        if (text.size() > 1 && text[0] == '+' && text[1] != '-')
            text.remove_prefix(1);
        T value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A number too large for T sets ec and is refused rather than clamped.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            throw ParseError{reason};
        return value;
    }

    // Exactly "YYYY-MM-DDTHH:MM:SSZ".
    static PrefDate ParseDate(std::string_view t)
    {
        static constexpr char kForm[] = "0000-00-00T00:00:00Z";
        if (t.size() != sizeof kForm - 1)
            throw ParseError{"malformed date"};
        // '0' in the form stands for any digit and other characters must match exactly, so field
        // below can subtract '0' unchecked.
        for (size_t i = 0; i < t.size(); ++i)
            if (kForm[i] == '0' ? (t[i] < '0' || t[i] > '9') : t[i] != kForm[i])
                throw ParseError{"malformed date"};
        auto field = [&](size_t at, size_t n) {
            int v = 0;
            for (size_t i = at; i < at + n; ++i)
                v = v * 10 + (t[i] - '0');
            return v;
        };
        using namespace std::chrono;
        year_month_day ymd{year(field(0, 4)), month(unsigned(field(5, 2))), day(unsigned(field(8, 2)))};
        int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
        // ok() refuses dates such as February 30 before sys_days converts them. Second 60 is
        // refused as well.
        if (!ymd.ok() || hour > 23 || minute > 59 || second > 59)
            throw ParseError{"malformed date"};
        // Whole days since 1970-01-01, negative before it: 1970-01-02T00:00:01Z gives 1 day and so
        // 86401 seconds.
        int64_t days = sys_days(ymd).time_since_epoch().count();
        return PrefDate{days * 86400 + hour * 3600 + minute * 60 + second};
    }

    // Base64; white space is ignored and the final padding may be missing.
    static PrefBytes DecodeBase64(std::string_view text)
    {
        PrefBytes out;
        uint32_t bits = 0;
        int count = 0;
        bool padding = false;
        for (char c : text)
        {
            if (IsSpace(c))
                continue;
            if (c == '=')
            {
                padding = true;
                continue;
            }
            int sextet = Base64Value(c);
            // Once a '=' was seen no digit may follow, so two padded runs cannot be joined.
            if (sextet < 0 || padding)
                throw ParseError{"malformed data"};
            bits = (bits << 6) | uint32_t(sextet);
            if (++count % 4 == 0)
            {
                out.push_back(uint8_t(bits >> 16));
                out.push_back(uint8_t(bits >> 8));
                out.push_back(uint8_t(bits));
                bits = 0;
            }
        }
        // One leftover digit holds six bits, too few for a byte.
        if (count % 4 == 1)
            throw ParseError{"malformed data"};
        // Two digits carry 12 bits, the last 4 of them filler: "TQ" is 19 and 16, together 1232,
        // and shifting by 4 gives 77, 'M'. Three digits carry 18 bits with 2 of filler.
        if (count % 4 == 2)
            out.push_back(uint8_t(bits >> 4));
        else if (count % 4 == 3)
        {
            out.push_back(uint8_t(bits >> 10));
            out.push_back(uint8_t(bits >> 2));
        }
        return out;
    }

    std::string_view mDoc;
    // Offset of the next unread byte, never beyond mDoc.size().
    size_t mPos = 0;
};

} // namespace

// error is written only on failure and keeps its old text on success. Only ParseError is caught,
// so a failed allocation still reaches the caller.
std::optional<PrefValue> ReadPlist(std::string_view document, std::string* error)
{
    try
    {
        // Tested before the scan, so an oversized document costs no work.
        if (document.size() > kPlistMaxBytes)
            throw ParseError{"the document is too large"};
        for (size_t i = 0; i < document.size();)
        {
            size_t n = Utf8SequenceLength(document, i);
            if (n == 0)
                throw ParseError{"the document is not valid UTF-8"};
            i += n;
        }
        return Reader(document).ReadDocument();
    }
    catch (const ParseError& e)
    {
        if (error)
            *error = e.reason;
        return std::nullopt;
    }
}

} // namespace vexil

/*
 * Implements conversion, comparison, slicing, formatting and streaming of text over a shared
 * UTF-16 buffer. A null string reads as empty, and operations that produce text build a new buffer
 * or share an existing one instead of editing in place. Output goes either through substituting
 * conversions (ToUTF8, ToMacRoman, StreamOut) or through strict ones (GetStr255, GetCString),
 * which give an empty result rather than altered text. Case-insensitive comparison and FoldedKey
 * use the same folding, so they agree on equality and order.
 */
#include "foundation/BCFString.h"

#include "containers/BVector.h"
#include "foundation/BCFStringFold.h"
#include "foundation/BStream.h"
#include "foundation/MacRoman.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>

namespace {

using Utf16Text = std::u16string;
using UView = std::u16string_view;

constexpr char16_t kReturn = 13;

// The empty text of a thread whose own one has ended: at exit the main thread's
// ends before static objects do, and their destructors still make strings. Never
// destroyed, for the same reason.
const std::shared_ptr<Utf16Text>& LastEmptyText()
{
    static const auto* const empty = new std::shared_ptr<Utf16Text>(std::make_shared<Utf16Text>());
    return *empty;
}

// A plain bool has no destructor, so it can still be read after the thread's ThreadEmptyText is
// gone, when EmptyText must no longer touch that object.
thread_local bool tEmptyTextEnded = false;

struct ThreadEmptyText
{
    std::shared_ptr<Utf16Text> text = std::make_shared<Utf16Text>();
    ~ThreadEmptyText() { tEmptyTextEnded = true; }
};

// Each thread shares its own empty text: every default string takes a reference,
// and one count for the whole process would bounce between the cores of a
// parallel run that makes thousands of them per item.
const std::shared_ptr<Utf16Text>& EmptyText()
{
    if (tEmptyTextEnded)
        return LastEmptyText();
    thread_local const ThreadEmptyText empty;
    return empty.text;
}

Utf16Text MacRomanBytesToText(const unsigned char* bytes, size_t n)
{
    Utf16Text t(n, u'\0');
    for (size_t i = 0; i < n; ++i)
        t[i] = char16_t(vexil::MacRomanToUnicode(bytes[i]));
    return t;
}

// Mac Roman bytes of the text; false when a unit has none.
bool TextToMacRomanStrict(UView text, std::string& out)
{
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = 0;
        if (!vexil::UnicodeToMacRoman(UniChar(text[i]), b))
            return false;
        out[i] = char(b);
    }
    return true;
}

// UTF-8 of the text; each unpaired surrogate becomes U+FFFD.
std::string TextToUTF8(UView text)
{
    // A single unit needs at most 3 bytes and a surrogate pair 4 for its 2 units, so three bytes
    // per unit are enough. U+20AC fills its 3 bytes exactly; ICU then only warns that no
    // terminator fitted, which U_SUCCESS accepts.
    std::string out(text.size() * 3, '\0');
    if (text.empty())
        return out;
    int32_t length = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), int32_t(out.size()), &length, text.data(), int32_t(text.size()), 0xFFFD,
                       nullptr, &err);
    out.resize(U_SUCCESS(err) ? size_t(length) : 0);
    return out;
}

// UTF-8 strictly (no substitution); false for an unpaired surrogate.
bool TextToUTF8Strict(UView text, std::string& out)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A lead followed by a trail is stepped over as one, so a surrogate that reaches the next
        // branch stands alone.
        if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]))
            ++i;
        else if (U16_IS_SURROGATE(c))
            return false;
    }
    out = TextToUTF8(text);
    return true;
}

char16_t FoldAsciiUnit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Walks a text unit by unit, optionally case-folded; a code point whose folded
// form needs a surrogate pair yields both units in turn.
struct FoldCursor
{
    const char16_t* p;
    const char16_t* end;
    bool fold;
    char16_t pending[2] = {0, 0};
    int pendingCount = 0;
    int pendingNext = 0;

    bool AtEnd() const { return pendingNext == pendingCount && p == end; }
    bool DigitAhead() const { return pendingNext == pendingCount && p != end && IsAsciiDigit(*p); }

    // Must not be called at the end, since it reads *p unchecked once nothing is pending. Without
    // fold it hands out the raw units.
    char16_t Take()
    {
        if (pendingNext < pendingCount)
            return pending[pendingNext++];
        const char16_t c = *p++;
        if (!fold)
            return c;
        if (c < 0x80)
            return FoldAsciiUnit(c);
        UChar32 cp = c;
        if (U16_IS_LEAD(c) && p != end && U16_IS_TRAIL(*p))
            cp = U16_GET_SUPPLEMENTARY(c, *p++);
        // Simple folding maps one code point to one, so U+00DF stays itself and does not match
        // "ss".
        const UChar32 f = u_foldCase(cp, U_FOLD_CASE_DEFAULT);
        if (f <= 0xFFFF)
            return char16_t(f);
        // The lead is returned now and pendingNext is left at 1, so the next call yields the trail
        // before p is read again.
        pending[0] = U16_LEAD(f);
        pending[1] = U16_TRAIL(f);
        pendingCount = 2;
        pendingNext = 1;
        return pending[0];
    }

    // Consumes a run of digits; returns its significant digits (leading zeros skipped).
    UView TakeNumber()
    {
        // The last zero of a run is kept, so "000" gives "0" and "007" gives "7"; with a digit
        // ahead the view is never empty.
        while (p != end && *p == u'0' && p + 1 != end && IsAsciiDigit(p[1]))
            ++p;
        const char16_t* start = p;
        while (p != end && IsAsciiDigit(*p))
            ++p;
        return UView(start, size_t(p - start));
    }
};

int CompareSign(int v)
{
    return (v > 0) - (v < 0);
}

// Walks both texts in step and decides at the first difference; a text that ends first sorts
// first. Units are compared, not code points, so a surrogate pair sorts before U+E000 to U+FFFF.
int CompareSlow(UView a, UView b, bool fold, bool numeric)
{
    FoldCursor x{a.data(), a.data() + a.size(), fold};
    FoldCursor y{b.data(), b.data() + b.size(), fold};
    while (!x.AtEnd() && !y.AtEnd()) {
        if (numeric && x.DigitAhead() && y.DigitAhead()) {
            const UView nx = x.TakeNumber();
            const UView ny = y.TakeNumber();
            // Without leading zeros the longer run is the larger number, and equal lengths compare
            // digit by digit, so long runs work with no integer to overflow. "a9" against "a10"
            // compares 1 digit with 2 and gives -1; "a07" and "a7" come out equal.
            if (nx.size() != ny.size())
                return nx.size() < ny.size() ? -1 : 1;
            if (const int r = nx.compare(ny))
                return CompareSign(r);
            continue;
        }
        const char16_t cx = x.Take();
        const char16_t cy = y.Take();
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return x.AtEnd() ? (y.AtEnd() ? 0 : -1) : 1;
}

std::mutex& ScrambleMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

BCFString::BCFString() : mText(EmptyText()) {}

BCFString::BCFString(const char* macRoman)
    : mText(macRoman ? std::make_shared<Utf16Text>(MacRomanBytesToText(
                           reinterpret_cast<const unsigned char*>(macRoman), std::strlen(macRoman)))
                     : EmptyText())
{
}

BCFString::BCFString(ConstStr255Param macRoman)
    : mText(macRoman ? std::make_shared<Utf16Text>(MacRomanBytesToText(macRoman + 1, macRoman[0])) : EmptyText())
{
}

BCFString::BCFString(const UniChar* chars, CFIndex count)
    : mText(chars && count > 0 ? std::make_shared<Utf16Text>(chars, chars + count) : EmptyText())
{
}

// Allocates a buffer even for an empty text, so the string is empty but not null.
BCFString::BCFString(std::u16string text) : mText(std::make_shared<Utf16Text>(std::move(text))) {}

BCFString::BCFString(BCFString&& other) noexcept = default;

BCFString& BCFString::operator=(const BCFString& other)
{
    if (mText != other.mText)
        mText = other.mText;
    return *this;
}

BCFString& BCFString::operator=(BCFString&& other) noexcept = default;

BCFString& BCFString::operator=(int32_t value)
{
    return *this = FromInteger(value);
}

BCFString BCFString::FromUTF8(std::string_view utf8)
{
    if (utf8.empty())
        return BCFString();
    // No UTF-8 sequence gives more units than it has bytes, so the byte count bounds the result: 4
    // bytes give a surrogate pair, and one invalid byte gives one U+FFFD.
    Utf16Text out(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), int32_t(out.size()), &length, utf8.data(), int32_t(utf8.size()), 0xFFFD,
                         nullptr, &err);
    out.resize(U_SUCCESS(err) ? size_t(length) : 0);
    return BCFString(std::move(out));
}

BCFString BCFString::FromMacRoman(std::string_view macRoman)
{
    return BCFString(MacRomanBytesToText(reinterpret_cast<const unsigned char*>(macRoman.data()), macRoman.size()));
}

std::string BCFString::ToUTF8() const
{
    return TextToUTF8(View());
}

std::string BCFString::ToMacRoman() const
{
    const UView text = View();
    std::string out(text.size(), '?');
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = 0;
        if (vexil::UnicodeToMacRoman(UniChar(text[i]), b))
            out[i] = char(b);
    }
    return out;
}

BCFString BCFString::FromInteger(int32_t value)
{
    // The longest result, "-2147483648", has 11 characters; to_chars writes no terminator, so
    // r.ptr marks the end.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return BCFString(Utf16Text(buf, r.ptr));
}

UniChar BCFString::GetCharacterAtIndex(CFIndex index) const
{
    return index >= 0 && index < GetLength() ? UniChar((*mText)[size_t(index)]) : 0;
}

void BCFString::GetCharacters(UniChar* buffer, CFRange range) const
{
    const CFIndex length = GetLength();
    // Clamping the start first keeps length - from at 0 or more, as the second clamp requires. In
    // a text of 5 units, location 3 and length 10 copy 2 units.
    const CFIndex from = std::clamp(range.location, 0, length);
    const CFIndex n = std::clamp(range.length, 0, length - from);
    if (n > 0)
        std::copy_n(mText->data() + from, n, buffer);
}

void BCFString::GetCharactersVector(BVector<unsigned short>& out) const
{
    const UView text = View();
    out.items.assign(text.begin(), text.end());
}

void BCFString::GetCStringVector(BVector<char>& out) const
{
    const std::string bytes = ToMacRoman();
    out.items.assign(bytes.begin(), bytes.end());
}

void BCFString::GetStr255(StringPtr buffer, int32_t size) const
{
    if (size <= 0)
        return;
    buffer[0] = 0;
    std::string bytes;
    // One byte of the buffer holds the length, so size 32 takes up to 31 characters; a longer text
    // is dropped whole, not cut.
    if (!TextToMacRomanStrict(View(), bytes) || int64_t(bytes.size()) > std::min(size - 1, 255))
        return;
    std::memcpy(buffer + 1, bytes.data(), bytes.size());
    buffer[0] = uint8_t(bytes.size());
}

void BCFString::GetCString(char* buffer, int32_t size, CFStringEncoding encoding) const
{
    if (size <= 0)
        return;
    buffer[0] = 0;
    std::string bytes;
    bool ok = false;
    // An encoding other than these three leaves ok false and the buffer empty. ASCII is taken from
    // the Mac Roman bytes, whose values below 0x80 are the ASCII ones.
    if (encoding == kCFStringEncodingMacRoman)
        ok = TextToMacRomanStrict(View(), bytes);
    else if (encoding == kCFStringEncodingUTF8)
        ok = TextToUTF8Strict(View(), bytes);
    else if (encoding == kCFStringEncodingASCII)
        ok = TextToMacRomanStrict(View(), bytes) &&
             std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; });
    // The size must exceed the byte count to leave room for the zero: "abc" needs 4.
    if (!ok || int64_t(bytes.size()) >= size)
        return;
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
}

char* BCFString::CopyCString(CFStringEncoding encoding) const
{
    // In UTF-8 n units take at most 3n bytes plus the zero, which 4n covers for n >= 1. A text
    // that cannot be converted gives an empty string, not nullptr.
    const int32_t size = std::max(4 * GetLength(), 1);
    char* buffer = new char[size_t(size)];
    GetCString(buffer, size, encoding);
    return buffer;
}

int32_t BCFString::GetIntValue() const
{
    const UView text = View();
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= 9 && text[i] <= 13)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    // Capping after each digit keeps value * 10 far inside int64 however many digits follow, so
    // "99999999999" gives 2147483647 and the same digits after a minus give -2147483648.
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i)
        value = std::min(value * 10 + (text[i] - u'0'), limit);
    return int32_t(negative ? -value : value);
}

CFRange BCFString::Find(const BCFString& other) const
{
    const UView needle = other.View();
    const size_t at = needle.empty() ? UView::npos : View().find(needle);
    if (at == UView::npos)
        return {kCFNotFound, 0};
    return {CFIndex(at), CFIndex(needle.size())};
}

bool BCFString::HasPrefix(const BCFString& other) const
{
    return other.IsNotEmpty() && View().starts_with(other.View());
}

bool BCFString::HasSuffix(const BCFString& other) const
{
    return other.IsNotEmpty() && View().ends_with(other.View());
}

bool BCFString::ContainsCharacter(UniChar c) const
{
    return View().find(char16_t(c)) != UView::npos;
}

int BCFString::Compare(const BCFString& other, bool caseSensitive, bool numeric) const
{
    const UView a = View();
    const UView b = other.View();
    // Copies share their buffer, so this answers for them without walking the text; it holds under
    // every option.
    if (a.data() == b.data() && a.size() == b.size())
        return 0;
    if (numeric)
        return CompareSlow(a, b, !caseSensitive, true);
    if (caseSensitive)
        return CompareSign(a.compare(b));
    // ASCII prefix first: folding keeps ASCII in ASCII, so the order is the same
    // as the general walk's.
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i < n; ++i) {
        const char16_t x = a[i];
        const char16_t y = b[i];
        // True when either unit is outside ASCII. Both texts must take the slow walk then, because
        // a non-ASCII unit can fold into ASCII, as U+212A does to 'k'. Everything before i was
        // equal, so the walk can start at i.
        if ((x | y) >= 0x80)
            return CompareSlow(a.substr(i), b.substr(i), true, false);
        const char16_t fx = FoldAsciiUnit(x);
        const char16_t fy = FoldAsciiUnit(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Comparing two keys unit by unit gives the same answer as the case-insensitive, non-numeric
// Compare of their strings. The two must keep using the same folding.
std::u16string FoldedKey(const BCFString& string)
{
    const UView text = string.View();
    std::u16string key;
    key.reserve(text.size());
    FoldCursor cursor{text.data(), text.data() + text.size(), true};
    while (!cursor.AtEnd())
        key.push_back(cursor.Take());
    return key;
}

BCFString BCFString::Left(int32_t n) const
{
    return Mid(0, n);
}

BCFString BCFString::Right(int32_t n) const
{
    const CFIndex length = GetLength();
    n = std::clamp(n, 0, length);
    return Mid(length - n, n);
}

BCFString BCFString::Mid(int32_t start, int32_t n) const
{
    const CFIndex length = GetLength();
    start = std::max(start, 0);
    if (start >= length || n <= 0)
        return BCFString();
    // Shares the buffer instead of copying it. A null string does not get here, because its length
    // of 0 returns the empty text above.
    if (start == 0 && n >= length)
        return *this;
    return BCFString(Utf16Text(View().substr(size_t(start), size_t(n))));
}

BCFString BCFString::GetField(int32_t n, UniChar delimiter) const
{
    const UView text = View();
    if (n < 0)
        return BCFString();
    size_t fieldStart = 0;
    int32_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != char16_t(delimiter))
            continue;
        // For "a,b,c" and n = 1, the first comma raises seen to 1 and sets fieldStart to 2; the
        // second finds seen == n and returns "b".
        if (seen == n)
            return BCFString(Utf16Text(text.substr(fieldStart, i - fieldStart)));
        ++seen;
        fieldStart = i + 1;
    }
    if (seen == n && (n == 0 || fieldStart < text.size()))
        return BCFString(Utf16Text(text.substr(fieldStart)));
    return BCFString();
}

BVector<BCFString> BCFString::Split(UniChar delimiter) const
{
    BVector<BCFString> out(1);
    const UView text = View();
    size_t fieldStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == char16_t(delimiter)) {
            out.items.push_back(BCFString(Utf16Text(text.substr(fieldStart, i - fieldStart))));
            fieldStart = i + 1;
        }
    }
    // With no delimiter in the text the one field is this string itself, sharing its buffer, or
    // the empty text if it is null. Otherwise the rest after the last delimiter is added, so "a,"
    // gives "a" and "".
    if (out.items.empty())
        out.items.push_back(IsNull() ? BCFString() : *this);
    else
        out.items.push_back(BCFString(Utf16Text(text.substr(fieldStart))));
    return out;
}

BCFString BCFString::Scramble() const
{
    // A private generator: the filler must not disturb, or be predicted from,
    // any other user of random numbers.
    static std::mt19937 generator{std::random_device{}()};
    const UView text = View();
    Utf16Text out;
    out.reserve(text.size() * 3);
    // The generator is shared by all calls, so its state may only advance under this lock.
    std::lock_guard<std::mutex> lock(ScrambleMutex());
    for (const char16_t c : text) {
        for (int k = 0; k < 2; ++k) {
            // The top 6 bits of a 32-bit draw give 0 to 63; values below 32 are raised by 32, so 5
            // becomes 37.
            const char16_t filler = char16_t(generator() >> 26);
            out.push_back(filler < 32 ? char16_t(filler + 32) : filler);
        }
        out.push_back(char16_t(c + 21));
    }
    return BCFString(std::move(out));
}

BCFString BCFString::Unscramble() const
{
    const UView text = View();
    Utf16Text out;
    out.reserve(text.size() / 3);
    // Must mirror Scramble, which stores 'A' (65) as 86 at index 2 of its group. Seven units are
    // read at indexes 2 and 5, and the seventh is dropped.
    for (size_t i = 2; i < text.size(); i += 3)
        out.push_back(char16_t(text[i] - 21));
    return BCFString(std::move(out));
}

BCFString BCFString::operator+(const BCFString& other) const
{
    Utf16Text out;
    out.reserve(size_t(GetLength() + other.GetLength()));
    out.append(View()).append(other.View());
    return BCFString(std::move(out));
}

BCFString BCFString::FormatColumns(const std::vector<std::vector<BCFString>>& rows, int32_t columnCount,
                                   const int32_t* alignments, const int32_t* positions, bool spaceBetween)
{
    if (rows.empty() || columnCount <= 0)
        return BCFString();
    Utf16Text out;
    Utf16Text line;
    for (const auto& row : rows) {
        line.clear();
        const size_t cells = std::min(row.size(), size_t(columnCount));
        for (size_t j = 0; j < cells; ++j) {
            const int64_t width = row[j].GetLength();
            // The length so far is the number of columns already filled, so spaces is how many
            // blanks are still missing. With at = 4 and position 10, a cell starting there gets 5
            // blanks, and one of width 3 ending there gets 3.
            const int64_t at = int64_t(line.size());
            const int64_t spaces = alignments[j] == 1   ? positions[j] - at - width / 2
                                   : alignments[j] == 2 ? positions[j] - at - width
                                                        : positions[j] - at - 1;
            // A cell whose place is already taken is not cut or laid over the earlier text; it
            // follows directly, or after one blank with spaceBetween.
            if (spaces > 0)
                line.append(size_t(spaces), u' ');
            else if (spaceBetween && !line.empty())
                line.push_back(u' ');
            line.append(row[j].View());
        }
        line.push_back(kReturn);
        out.append(line);
    }
    return BCFString(std::move(out));
}

BCFString BCFString::JoinRows(const std::vector<std::vector<BCFString>>& rows, char separator)
{
    const char16_t sep = char16_t(int16_t(static_cast<signed char>(separator)));
    Utf16Text out;
    for (const auto& row : rows) {
        for (size_t j = 0; j < row.size(); ++j) {
            if (j > 0)
                out.push_back(sep);
            out.append(row[j].View());
        }
        out.push_back(kReturn);
    }
    return BCFString(std::move(out));
}

void BCFString::StreamOut(BStream& stream, bool omitLength) const
{
    StreamOutCFString(View(), stream, omitLength);
}

void BCFString::StreamIn(BStream& stream, bool wholeStream)
{
    *this = StreamInCFString(stream, wholeStream);
}

void BCFString::StreamOutCFString(std::u16string_view text, BStream& stream, bool omitLength)
{
    // The count written is of UTF-8 bytes, not units, so the conversion has to come first: U+00E9
    // is 1 unit but 2 bytes.
    const std::string bytes = TextToUTF8(text);
    if (!omitLength)
        stream.WriteLong(int32_t(bytes.size()));
    stream.WriteBytes(bytes.data(), int32_t(bytes.size()));
}

BCFString BCFString::StreamInCFString(BStream& stream, bool wholeStream)
{
    // Whole-stream mode takes the total length, not the bytes left, so it expects the read
    // position to be at the start.
    const int32_t count = wholeStream ? stream.GetLength() : stream.ReadLong();
    if (count <= 0)
        return BCFString();
    // A damaged count must not allocate more than the stream can still deliver.
    stream.CheckCount(count, 1);
    std::string bytes(size_t(count), '\0');
    stream.ReadBytes(bytes.data(), count);
    return FromUTF8(bytes);
}

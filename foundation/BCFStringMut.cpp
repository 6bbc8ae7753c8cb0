/*
 * Edits UTF-16 text while leaving earlier copies of it unchanged. In-place changes go through
 * Edit(), which first gives this string a buffer of its own; the case mappings install a whole new
 * buffer instead. Range edits end in ReplaceRange, where the bounds are cut. The editing methods
 * return the string itself, so calls can be chained.
 */
#include "foundation/BCFStringMut.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>

namespace {

using Utf16Text = std::u16string;

enum class CaseMapping { Upper, Lower };

// Runs ICU twice, once to measure and once to write; when either pass fails, the text comes back
// unmapped.
Utf16Text MapCase(const Utf16Text& text, CaseMapping mapping)
{
    if (text.empty())
        return text;
    // Full mappings can grow the text ("ß" becomes "SS"): measure first.
    auto run = [&](char16_t* dest, int32_t capacity, UErrorCode* err) {
        // The empty locale name selects ICU's root rules, so "i" becomes "I" even under a Turkish
        // setting.
        return mapping == CaseMapping::Upper
                   ? u_strToUpper(dest, capacity, text.data(), int32_t(text.size()), "", err)
                   : u_strToLower(dest, capacity, text.data(), int32_t(text.size()), "", err);
    };
    UErrorCode err = U_ZERO_ERROR;
    // With no room given, ICU reports an overflow along with the length it needs, so that one
    // error is expected.
    const int32_t length = run(nullptr, 0, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
        return text;
    Utf16Text out(size_t(length), u'\0');
    // ICU returns at once when handed a failed code, so the overflow must be reset. The exact-size
    // buffer has no room for a terminator, which ICU reports only as a warning.
    err = U_ZERO_ERROR;
    run(out.data(), length, &err);
    return U_FAILURE(err) ? text : out;
}

} // namespace

BCFStringMut::BCFStringMut(CFIndex) {}

BCFStringMut::BCFStringMut(const BCFString& text, CFIndex) : BCFString(text)
{
    if (IsNull())
        BCFString::operator=(BCFString());
}

BCFStringMut::BCFStringMut(const char* macRoman) : BCFString(macRoman) {}

BCFStringMut::BCFStringMut(ConstStr255Param macRoman) : BCFString(macRoman) {}

BCFStringMut& BCFStringMut::operator=(const BCFString& other)
{
    BCFString::operator=(other);
    if (IsNull())
        BCFString::operator=(BCFString());
    return *this;
}

BCFStringMut& BCFStringMut::operator=(const BCFStringMut& other)
{
    // The cast selects the BCFString overload; without it this operator would call itself
    // endlessly.
    return *this = static_cast<const BCFString&>(other);
}

BCFStringMut& BCFStringMut::operator=(int32_t value)
{
    BCFString::operator=(value);
    return *this;
}

// A null buffer becomes a new empty one. use_count() gives no ordering between threads, so the
// fence makes the reads of an owner that has just let go finish before this string writes.
std::u16string& BCFStringMut::Edit()
{
    // Copies taken from this string share the buffer; they are snapshots, so
    // the buffer is copied before the first change while it is shared.
    if (!mText || mText.use_count() != 1)
        mText = std::make_shared<Utf16Text>(mText ? *mText : Utf16Text());
    else
        std::atomic_thread_fence(std::memory_order_acquire);
    return *mText;
}

BCFStringMut& BCFStringMut::Append(const BCFString& a, const BCFString* b, const BCFString* c, const BCFString* d)
{
    Utf16Text& t = Edit();
    t.append(a.View());
    for (const BCFString* s : {b, c, d})
        if (s)
            t.append(s->View());
    return *this;
}

BCFStringMut& BCFStringMut::AppendLine(const BCFString& a, const BCFString* b, const BCFString* c,
                                       const BCFString* d)
{
    Append(a, b, c, d);
    Edit().push_back(u'\r');
    return *this;
}

BCFStringMut& BCFStringMut::AppendParagraph(const BCFString& a, const BCFString* b, const BCFString* c,
                                            const BCFString* d)
{
    Append(a, b, c, d);
    Edit().append(u"\r\r");
    return *this;
}

BCFStringMut& BCFStringMut::AppendTabSeparated(const BCFString* a, const BCFString* b, const BCFString* c,
                                               const BCFString* d)
{
    Utf16Text& t = Edit();
    if (a)
        t.append(a->View());
    // A skipped piece leaves no empty column: "a", nullptr, "c" gives a, one tab, c. An empty text
    // that is not nullptr still gets its tab.
    for (const BCFString* s : {b, c, d}) {
        if (s) {
            t.push_back(u'\t');
            t.append(s->View());
        }
    }
    return *this;
}

BCFStringMut& BCFStringMut::AppendChar(char c)
{
    // The signed cast gives the same result where plain char is unsigned: code 0x8E becomes 0xFF8E
    // on every platform.
    Edit().push_back(char16_t(int16_t(static_cast<signed char>(c))));
    return *this;
}

BCFStringMut& BCFStringMut::AppendCharacters(const UniChar* chars, CFIndex count)
{
    if (chars && count > 0)
        Edit().append(chars, chars + count);
    return *this;
}

BCFStringMut& BCFStringMut::AppendStr255(ConstStr255Param s)
{
    if (s && s[0] > 0)
        Edit().append(BCFString(s).View());
    return *this;
}

BCFStringMut& BCFStringMut::PadLeft(int32_t width)
{
    if (GetLength() < width)
        Edit().insert(size_t(0), size_t(width - GetLength()), u' ');
    return *this;
}

BCFStringMut& BCFStringMut::Insert(CFIndex index, const BCFString& text)
{
    if (text.IsNotEmpty())
        Edit().insert(size_t(std::clamp(index, 0, GetLength())), text.View());
    return *this;
}

BCFStringMut& BCFStringMut::Clear()
{
    Edit().clear();
    return *this;
}

BCFStringMut& BCFStringMut::Delete(CFRange range)
{
    return ReplaceCFRange(range, BCFString());
}

BCFStringMut& BCFStringMut::DeleteRight(int32_t n)
{
    // Cutting n first keeps the new size from going negative: 10 units off "abc" becomes 3,
    // leaving size 0.
    n = std::min(n, GetLength());
    if (n > 0)
        Edit().resize(size_t(GetLength() - n));
    return *this;
}

BCFStringMut& BCFStringMut::RemoveSpaces()
{
    // Looking first avoids copying a shared buffer when there is nothing to remove.
    if (ContainsCharacter(u' ') || ContainsCharacter(0x00A0))
        std::erase_if(Edit(), [](char16_t c) { return c == u' ' || c == 0x00A0; });
    return *this;
}

BCFStringMut& BCFStringMut::Replace(const BCFString& find, const BCFString& with)
{
    const CFRange at = Find(find);
    if (at.location != kCFNotFound)
        ReplaceCFRange(at, with);
    return *this;
}

BCFStringMut& BCFStringMut::RemoveCharacter(UniChar c)
{
    if (ContainsCharacter(c))
        std::erase(Edit(), char16_t(c));
    return *this;
}

BCFStringMut& BCFStringMut::ReplaceRange(CFIndex index, CFIndex count, const BCFString& text)
{
    const CFIndex length = GetLength();
    index = std::clamp(index, 0, length);
    // Index 4 with count 10 in a 6-unit text leaves count 2; an index at or past the end leaves 0,
    // so nothing changes.
    count = std::min(count, length - index);
    if (count > 0) {
        // The copy then shares the buffer, so Edit() sees a second owner and changes a fresh one.
        const BCFString keep(text);   // text may be this very string
        Edit().replace(size_t(index), size_t(count), keep.View());
    }
    return *this;
}

BCFStringMut& BCFStringMut::ReplaceCFRange(CFRange range, const BCFString& text)
{
    return ReplaceRange(range.location, range.length, text);
}

BCFStringMut& BCFStringMut::Uppercase()
{
    // The mapped text goes into a new buffer, so copies holding the old one keep their case
    // without a call to Edit().
    if (IsNotEmpty())
        mText = std::make_shared<Utf16Text>(MapCase(*mText, CaseMapping::Upper));
    return *this;
}

BCFStringMut& BCFStringMut::Lowercase()
{
    if (IsNotEmpty())
        mText = std::make_shared<Utf16Text>(MapCase(*mText, CaseMapping::Lower));
    return *this;
}

BCFStringMut& BCFStringMut::ReplaceXXYY(const BCFString& first, const BCFString& second)
{
    static const BCFString xx("xx");
    static const BCFString yy("yy");
    // The order shows when first itself contains "yy": "xx of yy" with "yy" and "7" becomes "yy of
    // yy", then "7 of yy".
    Replace(xx, first);
    return Replace(yy, second);
}

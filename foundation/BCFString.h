#pragma once
// The one string type of the system: an immutable, shared UTF-16 text.

#include "foundation/MacTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

template <class T> class BVector;
class BStream;

// Text encodings understood by GetCString and CopyCString.
using CFStringEncoding = uint32_t;
constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;

// A text of UTF-16 code units; lengths, indices and ranges count code units.
// Copies share the buffer (O(1)); a default string is empty, never null. A
// string becomes null only through ReleaseRef; every reading operation treats
// a null string as empty.
class BCFString
{
public:
    // The empty text.
    BCFString();
    // A zero-terminated 8-bit text in Mac Roman; nullptr gives the empty text.
    BCFString(const char* macRoman);
    // A length-prefixed 8-bit text in Mac Roman; nullptr gives the empty text.
    BCFString(ConstStr255Param macRoman);
    // count UTF-16 units from chars (count <= 0 gives the empty text).
    BCFString(const UniChar* chars, CFIndex count);
    // Takes the units of an owned UTF-16 text.
    explicit BCFString(std::u16string text);
    // Copies share the buffer; a moved-from string is null.
    BCFString(const BCFString& other) = default;
    BCFString(BCFString&& other) noexcept;
    virtual ~BCFString() = default;

    BCFString& operator=(const BCFString& other);
    BCFString& operator=(BCFString&& other) noexcept;
    // Holds the decimal text of the number.
    BCFString& operator=(int32_t value);

    // UTF-8 bytes to text; each invalid sequence becomes U+FFFD.
    static BCFString FromUTF8(std::string_view utf8);
    // Mac Roman bytes to text (every byte maps to exactly one unit).
    static BCFString FromMacRoman(std::string_view macRoman);
    // The text in UTF-8; an unpaired surrogate becomes U+FFFD.
    std::string ToUTF8() const;
    // The text in Mac Roman; a unit without a Mac Roman byte becomes '?'.
    std::string ToMacRoman() const;
    // Decimal text of an int32: "-" before negatives, no grouping, 0 gives "0".
    static BCFString FromInteger(int32_t value);

    // True only after ReleaseRef (or for a string moved from).
    bool IsNull() const { return !mText; }
    // Drops the text; the string is null until it is assigned again.
    void ReleaseRef() { mText.reset(); }
    // The held buffer without copying it; nullptr when null.
    const std::u16string* GetCFString() const { return mText.get(); }
    // The units as a view, valid while this string is neither changed nor destroyed.
    std::u16string_view View() const { return mText ? std::u16string_view(*mText) : std::u16string_view(); }

    // Number of UTF-16 units.
    CFIndex GetLength() const { return mText ? CFIndex(mText->size()) : 0; }
    // True when the length is > 0.
    bool IsNotEmpty() const { return GetLength() > 0; }
    // The unit at 0 <= index < length; 0 outside.
    UniChar GetCharacterAtIndex(CFIndex index) const;
    // The same as GetCharacterAtIndex.
    UniChar operator[](CFIndex index) const { return GetCharacterAtIndex(index); }
    // Copies the units of range (cut to the text) to buffer.
    void GetCharacters(UniChar* buffer, CFRange range) const;
    // Empties the vector, then fills it with all units.
    void GetCharactersVector(BVector<unsigned short>& out) const;
    // Empties the vector, then fills it with the Mac Roman bytes (no terminating zero).
    void GetCStringVector(BVector<char>& out) const;
    // When size > 0: the text as a length-prefixed Mac Roman string in a buffer of
    // size bytes; empty when it does not fit (at most min(size - 1, 255) bytes) or
    // holds a unit without a Mac Roman byte.
    void GetStr255(StringPtr buffer, int32_t size) const;
    // When size > 0: the text zero-terminated in the encoding in a buffer of size
    // bytes; empty when it does not fit or cannot be converted.
    void GetCString(char* buffer, int32_t size, CFStringEncoding encoding) const;
    // A new zero-terminated array (4 x length bytes, at least 1) filled as
    // GetCString does; the caller frees it with delete[].
    char* CopyCString(CFStringEncoding encoding) const;
    // Decimal int32 after optional white space and sign; 0 when there is no
    // number; saturates at the int32 limits.
    int32_t GetIntValue() const;

    // First occurrence of other (case-sensitive); location kCFNotFound when absent.
    // An empty text is never found.
    CFRange Find(const BCFString& other) const;
    // Find finds other.
    bool Contains(const BCFString& other) const { return Find(other).location != kCFNotFound; }
    // Begins / ends with a non-empty other (case-sensitive).
    bool HasPrefix(const BCFString& other) const;
    bool HasSuffix(const BCFString& other) const;
    // The unit occurs in the text.
    bool ContainsCharacter(UniChar c) const;

    // The six operators ignore case (simple case folding) and never compare numerically.
    bool operator==(const BCFString& other) const { return Compare(other, false, false) == 0; }
    bool operator!=(const BCFString& other) const { return Compare(other, false, false) != 0; }
    bool operator<(const BCFString& other) const { return Compare(other, false, false) < 0; }
    bool operator>(const BCFString& other) const { return Compare(other, false, false) > 0; }
    bool operator<=(const BCFString& other) const { return Compare(other, false, false) <= 0; }
    bool operator>=(const BCFString& other) const { return Compare(other, false, false) >= 0; }
    // Ordinal comparison: -1, 0 or 1. Ignoring case folds both texts first;
    // numeric compares runs of ASCII digits by their value ("a9" < "a10").
    int Compare(const BCFString& other, bool caseSensitive, bool numeric) const;
    // Compare with the given options, as a truth value.
    bool IsEqual(const BCFString& other, bool caseSensitive) const { return Compare(other, caseSensitive, false) == 0; }
    bool IsLessThan(const BCFString& other, bool caseSensitive, bool numeric) const
    {
        return Compare(other, caseSensitive, numeric) < 0;
    }
    bool IsGreaterThan(const BCFString& other, bool caseSensitive, bool numeric) const
    {
        return Compare(other, caseSensitive, numeric) > 0;
    }

    // The first / last n units (n cut to the length; empty when n <= 0).
    BCFString Left(int32_t n) const;
    BCFString Right(int32_t n) const;
    // n units from start, cut at the end; empty when start >= length or n <= 0.
    BCFString Mid(int32_t start, int32_t n) const;
    // Field n (from 0) between delimiters; empty when there is no such field.
    BCFString GetField(int32_t n, UniChar delimiter) const;
    // Every field between delimiters (duplicates allowed); always at least one.
    BVector<BCFString> Split(UniChar delimiter) const;
    // Password scrambling: three units per unit (two fillers 32..63, then unit + 21).
    BCFString Scramble() const;
    // Every third unit from index 2, minus 21; a trailing partial group is dropped.
    BCFString Unscramble() const;
    // This text followed by other.
    BCFString operator+(const BCFString& other) const;

    // A plain-text table: cell j of each row placed at positions[j] (1-based
    // column) by alignments[j] (1 centred, 2 ending there, else starting there);
    // both arrays hold columnCount entries; every line ends with a carriage return.
    static BCFString FormatColumns(const std::vector<std::vector<BCFString>>& rows, int32_t columnCount,
                                   const int32_t* alignments, const int32_t* positions, bool spaceBetween);
    // Each row's cells with separator between them, then a carriage return.
    static BCFString JoinRows(const std::vector<std::vector<BCFString>>& rows, char separator);

    // Writes an int32 big-endian UTF-8 byte count (unless omitLength) and the
    // UTF-8 bytes; a null string writes as the empty text.
    void StreamOut(BStream& stream, bool omitLength = false) const;
    // Reads the stream form; with wholeStream the count is the stream's whole
    // length. A count <= 0 gives the empty text. A count beyond the bytes left
    // throws the stream's short-read BException and leaves the text unchanged.
    void StreamIn(BStream& stream, bool wholeStream = false);
    // The stream form of a bare text.
    static void StreamOutCFString(std::u16string_view text, BStream& stream, bool omitLength = false);
    // Reads the stream form into a new text.
    static BCFString StreamInCFString(BStream& stream, bool wholeStream = false);

protected:
    // Shared by copies; never changed while shared (BCFStringMut copies first).
    std::shared_ptr<std::u16string> mText;
};

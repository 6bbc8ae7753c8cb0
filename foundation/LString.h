#pragma once
// Length-prefixed byte strings: byte 0 is the length, bytes 1..length the
// characters (Mac Roman text in practice). LString holds the operations over a
// buffer that a subclass provides; positions are 1-based; every result is cut
// silently to capacity - 1 characters and no operation fails.

#include "foundation/MacTypes.h"

#include <concepts>
#include <cstdint>

namespace vexil {

// Compares a1[0..len1) with a2[0..len2): negative, 0 (equal) or positive.
using LStringCompareFunc = int16_t (*)(const void* a1, const void* a2, uint8_t len1, uint8_t len2);

// The default comparison, the system's text order: ASCII letters folded to lower
// case, then byte order, then the unfolded bytes as tie-break; only identical
// texts are equal.
int16_t CompareTextDefault(const void* a1, const void* a2, uint8_t len1, uint8_t len2);

} // namespace vexil

class LString
{
public:
    uint8_t Length() const { return mData[0]; }
    // Byte 0 is the length; index 1..Length() the characters.
    // (A template so that any integer index matches exactly, ahead of the
    // built-in subscript through the pointer conversion.)
    template <std::integral I>
    unsigned char& operator[](I index)
    {
        return mData[index];
    }
    template <std::integral I>
    unsigned char operator[](I index) const
    {
        return mData[index];
    }
    StringPtr TextPtr() { return mData; }
    ConstStringPtr ConstTextPtr() const { return mData; }
    operator ConstStringPtr() const { return mData; }
    int16_t GetCapacity() const { return mCapacity; }
    vexil::LStringCompareFunc GetCompareFunc() const { return mCompare; }
    void SetCompareFunc(vexil::LStringCompareFunc compare) { mCompare = compare; }

    // Copies a length-prefixed string; null gives the empty string.
    LString& Assign(ConstStringPtr s);
    // Copies length bytes (0 gives the empty string; negative counts as 0).
    LString& AssignBytes(const void* bytes, int32_t length);
    // The decimal text of value.
    LString& AssignNumber(int32_t value);
    // count characters of other from position (fewer when other ends sooner);
    // empty when position lies beyond other's length or count is 0.
    LString& CopySubstring(const LString& other, int32_t position, int32_t count);
    // Appends c when there is room, else nothing changes.
    LString& AppendChar(unsigned char c);
    // Appends as many of the count bytes as fit.
    LString& Append(const void* bytes, int32_t count);
    // Inserts at position (0 means 1, beyond length + 1 means length + 1); only
    // as many bytes as fit are inserted.
    LString& Insert(const void* bytes, int32_t count, int32_t position);
    // Removes count characters from position (0 means 1); nothing when position
    // is beyond the length.
    LString& Remove(int32_t position, int32_t count);
    // Remove(position, count), then Insert of the bytes at that position.
    LString& Replace(int32_t position, int32_t count, const void* bytes, int32_t byteCount);

    // The first position p >= start (start below 1 counts as 1) where the compare
    // function reports the pattern equal; 0 when none. An empty pattern is found
    // at start when start <= length + 1.
    int32_t Find(const void* pattern, int32_t patternLength, int32_t start = 1) const;
    // True when the first (last) patternLength characters equal the pattern; an
    // empty pattern always matches.
    bool BeginsWith(const void* pattern, int32_t patternLength) const;
    bool EndsWith(const void* pattern, int32_t patternLength) const;

    // Removes the leading, trailing or both runs of c.
    void TrimLeading(uint8_t c);
    void TrimTrailing(uint8_t c);
    void Trim(uint8_t c);
    // Trim(' ').
    void TrimSpaces();
    // Removes every c.
    void RemoveAllChar(uint8_t c);
    // Replaces every byte from by to.
    void ReplaceChar(uint8_t from, uint8_t to);
    // Upper-cases the characters.
    void Uppercase(int16_t scriptCode = 0);
    // ParseInteger of the bytes: blanks removed, 0 unless only digits and a
    // leading '-' remain.
    int32_t ToNumber() const;

    // Equality and order by this string's compare function (lists of
    // length-prefixed strings search and sort with these).
    bool operator==(const LString& other) const { return CompareWith(other) == 0; }
    bool operator<(const LString& other) const { return CompareWith(other) < 0; }
    int16_t CompareWith(const LString& other) const
    {
        return mCompare(mData + 1, other.mData + 1, mData[0], other.mData[0]);
    }

protected:
    LString(int16_t capacity, StringPtr buffer, vexil::LStringCompareFunc compare)
        : mData(buffer), mCompare(compare), mCapacity(capacity)
    {
    }
    LString(const LString&) = delete;
    LString& operator=(const LString&) = delete;
    ~LString() = default;

    // The largest length the buffer can hold.
    int32_t MaxLength() const { return mCapacity - 1; }

    StringPtr mData;
    vexil::LStringCompareFunc mCompare;
    int16_t mCapacity;
};

// The number of characters before the first zero byte, at most 255; 0 for null.
uint8_t CStringLength255(const char* s);
// Copies a length-prefixed string into a buffer of destinationSize bytes,
// cutting it to destinationSize - 1 characters; a null source gives "".
void CopyCountedString(ConstStringPtr source, StringPtr destination, int32_t destinationSize);
// Turns a length-prefixed string into a zero-terminated one in place and
// returns the same address; null gives null.
char* CountedToCString(StringPtr s);

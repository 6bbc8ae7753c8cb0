/*
 * Implements editing, comparing and searching on a buffer whose first byte is the length.
 * Assignments end in AssignBytes and additions in Insert, and these two cut the input to the
 * capacity. Edits move the characters first and write the length byte last. Searches use the
 * string's own compare function, so what counts as a match depends on the function set.
 */
#include "foundation/LString.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

unsigned char FoldAsciiByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

int16_t CompareSign16(int value)
{
    return int16_t((value > 0) - (value < 0));
}

} // namespace

// Length is weighed before the unfolded bytes: "ab" orders before "ABC" by length, while "A"
// against "a" ties until the raw bytes give -1.
int16_t vexil::CompareTextDefault(const void* a1, const void* a2, uint8_t len1, uint8_t len2)
{
    const auto* p = static_cast<const unsigned char*>(a1);
    const auto* q = static_cast<const unsigned char*>(a2);
    const int n = std::min(len1, len2);
    for (int i = 0; i < n; ++i)
        if (FoldAsciiByte(p[i]) != FoldAsciiByte(q[i]))
            return CompareSign16(int(FoldAsciiByte(p[i])) - int(FoldAsciiByte(q[i])));
    if (len1 != len2)
        return CompareSign16(int(len1) - int(len2));
    return CompareSign16(n > 0 ? std::memcmp(p, q, size_t(n)) : 0);
}

LString& LString::Assign(ConstStringPtr s)
{
    return s ? AssignBytes(s + 1, s[0]) : AssignBytes(nullptr, 0);
}

LString& LString::AssignBytes(const void* bytes, int32_t length)
{
    const int32_t n = bytes ? std::clamp(length, int32_t(0), MaxLength()) : 0;
    // memmove permits a source inside this same buffer, as when CopySubstring is given the string
    // itself.
    if (n > 0)
        std::memmove(mData + 1, bytes, size_t(n));
    mData[0] = uint8_t(n);
    return *this;
}

LString& LString::AssignNumber(int32_t value)
{
    const std::string text = std::to_string(value);
    return AssignBytes(text.data(), int32_t(text.size()));
}

LString& LString::CopySubstring(const LString& other, int32_t position, int32_t count)
{
    const int32_t length = other.Length();
    if (position < 1)
        position = 1;
    if (position > length || count <= 0)
        return AssignBytes(nullptr, 0);
    // Length 5, position 4, count 9: only 5 - 4 + 1 = 2 characters remain to copy.
    return AssignBytes(other.mData + position, std::min(count, length - position + 1));
}

LString& LString::AppendChar(unsigned char c)
{
    return Append(&c, 1);
}

LString& LString::Append(const void* bytes, int32_t count)
{
    return Insert(bytes, count, Length() + 1);
}

LString& LString::Insert(const void* bytes, int32_t count, int32_t position)
{
    const int32_t length = Length();
    position = std::clamp(position, int32_t(1), length + 1);
    // With capacity 256 and length 250, a count of 10 is cut to 5.
    const int32_t n = std::min(std::max(count, int32_t(0)), MaxLength() - length);
    if (n <= 0)
        return *this;
    // The tail must move up before the new bytes land on it. The source must therefore not lie in
    // that tail, and it must be readable for n bytes.
    std::memmove(mData + position + n, mData + position, size_t(length - position + 1));
    std::memmove(mData + position, bytes, size_t(n));
    mData[0] = uint8_t(length + n);
    return *this;
}

LString& LString::Remove(int32_t position, int32_t count)
{
    const int32_t length = Length();
    if (position > length || count <= 0)
        return *this;
    // Raising position leaves count alone: position -1 with count 3 removes characters 1 to 3.
    if (position < 1)
        position = 1;
    const int32_t n = std::min(count, length - position + 1);
    // Length 5, removing 2 at position 2: the 2 characters at 4 and 5 move down to 2 and 3.
    std::memmove(mData + position, mData + position + n, size_t(length - position - n + 1));
    mData[0] = uint8_t(length - n);
    return *this;
}

LString& LString::Replace(int32_t position, int32_t count, const void* bytes, int32_t byteCount)
{
    // Removing first frees room, so even a full string can take the replacement.
    Remove(position, count);
    return Insert(bytes, byteCount, position);
}

int32_t LString::Find(const void* pattern, int32_t patternLength, int32_t start) const
{
    const int32_t length = Length();
    if (start < 1)
        start = 1;
    if (patternLength <= 0)
        return start <= length + 1 ? start : 0;
    // This also bounds the pattern to 255, so the uint8_t casts below lose nothing.
    if (patternLength > length)
        return 0;
    for (int32_t p = start; p <= length - patternLength + 1; ++p)
        if (mCompare(pattern, mData + p, uint8_t(patternLength), uint8_t(patternLength)) == 0)
            return p;
    return 0;
}

bool LString::BeginsWith(const void* pattern, int32_t patternLength) const
{
    if (patternLength <= 0)
        return true;
    return Length() >= patternLength &&
           mCompare(mData + 1, pattern, uint8_t(patternLength), uint8_t(patternLength)) == 0;
}

bool LString::EndsWith(const void* pattern, int32_t patternLength) const
{
    if (patternLength <= 0)
        return true;
    // Length 5 with a pattern of 2 compares from character 4.
    return Length() >= patternLength &&
           mCompare(mData + 1 + Length() - patternLength, pattern, uint8_t(patternLength),
                    uint8_t(patternLength)) == 0;
}

uint8_t CStringLength255(const char* s)
{
    if (!s)
        return 0;
    uint8_t n = 0;
    // The limit of 255 also keeps n from wrapping to 0.
    while (n < 255 && s[n] != 0)
        ++n;
    return n;
}

void CopyCountedString(ConstStringPtr source, StringPtr destination, int32_t destinationSize)
{
    if (!destination || destinationSize <= 0)
        return;
    // One byte is kept for the length, so a destination of size 1 receives just a zero length.
    const int32_t n = source ? std::min<int32_t>(source[0], destinationSize - 1) : 0;
    if (n > 0)
        std::memmove(destination + 1, source + 1, size_t(n));
    destination[0] = uint8_t(n);
}

char* CountedToCString(StringPtr s)
{
    if (!s)
        return nullptr;
    const size_t n = s[0];
    // Shifting down over the length byte frees one slot for the terminator, so no extra space is
    // needed. The length has to be read beforehand, and the buffer is no longer length-prefixed
    // afterwards.
    std::memmove(s, s + 1, n);
    s[n] = 0;
    return reinterpret_cast<char*>(s);
}

#pragma once
// The concrete length-prefixed string of up to 255 characters, held inline: a
// plain value of fixed size that allocates nothing.

#include "foundation/LString.h"

class LStr255 final : public LString
{
public:
    // Empty.
    LStr255();
    // From bytes and a length (0..255).
    LStr255(const void* bytes, uint8_t length);
    // From a length-prefixed string; null gives the empty string.
    LStr255(ConstStringPtr s);
    // One character.
    explicit LStr255(char c);
    // From a zero-terminated text: the bytes before the first zero, at most 255;
    // null gives the empty string.
    LStr255(const char* s);
    // The decimal text of value.
    explicit LStr255(int32_t value);
    // Copies the characters and takes over the other's compare function.
    LStr255(const LStr255& other);
    LStr255(const LString& other);
    LStr255& operator=(const LStr255& other);
    LStr255& operator=(const LString& other);
    ~LStr255() = default;

private:
    Str255 mBuffer;
};

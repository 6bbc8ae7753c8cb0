#pragma once
// The exception of the length-prefixed string family and the memory holders:
// an int32 code (an OS status or a four-character code) and a short message.

#include "foundation/MacTypes.h"

#include <cstdint>
#include <exception>

class LException : public std::exception
{
public:
    // Keeps the code and a copy of the length-prefixed message (empty for null).
    explicit LException(int32_t code, ConstStringPtr message = nullptr);

    int32_t GetErrorCode() const { return mCode; }
    // The length-prefixed message.
    ConstStringPtr GetErrorString() const { return mMessage; }
    // The message as a zero-terminated text; a 255-character message gives its
    // first 254 characters.
    const char* what() const noexcept override;

private:
    int32_t mCode = 0;
    Str255 mMessage = {};
    char mText[256] = {};
};

// Throws LException with the code and no message.
[[noreturn]] void ThrowLException(int32_t code);

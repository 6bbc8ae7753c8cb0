#include "foundation/LException.h"

#include <cstring>

LException::LException(int32_t code, ConstStringPtr message) : mCode(code)
{
    if (message)
        std::memcpy(mMessage, message, size_t(message[0]) + 1);
    // A full 255-character message loses its last character to the terminator.
    const size_t n = mMessage[0] < 255 ? mMessage[0] : 254;
    std::memcpy(mText, mMessage + 1, n);
    mText[n] = 0;
}

const char* LException::what() const noexcept
{
    return mText;
}

void ThrowLException(int32_t code)
{
    throw LException(code);
}

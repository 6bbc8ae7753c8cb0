/*
 * Gives the string operations an inline buffer of one length byte plus 255 characters.
 * Construction sets the length to 0 before assigning, and copying transfers characters, not the
 * base's data pointer, which must keep pointing at this object's own buffer.
 */
#include "foundation/LStr255.h"

LStr255::LStr255() : LString(256, mBuffer, vexil::CompareTextDefault)
{
    mBuffer[0] = 0;
}

LStr255::LStr255(const void* bytes, uint8_t length) : LStr255()
{
    AssignBytes(bytes, length);
}

LStr255::LStr255(ConstStringPtr s) : LStr255()
{
    Assign(s);
}

LStr255::LStr255(char c) : LStr255()
{
    AppendChar(static_cast<unsigned char>(c));
}

LStr255::LStr255(const char* s) : LStr255()
{
    AssignBytes(s, CStringLength255(s));
}

LStr255::LStr255(int32_t value) : LStr255()
{
    AssignNumber(value);
}

// The cast selects the LString overload; without it this constructor would delegate to itself.
LStr255::LStr255(const LStr255& other) : LStr255(static_cast<const LString&>(other))
{
}

LStr255::LStr255(const LString& other) : LString(256, mBuffer, other.GetCompareFunc())
{
    mBuffer[0] = 0;
    Assign(other.ConstTextPtr());
}

LStr255& LStr255::operator=(const LStr255& other)
{
    // The cast is needed here too, or the operator would call itself without end.
    return *this = static_cast<const LString&>(other);
}

LStr255& LStr255::operator=(const LString& other)
{
    if (this != &other) {
        Assign(other.ConstTextPtr());
        SetCompareFunc(other.GetCompareFunc());
    }
    return *this;
}

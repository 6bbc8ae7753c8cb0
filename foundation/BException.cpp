/*
 * Builds and throws the program's error object. The conditional checks all end in Throw with a
 * code alone, leaving the other fields 0, while ThrowWithName fills in the subject name after
 * construction because the constructor doesn't take one.
 */
#include "foundation/BException.h"

BException::BException(int32_t code, int32_t operation, int32_t objectKind, int32_t domain, int32_t extra)
    : code(code), operation(operation), objectKind(objectKind), domain(domain), extra(extra)
{
}

void BException::Clear()
{
    *this = BException();
}

void BException::Throw(int32_t code, int32_t operation, int32_t objectKind, int32_t domain, int32_t extra)
{
    throw BException(code, operation, objectKind, domain, extra);
}

void BException::ThrowWithName(const BCFString& name, int32_t code, int32_t operation, int32_t objectKind,
                               int32_t domain, int32_t extra)
{
    BException e(code, operation, objectKind, domain, extra);
    e.subjectName = name;
    throw e;
}

void BException::ThrowIfOSErr(OSStatus status)
{
    // Positive statuses throw as well as negative ones; only 0 counts as success.
    if (status != 0)
        Throw(status);
}

void BException::ThrowIfNull(const void* p, int32_t code)
{
    if (!p)
        Throw(code);
}

void BException::ThrowIfFalse(int32_t flag, int32_t code)
{
    if (flag == 0)
        Throw(code);
}

void BException::ThrowIfTrue(bool flag, int32_t code)
{
    if (flag)
        Throw(code);
}

void ThrowErrorLogged(int32_t code)
{
    BException::ThrowIfOSErr(code);
}

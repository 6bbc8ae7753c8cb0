/*
 * Compares items as native 32-bit integers and ignores the sizes passed in, so both pointers must
 * have four readable bytes.
 */
#include "foundation/LLongComparator.h"

#include <cstring>

namespace {

int32_t ReadInt32(const void* p)
{
    int32_t value;
    // Copying avoids any alignment demand on the item's address.
    std::memcpy(&value, p, sizeof value);
    return value;
}

} // namespace

int32_t LLongComparator::Compare(const void* a, const void* b, int32_t, int32_t) const
{
    // Subtracting as unsigned avoids signed overflow, which is undefined; 5 against 7 still gives
    // -2.
    return int32_t(uint32_t(ReadInt32(a)) - uint32_t(ReadInt32(b)));
}

bool LLongComparator::IsEqualTo(const void* a, const void* b, int32_t, int32_t) const
{
    return ReadInt32(a) == ReadInt32(b);
}

std::unique_ptr<LComparator> LLongComparator::Clone() const
{
    return std::make_unique<LLongComparator>();
}

LLongComparator* LLongComparator::SharedInstance()
{
    static LLongComparator instance;
    return &instance;
}

/*
 * Supplies the default item ordering and the hooks that subclasses override. IsEqualTo goes
 * through the virtual Compare, so a subclass that overrides only Compare gets a matching equality.
 */
#include "foundation/LComparator.h"

#include <algorithm>

int32_t LComparator::CompareBytes(const void* a, const void* b, int32_t sizeA, int32_t sizeB)
{
    // Reading as unsigned makes 0xFF order after 0x01, whatever the signedness of char.
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    const int32_t common = std::min(sizeA, sizeB);
    for (int32_t i = 0; i < common; ++i)
        if (pa[i] != pb[i])
            return int32_t(pa[i]) - int32_t(pb[i]);
    return sizeA - sizeB;
}

LComparator::~LComparator() = default;

int32_t LComparator::Compare(const void* a, const void* b, int32_t sizeA, int32_t sizeB) const
{
    return CompareBytes(a, b, sizeA, sizeB);
}

bool LComparator::IsEqualTo(const void* a, const void* b, int32_t sizeA, int32_t sizeB) const
{
    return Compare(a, b, sizeA, sizeB) == 0;
}

int32_t LComparator::CompareToKey(const void*, int32_t, const void*) const
{
    return 1;
}

bool LComparator::IsEqualToKey(const void*, int32_t, const void*) const
{
    return false;
}

std::unique_ptr<LComparator> LComparator::Clone() const
{
    // Creates the base class by name, so a subclass must override this or its clones fall back to
    // byte order.
    return std::make_unique<LComparator>();
}

LComparator* LComparator::SharedInstance()
{
    static LComparator instance;
    return &instance;
}

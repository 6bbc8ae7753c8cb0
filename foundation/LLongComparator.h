#pragma once
// Orders 4-byte items as signed 32-bit integers.

#include "foundation/LComparator.h"

class LLongComparator : public LComparator
{
public:
    // The first int32 minus the second, 32-bit wrapping (so far-apart values may
    // order wrongly; items of this kind are small codes and counts).
    int32_t Compare(const void* a, const void* b, int32_t sizeA, int32_t sizeB) const override;
    // The two int32 values are equal.
    bool IsEqualTo(const void* a, const void* b, int32_t sizeA, int32_t sizeB) const override;
    std::unique_ptr<LComparator> Clone() const override;

    // The shared instance, created on first use; never owned by an array.
    static LLongComparator* SharedInstance();
};

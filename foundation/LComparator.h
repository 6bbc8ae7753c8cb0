#pragma once
// Orders the fixed-size items of an LArray: byte by byte, as unsigned bytes.

#include <cstdint>
#include <memory>

class LComparator
{
public:
    virtual ~LComparator();

    // The first differing byte decides (byte of a minus byte of b); with equal common
    // bytes, sizeA - sizeB. Negative: a orders before b.
    virtual int32_t Compare(const void* a, const void* b, int32_t sizeA, int32_t sizeB) const;
    // Compare gives 0.
    virtual bool IsEqualTo(const void* a, const void* b, int32_t sizeA, int32_t sizeB) const;
    // Arrays here are never searched by key: always 1.
    virtual int32_t CompareToKey(const void* item, int32_t size, const void* key) const;
    // Always false.
    virtual bool IsEqualToKey(const void* item, int32_t size, const void* key) const;
    // A new comparator of the same class.
    virtual std::unique_ptr<LComparator> Clone() const;

    // The shared instance, created on first use; never owned by an array.
    static LComparator* SharedInstance();

    // Unsigned byte order, then the shorter first: "ab" before "abc" (-1).
    static int32_t CompareBytes(const void* a, const void* b, int32_t sizeA, int32_t sizeB);
};

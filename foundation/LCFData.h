#pragma once
// Owner of a data (byte string) preference value.

#include "foundation/LCFObject.h"

#include <cstdint>

class LCFData : public LCFObject
{
public:
    // A new data value copying length bytes; throws cf_bad_create for a negative
    // length or null bytes with a positive length.
    LCFData(const void* bytes, int32_t length);
    // Shares a given data value; throws cf_bad_type when a non-null ref is not data.
    explicit LCFData(vexil::PrefRef ref);

    // Throws cf_bad_type when a non-null ref is not data (nothing changes then);
    // otherwise as LCFObject::SetRef.
    void SetRef(vexil::PrefRef ref) override;
};

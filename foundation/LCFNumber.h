#pragma once
// Owner of a number preference value, made from one of five widths.

#include "foundation/LCFObject.h"

#include <cstdint>

class LCFNumber : public LCFObject
{
public:
    // A new number of the given width (char, int16, int32, int64, double).
    explicit LCFNumber(char value);
    explicit LCFNumber(int16_t value);
    explicit LCFNumber(int32_t value);
    explicit LCFNumber(int64_t value);
    explicit LCFNumber(double value);
    // Shares a given number (null allowed).
    explicit LCFNumber(vexil::PrefRef ref) : LCFObject(std::move(ref)) {}

    // The held number read as the width of out (see PrefValue::GetNumber);
    // false, with out unchanged, when nothing or no number is held.
    template <class T>
    bool GetValue(T& out) const
    {
        return mRef && mRef->GetNumber(out);
    }
};

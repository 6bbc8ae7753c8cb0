/*
 * Reduces the integer constructors to one stored form, int64_t, while a double is stored as it is.
 */
#include "foundation/LCFNumber.h"

namespace {

template <class T>
vexil::PrefRef MakeNumber(T value)
{
    return std::make_shared<const vexil::PrefValue>(value);
}

} // namespace

// Going through int8_t makes the byte signed even where char is unsigned: 0xFF becomes -1.
LCFNumber::LCFNumber(char value) : LCFObject(MakeNumber(int64_t(int8_t(value)))) {}
LCFNumber::LCFNumber(int16_t value) : LCFObject(MakeNumber(int64_t(value))) {}
LCFNumber::LCFNumber(int32_t value) : LCFObject(MakeNumber(int64_t(value))) {}
LCFNumber::LCFNumber(int64_t value) : LCFObject(MakeNumber(value)) {}
LCFNumber::LCFNumber(double value) : LCFObject(MakeNumber(value)) {}

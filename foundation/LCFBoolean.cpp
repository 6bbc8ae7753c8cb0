/*
 * Creates each boolean value on first request and then shares it, so wrappers built from equal
 * bools hold the same pointer.
 */
#include "foundation/LCFBoolean.h"

LCFBoolean::LCFBoolean(bool value) : LCFObject(value ? True() : False()) {}

const vexil::PrefRef& LCFBoolean::True()
{
    static const vexil::PrefRef value = std::make_shared<const vexil::PrefValue>(true);
    return value;
}

const vexil::PrefRef& LCFBoolean::False()
{
    static const vexil::PrefRef value = std::make_shared<const vexil::PrefValue>(false);
    return value;
}

/*
 * Builds and type-checks byte-string values; the helpers throw before the base class receives a
 * reference, which is what keeps the held value intact on failure.
 */
#include "foundation/LCFData.h"

#include "foundation/cf_exception.h"

namespace {

vexil::PrefRef MakeData(const void* bytes, int32_t length)
{
    if (length < 0 || (length > 0 && !bytes))
        throw cf_bad_create();
    // Null bytes with length 0 reach this point and give an empty range.
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    return std::make_shared<const vexil::PrefValue>(vexil::PrefBytes(begin, begin + length));
}

const vexil::PrefRef& CheckedData(const vexil::PrefRef& ref)
{
    if (ref && ref->GetKind() != vexil::PrefValue::Kind::Data)
        throw cf_bad_type();
    return ref;
}

} // namespace

LCFData::LCFData(const void* bytes, int32_t length) : LCFObject(MakeData(bytes, length)) {}

LCFData::LCFData(vexil::PrefRef ref) : LCFObject(CheckedData(ref)) {}

void LCFData::SetRef(vexil::PrefRef ref)
{
    LCFObject::SetRef(CheckedData(ref));
}

/*
 * Builds descriptors from C++ values and turns them back into C++ values. The Make functions store
 * a value's raw bytes or nest other descriptors as items or keyed fields, and the Get functions
 * switch on the type code to choose how those bytes are read. Integer, boolean and most
 * floating-point coercions meet in GetInt64Value, so its checks also govern the functions that
 * call it. Failures leave as exceptions thrown through ThrowLException.
 */
#include "ui/AEDesc.h"

#include "foundation/LException.h"

#include <cstring>

const AEDesc* AEDesc::Find(AEKeyword key) const
{
    for (size_t i = 0; i < fieldKeys.size(); ++i)
    {
        if (fieldKeys[i] == key)
            return &fieldValues[i];
    }
    return nullptr;
}

void AEDesc::Put(AEKeyword key, const AEDesc& value)
{
    for (size_t i = 0; i < fieldKeys.size(); ++i)
    {
        if (fieldKeys[i] == key)
        {
            fieldValues[i] = value;
            return;
        }
    }
    // Both vectors grow together, since Find uses an index from fieldKeys directly in fieldValues.
    fieldKeys.push_back(key);
    fieldValues.push_back(value);
}

namespace vexil {

namespace {

// The type T passed here fixes the payload size, and ReadValue must later be called with a type of
// the same size. T has to be trivially copyable because its bytes are copied raw.
template <class T>
AEDesc MakeValue(DescType type, const T& value)
{
    AEDesc desc;
    desc.descriptorType = type;
    desc.data.resize(sizeof value);
    std::memcpy(desc.data.data(), &value, sizeof value);
    return desc;
}

template <class T>
T ReadValue(const AEDesc& desc)
{
    // An exact match is required, so the copy below can't run past a short payload: a
    // typeLongInteger holding 8 bytes throws instead of being half read.
    if (desc.data.size() != sizeof(T))
        ThrowLException(errAETypeError);
    T value;
    std::memcpy(&value, desc.data.data(), sizeof value);
    return value;
}

} // namespace

AEDesc MakeLongDesc(int32_t value)
{
    return MakeValue(typeLongInteger, value);
}

AEDesc MakeDoubleDesc(double value)
{
    return MakeValue(typeIEEE64BitFloatingPoint, value);
}

AEDesc MakeBoolDesc(bool value)
{
    // Stored as one uint8_t, the width GetInt64Value reads back for typeBoolean.
    return MakeValue(typeBoolean, uint8_t(value ? 1 : 0));
}

AEDesc MakeTypeDesc(DescType value, DescType type)
{
    return MakeValue(type, value);
}

AEDesc MakeTextDesc(const std::string& text)
{
    AEDesc desc;
    desc.descriptorType = typeChar;
    desc.data.assign(text.begin(), text.end());
    return desc;
}

// Only the pointer's bytes are stored, so the descriptor doesn't own the object or extend its
// lifetime.
AEDesc MakeTokenDesc(LModelObject* object)
{
    return MakeValue(typeToken, object);
}

AEDesc MakeListDesc(std::vector<AEDesc> items)
{
    AEDesc desc;
    desc.descriptorType = typeAEList;
    desc.items = std::move(items);
    return desc;
}

AEDesc MakeObjectSpecifier(DescType kind, const AEDesc& container, DescType form, const AEDesc& keyData)
{
    AEDesc desc;
    desc.descriptorType = typeObjectSpecifier;
    desc.Put(keyAEDesiredClass, MakeTypeDesc(kind));
    desc.Put(keyAEContainer, container);
    desc.Put(keyAEKeyForm, MakeTypeDesc(form, typeEnumerated));
    desc.Put(keyAEKeyData, keyData);
    return desc;
}

AEDesc MakeInsertionLoc(const AEDesc& object, DescType position)
{
    AEDesc desc;
    desc.descriptorType = typeInsertionLoc;
    desc.Put(keyAEObject, object);
    desc.Put(keyAEPosition, MakeTypeDesc(position, typeEnumerated));
    return desc;
}

int64_t GetInt64Value(const AEDesc& desc)
{
    switch (desc.descriptorType)
    {
    case typeLongInteger:
        return ReadValue<int32_t>(desc);
    case typeSInt64:
        return ReadValue<int64_t>(desc);
    case typeIEEE64BitFloatingPoint: {
        const double value = ReadValue<double>(desc);
        // Written as a negated range test so that NaN, which fails every comparison, throws too.
        // The bounds lie just inside the int64_t range, keeping the cast defined; it truncates
        // toward zero, so -2.9 gives -2.
        if (!(value >= -9.2e18 && value <= 9.2e18))
            ThrowLException(errAETypeError);
        return int64_t(value);
    }
    case typeBoolean:
        return ReadValue<uint8_t>(desc);
    case typeChar: {
        const std::string text = GetTextValue(desc);
        char* end = nullptr;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // Empty text needs its own test because strtoll then leaves end on the terminator.
        // Trailing characters are refused: "12a" stops at 'a' and throws.
        if (text.empty() || end == nullptr || *end != 0)
            ThrowLException(errAETypeError);
        return value;
    }
    default:
        ThrowLException(errAETypeError);
    }
}

int32_t GetLongValue(const AEDesc& desc)
{
    const int64_t value = GetInt64Value(desc);
    // Checked before narrowing, so 2147483648 throws rather than wrapping.
    if (value < INT32_MIN || value > INT32_MAX)
        ThrowLException(errAETypeError);
    return int32_t(value);
}

double GetDoubleValue(const AEDesc& desc)
{
    if (desc.descriptorType == typeIEEE64BitFloatingPoint)
        return ReadValue<double>(desc);
    // Text takes the integer path, so "12" gives 12.0 but "1.5" throws.
    return double(GetInt64Value(desc));
}

bool GetBoolValue(const AEDesc& desc)
{
    switch (desc.descriptorType)
    {
    // These two types carry the value in the type code itself, so data isn't read.
    case typeTrue:
        return true;
    case typeFalse:
        return false;
    default:
        return GetInt64Value(desc) != 0;
    }
}

DescType GetTypeValue(const AEDesc& desc)
{
    switch (desc.descriptorType)
    {
    case typeType:
    case typeEnumerated:
    case typeAbsoluteOrdinal:
        return ReadValue<DescType>(desc);
    default:
        ThrowLException(errAETypeError);
    }
}

std::string GetTextValue(const AEDesc& desc)
{
    std::string text;
    switch (desc.descriptorType)
    {
    case typeChar:
        text.assign(desc.data.begin(), desc.data.end());
        break;
    case typeLongInteger:
    case typeSInt64:
        // GetInt64Value calls back here only for typeChar, so the mutual calls end.
        text = std::to_string(GetInt64Value(desc));
        break;
    default:
        ThrowLException(errAETypeError);
    }
    if (text.size() > 255)
        text.resize(255);
    return text;
}

LModelObject* GetTokenObject(const AEDesc& token)
{
    switch (token.descriptorType)
    {
    case typeToken:
        return ReadValue<LModelObject*>(token);
    case typeNull:
        return nullptr;
    case typeAEList:
        ThrowLException(errAENotASingleObject);
    default:
        ThrowLException(errAEUnknownObjectType);
    }
}

AEDesc GetRequiredParam(const AEDesc& event, AEKeyword key)
{
    const AEDesc* found = event.Find(key);
    if (found == nullptr)
        ThrowLException(errAEDescNotFound);
    return *found;
}

AEDesc GetOptionalParam(const AEDesc& event, AEKeyword key)
{
    const AEDesc* found = event.Find(key);
    // An absent parameter and one explicitly set to null look the same to the caller.
    return found != nullptr ? *found : AEDesc();
}

} // namespace vexil

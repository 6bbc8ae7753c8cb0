/*
 * Lets one property of an object be addressed and answer requests as if it were an object itself.
 * It stores no value: reads, comparisons and writes go to GetAEProperty or SetAEProperty of the
 * owner, which is its container. A lazy property can outlive its owner, and with no owner left
 * these requests throw errAENoSuchObject.
 */
#include "ui/LModelProperty.h"

#include "foundation/LException.h"
#include "ui/LModelDirector.h"

LModelProperty::LModelProperty(DescType property, LModelObject* owner, bool lazy)
    : LModelObject(owner, cProperty), mProperty(property)
{
    SetLazy(lazy);
}

bool LModelProperty::CompareToDescriptor(DescType op, const AEDesc& value)
{
    LModelObject* owner = GetContainer();
    if (owner == nullptr)
        ThrowLException(errAENoSuchObject);
    AEDesc mine;
    owner->GetAEProperty(mProperty, AEDesc(), mine);
    return LModelDirector::CompareDescriptors(op, mine, value);
}

void LModelProperty::HandleEventByNumber(const AppleEvent& event, AEDesc& reply, AEDesc& result, int32_t number)
{
    switch (number)
    {
    case 2008:
    case 2009:
        HandleGetData(event, result, number);
        break;
    case 2013:
        HandleSetData(event, reply);
        break;
    default:
        // Deleting ends in errAENotHandled there, as the kind is cProperty.
        LModelObject::HandleEventByNumber(event, reply, result, number);
        break;
    }
}

void LModelProperty::MakeSelfSpecifier(const AEDesc& containerSpecifier, AEDesc& specifier)
{
    specifier = vexil::MakeObjectSpecifier(cProperty, containerSpecifier, formPropertyID, vexil::MakeTypeDesc(mProperty));
}

void LModelProperty::HandleGetData(const AppleEvent& event, AEDesc& result, int32_t number)
{
    LModelObject* owner = GetContainer();
    if (owner == nullptr)
        ThrowLException(errAENoSuchObject);
    const AEDesc requested = vexil::GetOptionalParam(event, keyAERequestedType);
    owner->GetAEProperty(mProperty, requested, result);
    if (number == 2009)
    {
        const size_t size = result.data.size();
        // The size takes the place of the value just read and stops at the largest int32_t.
        result = vexil::MakeLongDesc(int32_t(std::min<size_t>(size, INT32_MAX)));
    }
}

void LModelProperty::HandleSetData(const AppleEvent& event, AEDesc& reply)
{
    LModelObject* owner = GetContainer();
    if (owner == nullptr)
        ThrowLException(errAENoSuchObject);
    AEDesc value = vexil::GetRequiredParam(event, keyAEData);
    if (value.descriptorType == typeObjectSpecifier)
    {
        // The value of another object or property.
        AEDesc token;
        LModelDirector::Resolve(value, token);
        LModelObject* source = LModelObject::ObjectOfToken(token);
        if (auto* property = dynamic_cast<LModelProperty*>(source); property != nullptr && property->GetContainer())
        {
            // Read now, so the owner is given the other property's value rather than a reference
            // to it.
            AEDesc sourceValue;
            property->GetContainer()->GetAEProperty(property->GetPropertyID(), AEDesc(), sourceValue);
            value = sourceValue;
        }
        else
        {
            // Any other object is passed on as its token; making sense of it is up to the owner's
            // SetAEProperty.
            value = token;
        }
    }
    owner->SetAEProperty(mProperty, value, reply);
}

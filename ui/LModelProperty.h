#pragma once
// A property of a model object as a short-lived model object of its own (kind 'prop'):
// get data and get data size ask the owner's GetAEProperty, set data its SetAEProperty.

#include "ui/LModelObject.h"

class LModelProperty : public LModelObject
{
public:
    // A property of owner (its container); lazy ones end after the request in progress.
    LModelProperty(DescType property, LModelObject* owner, bool lazy);

    DescType GetPropertyID() const { return mProperty; }

    // Compares the property's value with value (see LModelDirector::CompareDescriptors).
    bool CompareToDescriptor(DescType op, const AEDesc& value) override;
    // 2008 get data, 2009 its size, 2013 set data; others as any object.
    void HandleEventByNumber(const AppleEvent& event, AEDesc& reply, AEDesc& result, int32_t number) override;
    // (kind 'prop', owner's specifier, form 'prop', the property code).
    void MakeSelfSpecifier(const AEDesc& containerSpecifier, AEDesc& specifier) override;

    // The owner's value for the requested types ('rtyp'); for 2009 its size as 'long'.
    void HandleGetData(const AppleEvent& event, AEDesc& result, int32_t number);
    // 'data' (a specifier is resolved first) to the owner's SetAEProperty.
    void HandleSetData(const AppleEvent& event, AEDesc& reply);

private:
    DescType mProperty;
};

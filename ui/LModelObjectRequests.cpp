// The requests of LModelObject that go through the director again: clone and move
// (a create-element request to self), requests sent to self, and test clauses.

#include "ui/LModelObject.h"

#include "foundation/LException.h"
#include "ui/LModelDirector.h"

namespace {

constexpr OSType kCoreSuite = FourCharCode("core");
constexpr OSType kCreateElementID = FourCharCode("crel");

// Keeps an object from ending with the requests it makes of the director itself.
class SuspendedLaziness
{
public:
    explicit SuspendedLaziness(LModelObject& object) : mObject(object), mWasLazy(object.IsLazy())
    {
        mObject.SetLazy(false);
    }
    ~SuspendedLaziness() { mObject.SetLazy(mWasLazy); }
    SuspendedLaziness(const SuspendedLaziness&) = delete;
    SuspendedLaziness& operator=(const SuspendedLaziness&) = delete;

private:
    LModelObject& mObject;
    bool mWasLazy;
};

} // namespace

void LModelObject::HandleClone(const AppleEvent& event, AEDesc& reply, AEDesc& result)
{
    AppleEvent create(kCoreSuite, kCreateElementID);
    create.Put(keyAEObjectClass, vexil::MakeTypeDesc(GetModelKind()));
    if (const AEDesc* where = event.Find(keyAEInsertHere))
    {
        create.Put(keyAEInsertHere, *where);
    }
    else
    {
        AEDesc self;
        MakeSpecifier(self);
        create.Put(keyAEInsertHere, vexil::MakeInsertionLoc(self, kAEAfter));
    }
    AEDesc properties;
    properties.descriptorType = typeAERecord;
    GetCloneProperties(properties);
    if (!properties.fieldKeys.empty())
        create.Put(keyAEPropData, properties);

    AEDesc inner;
    OSStatus status = 0;
    {
        const SuspendedLaziness keep(*this);
        status = LModelDirector::SendToSelf(create, inner);
    }
    if (status != 0)
    {
        for (AEKeyword key : {keyErrorNumber, keyErrorString})
        {
            if (const AEDesc* field = inner.Find(key))
                reply.Put(key, *field);
        }
        ThrowLException(status);
    }
    const AEDesc* made = inner.Find(keyDirectObject);
    if (made == nullptr || made->descriptorType != typeObjectSpecifier)
        ThrowLException(errAETypeError);
    result = *made;
}

void LModelObject::HandleMove(const AppleEvent& event, AEDesc& reply, AEDesc& result)
{
    AEDesc clone;
    HandleClone(event, reply, clone);
    AEDesc token;
    LModelDirector::Resolve(clone, token);
    AEDesc deleted;
    HandleDelete(reply, deleted);
    // A deleted object ends after the request; it leaves its container now, so the
    // clone's specifier counts only the objects that stay.
    if (IsLazy())
        SetContainer(nullptr);
    ObjectOfToken(token)->MakeSpecifier(result);
}

void LModelObject::GetCloneProperties(AEDesc& record)
{
    try
    {
        AEDesc contents;
        GetAEProperty(pContents, AEDesc(), contents);
        record.Put(pContents, contents);
    }
    catch (...)
    {
        // An object without contents clones without them.
    }
}

AEDesc LModelObject::SendSelfAppleEvent(OSType eventClass, OSType eventID, bool execute)
{
    AEDesc reply;
    if (!execute)
        return reply;
    AppleEvent event(eventClass, eventID);
    AEDesc self;
    MakeSpecifier(self);
    event.Put(keyDirectObject, self);
    const OSStatus status = LModelDirector::SendToSelf(event, reply);
    if (status != 0)
        ThrowLException(status);
    return reply;
}

void LModelObject::GetSubModelsByTest(DescType kind, const AEDesc& test, AEDesc& token)
{
    AEDesc all;
    GetAllSubModels(kind, all);
    token = vexil::MakeListDesc({});
    for (const AEDesc& item : all.items)
    {
        if (LModelDirector::EvaluateTest(test, item))
            token.items.push_back(item);
    }
}

#pragma once
// An event handler bound to a member function of its owner. The owner keeps the
// handler as a member, points it at itself and one of its members, then installs it
// on a target (EventTarget::InstallHandler, or the install operations of Base).

#include "foundation/EventTarget.h"

#include <type_traits>

// Base: vexil::EventHandler, or a subclass of it that adds installation on a target
// and an exception guard around HandleEvent (the window framework's handler).
template <class T, class Base = vexil::EventHandler>
class TEventHandler : public Base
{
    static_assert(std::is_base_of_v<vexil::EventHandler, Base>, "a handler base must be a vexil::EventHandler");

public:
    // Answers 0 when handled, vexil::kEventNotHandledErr to pass the event on, or an
    // error status.
    using Member = OSStatus (T::*)(vexil::Event& event);

    // No owner, no member: every event is passed on.
    TEventHandler() = default;

    // Binds the handler; a member that names a virtual function calls the owner's
    // override.
    void Set(T* owner, Member member)
    {
        mOwner = owner;
        mMember = member;
    }
    T* GetOwner() const { return mOwner; }
    Member GetMember() const { return mMember; }

    // The member's answer for the owner; vexil::kEventNotHandledErr while either is unset.
    OSStatus HandleEvent(vexil::Event& event) override
    {
        if (mOwner == nullptr || mMember == nullptr)
            return vexil::kEventNotHandledErr;
        return (mOwner->*mMember)(event);
    }

private:
    T* mOwner = nullptr;
    Member mMember = nullptr;
};

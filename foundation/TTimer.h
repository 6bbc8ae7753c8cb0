#pragma once
// A main-loop timer bound to a member function of its owner. The owner keeps the
// timer as a member, points it at itself and one of its members, then installs it
// with BTimer::Install or BTimer::InstallOneShot.

#include "foundation/BTimer.h"

template <class T>
class TTimer : public BTimer
{
public:
    // Called at each firing with the timer, so the member can park it
    // (SetNextFireTime(-1)) while it works and re-arm it at the end.
    using Member = void (T::*)(TTimer<T>& timer);

    // No owner, no member, not installed.
    TTimer() = default;

    // Binds the timer; a null owner or member makes every firing do nothing. A member
    // that names a virtual function calls the owner's override.
    void Set(T* owner, Member member)
    {
        mOwner = owner;
        mMember = member;
    }
    T* GetOwner() const { return mOwner; }
    Member GetMember() const { return mMember; }

    // Calls the owner's member with this timer; nothing while either is unset.
    void Fire() override
    {
        if (mOwner != nullptr && mMember != nullptr)
            (mOwner->*mMember)(*this);
    }

private:
    T* mOwner = nullptr;
    Member mMember = nullptr;
};

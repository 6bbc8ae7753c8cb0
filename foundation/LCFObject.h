#pragma once
// Scoped owner of one shared preference value (null allowed): the value stays
// alive while a wrapper holds it and is let go when the wrapper ends.

#include "foundation/PrefValue.h"

class LCFObject
{
public:
    // Holds nothing.
    LCFObject() = default;
    // Shares ref (null allowed).
    explicit LCFObject(vexil::PrefRef ref) : mRef(std::move(ref)) {}
    virtual ~LCFObject() = default;
    LCFObject(const LCFObject&) = delete;
    LCFObject& operator=(const LCFObject&) = delete;

    // Nothing when ref is the value held; otherwise holds ref and lets the old one go.
    virtual void SetRef(vexil::PrefRef ref);
    // The held value; null when none.
    const vexil::PrefRef& GetRef() const { return mRef; }

protected:
    vexil::PrefRef mRef;
};

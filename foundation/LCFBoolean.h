#pragma once
// Owner of a boolean preference value.

#include "foundation/LCFObject.h"

class LCFBoolean : public LCFObject
{
public:
    // Holds the shared true or false value (one each per process, never freed).
    explicit LCFBoolean(bool value);
    // Shares a given boolean (null allowed).
    explicit LCFBoolean(vexil::PrefRef ref) : LCFObject(std::move(ref)) {}

    // The shared true and false values.
    static const vexil::PrefRef& True();
    static const vexil::PrefRef& False();
};

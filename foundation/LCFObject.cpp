/*
 * Replaces the held reference after comparing pointers, not contents.
 */
#include "foundation/LCFObject.h"

void LCFObject::SetRef(vexil::PrefRef ref)
{
    if (ref == mRef)
        return;
    mRef = std::move(ref);
}

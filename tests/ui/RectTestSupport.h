#pragma once
// A view rectangle from its origin and size, for the tables of the framework tests.

#include "ui/QtPlatformTypes.h"

namespace vexil::test {

inline HIRect Frame(float x, float y, float w, float h)
{
    return HIRect{HIPoint{x, y}, HISize{w, h}};
}

} // namespace vexil::test

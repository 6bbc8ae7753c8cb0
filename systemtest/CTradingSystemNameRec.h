#pragma once
// One row of the set-up window's systems list: the file name of a trading-system
// alias and a copy of the alias. Rows order and match by name, case ignored, so
// two systems of the same name in different folders stand side by side.

#include "foundation/BCFString.h"
#include "foundation/StHandle.h"

class CTradingSystemNameRec
{
public:
    BCFString Name;   // the target's file name; empty when the alias does not resolve
    StHandle Alias;

    // An empty name and no alias.
    CTradingSystemNameRec() = default;
    // A copy of alias and the name of its target.
    explicit CTradingSystemNameRec(const StHandle& alias);

    friend bool operator<(const CTradingSystemNameRec& a, const CTradingSystemNameRec& b) { return a.Name < b.Name; }
    friend bool operator==(const CTradingSystemNameRec& a, const CTradingSystemNameRec& b)
    {
        return a.Name == b.Name;
    }
};

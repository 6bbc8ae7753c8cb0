#pragma once
// A static text; it reports no value changes.

#include "ui/BControl.h"

class BStaticText : public BControl
{
public:
    using BControl::BControl;
};

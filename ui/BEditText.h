#pragma once
// An editable text field; its changes are reported by its text filter, not by value.

#include "ui/BControl.h"

class BEditText : public BControl
{
public:
    using BControl::BControl;
};

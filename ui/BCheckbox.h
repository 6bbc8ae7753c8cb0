#pragma once
// A check box: value 0 off, 1 on, 2 mixed; a user change is reported.

#include "ui/BControl.h"

class BCheckbox : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
    // Value 0, remembered, so that no change is reported.
    void Uncheck() { SetValue(0, true); }
};

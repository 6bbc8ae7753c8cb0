#pragma once
// A group of radio buttons (its direct children): value = the selected button from 1, 0 none.

#include "ui/BControl.h"

class BRadioGroup : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
};

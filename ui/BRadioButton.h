#pragma once
// A radio button: value 0 or 1. Inside a radio group only the group reports.

#include "ui/BControl.h"

class BRadioButton : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
};

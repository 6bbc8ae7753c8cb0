#pragma once
// A row of segments (its direct child buttons): value = the selected segment from 1, 0 none.

#include "ui/BControl.h"

class BSegmentedControl : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
};

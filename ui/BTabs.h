#pragma once
// A tab control: value = the selected tab from 1.

#include "ui/BControl.h"

class BTabs : public BControl
{
public:
    using BControl::BControl;

    // The selected tab from 1; 0 when there are no tabs.
    int32_t GetSelectedTab() const { return GetValue(); }
    int32_t GetTrackedValue() const override { return GetSelectedTab(); }
};

#pragma once
// A bevel button; its watched value is the item chosen from its menu.

#include "ui/BControl.h"

class BBevelButton : public BControl
{
public:
    using BControl::BControl;

    // The chosen menu item from 1, kept as 4-byte control data 'mnuv'; 0 when never chosen.
    int32_t GetMenuValue() const
    {
        int32_t value = 0;
        GetData(FourCharCode("mnuv"), sizeof(value), &value, nullptr);
        return value;
    }
    int32_t GetTrackedValue() const override { return GetMenuValue(); }
};

#pragma once
// A slider between its minimum and maximum.

#include "ui/BControl.h"

class BSlider : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
};

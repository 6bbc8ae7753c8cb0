#pragma once
// A scroll bar; it reports its movement through its command, not as an edit.

#include "ui/BControl.h"

class BScrollbar : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
};

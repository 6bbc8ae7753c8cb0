#pragma once
// A pop-up button: value = the selected item from 1.

#include "ui/BControl.h"

class BPopupMenu : public BControl
{
public:
    using BControl::BControl;

    // The control value as an unsigned 16-bit item index (0 none).
    uint16_t GetSelectedItem() const { return uint16_t(GetValue()); }
    int32_t GetTrackedValue() const override { return GetSelectedItem(); }
};

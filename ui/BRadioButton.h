#pragma once
// A radio button: value 0 or 1. Inside a radio group only the group reports. Every
// change made through these operations is remembered, so it is never reported as an edit.

#include "ui/BControl.h"

class BRadioButton : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
    bool IsSelected() const { return GetValue() == 1; }
    void Select() { SetValue(1, true); }
    void Deselect() { SetValue(0, true); }
    void SetSelected(bool selected) { selected ? Select() : Deselect(); }
    void Toggle() { SetSelected(!IsSelected()); }
};

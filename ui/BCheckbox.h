#pragma once
// A check box: value 0 off, 1 on, 2 mixed; a user change is reported. Every change
// made through these operations is remembered, so it is never reported as an edit.

#include "ui/BControl.h"

class BCheckbox : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
    // Value 1 (a mixed box is not checked).
    bool IsChecked() const { return GetValue() == 1; }
    void Check() { SetValue(1, true); }
    void Uncheck() { SetValue(0, true); }
    void SetChecked(bool checked) { checked ? Check() : Uncheck(); }
    void Toggle() { SetChecked(!IsChecked()); }
};

#pragma once
// A slider between its minimum and maximum. With live tracking, dragging its thumb
// sends 'LivU' at once for every new value; the final value still comes as 'CHAE'.

#include "ui/BControl.h"

class BSlider : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }
    // 'LivU' (class 'CRVN', '----' = the control) goes to target, nullptr meaning the
    // owner window's; every press on the slider first remembers the value ('CVTg').
    void SetUpLiveTracking(EventTargetRef target);
    // The value when the slider was last pressed; 0 before any press.
    int32_t GetValueAtTrackingStart() const;
};

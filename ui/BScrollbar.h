#pragma once
// A scroll bar; it reports its movement through its command, not as an edit. The view
// size is the page the bar shows (the thumb's share).

#include "ui/BControl.h"

// The parts a scroll-bar action steps by.
constexpr ControlPartCode kControlUpButtonPart = 20;
constexpr ControlPartCode kControlDownButtonPart = 21;
constexpr ControlPartCode kControlPageUpPart = 22;
constexpr ControlPartCode kControlPageDownPart = 23;
constexpr ControlPartCode kControlIndicatorPart = 129;

class BScrollbar : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }

    // A new scroll bar in window at bounds (window coordinates; wider than high is
    // horizontal) with value, minimum, maximum and view size 0, tracking live, control
    // id id and 'Cmmd' = command; this wrapper is attached to it.
    void Create(WindowRef window, const Rect& bounds, int32_t id, uint32_t command);
    // 0 without a scroll bar.
    int32_t GetViewSize() const;
    void SetViewSize(int32_t viewSize);

    // Steps the value by part (arrows 1, pages the view size less 1, at least 1), kept
    // within minimum and maximum and remembered; the thumb changes nothing here. Then,
    // whatever the part, the 'Cmmd' command is processed once.
    static void ScrollAction(ControlRef control, ControlPartCode part);
};

#pragma once
// A view that draws the focus ring around the child it stands over: the owner places
// it a little larger than the child and switches the ring on and off as the child
// gains and loses the focus. Main thread only.

#include "ui/BViewController.h"

class BFocusRingView : public BViewController
{
public:
    BFocusRingView() = default;

    OSType GetViewKind() const override { return FourCharCode("BFRV"); }
    // Repaints only when the flag changes.
    void SetFocused(bool focused);
    bool IsFocused() const { return mFocused; }

    // The ring of the focused look around the bounds inset by 3 on every side; nothing
    // while not focused.
    void DrawContent(CGContextRef context) override;

private:
    bool mFocused = false;
};

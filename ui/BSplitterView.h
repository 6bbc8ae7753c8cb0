#pragma once
// A draggable divider between two panes. Dragging it moves it along its axis within
// its limits and sends the owning window an event of the configured kind with the
// new frame ('NwRc', HIRect) and the distance moved ('Delt', a signed value in a
// UInt32), so the window can resize the panes. Nothing is drawn until the positions
// are first set. Main thread only.

#include "ui/BViewController.h"
#include "ui/FrameworkViewGeometry.h"

class BSplitterView : public BViewController
{
public:
    BSplitterView() = default;

    OSType GetViewKind() const override { return FourCharCode("BSpl"); }

    // vertical: dragged left and right (else up and down); the limits apply to the
    // frame's x (or y) in the superview; eventKind: the 'CRVN' kind sent on each move.
    // Marks the splitter drawn and repaints it.
    void SetPositions(bool vertical, int32_t minimum, int32_t maximum, int32_t farMargin, uint32_t eventKind);
    // New limits, without a repaint.
    void SetLimits(int32_t minimum, int32_t maximum, int32_t farMargin);
    bool IsVertical() const { return mVertical; }
    bool IsDrawn() const { return mDrawn; }
    const vexil::SplitterLimits& GetLimits() const { return mLimits; }
    uint32_t GetEventKind() const { return mEventKind; }

    void DrawContent(CGContextRef context) override;
    // 1 inside the bounds, else 0.
    ControlPartCode HitTest(HIPoint point) override;
    // Follows the mouse until the button goes up or the drag is cancelled, moving the
    // splitter and reporting each change of the mouse's distance; answers 0.
    OSStatus Track(BCarbonEvent event, HIPoint point, ControlPartCode* part) override;
    // The resize cursor of the axis; handled.
    OSStatus SetCursor(BCarbonEvent event, Point point, uint32_t modifiers) override;

private:
    class Drag;

    // Moves the splitter for a drag of delta from startEdge and reports the move.
    void DragTo(float startEdge, int32_t delta);

    bool mVertical = false;
    bool mDrawn = false;
    vexil::SplitterLimits mLimits;
    uint32_t mEventKind = 0;
};

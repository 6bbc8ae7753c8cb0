/*
 * Draws a divider and lets the mouse move it, telling the owner window about each move.
 * SetPositions supplies the axis, the limits and the event kind, and switches drawing on. A press
 * enters Track, which runs a Drag loop; its steps call DragTo, which clamps the position, moves
 * the view and sends the event.
 */
#include "ui/BSplitterView.h"

#include "ui/BHIView.h"
#include "ui/BMouseTrackingLoop.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

constexpr OSType kParamNewFrame = FourCharCode("NwRc");
constexpr OSType kParamDelta = FourCharCode("Delt");

} // namespace

// Turns the tracked mouse into splitter moves, skipping reports at an unchanged
// distance so that a still mouse sends nothing.
class BSplitterView::Drag : public BMouseTrackingLoop
{
public:
    Drag(BSplitterView& splitter, float startEdge) : mSplitter(splitter), mStartEdge(startEdge) {}

    void TrackStep(bool) override
    {
        // The distance is measured in screen coordinates, where the moving splitter
        // does not shift the start point.
        const int32_t delta = int32_t(mSplitter.mVertical ? mDelta.x : mDelta.y);
        if (delta == mLastDelta)
            return;
        mSplitter.DragTo(mStartEdge, delta);
        mLastDelta = delta;
    }

private:
    BSplitterView& mSplitter;
    float mStartEdge;
    // Starting at 0 means that a press without movement reports nothing.
    int32_t mLastDelta = 0;
};

void BSplitterView::SetPositions(bool vertical, int32_t minimum, int32_t maximum, int32_t farMargin,
                                 uint32_t eventKind)
{
    mVertical = vertical;
    mLimits = vexil::SplitterLimits{minimum, maximum, farMargin};
    mEventKind = eventKind;
    mDrawn = true;
    SetNeedsDisplay();
}

void BSplitterView::SetLimits(int32_t minimum, int32_t maximum, int32_t farMargin)
{
    // The splitter stays where it is; the new limits count from the next drag step on.
    mLimits = vexil::SplitterLimits{minimum, maximum, farMargin};
}

void BSplitterView::DrawContent(CGContextRef context)
{
    QWidget* view = GetView();
    if (!mDrawn || context == nullptr || view == nullptr)
        return;
    QStyleOption option;
    option.initFrom(view);
    // The style's horizontal splitter is the one whose handle stands upright.
    if (mVertical)
        option.state |= QStyle::State_Horizontal;
    view->style()->drawControl(QStyle::CE_Splitter, &option, context, view);
}

ControlPartCode BSplitterView::HitTest(HIPoint point)
{
    return vexil::PartInBounds(point, GetBounds());
}

OSStatus BSplitterView::Track(BCarbonEvent event, HIPoint point, ControlPartCode*)
{
    SetCursor(event, Point{}, 0);
    QWidget* view = GetView();
    if (view == nullptr)
        return 0;
    const HIRect start = GetFrame();
    // The edge at the press stays fixed for the whole drag. Each step adds the full mouse distance
    // to it, so a splitter held at a limit does not drift away from the mouse.
    Drag drag(*this, mVertical ? start.origin.x : start.origin.y);
    drag.Track(view, point, false, false);
    return 0;
}

void BSplitterView::DragTo(float startEdge, int32_t delta)
{
    QWidget* view = GetView();
    if (view == nullptr || view->parentWidget() == nullptr)
        return;
    const QWidget* superview = view->parentWidget();
    const float extent = float(mVertical ? superview->width() : superview->height());
    const int32_t position = vexil::ClampSplitterPosition(startEdge, delta, mLimits, extent);
    const HIRect frame = GetFrame();
    // The step is measured from the present frame, which earlier steps have already moved: from a
    // start edge of 100, with the frame now at 130 and the new position 150, it is 20 and not 50.
    // At a limit it can be 0, and the event is still sent.
    const int32_t step = position - int32_t(mVertical ? frame.origin.x : frame.origin.y);
    BHIView(view).MoveBy(mVertical ? float(step) : 0.0f, mVertical ? 0.0f : float(step));

    BCarbonEvent moved(kEventClassCRVN, mEventKind);
    // The frame is read again here, after the move, so the window gets the new one.
    moved.SetHIRectParam(kParamNewFrame, GetFrame());
    // Moves left or up are negative: -5 travels as 4294967291 and has to be read back as signed.
    moved.SetUInt32Param(kParamDelta, uint32_t(step));
    moved.SendToWindow(view->window());
}

OSStatus BSplitterView::SetCursor(BCarbonEvent, Point, uint32_t)
{
    if (QWidget* view = GetView())
        view->setCursor(mVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    return 0;
}

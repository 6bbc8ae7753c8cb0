#pragma once
// What the line-study and text-item trackings share: the item under change is the
// caller's working object (a new item being placed, or a copy of a dragged one); a
// drag waits until the mouse passes its kind's threshold, then every changed step
// (the one passing it included) moves the item's anchors, draws it as selected into the overlay, clipped to the
// pane's plot area, and shows it in the pane heading. Dropped outside the chart it
// is drawn nowhere: the chart view will remove it.

#include "charts/ChartTrackingSteps.h"
#include "foundation/BCFString.h"
#include "foundation/BColorString.h"
#include "foundation/BPrice.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CIndicatorData.h"
#include "ui/BMouseTrackingLoop.h"
#include "charts/ui/ChartTrackingCursor.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class BViewController;
class CChartOverlay;
class CChartView;
class CChartYAxisRec;

class CChartItemTracking : public BMouseTrackingLoop
{
public:
    // moved: the caller's moved flag, where a drag starts; null when a new item is
    // placed. itemView: the dragged item's own view. name: shown before the item's
    // values in the heading (kinds that say their name).
    CChartItemTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, vexil::ChartDragKind kind,
                       const bool* moved, BViewController* itemView, uint32_t modifiers, const BCFString& name);
    ~CChartItemTracking() override;

    void TrackStep(bool first) override;
    void TrackEnd() override;

    bool IsMoved() const { return mMoved; }
    // The first stage of placing a two-anchor item: a press that drags past the kind's
    // threshold ends the stage there, the anchor left at the press, so that the rest of
    // the item follows the same drag to its release (a click ends the stage as usual).
    void EndWhenDragged() { mEndWhenDragged = true; }
    bool WasDragged() const { return mDragged; }

protected:
    // Moves the anchors for the bar (an offset from the first visible bar) under the
    // mouse; first is the tracking's first changing step. The study then recomputes.
    virtual void UpdateAnchors(int32_t bar, bool first) = 0;
    virtual void Recompute() = 0;
    virtual void DrawItem() = 0;
    // The heading while the item moves.
    virtual void ShowHeading() = 0;
    // Whether the item's own view hides while it is dragged.
    virtual bool HidesItemView() const { return true; }
    // Whether the cursor hides over the plot area at this step (the kinds that point
    // at a precise spot).
    virtual bool HidesCursor() const { return false; }

    // The bar offset (from the first visible bar) under a point in window coordinates.
    int32_t BarAtRoot(HIPoint root) const;
    // A point in window coordinates in the plot area's.
    HIPoint ToPlot(HIPoint root) const;
    int32_t FirstVisible() const;
    int32_t SeriesCount() const;
    uint32_t DateAt(int32_t seriesIndex) const;
    // The series index of the first line on or after date; -1 when none.
    int32_t IndexOfDate(uint32_t date) const;
    // The value under the mouse, snapped and kept in the axis's range.
    BPrice SnappedPrice() const;
    // The value under the mouse when the anchor at startPixel moves with it, unclamped.
    BPrice ShiftedPrice(double startPixel) const;
    double PixelOf(BPrice value) const;
    bool Option() const { return (mModifiers & vexil::kChartOptionKey) != 0; }
    bool RootInPlot() const;
    // name + ": " in the tracking colour, then rest, as the pane's heading.
    void ShowNamedHeading(const BColorString& rest);

    CChartView& mView;
    QPointer<QWidget> mChartWidget;
    int32_t mPane;
    CChartOverlay& mOverlay;
    vexil::ChartDragKind mKind;
    BCFString mName;
    bool mMoved;
    bool mPlacing;
    BViewController* mItemView;
    QPointer<QWidget> mItemWidget;
    uint32_t mModifiers;
    BRGBAColorRec mColor;
    CIndicatorData mRange;
    float mPlotHeight = 0;
    std::shared_ptr<CChartYAxisRec> mAxis;
    BPrice mScale;
    ChartTrackingCursor mCursor;
    bool mStepped = false;   // the anchors moved once
    bool mEndWhenDragged = false;
    bool mDragged = false;
};

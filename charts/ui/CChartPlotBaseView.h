#pragma once
// The base of the views that draw one calculated series of an indicator in a pane,
// on the scale of one value axis: the series and its readiness, the visible bars and
// their x positions, the axis and the pane background. Drawing flags: 1 print or
// image, 2 black and white. Main thread only.

#include "charts/ui/ChartPlotPainter.h"
#include "charts/ui/ChartViewDrawing.h"
#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CIndicatorData.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CChartYAxisRec;
class StCGContext;

namespace vexil {
struct ValueScale;
}

class CChartPlotBaseView : public BViewController
{
public:
    CChartPlotBaseView() = default;

    // Stores the slot, the positions (not owned) and the background, tags the view with
    // the spec id, then SetBarRange and SetIndicatorData.
    virtual void Configure(const CIndicatorData& data, bool ready, BVector<float>* xPositions, int32_t firstVisible,
                           int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis, int16_t barSpacing,
                           const BRGBAColorRec& background, int32_t specId, int32_t dataSlot);
    virtual void SetBarRange(int32_t firstVisible, int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                             int16_t barSpacing);
    // Unfinished data starts a waiting stamp (unless one runs), during which redraws
    // are held back so the old picture stays; ready data clears it.
    virtual void SetIndicatorData(const CIndicatorData& data, bool ready);
    virtual void SetBackgroundColor(const BRGBAColorRec& background);
    virtual int32_t GetDataSlot() const { return mDataSlot; }
    virtual int32_t GetScaleGroup() const { return -1; }
    virtual bool IsPlotShown() const { return true; }
    virtual bool IsHitAt(HIPoint point) { return HitTest(point) != 0; }
    virtual int16_t GetHitPartAt(HIPoint point) { return HitTest(point); }
    virtual bool IsDataReady() const { return mReady; }
    virtual bool IsWaitingForData() const { return mWaitingSince != 0; }
    // Once more than ticks have passed since the stamp, clears it, redraws and answers true.
    virtual bool CheckWaitTimeout(uint32_t ticks);
    // Drops the kept selected picture, then marks the view for display unless a
    // waiting stamp runs.
    virtual void Invalidate(int16_t superviews);
    // No data, range, height of 8 px, positions, axis or axis range; else !IsPlotShown.
    virtual bool IsNothingToDraw() const;
    // Whether the last ten lines before the last valid one carry only closes.
    virtual bool IsCloseOnlySeries() const;
    // Strokes the polyline through field |field| of the visible bars in the pen of
    // the painter; a negative field gaps at zero values.
    virtual void StrokeFieldLine(StCGContext& context, int32_t field, float height, BPrice scale,
                                 int16_t breakField);

    // Draws with the drawing flags; nothing in the base.
    virtual void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // All four edges follow the parent.
    void FinishSetUp() override;

    int32_t GetTag() const { return mTag; }
    const vexil::ChartSelectionLayer& GetSelectionLayer() const { return mSelectionLayer; }
    const CIndicatorData& GetData() const { return mData; }

protected:
    // The visible positions: entry i is bar first visible + i.
    std::span<const float> Positions() const;
    // Whether visible entry i is a bar of the data's valid range.
    bool IsDrawnBar(size_t i) const;
    // The line of visible entry i when it is drawn and has a High and a Low.
    const CQuoteLineRec* PricedLine(size_t i) const;
    // The visible entries within 10 px of x, for hit tests; false when the view draws
    // nothing, the point is outside or no bar is near.
    bool FindBarsNear(HIPoint point, int32_t& first, int32_t& last) const;
    vexil::ValueScale ScaleFor(float height) const;
    bool IsSelected() { return GetHilitedPart() == 1; }
    bool ContainsPoint(HIPoint point) const;
    // The kept selected picture for a screen draw; dropped first when the view's size
    // or its axis's range has changed since it was built (the axis is shared, so its
    // range can change without telling the view).
    vexil::ChartSelectionLayer* SelectionLayer();
    // Whether the shapes a draw worked out last time fit this draw as they are: nothing
    // was set on the view since (its setters invalidate it), and the visible lines, their
    // x positions, the axis range and the view's size are those the shapes were worked
    // out from (the lines, positions and axis are the chart's, so they can change
    // without telling the view). drawState is what else the shapes depend on in this
    // draw (which drawing, its flags, the selected look, the painter). False notes this
    // draw's inputs as those of the shapes the caller now works out again.
    bool KeptShapesFit(uint64_t drawState);
    // Strokes polylines (points one after another, counts points each) in the pen of
    // painter, as StrokeFieldLine strokes its line.
    static void StrokePolylines(QPainter& painter, const std::vector<QPointF>& points, const std::vector<int>& counts);

    CIndicatorData mData;
    int32_t mDataSlot = -1;
    BVector<float>* mXPositions = nullptr;
    int32_t mFirstVisible = 0;
    int32_t mLastVisible = -1;
    std::shared_ptr<CChartYAxisRec> mAxis;
    int16_t mBarSpacing = 1;
    BRGBAColorRec mBackground{0, 0, 0, 1};
    bool mReady = false;
    uint32_t mWaitingSince = 0;
    int32_t mTag = 0;
    // The shapes of one draw, batched per colour; kept so their buffers are reused.
    ChartRectBatch<QRect> mRectBatches[3];
    ChartVerticalStrokes mVerticalStrokes;
    std::vector<QPointF> mLinePoints;
    std::vector<int> mLineCounts;

private:
    // What the kept shapes were worked out from.
    struct ShapeInputs
    {
        bool valid = false;
        uint64_t changes = 0;
        uint64_t drawState = 0;
        float width = 0;
        float height = 0;
        BPrice minimum;
        BPrice maximum;
        bool logarithmic = false;
        int32_t firstVisible = 0;
        int32_t dataFirst = 0;
        int32_t dataLast = 0;
        int32_t linesFrom = 0;
        std::vector<float> positions;
        std::vector<CQuoteLineRec> lines;
    };
    uint64_t mChanges = 0;   // counts the Invalidate calls
    ShapeInputs mShapeInputs;
    vexil::ChartSelectionLayer mSelectionLayer;
    float mSelectionLayerWidth = 0;
    BPrice mSelectionLayerRange[2];
    bool mSelectionLayerLog = false;
    float mSelectionLayerHeight = 0;
};

#pragma once
// The base of the views that show a line study in its pane: a copy of the study and
// of the chart's series range, the visible bars and their x positions, the value
// axis, the background and the selected flag; and the routines every study drawing
// shares (the undrawable test, handles, the common set-up of a draw).

#include "charts/CLineStudy.h"
#include "charts/ui/ChartViewDrawing.h"
#include "containers/BVector.h"
#include "indicators/engine/CIndicatorData.h"
#include "ui/BViewController.h"
#include "ui/StCGContext.h"

#include <QPen>
#include <QWidget>

#include <memory>
#include <vector>

class CChartYAxisRec;

namespace vexil {
struct ValueScale;
}

// True when the series has no line or no valid range, height is under 8 px, the
// visible range is empty, there are no positions or axis, or the axis range is 0;
// otherwise !shown.
bool IsLineStudyUndrawable(float height, bool shown, const CIndicatorData& data, const BVector<float>* xPositions,
                           int32_t firstVisible, int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis);
// Whether a study drawing into context has anything to do: a painter, a line record
// and a drawable pane (see IsLineStudyUndrawable).
bool CanDrawLineStudy(StCGContext& context, const CLineStudy& study, const HIRect& bounds, bool shown,
                      const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                      int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis);
// A filled and stroked circle of radius width + 1 centred on (x + 0.5, y), outlined in
// the mean of the fill and the background's inverse.
void DrawStudyHandle(float x, float y, float width, const BRGBAColorRec& fill, StCGContext& context,
                     const BRGBAColorRec& background);
// Handle fills: blue for every handle but a cycle's anchor, which is black.
inline constexpr BRGBAColorRec kStudyHandleBlue{0.5f, 0.5f, 1.0f, 0.8f};
inline constexpr BRGBAColorRec kStudyHandleBlack{0.0f, 0.0f, 0.0f, 0.8f};

// The selected picture of a study or text item view, kept between draws and let go
// when what it shows may differ: the view's size, its hilited part, the value axis's
// range or the bars' x positions (the setters let it go for everything else).
class KeptSelectionPicture
{
public:
    // The layer for a screen draw now, cleared first when the key changed.
    vexil::ChartSelectionLayer* For(const HIRect& bounds, int16_t hilitedPart,
                                    const std::shared_ptr<CChartYAxisRec>& axis, const BVector<float>* xPositions);
    void Clear() { mLayer.Clear(); }
    const vexil::ChartSelectionLayer& GetLayer() const { return mLayer; }

private:
    vexil::ChartSelectionLayer mLayer;
    HIRect mBounds{};
    int16_t mHilitedPart = 0;
    BPrice mRange[2];
    bool mLog = false;
    std::vector<float> mXPositions;
};

// The common set-up of one study drawing: the state saved, antialiasing on, drawing
// clipped to bounds less a pixel of height; a shadow while hilited on a light
// background, 70 % opacity on a dark one. Ends it all when it goes. With a layer the
// shadowed picture is kept there, and a draw that finds it unchanged only paints it
// (ShouldDraw is then false).
class LineStudyDrawScope
{
public:
    LineStudyDrawScope(StCGContext& context, const HIRect& bounds, int16_t hilitedPart,
                       const BRGBAColorRec& background, vexil::ChartSelectionLayer* layer = nullptr,
                       int32_t flags = 0);
    ~LineStudyDrawScope();
    bool ShouldDraw() const { return mDraw; }
    LineStudyDrawScope(const LineStudyDrawScope&) = delete;
    LineStudyDrawScope& operator=(const LineStudyDrawScope&) = delete;

    // The colour and width of a line record (black in black-and-white printing).
    QPen PenFor(const CIndicatorLineRec& line, int32_t flags) const;
    // Strokes one pixel-aligned segment, offset by the bounds' origin.
    void StrokeSegment(const QPen& pen, float x1, float y1, float x2, float y2);

private:
    StCGContext& mContext;
    StCGContextState mState;
    vexil::ChartSelectionLook mLook;
    BRGBAColorRec mBackground;
    bool mDraw = true;
};

class CChartLineStudyBaseView : public BViewController
{
public:
    CChartLineStudyBaseView() = default;

    void Configure(const CIndicatorData& data, BVector<float>* xPositions, int32_t firstVisible, int32_t lastVisible,
                   const std::shared_ptr<CChartYAxisRec>& axis, int16_t barSpacing, const BRGBAColorRec& background,
                   int32_t studyId);
    // Copies the study's fields (not its kind).
    void SetLineStudy(const CLineStudy& study);
    void SetBarRange(int32_t firstVisible, int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                     int16_t barSpacing);
    void SetIndicatorData(const CIndicatorData& data);
    void SetBackgroundColor(const BRGBAColorRec& background);
    void SetSelected(bool selected);
    bool IsShown() const { return true; }
    bool IsSelected() const { return mSelected; }
    bool IsHitAt(HIPoint point) { return HitTest(point) != 0; }
    int16_t GetHitPartAt(HIPoint point) { return HitTest(point); }
    bool IsNothingToDraw() const;
    int32_t GetTag() const { return mTag; }
    const CLineStudy& GetLineStudy() const { return mStudy; }
    const vexil::ChartSelectionLayer& GetSelectionLayer() const { return mPicture.GetLayer(); }

    virtual void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // All four edges follow the parent.
    void FinishSetUp() override;

protected:
    bool ContainsPoint(HIPoint point) const;
    // The visible entries within 10 px of x; first -1 when none.
    void FindEntriesNear(float x, int32_t& first, int32_t& last) const;
    // The derived value i as a plain number; 0 when missing.
    double Derived(size_t i) const;
    // The kept selected picture for a screen draw now.
    vexil::ChartSelectionLayer* SelectionLayer();

    CIndicatorData mData;
    BVector<float>* mXPositions = nullptr;
    int32_t mFirstVisible = 0;
    int32_t mLastVisible = -1;
    std::shared_ptr<CChartYAxisRec> mAxis;
    int16_t mBarSpacing = 1;
    BRGBAColorRec mBackground{0, 0, 0, 1};
    bool mSelected = false;
    CLineStudy mStudy{nullptr};
    int32_t mTag = 0;
    KeptSelectionPicture mPicture;
};

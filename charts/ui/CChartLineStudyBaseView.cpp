/*
 * Holds what the views of line studies share: the test for whether a study can be drawn, the
 * handles, the set-up of a draw, and the kept picture of a selected study. A setter stores its
 * value, clears that picture and asks for a redraw; SelectionLayer then compares the remaining
 * inputs, which can change without a setter, and clears it if they differ. A draw should pass
 * CanDrawLineStudy before it builds a LineStudyDrawScope, because the scope uses the painter
 * without testing it first.
 */
#include "charts/ui/CChartLineStudyBaseView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartValueScale.h"
#include "charts/ChartXAxisLayout.h"

#include <QPainter>
#include <QPainterPath>

bool IsLineStudyUndrawable(float height, bool shown, const CIndicatorData& data, const BVector<float>* xPositions,
                           int32_t firstVisible, int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis)
{
    // A view that has not been configured is caught here too: its visible range starts as 0 to -1,
    // and so is empty.
    if (data.GetCount() == 0 || !data.IsValidRange() || height < 8.0f || firstVisible > lastVisible)
        return true;
    if (xPositions == nullptr || xPositions->items.empty() || !axis)
        return true;
    // Reads the axis, so it must follow the null test above. A range is refused when both ends are
    // zero; a flat range elsewhere passes.
    if (axis->specs.maximum.Nearest() == 0.0 && axis->specs.minimum.Nearest() == 0.0)
        return true;
    return !shown;
}

bool CanDrawLineStudy(StCGContext& context, const CLineStudy& study, const HIRect& bounds, bool shown,
                      const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                      int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis)
{
    return context.Get() != nullptr && !study.lines.items.empty() &&
           !IsLineStudyUndrawable(bounds.size.height, shown, data, xPositions, firstVisible, lastVisible, axis);
}

void DrawStudyHandle(float x, float y, float width, const BRGBAColorRec& fill, StCGContext& context,
                     const BRGBAColorRec& background)
{
    QPainter* painter = context.Get();
    if (painter == nullptr)
        return;
    // Saves the painter's state, so the pen and brush set for the handle do not leak into the
    // caller's drawing.
    StCGContextState state(painter);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(vexil::ToChartQColor(BRGBAColorRec::Blend(fill, BRGBAColorRec::Inverse(background))), 1.0));
    painter->setBrush(vexil::ToChartQColor(fill));
    // The outline is one pixel wide and centred on the edge, so a width of 3 gives a radius of 4
    // and a handle reaching 4.5 from its centre.
    const double radius = double(width) + 1.0;
    painter->drawEllipse(QPointF(double(x) + 0.5, double(y)), radius, radius);
}

// Compares the current inputs with those of the last call and empties the layer on a difference.
// The returned pointer is to a member, so it is valid only as long as this object.
vexil::ChartSelectionLayer* KeptSelectionPicture::For(const HIRect& bounds, int16_t hilitedPart,
                                                      const std::shared_ptr<CChartYAxisRec>& axis,
                                                      const BVector<float>* xPositions)
{
    vexil::ValueScale scale;
    if (axis)
        scale = vexil::ValueScale::Of(bounds.size.height, *axis);
    // Stands in for missing positions, so that null and an empty vector compare as equal.
    static const std::vector<float> kNone;
    const std::vector<float>& positions = xPositions != nullptr ? xPositions->items : kNone;
    // The positions are compared by content against a copy, because the owner may change its
    // vector in place and the pointer would look the same.
    const bool same = bounds.size.width == mBounds.size.width && bounds.size.height == mBounds.size.height &&
                      bounds.origin.x == mBounds.origin.x && bounds.origin.y == mBounds.origin.y &&
                      hilitedPart == mHilitedPart && scale.minimum == mRange[0] && scale.maximum == mRange[1] &&
                      scale.logarithmic == mLog && positions == mXPositions;
    if (!same) {
        mLayer.Clear();
        mBounds = bounds;
        mHilitedPart = hilitedPart;
        mRange[0] = scale.minimum;
        mRange[1] = scale.maximum;
        mLog = scale.logarithmic;
        mXPositions = positions;
    }
    return &mLayer;
}

// The member order matters: the painter's state is saved before the look is built, and is restored
// after the look is gone. The context must already hold a painter.
LineStudyDrawScope::LineStudyDrawScope(StCGContext& context, const HIRect& bounds, int16_t hilitedPart,
                                       const BRGBAColorRec& background, vexil::ChartSelectionLayer* layer,
                                       int32_t flags)
    : mContext(context),
      mState(context.Get()),
      mLook(context, background, hilitedPart != 0, 0.7f, layer, flags),
      mBackground(background)
{
    context.Get()->setRenderHint(QPainter::Antialiasing, true);
    context.Get()->setClipRect(
        QRectF(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height - 1.0f));
    mDraw = mLook.Begin();
    // Begin may have put another painter in the context, the one for the shadow's layer, which has
    // its own render hints.
    if (context.Get() != nullptr)
        context.Get()->setRenderHint(QPainter::Antialiasing, true);
}

// End runs in the body, before the members are destroyed, so the look is finished while the saved
// state has yet to be restored.
LineStudyDrawScope::~LineStudyDrawScope()
{
    mLook.End();
}

QPen LineStudyDrawScope::PenFor(const CIndicatorLineRec& line, int32_t flags) const
{
    const BRGBAColorRec colour = mLook.Apply(vexil::ChartColor(line.line.colors, mBackground, flags));
    return QPen(vexil::ToChartQColor(colour), line.line.width.GetDouble(), Qt::SolidLine, Qt::FlatCap);
}

// The ends are taken in the painter's coordinates and only aligned to pixels. The painter is
// fetched from the context at each call, so strokes go to the layer while one is in use.
void LineStudyDrawScope::StrokeSegment(const QPen& pen, float x1, float y1, float x2, float y2)
{
    QPainterPath path;
    path.moveTo(vexil::AlignedPixel(x1), vexil::AlignedPixel(y1));
    path.lineTo(vexil::AlignedPixel(x2), vexil::AlignedPixel(y2));
    mContext.Get()->strokePath(path, pen);
}

// The positions are kept as a pointer, so the vector must outlive its use here. The fields are set
// before the two setters, whose clearing of the picture and redraw request then cover them as
// well.
void CChartLineStudyBaseView::Configure(const CIndicatorData& data, BVector<float>* xPositions,
                                        int32_t firstVisible, int32_t lastVisible,
                                        const std::shared_ptr<CChartYAxisRec>& axis, int16_t barSpacing,
                                        const BRGBAColorRec& background, int32_t studyId)
{
    mXPositions = xPositions;
    mBackground = background;
    mTag = studyId;
    SetBarRange(firstVisible, lastVisible, axis, barSpacing);
    SetIndicatorData(data);
}

void CChartLineStudyBaseView::SetLineStudy(const CLineStudy& study)
{
    // The study is not among the values the kept picture compares, so a changed study would go on
    // showing its old picture without this.
    mPicture.Clear();
    mStudy = study;   // the base part only: the copy answers as a plain study
    SetNeedsDisplay();
}

void CChartLineStudyBaseView::SetBarRange(int32_t firstVisible, int32_t lastVisible,
                                          const std::shared_ptr<CChartYAxisRec>& axis, int16_t barSpacing)
{
    mPicture.Clear();
    mFirstVisible = firstVisible;
    mLastVisible = lastVisible;
    mAxis = axis;
    mBarSpacing = barSpacing;
    SetNeedsDisplay();
}

void CChartLineStudyBaseView::SetIndicatorData(const CIndicatorData& data)
{
    mPicture.Clear();
    mData = data;
    SetNeedsDisplay();
}

void CChartLineStudyBaseView::SetBackgroundColor(const BRGBAColorRec& background)
{
    mPicture.Clear();
    mBackground = background;
    SetNeedsDisplay();
}

void CChartLineStudyBaseView::SetSelected(bool selected)
{
    // Setting the same state again keeps the picture and causes no redraw.
    if (selected == mSelected)
        return;
    mPicture.Clear();
    mSelected = selected;
    SetNeedsDisplay();
}

bool CChartLineStudyBaseView::IsNothingToDraw() const
{
    return IsLineStudyUndrawable(GetBounds().size.height, IsShown(), mData, mXPositions, mFirstVisible, mLastVisible,
                                 mAxis);
}

// Draws nothing by itself; a study's view overrides it, and DrawContent calls it with flags 0.
void CChartLineStudyBaseView::Draw(StCGContext&, int32_t) {}

void CChartLineStudyBaseView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

// Takes the point in the view's own coordinates, from 0, and leaves out the right and bottom
// edges: with a width of 100, x = 100 is outside.
bool CChartLineStudyBaseView::ContainsPoint(HIPoint point) const
{
    const HIRect bounds = GetBounds();
    return point.x >= 0 && point.y >= 0 && point.x < bounds.size.width && point.y < bounds.size.height;
}

void CChartLineStudyBaseView::FindEntriesNear(float x, int32_t& first, int32_t& last) const
{
    // Set before the search, so that a view without positions reports no entries.
    first = last = -1;
    if (mXPositions != nullptr)
        FindXPositionRange(mXPositions->items, mBarSpacing, x, 20.0f, first, last);
}

double CChartLineStudyBaseView::Derived(size_t i) const
{
    return i < mStudy.derived.items.size() ? mStudy.derived.items[i].GetDouble() : 0.0;
}

// To be called for each screen draw, since this call is what notices a new size, hilited part,
// axis range or set of positions.
vexil::ChartSelectionLayer* CChartLineStudyBaseView::SelectionLayer()
{
    return mPicture.For(GetBounds(), GetHilitedPart(), mAxis, mXPositions);
}

void CChartLineStudyBaseView::FinishSetUp()
{
    vexil::FollowParentEdges(GetView());
}

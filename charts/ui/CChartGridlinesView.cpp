/*
 * Draws one pane's gridlines from tick and column positions that its axis views hold. The setters
 * only store settings and ask for a redisplay, so positions are read afresh at each draw. Draw
 * first gathers the value rows and the date columns as coloured hairlines, then paints them group
 * by group, as batched rectangles where it can and as stroked lines otherwise.
 */
#include "charts/ui/CChartGridlinesView.h"

#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartPlotPainter.h"
#include "charts/ui/ChartViewDrawing.h"
#include "ui/StCGContext.h"

#include <QPainter>

#include <optional>

void CChartGridlinesView::SetUp(CChartXAxisView* dateAxis, const std::shared_ptr<CChartYAxisView>& gridAxis,
                                const BRGBAColorRec& background, const CChartDualRGBARec& grid,
                                int16_t dateGridChoice, int16_t savedBarSpacing, int16_t valueGridFrequency,
                                int16_t valueGridStyle, int16_t paneIndex, int16_t paneCount)
{
    mDateAxis = dateAxis;
    // Held weakly, so the gridlines do not keep a replaced axis alive.
    mGridAxis = gridAxis;
    mBackground = background;
    mGrid = grid;
    mDateGridChoice = dateGridChoice;
    mSavedBarSpacing = savedBarSpacing;
    mFrequency = valueGridFrequency;
    mStyle = valueGridStyle;
    mPaneIndex = paneIndex;
    mPaneCount = paneCount;
    SetNeedsDisplay();
}

void CChartGridlinesView::SetAxisViews(CChartXAxisView* dateAxis, const std::shared_ptr<CChartYAxisView>& gridAxis)
{
    mDateAxis = dateAxis;
    mGridAxis = gridAxis;
    SetNeedsDisplay();
}

void CChartGridlinesView::SetDateGrid(int16_t choice, int16_t savedBarSpacing)
{
    mDateGridChoice = choice;
    mSavedBarSpacing = savedBarSpacing;
    SetNeedsDisplay();
}

void CChartGridlinesView::SetValueGrid(const std::shared_ptr<CChartYAxisView>& gridAxis, int16_t frequency,
                                       int16_t style)
{
    mGridAxis = gridAxis;
    mFrequency = frequency;
    mStyle = style;
    SetNeedsDisplay();
}

void CChartGridlinesView::SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& grid)
{
    mBackground = background;
    mGrid = grid;
    SetNeedsDisplay();
}

void CChartGridlinesView::SetPaneIndex(int16_t paneIndex, int16_t paneCount)
{
    mPaneIndex = paneIndex;
    mPaneCount = paneCount;
    SetNeedsDisplay();
}

void CChartGridlinesView::SetPointAndFigure(bool on)
{
    mPointAndFigure = on;
    SetNeedsDisplay();
}

void CChartGridlinesView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    if (painter == nullptr)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    // Black-and-white prints take a light grey hairline in place of the light half.
    CChartDualRGBARec grid = mGrid;
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale. Black-and-white output
    // changes it to 0.1, which also rules out the rectangle path below.
    float lineWidth = 0;
    if ((flags & vexil::kChartDrawBlackAndWhite) != 0) {
        grid.light = BRGBAColorRec{0.75f, 0.75f, 0.75f, 1};
        lineWidth = 0.1f;
    }
    const BRGBAColorRec color = grid.GetColorForBackground(mBackground, false);
    const QColor major = vexil::ToChartQColor(color);
    // Minor rows use the grid colour blended with the background, so they stand back from the
    // major ones.
    const QColor minor = vexil::ToChartQColor(BRGBAColorRec::Blend(color, mBackground));

    // The rows (major, then minor), then the date columns over them.
    mRows.clear();
    mColumns.clear();
    // The lock keeps the axis alive while its tick arrays are read; if it is already gone, no rows
    // are drawn.
    const std::shared_ptr<CChartYAxisView> axis = mGridAxis.lock();
    // Frequency 3 draws the major rows and 4 adds the minor ones; other values draw no rows.
    if (axis != nullptr && (mFrequency == 3 || mFrequency == 4)) {
        const double right = vexil::AlignedPixel(w - 1.5f);
        for (float y : axis->GetMajorTickPositions().items)
            mRows.push_back(Hairline{major, QLineF(0.5, vexil::AlignedPixel(y), right, vexil::AlignedPixel(y))});
        if (mFrequency == 4)
            for (float y : axis->GetMinorTickPositions().items)
                mRows.push_back(Hairline{minor, QLineF(0.5, vexil::AlignedPixel(y), right, vexil::AlignedPixel(y))});
    }
    if (mDateAxis != nullptr && !mPointAndFigure) {
        // Stays null for choices outside 3 to 6, which then draw no columns.
        const BVector<float>* columns = nullptr;
        switch (mDateGridChoice) {
        case 3: columns = &mDateAxis->GetWeekPositions(); break;
        case 4: columns = &mDateAxis->GetMonthPositions(); break;
        case 5: columns = &mDateAxis->GetQuarterPositions(); break;
        case 6: columns = &mDateAxis->GetYearPositions(); break;
        default: break;
        }
        // Columns stop a pixel earlier in a pane that has another after it: with h 200 they end at
        // 198 there and at 199 in the last pane, before pixel alignment.
        const float bottom = mPaneIndex < mPaneCount - 1 ? h - 2.0f : h - 1.0f;
        if (columns != nullptr)
            for (float x : columns->items)
                mColumns.push_back(Hairline{major, QLineF(vexil::AlignedPixel(x), vexil::AlignedPixel(1.0f),
                                                          vexil::AlignedPixel(x), vexil::AlignedPixel(bottom))});
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // A hairline between pixel centres covers the pixels from one end to the other,
    // so on screen rows and columns are filled rectangles, a call per colour.
    const bool asRects = DrawsHairlinesAsRects(*painter, lineWidth);
    QPen pen(major);
    pen.setWidthF(lineWidth);
    // Each group is filled and cleared before the next begins. One batch for both would no longer
    // ensure that the columns lie over the rows.
    for (const std::vector<Hairline>* lines : {&mRows, &mColumns}) {
        for (const Hairline& line : *lines) {
            // A line that yields no rectangle is stroked at once, ahead of its group's batch.
            if (const std::optional<QRect> rect = asRects ? ChartPlotPainter::HairlineRect(line.line) : std::nullopt)
                mRects.Add(line.color, *rect);
            else {
                pen.setColor(line.color);
                painter->setPen(pen);
                painter->drawLine(line.line);
            }
        }
        mRects.Fill(*painter);
        mRects.Clear();
    }
    painter->restore();
}

bool CChartGridlinesView::DrawsHairlinesAsRects(const QPainter& painter, float lineWidth) const
{
    // A thinner pen than a pixel is drawn fainter, so only the screen's hairlines.
    return lineWidth == 0 && ChartPlotPainter::MovesByWholePixels(painter);
}

void CChartGridlinesView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

void CChartGridlinesView::FinishSetUp() { vexil::FollowParentEdges(GetView()); }

#pragma once
// The gridlines of one chart pane, drawn from the rows the grid's value axis and the
// columns the date axis published in their last draws (no scale is recomputed here).
// Main thread only.

#include "charts/ui/ChartPlotPainter.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "ui/BViewController.h"

#include <QColor>
#include <QLineF>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CChartXAxisView;
class CChartYAxisView;
class QPainter;
class StCGContext;

class CChartGridlinesView : public BViewController
{
public:
    OSType GetKind() override { return FourCharCode("ChGL"); }
    OSType GetViewKind() const override { return FourCharCode("ChGL"); }

    // The date axis outlives the gridlines (both belong to one chart view).
    void SetUp(CChartXAxisView* dateAxis, const std::shared_ptr<CChartYAxisView>& gridAxis,
               const BRGBAColorRec& background, const CChartDualRGBARec& grid, int16_t dateGridChoice,
               int16_t savedBarSpacing, int16_t valueGridFrequency, int16_t valueGridStyle, int16_t paneIndex,
               int16_t paneCount);
    void SetAxisViews(CChartXAxisView* dateAxis, const std::shared_ptr<CChartYAxisView>& gridAxis);
    void SetDateGrid(int16_t choice, int16_t savedBarSpacing);
    void SetValueGrid(const std::shared_ptr<CChartYAxisView>& gridAxis, int16_t frequency, int16_t style);
    void SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& grid);
    void SetPaneIndex(int16_t paneIndex, int16_t paneCount);
    // Point and figure columns have no calendar, so no vertical lines.
    void SetPointAndFigure(bool on);
    std::shared_ptr<CChartYAxisView> GetGridAxis() const { return mGridAxis.lock(); }
    int16_t GetPaneIndex() const { return mPaneIndex; }
    int16_t GetPaneCount() const { return mPaneCount; }

    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    void FinishSetUp() override;

protected:
    // Whether the hairlines are drawn as filled rectangles (the same pixels, far fewer
    // calls): on screen, with the painter moved by whole pixels only.
    virtual bool DrawsHairlinesAsRects(const QPainter& painter, float lineWidth) const;

private:
    struct Hairline
    {
        QColor color;
        QLineF line;
    };

    CChartXAxisView* mDateAxis = nullptr;
    std::weak_ptr<CChartYAxisView> mGridAxis;
    BRGBAColorRec mBackground{1, 1, 1, 1};
    CChartDualRGBARec mGrid;
    int16_t mDateGridChoice = 1;
    int16_t mSavedBarSpacing = 4;
    int16_t mFrequency = 1;
    int16_t mStyle = 1;
    int16_t mPaneIndex = 0;
    int16_t mPaneCount = 1;
    bool mPointAndFigure = false;
    // One draw's lines and rectangles, kept so their buffers are reused.
    std::vector<Hairline> mRows;
    std::vector<Hairline> mColumns;
    ChartRectBatch<QRect> mRects;
};

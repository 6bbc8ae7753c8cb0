#pragma once
// The date axis below a chart's panes: its rules, bar ticks, week, month and year
// separators with month names and two-digit years, or a row of month-and-day labels.
// Each draw refills the chart's bar x positions and the week, month, quarter and year
// positions the gridlines read. Main thread only.

#include "charts/ChartXAxisLayout.h"
#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "quotes/CQuoteLineSeries.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class StCGContext;

class CChartXAxisView : public BViewController
{
public:
    // Widths of the month labels and the row layout, measured once per view.
    struct LabelMetrics
    {
        std::array<BCFString, 12> names;
        std::array<BCFString, 12> initials;
        float widestName = -1;      // Wn
        float widestInitial = -1;   // Wi
        float yearWidth = 0;        // Wy, of "45"
        float textHeight = 0;       // th, of the January name
        int16_t row1 = 3;
        int16_t row2 = 0;           // int(th) + 4
    };

    CChartXAxisView();

    OSType GetKind() override { return FourCharCode("ChXA"); }
    void SetUp(const BRGBAColorRec& background, const CChartDualRGBARec& frame, const CChartDualRGBARec& text,
               const CChartDualRGBARec& grid, int16_t barSpacing, int16_t periodicity, int16_t labelFormat,
               bool pointAndFigure, int16_t margin, int32_t firstVisible, int32_t lastVisible, int16_t gridChoice,
               int16_t savedBarSpacing, BVector<float>* xPositions, const CQuoteLineSeries& series);
    void SetLabelFormat(int16_t labelFormat);
    void SetGridChoice(int16_t gridChoice, int16_t savedBarSpacing);
    void SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& frame, const CChartDualRGBARec& text,
                   const CChartDualRGBARec& grid);
    // 2 r + 2 with r the text height rounded.
    int16_t GetPreferredHeight();
    void ChooseLabelDensity();
    const vexil::ChartXAxisLabelDensity& GetLabelDensity() const { return mDensity; }
    const LabelMetrics& GetLabelMetrics();

    // Draws into context with the drawing flags (1 print, 2 black and white).
    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // 1 inside the bounds.
    ControlPartCode HitTest(HIPoint point) override;
    // The left, right and bottom edges follow the parent; the height stays.
    void FinishSetUp() override;
    // The pointing hand.
    OSStatus SetCursor(BCarbonEvent event, Point point, uint32_t modifiers) override;

    // A label of the last draw: its text, its left and right edges and its baseline row.
    struct DrawnLabel
    {
        BCFString text;
        int32_t left = 0;
        int32_t right = 0;
        int32_t row = 0;
    };
    const std::vector<DrawnLabel>& GetDrawnLabels() const { return mLabels; }

    const BVector<float>& GetWeekPositions() const { return mWeeks; }
    const BVector<float>& GetMonthPositions() const { return mMonths; }
    const BVector<float>& GetQuarterPositions() const { return mQuarters; }
    const BVector<float>& GetYearPositions() const { return mYears; }

private:
    struct Colors;
    void InitLabelMetrics();
    void DrawFrame(StCGContext& context, const Colors& colors, float width, float height);
    void DrawTicksAndLabels(StCGContext& context, const Colors& colors, float width, float height);

    std::vector<DrawnLabel> mLabels;
    BRGBAColorRec mBackground{0, 0, 0, 1};
    CChartDualRGBARec mFrame;
    CChartDualRGBARec mText;
    CChartDualRGBARec mGrid;
    int16_t mBarSpacing = 1;
    int16_t mPeriodicity = vexil::kChartDaily;
    int16_t mLabelFormat = 2;
    bool mPointAndFigure = false;
    int16_t mMargin = 0;
    int32_t mFirstVisible = 0;
    int32_t mLastVisible = -1;
    int16_t mGridChoice = 0;
    int16_t mSavedBarSpacing = 0;
    BVector<float>* mXPositions = nullptr;
    CQuoteLineSeries mSeries;
    vexil::ChartXAxisLabelDensity mDensity;
    bool mMetricsReady = false;
    LabelMetrics mMetrics;
    BVector<float> mWeeks;
    BVector<float> mMonths;
    BVector<float> mQuarters;
    BVector<float> mYears;
};

#pragma once
// The strip across the top of a chart: the ticker, name, visible dates, close and
// change, narrowed to the strip's width; an arrow marks the window's current chart,
// and the strip is tinted while the chart body is selected. Main thread only.

#include "charts/CChartSpecsRec.h"
#include "charts/ChartHeadingText.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>

class StCGContext;

class CChartMainHeadingView : public BViewController
{
public:
    OSType GetKind() override { return FourCharCode("ChMH"); }
    OSType GetViewKind() const override { return FourCharCode("ChMH"); }

    void SetUp(int16_t priceDecimals, const CChartSpecsRec& specs, const CTickerID& ticker,
               const BCFString& securityName, const BDate& firstDate, const BDate& lastDate, const BPrice& close,
               const BPrice& change);
    void SetSpecs(const CChartSpecsRec& specs);
    void SetSpecsAndDates(const CChartSpecsRec& specs, const BDate& firstDate, const BDate& lastDate);
    void SetDecimals(int16_t priceDecimals);
    // No redisplay when the flag does not change.
    void SetArrowShown(bool shown);
    bool IsArrowShown() const { return mArrowShown; }
    const vexil::ChartHeadingQuotes& GetQuotes() const { return mQuotes; }
    // The text the last draw showed.
    const BCFString& GetDrawnText() const { return mDrawnText; }

    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // 1 inside the bounds.
    ControlPartCode HitTest(HIPoint point) override;
    // The pointing hand.
    OSStatus SetCursor(BCarbonEvent event, Point point, uint32_t modifiers) override;
    // Left and right edges follow the chart view; the height stays.
    void FinishSetUp() override;

private:
    CChartSpecsRec mSpecs;
    vexil::ChartHeadingQuotes mQuotes;
    bool mArrowShown = false;
    BCFString mDrawnText;
};

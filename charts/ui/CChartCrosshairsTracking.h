#pragma once
// The crosshairs that follow the mouse while the button is held over an empty spot of
// a pane: a cross (or only a vertical line with the option key) at the bar under the
// mouse and the value under it in a label over the pane's value axes. They change
// nothing in the chart.

#include "charts/ChartTrackingSteps.h"
#include "foundation/BRGBAColorRec.h"
#include "ui/BMouseTrackingLoop.h"
#include "ui/QtPlatformTypes.h"
#include "charts/ui/ChartTrackingCursor.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class CChartOverlay;
class CChartView;
class CChartYAxisRec;

class CChartCrosshairsTracking : public BMouseTrackingLoop
{
public:
    // clip: where the crosshairs may be drawn, in window content coordinates.
    CChartCrosshairsTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, const HIRect& clip);

    void TrackStep(bool first) override;
    // Shows the cursor again.
    void TrackEnd() override;

    const vexil::ChartCrosshairMode& GetMode() const { return mMode; }
    int32_t GetBarIndex() const { return mBarIndex; }

private:
    // The label of the value under y on one side of the pane; nothing for a flat axis.
    void DrawValueLabel(int32_t pane, const std::shared_ptr<CChartYAxisRec>& axis, bool right, float y);

    CChartView& mView;
    QPointer<QWidget> mChartWidget;
    int32_t mPane;
    CChartOverlay& mOverlay;
    HIRect mCursorRect;
    BRGBAColorRec mColor;
    int32_t mBarIndex = -1;
    ChartTrackingCursor mCursor;
    vexil::ChartCrosshairMode mMode;
};

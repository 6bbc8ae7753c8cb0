#pragma once
// Drags a pane by its heading: once the mouse leaves the heading up or down, a picture
// of the pane follows it in an overlay, and the pane under the mouse is highlighted as
// the drop target. The chart view turns the drop into a reorder, a removal (dropped
// outside the chart) or, for a click, the pane's selection.

#include "ui/BMouseTrackingLoop.h"

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <memory>

class CChartOverlay;
class CChartView;

class CChartPaneHeadTracking : public BMouseTrackingLoop
{
public:
    CChartPaneHeadTracking(CChartView& view, int32_t pane);
    ~CChartPaneHeadTracking() override;

    void TrackStep(bool first) override;
    void TrackEnd() override;

    bool IsDragging() const { return mOverlay != nullptr; }
    int32_t GetTargetPane() const { return mTarget; }
    const CChartOverlay* GetOverlay() const { return mOverlay.get(); }

private:
    bool IsInsideChart(HIPoint root) const;

    CChartView& mView;
    QPointer<QWidget> mChartWidget;
    int32_t mPane;
    QImage mImage;
    std::unique_ptr<CChartOverlay> mOverlay;   // while dragging
    int32_t mTarget;
};

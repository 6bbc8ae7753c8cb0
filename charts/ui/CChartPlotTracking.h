#pragma once
// Drags an indicator's plot: past the start threshold a picture of the plot follows
// the mouse and the drop target (a pane, one of its value axes, a new axis at a side
// or, over the date axis, a new pane) is highlighted. The chart view turns the drop
// into a move, a copy (option key), a removal (outside the chart) or a selection.

#include "ui/BMouseTrackingLoop.h"

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <memory>

class CChartOverlay;
class CChartPlotBaseView;
class CChartView;

class CChartPlotTracking : public BMouseTrackingLoop
{
public:
    CChartPlotTracking(CChartView& view, int32_t pane, CChartPlotBaseView& plot, uint32_t modifiers);
    ~CChartPlotTracking() override;

    void TrackStep(bool first) override;
    void TrackEnd() override;

    // -2 until a target was computed, -1 the date axis (a new pane).
    int32_t GetTargetPane() const { return mTargetPane; }
    int32_t GetTargetAxisCode() const { return mTargetAxisCode; }
    int32_t GetTargetKind() const { return mTargetKind; }
    const CChartOverlay* GetOverlay() const { return mOverlay.get(); }

private:
    void ComputeTarget(QWidget* window);
    void DrawHighlights(QWidget* window);

    CChartView& mView;
    QPointer<QWidget> mChartWidget;
    int32_t mPane;
    CChartPlotBaseView& mPlot;
    QPointer<QWidget> mPlotWidget;
    int32_t mSpecId;
    uint32_t mModifiers;
    QImage mImage;
    std::unique_ptr<CChartOverlay> mOverlay;
    int32_t mTargetPane = -2;
    int32_t mTargetKind = 0;
    int32_t mTargetAxisCode;
    int32_t mAxisBits = 0;
};

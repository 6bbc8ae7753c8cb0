#pragma once
// Drags the lower edge of a pane: the pane and those below it are resized live while
// the mouse moves; the chart view turns the result into one undo action or puts the
// heights back when the drag is cancelled.

#include "charts/CChartPaneRec.h"
#include "containers/BVector.h"
#include "ui/BMouseTrackingLoop.h"

#include <QPointer>

#include <cstdint>

class CChartView;

class CChartYASliderTracking : public BMouseTrackingLoop
{
public:
    // saved: the pane sizes before the drag (the caller's); height: the pane's pixel
    // height at the start; top: its top below the first pane's top.
    CChartYASliderTracking(CChartView& view, int32_t pane, const BVector<CChartPaneSizeRec>& saved, float height,
                           float top);

    void TrackStep(bool first) override;

private:
    CChartView& mView;
    QPointer<QWidget> mChartWidget;   // the view may go away while the loop runs
    int32_t mPane;
    const BVector<CChartPaneSizeRec>& mSaved;
    float mHeight;
    float mTop;
};

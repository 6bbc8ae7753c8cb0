#pragma once
// The pane of the chart's time axis (item kind 10): bar spacing, periodicity, range
// mode and dates, future bars, and either the date labels and vertical grid lines or,
// with point and figure on, the box size, reversal and price basis. The controls of
// the hidden group are never read back, so switching point and figure on sends the
// copy's own settings; the chart's answer comes back as a refresh that shows the
// other group.

#include "charts/CChartXAxisRec.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorXAxisController
    : public InspectorBoundController<CChartInspectorBaseWidgetsController, CChartXAxisRec>
{
public:
    // data: the chart's CChartXAxisRec; null keeps the defaults.
    CChartInspectorXAxisController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorXAxisController() override;

    BCFString GetNibWindowName() override { return BCFString("X Axis"); }
    BCFString GetObjectTypeString() override { return GetTimeAxisTypeString(); }
    // Copies the given record; null leaves the copy.
    void SetData(void* data) override;

    // "Time (X) Axis".
    static BCFString GetTimeAxisTypeString();
    // The range-mode item of a mode (-2 -> 1, -1 -> 3, 0 -> 1, 1 -> 4, 2 -> 2, 3 -> 5,
    // else 1) and the mode of an item (1..5; 0 for any other item, which keeps the mode).
    static int32_t MenuItemFromRangeMode(int32_t mode);
    static int16_t RangeModeFromMenuItem(int32_t item);

    const CChartXAxisRec& GetAxis() const { return axis; }

private:
    CChartXAxisRec axis;
};

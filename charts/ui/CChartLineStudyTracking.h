#pragma once
// The base of the six line-study trackings: the study under change, its
// recomputation against the chart's series and its drawing as selected.

#include "charts/ui/CChartItemTracking.h"

class CLineStudy;

class CChartLineStudyTracking : public CChartItemTracking
{
public:
    CChartLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, vexil::ChartDragKind kind,
                            CLineStudy& study, const bool* moved, BViewController* itemView, uint32_t modifiers,
                            const BCFString& name = BCFString());

protected:
    void Recompute() override;
    // The study's legend (the kinds that do not say their name first).
    void ShowHeading() override;
    // The study's value after its name.
    void ShowValueHeading();
    int16_t Decimals() const;
    // The three drawings of studies, as selected, into the overlay's plot area.
    void DrawVertical(const CLineStudy& study);
    void DrawHorizontal();
    void DrawSloped();

    CLineStudy& mStudy;
};

/*
 * Gives the trackings of line studies their common steps: fitting the study to the series range
 * again, putting its readout on the chart view and drawing it through the overlay's context. The
 * study is held by reference and changed in place, so it has to outlive the tracking. Range, axis,
 * pane and overlay come from the base class, and subclasses supply the anchor changes and choose
 * which drawing to use.
 */
#include "charts/ui/CChartLineStudyTracking.h"

#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ui/CChartHorizontalLineStudyView.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartSlopedLineStudyView.h"
#include "charts/ui/CChartVerticalLineStudyView.h"
#include "charts/ui/CChartView.h"

CChartLineStudyTracking::CChartLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay,
                                                 vexil::ChartDragKind kind, CLineStudy& study, const bool* moved,
                                                 BViewController* itemView, uint32_t modifiers, const BCFString& name)
    : CChartItemTracking(view, pane, overlay, kind, moved, itemView, modifiers, name), mStudy(study)
{
}

void CChartLineStudyTracking::Recompute()
{
    // Anchor dates alone do not update the study; values and drawing follow them only after this
    // pass over the series.
    mStudy.SetSeries(mRange);
}

void CChartLineStudyTracking::ShowHeading()
{
    mView.ShowLineStudyReadout(mPane, mStudy);
}

void CChartLineStudyTracking::ShowValueHeading()
{
    const CChartSpecsRec& specs = mView.GetChart().specs;
    ShowNamedHeading(mStudy.GetValueText(0, 0, specs.paneBackground, specs.textColor, Decimals()));
}

int16_t CChartLineStudyTracking::Decimals() const
{
    // The axis has the last word on decimals and gets the quote's own as input; a tracking without
    // an axis shows two.
    return mAxis != nullptr ? mAxis->GetDecimalPlaces(mView.GetQuoteDecimalPlaces()) : int16_t(2);
}

// Takes the study as an argument instead of using mStudy, so that a subclass can draw a helper
// line of its own, such as a marker at an end.
void CChartLineStudyTracking::DrawVertical(const CLineStudy& study)
{
    DrawVerticalLineStudy(mOverlay.GetContext(), mOverlay.GetPlotRect(), 1, true, mRange, &mView.GetXPositions(),
                          mView.GetFirstVisibleBar(), mView.GetLastVisibleBar(), mAxis,
                          mView.GetChart().specs.paneBackground, study, 0, true);
}

void CChartLineStudyTracking::DrawHorizontal()
{
    DrawHorizontalLineStudy(mOverlay.GetContext(), mOverlay.GetPlotRect(), 1, true, mRange, &mView.GetXPositions(),
                            mView.GetFirstVisibleBar(), mView.GetLastVisibleBar(), mAxis,
                            mView.GetChart().specs.paneBackground, mStudy, 0, true);
}

void CChartLineStudyTracking::DrawSloped()
{
    // Needed for the call only: nothing here reads the points afterwards.
    SlopedStudyPoints points;
    DrawSlopedLineStudy(mOverlay.GetContext(), mOverlay.GetPlotRect(), 1, true, mRange, &mView.GetXPositions(),
                        mView.GetFirstVisibleBar(), mView.GetLastVisibleBar(), mAxis,
                        mView.GetChart().specs.paneBackground, mView.GetChart().xAxis.barSpacing, mStudy, points, 0,
                        true);
}

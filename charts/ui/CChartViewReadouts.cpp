// What the pane headings show while a mouse tracking runs: the values under the
// crosshairs and the study being drawn or dragged.
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "foundation/BColorString.h"
#include "indicators/engine/CIndicator.h"
#include "ui/BColorStringDrawing.h"

// Builds one line from the date and the legend text of every indicator in the pane, axis by axis,
// and hands it to SetPaneHeadingOverride.
void CChartView::ShowCrosshairReadout(int32_t barOffset, int32_t pane)
{
    // The offset counts from the first visible bar: with mFirstVisible 120, offset 5 reads bar
    // 125. Positions outside the series leave the heading as it was.
    const int32_t bar = mFirstVisible + barOffset;
    if (!IsValidPaneIndex(pane) || barOffset < 0 || bar < 0 || bar >= mSeries.GetCount())
        return;
    const CChartSpecsRec& specs = mChart.specs;
    BColorString text(BDate(mSeries[bar].date).Format(),
                      specs.textColor.GetColorForBackground(specs.paneBackground, false));
    text.Append(BCFString("  "));
    // Declared outside the axis loop so that the gap also separates the last indicator of one axis
    // from the first of the next.
    bool first = true;
    for (const auto& axis : mChart.panes.items[size_t(pane)]->axes.items) {
        const int16_t decimals = axis->GetDecimalPlaces(GetQuoteDecimalPlaces());
        for (const auto& indicator : axis->indicators.items) {
            if (!first)
                text.Append(BCFString("    "));
            first = false;
            text.AppendColorString(indicator->GetValueLegendText(bar, specs.paneBackground, specs.textColor, decimals));
        }
    }
    SetPaneHeadingOverride(pane, text);
}

// Takes the number of decimals from the pane's first axis, so a pane without axes shows no
// readout. The study supplies its own short wording for narrow panes.
void CChartView::ShowLineStudyReadout(int32_t pane, const CLineStudy& study)
{
    if (!IsValidPaneIndex(pane) || mChart.panes.items[size_t(pane)]->axes.size() == 0)
        return;
    const auto& axis = mChart.panes.items[size_t(pane)]->axes.items[0];
    const CChartSpecsRec& specs = mChart.specs;
    const int16_t decimals = axis->GetDecimalPlaces(GetQuoteDecimalPlaces());
    const BColorString shortText = study.GetLegendText(specs.paneBackground, specs.textColor, decimals, true);
    SetPaneHeadingOverride(pane, study.GetLegendText(specs.paneBackground, specs.textColor, decimals, false),
                           &shortText);
}

// Gives the heading a full text and a fitted one. Without a shortText the full text itself is cut
// down to the heading's room; a null heading is skipped.
void CChartView::SetPaneHeadingOverride(int32_t pane, const BColorString& text, const BColorString* shortText)
{
    if (!IsValidPaneIndex(pane) || mPaneViews.items[size_t(pane)].heading == nullptr)
        return;
    CChartPaneHeadingView& heading = *mPaneViews.items[size_t(pane)].heading;
    // A readout follows the mouse: cut at the pane's edge it would lose its last
    // values, so what does not fit is shortened to fit.
    heading.SetTexts(text,
                     vexil::FitColorString(shortText != nullptr ? *shortText : text,
                                           vexil::ChartFont(CChartPaneHeadingView::kTextSize), heading.GetTextRoom()),
                     {});
}

/*
 * Composes a pane's heading in a long and a short form at once and records where each indicator's
 * legend lies in both. CollectChartHeadingLegends first reads the legends out of the pane's axes;
 * BuildChartPaneHeadingTexts then joins them with the custom text as the display type asks. The
 * second step works on the collected legends alone and does not need the pane.
 */
#include "charts/ChartPaneHeadingText.h"

#include "charts/CChartPaneHeadRec.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartYAxisRec.h"
#include "foundation/TextMeasurer.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"

namespace vexil {

std::vector<std::vector<ChartHeadingLegend>> CollectChartHeadingLegends(const CChartPaneRec& pane,
                                                                         const BRGBAColorRec& background,
                                                                         const CChartDualRGBARec& textColors)
{
    std::vector<std::vector<ChartHeadingLegend>> axes;
    for (const std::shared_ptr<CChartYAxisRec>& axis : pane.axes.items)
    {
        // The entry is added before the null check, so a missing axis leaves an empty list and the
        // outer index still matches the pane's axis index.
        std::vector<ChartHeadingLegend>& legends = axes.emplace_back();
        if (!axis)
            continue;
        for (const std::shared_ptr<CIndicator>& indicator : axis->indicators.items)
        {
            if (!indicator)
                continue;
            ChartHeadingLegend legend;
            const std::shared_ptr<CIndicatorSpec> spec = indicator->GetSpec();
            // An indicator without a spec is still listed, under id 0.
            legend.specId = spec ? spec->id : 0;
            legend.longLegend = indicator->GetLegendText(background, textColors, false);
            legend.shortLegend = indicator->GetLegendText(background, textColors, true);
            // Any state other than computed counts as busy.
            legend.busy = indicator->GetState() != kIndicatorComputed;
            legends.push_back(std::move(legend));
        }
    }
    return axes;
}

ChartPaneHeadingTexts BuildChartPaneHeadingTexts(const CChartPaneHeadRec& heading,
                                                 const std::vector<std::vector<ChartHeadingLegend>>& axes,
                                                 const BRGBAColorRec& textColor, const TextMeasurer& measurer,
                                                 const FontSpec& font)
{
    ChartPaneHeadingTexts t;
    const int16_t type = heading.displayType;
    if (type == kPaneHeadingNothing)
        return t;
    // Both forms grow together through this helper, in the heading's text colour; legends are
    // appended separately below because they bring their own colours.
    auto appendBoth = [&](const BCFString& longText, const BCFString& shortText) {
        t.longHeading.AppendColored(longText, textColor);
        t.shortHeading.AppendColored(shortText, textColor);
    };
    // A display type that matches none of the tests in this function yields the legends alone.
    if (type == kPaneHeadingTextThenLegends || type == kPaneHeadingTextOnly)
    {
        appendBoth(heading.customText, heading.customText);
        if (type == kPaneHeadingTextOnly)
            return t;
        appendBoth(BCFString("  "), BCFString("  "));
    }
    // Measures the whole heading built so far rather than the added piece, so the positions count
    // from the heading's start and include any custom text before the legends.
    auto width = [&](const BColorString& text) { return measurer.Measure(text.GetText(), font).width; };
    for (size_t a = 0; a < axes.size(); ++a)
    {
        for (size_t i = 0; i < axes[a].size(); ++i)
        {
            // An empty first axis still leaves the gap before the next axis's legends.
            if (a > 0 || i > 0)
                appendBoth(BCFString("     "), BCFString("  "));
            const ChartHeadingLegend& legend = axes[a][i];
            CChartPaneHeadElementInfo element;
            element.specId = legend.specId;
            // Taken after the gap was appended, so the gap belongs to no element. If the text so
            // far measures 40 and the legend brings it to 100, the element spans 40 to 100.
            element.longStart = width(t.longHeading);
            element.shortStart = width(t.shortHeading);
            t.longHeading.AppendColorString(legend.longLegend);
            t.shortHeading.AppendColorString(legend.shortLegend);
            element.longEnd = width(t.longHeading);
            element.shortEnd = width(t.shortHeading);
            element.busy = legend.busy ? 1 : 0;
            t.elements.push_back(element);
        }
    }
    if (type == kPaneHeadingLegendsThenText)
    {
        // The two spaces are added even when there were no legends, so the custom text then starts
        // slightly indented.
        appendBoth(BCFString("  "), BCFString("  "));
        appendBoth(heading.customText, heading.customText);
    }
    return t;
}

} // namespace vexil

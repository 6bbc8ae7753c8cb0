/*
 * Builds a current chart from one old chart record, going from chart-wide settings down to the
 * single panes. Ticker, specs and date axis are converted first, because the indicators of the
 * panes are converted against that axis and the colours against the record's background. Each pane
 * then gathers its plots, trend lines and texts on two value axes, and PlaceAxes decides which of
 * these the pane keeps. The grid colour is finished last, since it depends on shades summed over
 * the panes.
 */
#include "upgrade/ClassicChartConversion.h"

#include "charts/CChartFile.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "foundation/BException.h"
#include "indicators/engine/CIndicator.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerID.h"
#include "upgrade/ClassicChartTranslators.h"
#include "upgrade/ClassicFolders.h"
#include "upgrade/ClassicIndicatorConversion.h"

#include <algorithm>
#include <cstdlib>

namespace vexil {

namespace {

void ConvertSpecs(const FB::ChartFile& old, const BRGBAColorRec& background, CChartSpecsRec& specs)
{
    specs.background = background;
    specs.paneBackground = background;
    specs.textColor.SetColorForBackground(ClassicRGBToRGBA(old.colours[0]), background);
    specs.frameColor.SetColorForBackground(ClassicRGBToRGBA(old.colours[1]), background);
    specs.gridColor.SetColorForBackground(ClassicRGBToRGBA(old.colours[2]), background);
    // A zero word leaves the chart's default switches in place; otherwise just the low byte
    // counts, so 0x0103 gives 3.
    if (old.flagWord != 0)
        specs.headingSwitches = uint8_t(old.flagWord & 0xFF);
    specs.text = ClassicPascalText(old.text.data(), 255);
    // The options are added independently: chartFlags 6 holds bits 2 and 4 and so keeps both the
    // date axis and the drawings.
    if ((old.chartFlags & 2) != 0)
        specs.templateOptions |= kTemplateKeepsDateAxis;
    if ((old.chartFlags & (4 | 8)) != 0)
        specs.templateOptions |= kTemplateKeepsDrawings;
}

void ConvertXAxis(const FB::ChartFile& old, CChartXAxisRec& axis)
{
    // The old settings by record offset: 384 + 2k is dateAxis[k].
    const auto at = [&](int offset) { return old.dateAxis[size_t((offset - 384) / 2)]; };
    axis.barSpacing = at(390);
    // A stored periodicity of 1 becomes 7 when the word at 396 is not zero; other values are
    // copied. By the offset rule, 398 is dateAxis[7] and 396 is dateAxis[6].
    axis.periodicity = at(398) == 1 && at(396) != 0 ? int16_t(7) : at(398);
    axis.dateLabelChoice = at(386);
    axis.rangeMode = at(392);
    axis.beginDate = old.axisDate1;
    axis.endDate = old.axisDate2;
    axis.barsBack = at(394);
    const int16_t grid = old.dateAxisSetting;
    // Choices 5 and 6 trade places between the old and the new numbering, and the rest keep their
    // number.
    axis.gridChoice = grid == 5 ? int16_t(6) : grid == 6 ? int16_t(5) : grid;
}

// Axis number 1 means the first axis and any other number the second. The axisOf lambda in
// ConvertClassicChart uses the same rule, so a drawing's price is scaled by the axis it is placed
// on; the two must change together.
BPrice AxisDivisor(const FB::cwPaneRec& pane, int16_t axisNumber)
{
    return BPrice::FromDouble(std::abs(double(pane.axes[axisNumber == 1 ? 0 : 1].priceMultiplier)));
}

bool HasDrawings(const CChartYAxisRec& axis)
{
    return axis.lineStudies.GetCount() > 0 || axis.textItems.GetCount() > 0;
}

// Keeps the axis with indicators when only one has them; else both, the one with
// drawings first, and an axis placed second loses its drawings.
void PlaceAxes(CChartPaneRec& pane, const std::shared_ptr<CChartYAxisRec>& first,
               const std::shared_ptr<CChartYAxisRec>& second)
{
    const bool i1 = first->indicators.GetCount() > 0;
    const bool i2 = second->indicators.GetCount() > 0;
    if (i1 != i2)
    {
        pane.axes.items.push_back(i1 ? first : second);
        // The axis left out takes its own drawings with it.
        return;
    }
    // Reached when both axes or neither have indicators. If both have drawings the old order
    // stands, so the first axis keeps its drawings and the second's are cleared below.
    const bool secondFirst = HasDrawings(*second) && !HasDrawings(*first);
    pane.axes.items.push_back(secondFirst ? second : first);
    pane.axes.items.push_back(secondFirst ? first : second);
    pane.axes.items.back()->lineStudies.items.clear();
    pane.axes.items.back()->textItems.items.clear();
}

} // namespace

void ConvertClassicChart(const FB::ChartFile& old, CChartFile& chart)
{
    const CTickerID ticker = ClassicTicker(old.chartTicker.data(), old.chartTicker.size() - 1);
    chart.ticker.Set(ticker.GetTickerBytes(), CSecurityType::MakeSecType(old.secType));

    const BRGBAColorRec background = ClassicRGBToRGBA(old.background);
    ConvertSpecs(old, background, chart.specs);
    ConvertXAxis(old, chart.xAxis);

    int32_t gridShadeSum = 0;
    int32_t gridShadeCount = 0;
    std::vector<std::shared_ptr<CIndicator>> made;
    // The record holds eleven panes, whatever its count says.
    const int32_t paneCount = std::min<int32_t>(old.paneCount, FB::kClassicPaneCount);
    // The record numbers its panes from 1, hence the comparisons with i + 1 below. A count of zero
    // or less builds no pane.
    for (int32_t i = 0; i < paneCount; ++i)
    {
        const FB::cwPaneRec& oldPane = old.panes[size_t(i)];
        // A pane whose bottom lies above its top comes from a damaged record: a chart
        // made with a negative height would save a file that no reader takes back.
        if (oldPane.bottom < oldPane.top)
            BException::Throw(vexil::kFileDamaged);
        // Pane edges are stored in ten-thousandths: a top of 2500 and a bottom of 7500 give a
        // height of 0.5.
        auto pane = std::make_shared<CChartPaneRec>(float(oldPane.bottom - oldPane.top) / 10000.0f);
        pane->heading.alignment = oldPane.headingAlignment;
        pane->heading.displayType = oldPane.headingDisplayType;
        pane->heading.customText = ClassicPascalText(oldPane.headingText.data(), 255);
        std::shared_ptr<CChartYAxisRec> axes[2];
        for (size_t k = 0; k < 2; ++k)
        {
            axes[k] = std::make_shared<CChartYAxisRec>(kAutomaticDecimals);
            ConvertClassicAxisRec(oldPane.axes[k], axes[k]->specs);
            // Only axes with a grid frequency of 3 or more take part in the average shade that
            // fades the grid at the end.
            if (oldPane.axes[k].gridFrequency >= 3)
            {
                gridShadeSum += oldPane.axes[k].gridShade;
                ++gridShadeCount;
            }
        }
        const auto axisOf = [&](int16_t number) { return axes[number == 1 ? 0 : 1]; };

        // plots and plotInfos are parallel, entry j of one describing entry j of the other, so the
        // loop stops at the shorter one.
        for (size_t j = 0; j < old.plots.size() && j < old.plotInfos.size(); ++j)
        {
            if (old.plots[j].pane != i + 1)
                continue;
            ConvertClassicIndicator(made, old.plotInfos[j], background, chart.xAxis);
            auto& list = axisOf(old.plots[j].axis)->indicators.items;
            list.insert(list.end(), made.begin(), made.end());
        }
        for (const FB::TLRec& line : old.trendLines)
        {
            if (line.pane != i + 1)
                continue;
            // A line of a kind the translator does not know comes back null and is left out.
            if (auto study = ConvertClassicTrendLine(line, AxisDivisor(oldPane, line.axis), background))
                axisOf(line.axis)->lineStudies.items.push_back(std::move(study));
        }
        for (const FB::cwTextRec& text : old.texts)
        {
            if (text.pane != i + 1)
                continue;
            axisOf(text.axis)->textItems.items.push_back(
                ConvertClassicTextItem(text, AxisDivisor(oldPane, text.axis), background));
        }
        PlaceAxes(*pane, axes[0], axes[1]);
        chart.panes.items.push_back(std::move(pane));
    }

    // The old grid was drawn faded towards the background by the panes' shades.
    const float average = gridShadeCount > 0 ? float(double(gridShadeSum) / gridShadeCount) : 0.0f;
    // The panes' average counts twice and the chart's own fade once. Shades 1 and 2 average 1.5,
    // and with a gridFade of 0 the weight is 3 / 3 = 1; a channel of 0.2 on a background of 1.0
    // then becomes (0.2 + 1.0) / 2 = 0.6.
    const float w = (2.0f * average + float(old.gridFade)) / 3.0f;
    // A weight of -1 would divide by zero: the grid keeps its colour then.
    if (1.0f + w != 0.0f)
    {
        const BRGBAColorRec c = chart.specs.gridColor.GetColorForBackground(background, false);
        const auto fade = [&](float colour, float back) { return (colour + w * back) / (1.0f + w); };
        const BRGBAColorRec faded{fade(c.red, background.red), fade(c.green, background.green),
                                  fade(c.blue, background.blue), fade(c.alpha, background.alpha)};
        chart.specs.gridColor.SetColorForBackground(faded, background);
    }
}

} // namespace vexil

#pragma once
// The two texts of a pane heading, the long one with the indicators' full names and
// the short one the view falls back to when the long one does not fit, built side by
// side with where each indicator's legend lies in both (the view pulses the ones
// still calculating).

#include "foundation/BColorString.h"

#include <cstdint>
#include <vector>

class CChartPaneHeadRec;
class CChartPaneRec;
class CChartDualRGBARec;

namespace vexil {

class TextMeasurer;
struct FontSpec;

// Heading display types with their own texts; every other one shows the legends alone.
enum ChartPaneHeadingDisplay : int16_t
{
    kPaneHeadingTextThenLegends = 3,
    kPaneHeadingLegendsThenText = 4,
    kPaneHeadingTextOnly = 5,
    kPaneHeadingNothing = 7,
};

// One indicator's legend in both headings, in pixels from the heading's left.
struct CChartPaneHeadElementInfo
{
    int32_t specId = 0;
    float longStart = 0;
    float longEnd = 0;
    float shortStart = 0;
    float shortEnd = 0;
    uint8_t busy = 0;   // its calculation has not finished
};

struct ChartHeadingLegend
{
    int32_t specId = 0;
    BColorString longLegend;
    BColorString shortLegend;
    bool busy = false;
};

struct ChartPaneHeadingTexts
{
    BColorString longHeading;
    BColorString shortHeading;
    std::vector<CChartPaneHeadElementInfo> elements;
};

// The legends of the pane's indicators, one list per value axis, in drawing order.
std::vector<std::vector<ChartHeadingLegend>> CollectChartHeadingLegends(const CChartPaneRec& pane,
                                                                         const BRGBAColorRec& background,
                                                                         const CChartDualRGBARec& textColors);

// Both headings for the heading settings; the custom text and the gaps are in
// textColor, the legends keep their own colours.
ChartPaneHeadingTexts BuildChartPaneHeadingTexts(const CChartPaneHeadRec& heading,
                                                 const std::vector<std::vector<ChartHeadingLegend>>& axes,
                                                 const BRGBAColorRec& textColor, const TextMeasurer& measurer,
                                                 const FontSpec& font);

} // namespace vexil

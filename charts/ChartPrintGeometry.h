#pragma once
// How a chart of vw x vh (its size in the window) is put on a printable area of
// w x h points with the page-setup factor s (100 / the page scale). Laid out anew
// (scaling 1): the chart takes the area times s and is drawn at 1 / s. Otherwise it
// keeps its window layout, scaled to fill the area in one direction with its
// proportions kept.

#include <cstdint>

namespace vexil {

struct ChartPrintPlacement
{
    bool relayout = false;        // the chart is resized to width x height first
    int32_t width = 0;
    int32_t height = 0;
    double scaleX = 1;            // the painter's scale while the chart draws
    double scaleY = 1;
};

ChartPrintPlacement PlaceChartForPrinting(int32_t printScaling, double w, double h, double s, double vw, double vh);

} // namespace vexil

/*
 * Computes the size and painter scale for printing a chart, either laid out anew or shrunk or
 * enlarged as it stands.
 */
#include "charts/ChartPrintGeometry.h"

#include <cmath>

namespace vexil {

ChartPrintPlacement PlaceChartForPrinting(int32_t printScaling, double w, double h, double s, double vw, double vh)
{
    ChartPrintPlacement placement;
    if (printScaling == 1)
    {
        placement.relayout = true;
        placement.width = int32_t(std::floor(w * s + 1));
        placement.height = int32_t(std::floor(h * s + 1));
        placement.scaleX = placement.scaleY = 1 / s;
        return placement;
    }
    // A window without area has no proportions to keep; scale 1 is returned.
    if (vw == 0 || vh == 0)
        return placement;
    const double ratio = vw / vh;
    double printedWidth = ratio * h;
    double printedHeight = h;
    // Height is tried first: a 1000 x 500 chart on 500 x 700 would need width 1400, so width
    // limits it to 500 x 250.
    if (h * ratio > w)
    {
        printedWidth = w;
        printedHeight = w / ratio;
    }
    placement.scaleX = (printedWidth / s) / vw;
    placement.scaleY = (printedHeight / s) / vh;
    return placement;
}

} // namespace vexil

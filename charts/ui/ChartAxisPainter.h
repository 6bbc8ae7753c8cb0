#pragma once
// Drawing of a value-axis column's rule and ticks from a tick layout computed in
// charts/, on whole pixels.

#include "charts/ChartValueScale.h"

#include <QColor>

class QPainter;

class ChartAxisPainter
{
public:
    // The rule along the plot side of a width by height column (its right edge for the
    // left column) and the ticks of the layout: majors 3 pixels long on the left column
    // (2 on the right), minors 2 (1). Tick rows are plot-area rows, shifted down by
    // headingOffset. Nothing in a column narrower than 5 pixels.
    static void DrawValueAxisTicks(QPainter& painter, const vexil::ChartYAxisTicks& ticks, int width, int height,
                                   float headingOffset, bool leftSide, const QColor& frame);
};

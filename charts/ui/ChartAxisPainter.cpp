/*
 * Paints one value-axis column with plain rectangle fills: the rule on the plot side first, then
 * the major and minor ticks growing from it.
 */
#include "charts/ui/ChartAxisPainter.h"

#include "charts/ChartShading.h"

#include <QPainter>

void ChartAxisPainter::DrawValueAxisTicks(QPainter& painter, const vexil::ChartYAxisTicks& ticks, int width,
                                          int height, float headingOffset, bool leftSide, const QColor& frame)
{
    if (width < 5)
        return;
    painter.fillRect(leftSide ? width - 1 : 0, 0, 1, height, frame);
    auto tick = [&](float row, int length) {
        const int y = vexil::SaturatingPixel(double(row) + double(headingOffset));
        // The length counts the rule's own pixel: in a left column 40 wide a major tick covers 37
        // to 39, with the rule at 39.
        painter.fillRect(leftSide ? width - length : 0, y, length, 1, frame);
    };
    for (float row : ticks.majorRows)
        tick(row, leftSide ? 3 : 2);
    for (float row : ticks.minorRows)
        tick(row, leftSide ? 2 : 1);
}

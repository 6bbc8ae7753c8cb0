#pragma once
// Drawing routines shared by the chart plots. Each takes everything it draws from as
// arguments, so the chart window's trackings can draw the same shapes in an overlay.

#include "charts/ChartValueScale.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>

#include <cstdint>
#include <span>

class CIndicatorData;

class ChartPlotPainter
{
public:
    // A 2 by 2 checkerboard in color, pixels (0, 0) and (1, 1) set; the brush origin
    // at 0 keeps the phase fixed to the device pixels.
    static QBrush StippleBrush(const QColor& color);
    // The polyline through field |field| of the visible bars (positions[i] is the x of
    // bar firstVisible + i), pixel aligned. A negative field leaves a gap at zero values;
    // a non-zero breakField value ends the segment after its bar. Bars outside the
    // data's valid range are skipped.
    static QPainterPath FieldLinePath(const CIndicatorData& data, std::span<const float> positions,
                                      int32_t firstVisible, int32_t field, int16_t breakField,
                                      const vexil::ValueScale& axis, BPrice scale);
};

#include "charts/ui/ChartPlotPainter.h"

#include "charts/ChartShading.h"
#include "indicators/engine/CIndicatorData.h"

#include <QImage>

#include <cmath>
#include <cstdlib>

namespace {

// Rounded and moved to the pixel centre, so 1-pixel strokes cover whole pixels.
double Aligned(double value)
{
    return double(vexil::SaturatingPixel(std::round(value))) + 0.5;
}

} // namespace

QBrush ChartPlotPainter::StippleBrush(const QColor& color)
{
    QImage cell(2, 2, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    cell.setPixelColor(0, 0, color);
    cell.setPixelColor(1, 1, color);
    return QBrush(cell);
}

QPainterPath ChartPlotPainter::FieldLinePath(const CIndicatorData& data, std::span<const float> positions,
                                             int32_t firstVisible, int32_t field, int16_t breakField,
                                             const vexil::ValueScale& axis, BPrice scale)
{
    QPainterPath path;
    if (!data.IsValidRange())
        return path;
    const int16_t bit = int16_t(std::abs(field));
    bool penDown = false;
    for (size_t i = 0; i < positions.size(); ++i) {
        const int32_t bar = firstVisible + int32_t(i);
        if (bar < data.first || bar > data.last)
            continue;
        const CQuoteLineRec& line = data.series[bar];
        const BPrice value = line.GetField(bit);
        if (field < 0 && value.Nearest() == 0.0) {
            penDown = false;
            continue;
        }
        const QPointF point(Aligned(positions[i]), Aligned(axis.ToPixel(value, scale).GetDouble()));
        if (!penDown) {
            path.moveTo(point);
            penDown = true;
        } else {
            path.lineTo(point);
            if (breakField != 0 && line.GetField(breakField).Nearest() != 0.0)
                penDown = false;
        }
    }
    return path;
}

#include "ui/BColorStringDrawing.h"

#include <QBitmap>
#include <QColor>
#include <QPainter>

#include <algorithm>

namespace vexil {

QColor ToQColor(const BRGBAColorRec& color)
{
    auto unit = [](float c) { return std::clamp(double(c), 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(color.red)), float(unit(color.green)), float(unit(color.blue)),
                            float(unit(color.alpha)));
}

float DrawColorString(const BColorString& text, CGContextRef context, const ATSUStyle& style, float x, float y,
                      int16_t alignment, int16_t verticalAlignment, bool smooth)
{
    if (alignment == 1)
        x -= (MeasureTextWidth(text.GetText(), style) + 0.5f) / 2;
    else if (alignment == -1)
        x -= MeasureTextWidth(text.GetText(), style);
    if (context != nullptr) {
        context->save();
        if (smooth)
            context->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    }
    int32_t start = 0;
    for (const BColorStringRec& run : text.GetRuns()) {
        const BTextLayout layout(text.GetText().Mid(start, run.length), style);
        if (context != nullptr) {
            context->setPen(ToQColor(run.color));
            context->setBrush(ToQColor(run.color));
            layout.Draw(context, int16_t(x), int16_t(y), 0, verticalAlignment);
        }
        x += layout.GetTypographicWidth();
        start += run.length;
    }
    if (context != nullptr)
        context->restore();
    return x;
}

const QBitmap& GetHatchPattern()
{
    static const QBitmap* pattern = [] {
        auto* dots = new QBitmap(2, 2);
        dots->fill(Qt::color0);
        QPainter painter(dots);
        painter.setPen(Qt::color1);
        painter.drawPoint(0, 0);
        painter.drawPoint(1, 1);
        return dots;
    }();
    return *pattern;
}

} // namespace vexil

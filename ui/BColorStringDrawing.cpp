/*
 * Draws and shortens strings made of coloured runs, and supplies the hatch stencil. Drawing
 * measures the whole text once to place its start, then lays out run after run, moving x on by
 * each layout's width. Shortening searches by halves for the longest start that still fits with an
 * ellipsis.
 */
#include "ui/BColorStringDrawing.h"

#include "foundation/BCFString.h"
#include "foundation/BRGBAColorRec.h"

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
    // With a measured width of 99.5, alignment 1 moves x left by 50. The shift covers the whole
    // text, so the runs themselves are drawn with horizontal alignment 0.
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
            // Only the drawing position is cut to whole units; x keeps its fraction, so the cuts
            // do not add up over the runs.
            layout.Draw(context, int16_t(x), int16_t(y), 0, verticalAlignment);
        }
        x += layout.GetTypographicWidth();
        start += run.length;
    }
    if (context != nullptr)
        context->restore();
    return x;
}

BColorString FitColorString(const BColorString& text, const ATSUStyle& style, float width)
{
    if (MeasureTextWidth(text.GetText(), style) <= width)
        return text;
    const UniChar ellipsisUnit = 0x2026;
    const BCFString ellipsis(&ellipsisUnit, 1);
    const BCFString& whole = text.GetText();
    // Never cut between the two halves of a surrogate pair, nor leave blanks at the cut.
    const auto cut = [&](int32_t n) {
        // A low surrogate at n means its first half is the last unit kept, so that half is dropped
        // too.
        if (n > 0 && n < whole.GetLength() && whole[n] >= 0xDC00 && whole[n] <= 0xDFFF)
            --n;
        while (n > 0 && whole[n - 1] == ' ')
            --n;
        return n;
    };
    const auto shortened = [&](int32_t n) {
        BColorString part = text.Mid(0, n);
        // An empty part has no run whose colour the ellipsis could take over.
        if (part.IsEmpty())
            part.AppendColored(ellipsis, text.GetRuns().empty() ? kOpaqueBlack : text.GetRuns().front().color);
        else
            part.Append(ellipsis);
        return part;
    };
    // The longest start that fits: the widths grow with the units kept.
    int32_t fits = 0;
    // The whole text is already known not to fit, so tooLong starts there. With 10 units, 5 is
    // tried first, then 7 if 5 fits or 2 if it does not. A start of 0 is never measured: the bare
    // ellipsis is the last resort, even if wider than width.
    int32_t tooLong = whole.GetLength();
    while (tooLong - fits > 1) {
        const int32_t middle = fits + (tooLong - fits) / 2;
        if (MeasureTextWidth(shortened(cut(middle)).GetText(), style) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return shortened(cut(fits));
}

const QBitmap& GetHatchPattern()
{
    // Built on first call rather than at program start, since a QBitmap needs the Qt application
    // object to exist.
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

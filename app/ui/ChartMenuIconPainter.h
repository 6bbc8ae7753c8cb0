#pragma once
// Paints the chart menus' pictures: the trading-system marker glyphs (by the item's
// refCon, 1 to 8) and the line adornment marks (items 14 to 17 of the line-style
// pop-up), from the same pixel data the chart plots draw with.

#include <QColor>
#include <QImage>

#include <cstdint>

class QPainter;

namespace vexil {
class MenuModel;
}

class ChartMenuIconPainter
{
public:
    // Sets the pixels of marker glyph shape (1..8) centred on (x, y) in the pen's
    // colour; other shapes set none. Used by the plots too, so menus and charts agree.
    static void DrawMarkerGlyph(QPainter& painter, int32_t x, int32_t y, int32_t shape, const QColor& color);
    // A marker-glyph icon: the glyph centred in an 11 by 11 transparent image.
    static QImage PaintMarkerIcon(int32_t shape, const QColor& color);
    // The adornment marks of item 14..17 across an item of the given size; empty
    // (transparent) for other items.
    static QImage PaintAdornmentIcon(int32_t item, int32_t width, int32_t height, const QColor& color);
    // Gives every item of a marker-shape menu whose refCon is 1..8 its glyph icon.
    static void AttachMarkerIcons(vexil::MenuModel& menu, const QColor& color);
    // Gives items 14..17 (counting from 1) of a line-style pop-up their adornment icons.
    static void AttachAdornmentIcons(vexil::MenuModel& menu, int32_t width, int32_t height, const QColor& color);
};

/*
 * Turns marker glyph runs and adornment segments into small transparent images and hangs them on
 * menu items as icons. The Attach methods choose the items, the Paint methods build one image
 * each, and DrawMarkerGlyph does the pixel work for any painter it is given. No state is kept
 * between calls.
 */
#include "app/ui/ChartMenuIconPainter.h"

#include "charts/LineStyleMenus.h"
#include "charts/SystemMarkerGlyphs.h"
#include "foundation/MenuModel.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int32_t kMarkerIconSize = 11;
constexpr int32_t kFirstAdornmentItem = 14;
constexpr int32_t kLastAdornmentItem = 17;

QImage TransparentImage(int32_t width, int32_t height)
{
    // Sizes below 1 become 1, so a painter always gets an image it can open. The fill is needed
    // because a new QImage starts with undefined pixels.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

std::shared_ptr<const void> IconOf(const QImage& image)
{
    // The pointer hides the icon's type, but the shared pointer still deletes it as a QIcon.
    return std::make_shared<const QIcon>(QPixmap::fromImage(image));
}

} // namespace

// Each run is one row with both ends included: dxFirst -2 and dxLast 2 fill 5 pixels.
void ChartMenuIconPainter::DrawMarkerGlyph(QPainter& painter, int32_t x, int32_t y, int32_t shape,
                                           const QColor& color)
{
    // Whole-pixel rectangles rather than strokes: exact at any antialiasing setting.
    for (const vexil::GlyphRun& run : vexil::SystemMarkerGlyphRuns(shape))
        painter.fillRect(x + run.dxFirst, y + run.dy, run.dxLast - run.dxFirst + 1, 1, color);
}

QImage ChartMenuIconPainter::PaintMarkerIcon(int32_t shape, const QColor& color)
{
    QImage image = TransparentImage(kMarkerIconSize, kMarkerIconSize);
    QPainter painter(&image);
    // 11 / 2 gives 5, the middle of pixels 0 to 10.
    DrawMarkerGlyph(painter, kMarkerIconSize / 2, kMarkerIconSize / 2, shape, color);
    return image;
}

QImage ChartMenuIconPainter::PaintAdornmentIcon(int32_t item, int32_t width, int32_t height, const QColor& color)
{
    QImage image = TransparentImage(width, height);
    QPainter painter(&image);
    for (const vexil::AdornmentSegment& s : AdornmentMenuItemSegments(item, 0, 0, width, height)) {
        // Ends are sorted, rounded and both included: x from 7.6 to 2.4 gives left 2, right 8 and
        // a width of 7. A level segment is therefore still one pixel high.
        const int32_t left = int32_t(std::lround(std::min(s.x1, s.x2)));
        const int32_t right = int32_t(std::lround(std::max(s.x1, s.x2)));
        const int32_t top = int32_t(std::lround(std::min(s.y1, s.y2)));
        const int32_t bottom = int32_t(std::lround(std::max(s.y1, s.y2)));
        painter.fillRect(left, top, right - left + 1, bottom - top + 1, color);
    }
    return image;
}

void ChartMenuIconPainter::AttachMarkerIcons(vexil::MenuModel& menu, const QColor& color)
{
    for (int32_t i = 0; i < menu.GetCount(); ++i) {
        vexil::MenuItem* item = menu.GetItem(i);
        // Separators and items with a refCon outside the range keep the icon they had.
        if (item && !item->separator && item->refCon >= 1 && item->refCon <= uint32_t(vexil::kSystemMarkerGlyphCount))
            item->icon = IconOf(PaintMarkerIcon(int32_t(item->refCon), color));
    }
}

void ChartMenuIconPainter::AttachAdornmentIcons(vexil::MenuModel& menu, int32_t width, int32_t height,
                                                const QColor& color)
{
    // Numbers count from 1 and GetItem from 0, so item 14 is GetItem(13). A menu of 15 items gets
    // icons on 14 and 15 only.
    for (int32_t number = kFirstAdornmentItem; number <= kLastAdornmentItem && number <= menu.GetCount(); ++number)
        if (vexil::MenuItem* item = menu.GetItem(number - 1))
            item->icon = IconOf(PaintAdornmentIcon(number, width, height, color));
}

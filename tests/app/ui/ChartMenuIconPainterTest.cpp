// The chart menu icons: marker glyphs pixel by pixel from the shared glyph data, the
// adornment marks across an item, and which menu items get icons.
#include "app/ui/ChartMenuIconPainter.h"
#include "charts/LineStyleMenus.h"
#include "charts/SystemMarkerGlyphs.h"
#include "foundation/MenuModel.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Any pixel that is not fully transparent counts, even a faint one, so stray antialiasing shows up
// in the totals.
int32_t CountSet(const QImage& image)
{
    int32_t count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

TEST(ChartMenuIconPainterTest, MarkerIconsMatchTheGlyphData)
{
    for (int32_t shape = 1; shape <= 8; ++shape) {
        const QImage image = ChartMenuIconPainter::PaintMarkerIcon(shape, Qt::red);
        const std::array<uint8_t, 5> rows = SystemMarkerGlyphRows(shape);
        int32_t expectedSet = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                // Each row byte holds its five columns in the low bits, leftmost highest: dx -2
                // tests 0x10, dx 0 tests 0x04 and dx 2 tests 0x01.
                const bool set = (rows[size_t(dy + 2)] & (0x10 >> (dx + 2))) != 0;
                expectedSet += set;
                // The glyph is centred on pixel (5, 5), so the cell covers 3 to 7 both ways.
                const QRgb pixel = image.pixel(5 + dx, 5 + dy);
                // A set pixel must be fully opaque and fully red; a blended edge fails.
                EXPECT_EQ(qAlpha(pixel) == 255 && qRed(pixel) == 255, set) << shape << " " << dx << "," << dy;
            }
        EXPECT_EQ(CountSet(image), expectedSet) << shape;   // nothing outside the 5 by 5 cell
    }
    // A shape past the last one gives an image with nothing painted.
    EXPECT_EQ(CountSet(ChartMenuIconPainter::PaintMarkerIcon(9, Qt::red)), 0);
}

TEST(ChartMenuIconPainterTest, AdornmentIconsDrawFiveMarks)
{
    // 80 wide: marks 8.4 px apart from x 33, on row 7 of a 16-pixel item.
    const QImage dots = ChartMenuIconPainter::PaintAdornmentIcon(14, 80, 16, Qt::black);
    EXPECT_EQ(CountSet(dots), 5);
    // The marks fall at 33, 41.4, 49.8, 58.2 and 66.6, which round to these columns.
    for (int x : {33, 41, 50, 58, 67})
        EXPECT_EQ(qAlpha(dots.pixel(x, 7)), 255) << x;
    struct Case { int32_t item, pixels; };
    // With five equal marks the totals come to 5, 13 and 9 pixels a mark; item 13 lies just before
    // the adornment items and paints nothing.
    for (const Case& c : {Case{15, 25}, Case{16, 65}, Case{17, 45}, Case{13, 0}})
        EXPECT_EQ(CountSet(ChartMenuIconPainter::PaintAdornmentIcon(c.item, 80, 16, Qt::black)), c.pixels) << c.item;
}

TEST(ChartMenuIconPainterTest, IconsGoToMarkerAndAdornmentItemsOnly)
{
    EnsureApplication();
    MenuModel markers;
    // The refCon equals the item's index from 0, so the loop below can use i for both.
    for (uint32_t refCon = 0; refCon <= 9; ++refCon)
        markers.GetItem(markers.AppendItem(BCFString(" ")))->refCon = refCon;
    ChartMenuIconPainter::AttachMarkerIcons(markers, Qt::black);
    for (int32_t i = 0; i < markers.GetCount(); ++i)
        EXPECT_EQ(markers.GetItem(i)->icon != nullptr, i >= 1 && i <= 8) << i;

    const auto popup = BuildLineStylePopup(true, false);
    // Items 14 to 17 must exist, or the loop below would pass without ever meeting one that needs
    // an icon.
    ASSERT_GE(popup->GetCount(), 17);
    ChartMenuIconPainter::AttachAdornmentIcons(*popup, 80, 16, Qt::black);
    for (int32_t number = 1; number <= popup->GetCount(); ++number)
        EXPECT_EQ(popup->GetItem(number - 1)->icon != nullptr, number >= 14 && number <= 17) << number;
}

} // namespace
} // namespace vexil::test

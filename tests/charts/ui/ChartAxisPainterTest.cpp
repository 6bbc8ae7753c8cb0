// The value-axis rule and ticks on whole pixels, for both columns.
#include "charts/ui/ChartAxisPainter.h"
#include "tests/charts/ChartTestSupport.h"

#include <QImage>
#include <QPainter>

namespace vexil::test {
namespace {

using ChartAxisPainterTest = TestEnvironment;

QImage Draw(int width, bool leftSide)
{
    // 0..100 in a 218-pixel view under a 14-pixel heading: majors at view rows 15, 65,
    // 115, 165; the first minor at 25.
    const ChartYAxisTicks ticks = ChartYAxisLayoutTicks(BPrice(), BPrice::FromDouble(100), false, 218, 14, 30);
    QImage image(width, 218, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    ChartAxisPainter::DrawValueAxisTicks(painter, ticks, width, 218, 14, leftSide, Qt::black);
    return image;
}

bool Black(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::black);
}

TEST_F(ChartAxisPainterTest, LeftAndRightColumns)
{
    const QImage left = Draw(40, true);
    EXPECT_TRUE(Black(left, 39, 0));
    EXPECT_TRUE(Black(left, 39, 217));
    EXPECT_TRUE(Black(left, 37, 15) && Black(left, 38, 15));
    EXPECT_FALSE(Black(left, 36, 15));
    EXPECT_TRUE(Black(left, 38, 25));
    EXPECT_FALSE(Black(left, 37, 25));
    EXPECT_TRUE(Black(left, 37, 165));
    EXPECT_FALSE(Black(left, 37, 215));   // the minimum gets no tick

    const QImage right = Draw(40, false);
    EXPECT_TRUE(Black(right, 0, 100));
    EXPECT_TRUE(Black(right, 1, 65));
    EXPECT_FALSE(Black(right, 2, 65));
    EXPECT_FALSE(Black(right, 1, 25));
    EXPECT_FALSE(Black(right, 39, 15));

    const QImage narrow = Draw(4, false);
    for (int x = 0; x < 4; ++x)
        EXPECT_FALSE(Black(narrow, x, 15)) << x;
}

} // namespace
} // namespace vexil::test

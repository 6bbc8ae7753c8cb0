// The shared plot drawing routines: field polylines with gaps and breaks, and the
// stipple brush's pixel phase.
#include "charts/ui/ChartPlotPainter.h"
#include "tests/charts/ChartTestSupport.h"

#include <QImage>
#include <QPainter>

namespace vexil::test {
namespace {

using ChartPlotPainterTest = TestEnvironment;

CIndicatorData DataOf(const std::vector<double>& closes)
{
    CIndicatorData data;
    data.series = SeriesOfCloses(closes);
    data.first = 0;
    data.last = int32_t(closes.size()) - 1;
    return data;
}

std::string Shape(const QPainterPath& path)
{
    std::string text;
    for (int i = 0; i < path.elementCount(); ++i)
        text += path.elementAt(i).isMoveTo() ? 'M' : 'L';
    return text;
}

TEST_F(ChartPlotPainterTest, FieldLineGapsAndBreaks)
{
    // 0..100 on 204 px: row = 201 - 2 v; closes 10, 0, 30, 40 at rows 181, 201, 141, 121.
    const ValueScale axis{BPrice(), BPrice::FromDouble(100), false, 204};
    const std::vector<float> x{9, 13, 17, 21};
    CIndicatorData data = DataOf({10, 0, 30, 40});

    const QPainterPath through = ChartPlotPainter::FieldLinePath(data, x, 0, 16, 0, axis, axis.Scale());
    EXPECT_EQ(Shape(through), "MLLL");
    EXPECT_EQ(through.elementAt(1).y, 201.5);
    EXPECT_EQ(through.elementAt(3).x, 21.5);

    // The zero close lifts the pen; a lone point draws nothing, so the path keeps only
    // the segment from bar 2 to bar 3.
    const QPainterPath gapped = ChartPlotPainter::FieldLinePath(data, x, 0, -16, 0, axis, axis.Scale());
    EXPECT_EQ(Shape(gapped), "ML");
    EXPECT_EQ(gapped.elementAt(0).x, 17.5);

    // A volume on bar 1 ends the segment after it.
    data.series.GetLines().items[1].volume = BPrice::FromDouble(1);
    EXPECT_EQ(Shape(ChartPlotPainter::FieldLinePath(data, x, 0, 16, 32, axis, axis.Scale())), "MLML");

    // Bars before the valid range are skipped.
    data.first = 2;
    const QPainterPath late = ChartPlotPainter::FieldLinePath(data, std::span(x).first(3), 1, 16, 0, axis,
                                                              axis.Scale());
    EXPECT_EQ(Shape(late), "ML");
    EXPECT_EQ(late.elementAt(0).x, 13.5);
}

TEST_F(ChartPlotPainterTest, StippleIsACheckerboardInTheFillColour)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, 4, 4, ChartPlotPainter::StippleBrush(Qt::blue));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixelColor(x, y), (x + y) % 2 == 0 ? QColor(Qt::blue) : QColor(Qt::white)) << x << "," << y;
}

} // namespace
} // namespace vexil::test

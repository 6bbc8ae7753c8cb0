// Old chart records to chart documents, and the layout an old suite becomes, on
// records set up field by field.

#include "charts/CChartFile.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "foundation/BException.h"
#include "indicators/AllIndicatorKinds.h"
#include "tests/foundation/TestEnvironment.h"
#include "upgrade/ClassicChartConversion.h"
#include "upgrade/ClassicSuiteLayout.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class ClassicChartTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        RegisterAllIndicatorKinds();
        old.background = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    }

    // A pane of ten-thousandths top..bottom whose axes have decimals 1 and 2 (to
    // tell them apart) and price multiplier 100.
    void AddPane(int16_t top, int16_t bottom)
    {
        FB::cwPaneRec& pane = old.panes[size_t(old.paneCount++)];
        pane.top = top;
        pane.bottom = bottom;
        for (int16_t k = 0; k < 2; ++k)
        {
            pane.axes[size_t(k)].decimals = int16_t(k + 1);
            pane.axes[size_t(k)].priceMultiplier = 100;
        }
    }
    // A line of closes on that pane and axis.
    void AddPlot(int16_t pane, int16_t axis)
    {
        old.plots.push_back(FB::cwPlotRec{pane, axis, 10});
        old.plotInfos.push_back(FB::plotInfoRec{10, std::vector<uint8_t>(42, 0)});
    }
    void AddTrendLine(int16_t pane, int16_t axis)
    {
        FB::TLRec line;
        line.pane = pane;
        line.axis = axis;
        line.kind = 1000;
        line.price1 = 1250;
        old.trendLines.push_back(line);
    }
    void AddText(int16_t pane, int16_t axis)
    {
        FB::cwTextRec text;
        text.pane = pane;
        text.axis = axis;
        old.texts.push_back(text);
    }

    FB::ChartFile old;
    CChartFile chart;
};

TEST_F(ClassicChartTest, PaneKeepsTheAxesThatMatter)
{
    AddPane(0, 2500);   // indicators on the first axis, a trend line on the second
    AddPlot(1, 1);
    AddTrendLine(1, 2);
    AddPane(2500, 5000);   // no indicators, a text on the second axis only
    AddText(2, 2);
    AddPane(5000, 7500);   // indicators and trend lines on both axes
    AddPlot(3, 1);
    AddPlot(3, 2);
    AddTrendLine(3, 1);
    AddTrendLine(3, 2);
    AddPane(7500, 10000);   // indicators on the second axis only
    AddPlot(4, 2);
    AddTrendLine(4, 0);     // axis numbers other than 1 mean the second
    AddPlot(5, 1);          // names no pane: left out
    ConvertClassicChart(old, chart);

    ASSERT_EQ(chart.panes.GetCount(), 4);
    const auto axes = [&](int pane) {
        std::vector<std::tuple<int16_t, int32_t, int32_t, int32_t>> found;
        for (const auto& axis : chart.panes[pane]->axes.items)
            found.emplace_back(axis->specs.decimals, axis->indicators.GetCount(), axis->lineStudies.GetCount(),
                               axis->textItems.GetCount());
        return found;
    };
    using Axes = std::vector<std::tuple<int16_t, int32_t, int32_t, int32_t>>;
    EXPECT_EQ(axes(0), (Axes{{1, 1, 0, 0}}));
    EXPECT_EQ(axes(1), (Axes{{2, 0, 0, 1}, {1, 0, 0, 0}}));
    EXPECT_EQ(axes(2), (Axes{{1, 1, 1, 0}, {2, 1, 0, 0}}));
    EXPECT_EQ(axes(3), (Axes{{2, 1, 1, 0}}));
    EXPECT_FLOAT_EQ(chart.panes[0]->height, 0.25f);
    // Old prices are whole numbers over the axis's multiplier.
    EXPECT_EQ(chart.panes[2]->axes[0]->lineStudies[0]->prices[0], 12.5);
}

TEST_F(ClassicChartTest, DateAxisAndSpecs)
{
    const struct
    {
        int16_t periodicity, calendar, grid;
        int16_t wantPeriodicity, wantGrid;
    } cases[] = {{1, 1, 5, 7, 6}, {1, 0, 6, 1, 5}, {2, 1, 4, 2, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.periodicity * 100 + c.calendar * 10 + c.grid);
        FB::ChartFile record;
        record.dateAxis[7] = c.periodicity;   // offset 398
        record.dateAxis[6] = c.calendar;      // offset 396
        record.dateAxis[5] = 3;               // offset 394, bars back
        record.dateAxisSetting = c.grid;      // offset 410
        CChartFile converted;
        ConvertClassicChart(record, converted);
        EXPECT_EQ(converted.xAxis.periodicity, c.wantPeriodicity);
        EXPECT_EQ(converted.xAxis.gridChoice, c.wantGrid);
        EXPECT_EQ(converted.xAxis.barsBack, 3);
    }

    AddPane(2500, 7500);
    old.chartFlags = 8;
    std::copy_n("\x05" "ACme.", 6, old.chartTicker.begin());
    old.secType = 9;   // out of range: the type is inferred
    ConvertClassicChart(old, chart);
    EXPECT_FLOAT_EQ(chart.panes[0]->height, 0.5f);
    EXPECT_EQ(chart.ticker.GetTicker().ToUTF8(), "ACME.");
    EXPECT_EQ(chart.specs.templateOptions, kTemplateKeepsDrawings);
    EXPECT_EQ(chart.specs.background, (BRGBAColorRec{1, 1, 1, 1}));
}

TEST_F(ClassicChartTest, PaneCountsAndGridFade)
{
    // No pane: the grid (black on white) still fades, by the old weight over 3.
    old.gridFade = 3;
    ConvertClassicChart(old, chart);
    EXPECT_EQ(chart.panes.GetCount(), 0);
    EXPECT_EQ(chart.specs.gridColor.light, (BRGBAColorRec{0.5f, 0.5f, 0.5f, 1}));

    // A weight of -1 would divide by zero; the colour stays.
    FB::ChartFile zeroWeight = old;
    zeroWeight.gridFade = -3;
    CChartFile kept;
    ConvertClassicChart(zeroWeight, kept);
    EXPECT_EQ(kept.specs.gridColor.light, (BRGBAColorRec{0, 0, 0, 1}));

    // A count past the record's eleven panes builds eleven.
    FB::ChartFile many;
    many.paneCount = 400;
    CChartFile eleven;
    ConvertClassicChart(many, eleven);
    EXPECT_EQ(eleven.panes.GetCount(), 11);
}

// A pane whose bottom lies above its top is refused as damage; a chart made from it
// would have saved a file its own reader refuses. A pane of no height converts.
TEST_F(ClassicChartTest, APaneUpsideDownIsRefusedAsDamage)
{
    AddPane(0, 0);
    ConvertClassicChart(old, chart);
    EXPECT_EQ(chart.panes.GetCount(), 1);

    AddPane(6000, 2000);
    CChartFile refused;
    try {
        ConvertClassicChart(old, refused);
        ADD_FAILURE() << "an upside-down pane converted";
    } catch (const BException& e) {
        EXPECT_EQ(e.GetCode(), kFileDamaged);
    }
}

std::shared_ptr<FB::ChartFile> Window(int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    auto chart = std::make_shared<FB::ChartFile>();
    chart->bounds = Rect{top, left, bottom, right};
    return chart;
}

// The old files do not bound a ticker's count byte by its field of 11 characters:
// a count of 17 reads the field's characters and nothing after them.
TEST_F(ClassicChartTest, ATickerCountPastItsFieldReadsTheFieldOnly)
{
    old.chartTicker[0] = 17;
    std::copy_n("abcdefghijk", 11, old.chartTicker.begin() + 1);
    old.secType = 1;
    ConvertClassicChart(old, chart);
    EXPECT_EQ(chart.ticker.GetTicker().ToUTF8(), "ABCDEFGHIJK");
}

TEST(ClassicSuiteLayout, Choices)
{
    const auto a = Window(0, 0, 100, 100);
    const auto same = Window(0, 0, 100, 100);
    ClassicSuiteLayout layout = ChooseClassicSuiteLayout({a, same});
    EXPECT_EQ(layout.layoutCode, FourCharCode("CL11"));
    EXPECT_EQ(layout.cellCount, 1);
    EXPECT_EQ(layout.charts, (std::vector<std::shared_ptr<FB::ChartFile>>{a, same}));

    std::vector<std::shared_ptr<FB::ChartFile>> row;
    for (int16_t i = 0; i < 5; ++i)
        row.push_back(Window(0, int16_t(100 * i), 100, int16_t(100 * i + 100)));
    layout = ChooseClassicSuiteLayout(row);
    EXPECT_TRUE(layout.layoutCode == FourCharCode("CL23") || layout.layoutCode == FourCharCode("CL32"));
    EXPECT_EQ(layout.cellCount, 6);
    EXPECT_EQ(layout.charts.size(), 5u);
    EXPECT_EQ(layout.bounds.right, 500);

    // Diagonal neighbours lie as far from a row of two as from a column of two:
    // the layout scored later wins.
    layout = ChooseClassicSuiteLayout({a, Window(100, 100, 200, 200)});
    EXPECT_EQ(layout.layoutCode, FourCharCode("CL21"));
    EXPECT_EQ(layout.charts.front(), a);

    // A window without height is hidden: one chart counts, the other follows it.
    const auto flat = Window(50, 0, 50, 100);
    layout = ChooseClassicSuiteLayout({flat, a});
    EXPECT_EQ(layout.layoutCode, FourCharCode("CL11"));
    EXPECT_EQ(layout.charts, (std::vector<std::shared_ptr<FB::ChartFile>>{a, flat}));
}

TEST(ClassicSuiteLayout, WindowRectangle)
{
    const Rect small = ClassicWindowToChartWindow(Rect{10, 50, 110, 150});
    EXPECT_EQ(small.left, 20);
    EXPECT_EQ(small.top, 10);
    EXPECT_EQ(small.bottom - small.top, 212);
    EXPECT_EQ(small.right - small.left, 617);
    const Rect large = ClassicWindowToChartWindow(Rect{0, 100, 400, 900});
    EXPECT_EQ(large.left, 70);
    EXPECT_EQ(large.right, 870);
    EXPECT_EQ(large.bottom, 400);
}

} // namespace
} // namespace vexil::test

// Axis labels a user can read on any price level: a penny stock's value labels (and
// its MACD's) never repeat, a price in the hundreds of thousands keeps its labels
// whole inside the column, and monthly bars shown daily never overlap their month
// labels.
#include "tests/charts/ui/ChartWindowInUseFixture.h"

#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "foundation/TextMeasurer.h"
#include "foundation/BDate.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class ChartAxisLabelsTest : public ChartWindowInUseFixture
{
protected:
    // A listed stock whose generated prices are moved linearly into low..high.
    static void ListStockBetween(const char* name, double low, double high)
    {
        CQuoteFile file = bench::MakeQuoteFile(MakeTickerIDFromText(BCFString(name), 1), 2, 7);
        double least = 1e300;
        double most = 0;
        for (const CQuoteLineRec& line : file.lines.GetLines().items) {
            least = std::min(least, line.low.GetDouble());
            most = std::max(most, line.high.GetDouble());
        }
        for (CQuoteLineRec& line : file.lines.GetLines().items)
            for (BPrice* price : {&line.open, &line.high, &line.low, &line.close})
                *price = BPrice::FromDouble(low + (price->GetDouble() - least) / (most - least) * (high - low));
        bench::AddListedQuoteFile(file);
    }

    CChartWindow& OpenChart(const char* name)
    {
        PrepareSuite({}, FourCharCode("CL11"), 0);
        EXPECT_TRUE(OpenChartForTicker(MakeTickerIDFromText(BCFString(name), 1), -1));
        return Show(TheWindow());
    }

    // Every value-axis column of every pane: each label differs from its neighbour
    // and fits inside its column (drawn 5 pixels from the column's inner edge).
    static void ExpectValueLabelsDistinctAndWhole(CChartView& chart)
    {
        // The indicators calculate on a worker; each pane's axis is labelled once its
        // values have arrived and the pane has drawn again.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                for (const CChartPaneViewsRec& views : chart.GetPaneViews().items)
                    if (views.leftAxis->GetDrawnLabels().size() < 2 && views.rightAxis->GetDrawnLabels().size() < 2)
                        return false;
                return true;
            },
            5000));
        // The value axis's labels are set in the chart font at 11 points.
        const ATSUStyle font = ChartFont(11.0f);
        int32_t columns = 0;
        for (const CChartPaneViewsRec& views : chart.GetPaneViews().items)
            for (const auto& column : {views.leftAxis, views.rightAxis}) {
                const auto& labels = column->GetDrawnLabels();
                if (labels.empty())
                    continue;
                ++columns;
                const int width = column->GetView()->width();
                for (size_t i = 0; i < labels.size(); ++i) {
                    const std::string text = labels[i].text.ToUTF8();
                    SCOPED_TRACE(text);
                    if (i > 0)
                    {
                        EXPECT_NE(text, labels[i - 1].text.ToUTF8());
                    }
                    EXPECT_LE(5.0 + GetTextMeasurer().Measure(labels[i].text, font).width, double(width));
                }
                EXPECT_GE(labels.size(), 2u);
            }
        EXPECT_GE(columns, int32_t(chart.GetPaneViews().items.size()));
    }
};

TEST_F(ChartAxisLabelsTest, APennyStockAndItsMacdLabelEveryTickApart)
{
    ListStockBetween("PENY", 0.010, 0.016);
    CChartWindow& window = OpenChart("PENY");
    ASSERT_TRUE(ChooseIndicator(window, {"Price Oscillators", "MACD"}));
    CChartView& chart = *window.GetChartView(0);
    ASSERT_EQ(chart.GetPaneViews().items.size(), 2u);
    QApplication::processEvents();
    SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile("chart-axis-penny-stock.png"));
    ExpectValueLabelsDistinctAndWhole(chart);
}

TEST_F(ChartAxisLabelsTest, PricesInTheHundredsOfThousandsKeepTheirLabelsWhole)
{
    ListStockBetween("HIGH", 375000, 541000);
    CChartWindow& window = OpenChart("HIGH");
    QApplication::processEvents();
    SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile("chart-axis-high-prices.png"));
    ExpectValueLabelsDistinctAndWhole(*window.GetChartView(0));
}

TEST_F(ChartAxisLabelsTest, MonthlyBarsShownDailyKeepTheirDateLabelsApart)
{
    CQuoteFile file;
    file.spec.ticker = MakeTickerIDFromText(BCFString("MNTH"), 1);
    double close = 20;
    for (int year = 2015; year <= 2024; ++year)
        for (int month = 1; month <= 12; ++month) {
            BDate date;
            date.SetDate(year, month, 1);
            close *= month % 3 == 0 ? 0.97 : 1.02;
            CQuoteLineRec line;
            line.date = date.GetSeconds();
            line.open = BPrice::FromDouble(close);
            line.high = BPrice::FromDouble(close * 1.03);
            line.low = BPrice::FromDouble(close * 0.96);
            line.close = BPrice::FromDouble(close);
            line.volume = BPrice::FromDouble(100000);
            file.lines.GetLines().items.push_back(line);
        }
    bench::AddListedQuoteFile(file);
    CChartWindow& window = OpenChart("MNTH");
    QApplication::processEvents();
    SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile("chart-axis-monthly-bars-daily.png"));
    const CChartXAxisView& axis = *window.GetChartView(0)->GetDateAxisView();
    std::map<int32_t, std::vector<CChartXAxisView::DrawnLabel>> rows;
    for (const CChartXAxisView::DrawnLabel& label : axis.GetDrawnLabels())
        rows[label.row].push_back(label);
    ASSERT_FALSE(rows.empty());
    size_t months = 0;
    for (auto& [row, labels] : rows) {
        std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GT(labels[i].left, labels[i - 1].right)
                << labels[i - 1].text.ToUTF8() << " then " << labels[i].text.ToUTF8() << " on row " << row;
        months = std::max(months, labels.size());
    }
    // Month labels still show, spaced out.
    EXPECT_GE(months, 4u);
}

} // namespace
} // namespace vexil::test

// A value axis moved from side to side with its own contextual menu: the pane's
// labels follow it to the chosen side, at the prices of the pane's bars, through
// undo and after the suite is saved and read back; the other pane keeps its labels.
#include "tests/charts/ui/ChartWindowInUseFixture.h"

#include "app/ui/DocumentOpeners.h"
#include "charts/ChartValueScale.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartYAxisView.h"
#include "indicators/engine/CIndicator.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// What a pane's axis columns show: per side the labels drawn (text and row).
struct ColumnLabels
{
    std::vector<std::pair<std::string, float>> left;
    std::vector<std::pair<std::string, float>> right;
    bool operator==(const ColumnLabels&) const = default;
};

void PrintTo(const ColumnLabels& columns, std::ostream* out)
{
    for (const auto* side : {&columns.left, &columns.right}) {
        *out << (side == &columns.left ? "left:" : " right:");
        for (const auto& [text, row] : *side)
            *out << ' ' << text << '@' << row;
    }
}

std::vector<std::pair<std::string, float>> LabelsOf(const CChartYAxisView& view)
{
    std::vector<std::pair<std::string, float>> labels;
    for (const CChartYAxisView::DrawnLabel& label : view.GetDrawnLabels())
        labels.emplace_back(label.text.ToUTF8(), label.row);
    return labels;
}

class ChartValueAxisSidesTest : public ChartWindowInUseFixture
{
protected:
    // A suite read back rebuilds its charts' undo actions from their codes.
    ChartValueAxisSidesTest() { RegisterChartViewActions(); }

    static bool Calculated(CChartView& chart)
    {
        for (const auto& pane : chart.GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                for (const auto& indicator : axis->indicators.items)
                    if (indicator->GetState() != kIndicatorComputed)
                        return false;
        return true;
    }
    // The chart drawn as the user sees it, its picture kept under that name.
    void Draw(CChartWindow& window, const char* picture)
    {
        QCoreApplication::processEvents();
        SaveWidgetPicture(window.GetWindowRef(), mEnvironment.ArtefactFile(picture));
    }

    static ColumnLabels Columns(CChartView& chart, int32_t pane)
    {
        const CChartPaneViewsRec& views = chart.GetPaneViews().items[size_t(pane)];
        return ColumnLabels{LabelsOf(*views.leftAxis), LabelsOf(*views.rightAxis)};
    }

    // The price the labels of an axis column give at a row of the pane's plot area,
    // read between the two labels around the row as a user reads a scale.
    static std::optional<double> PriceAtRow(CChartView& chart, int32_t pane, const CChartYAxisView& column, float row)
    {
        const CChartPaneViewsRec& views = chart.GetPaneViews().items[size_t(pane)];
        QWidget* plot = views.plotArea->GetView();
        const float offset = float(plot->mapTo(plot->window(), QPoint()).y() -
                                   column.GetView()->mapTo(plot->window(), QPoint()).y());
        std::vector<std::pair<double, float>> marks;
        for (const CChartYAxisView::DrawnLabel& label : column.GetDrawnLabels()) {
            std::string text = label.text.ToUTF8();
            std::erase(text, ',');
            marks.emplace_back(std::stod(text), label.row - offset);
        }
        if (marks.size() < 2)
            return std::nullopt;
        // The two labels nearest the row (they lie top to bottom).
        size_t i = 0;
        while (i + 2 < marks.size() && marks[i + 1].second < row)
            ++i;
        const auto [upper, upperRow] = marks[i];
        const auto [lower, lowerRow] = marks[i + 1];
        return upper + (row - upperRow) * (lower - upper) / (lowerRow - upperRow);
    }

    // The price pane's labels are drawn on the side or sides of location and none on
    // the other; where drawn, they give the High of the last visible bar at the row
    // the bar's top is drawn at.
    void ExpectLabelsAtTheBars(CChartView& chart, int16_t location)
    {
        const auto& axis = chart.GetChart().panes.items[0]->axes.items[0];
        ASSERT_EQ(axis->specs.location, location);
        const CChartPaneViewsRec& views = chart.GetPaneViews().items[0];
        const bool onLeft = location == kYAxisLeft || location == kYAxisBothSides;
        const bool onRight = location == kYAxisRight || location == kYAxisBothSides;
        EXPECT_EQ(views.leftAxis->GetDrawnLabels().empty(), !onLeft);
        EXPECT_EQ(views.rightAxis->GetDrawnLabels().empty(), !onRight);
        EXPECT_EQ(views.leftAxis->GetTag(), onLeft ? axis->id : -1);
        EXPECT_EQ(views.rightAxis->GetTag(), onRight ? axis->id : -1);

        // Two known prices: the High of the last bar in view, near the top of the
        // scale, and the lowest Low in view, near its bottom.
        const auto& lines = chart.GetQuoteSeries().GetLines().items;
        const int32_t first = chart.GetFirstVisibleBar();
        const int32_t last = chart.GetLastVisibleBar();
        int32_t lowest = first;
        for (int32_t bar = first; bar <= last; ++bar)
            if (lines[size_t(bar)].low.GetDouble() < lines[size_t(lowest)].low.GetDouble())
                lowest = bar;
        struct Known
        {
            int32_t bar;
            BPrice price;
            int inside;   // a row inside the bar's stroke, from the price's row
        };
        QWidget* plot = views.plotArea->GetView();
        const QImage picture = plot->grab().toImage();
        // One pixel of the scale, in price.
        const double pixel = (axis->specs.maximum - axis->specs.minimum).GetDouble() / (plot->height() - 4);
        for (const Known& known : {Known{last, lines[size_t(last)].high, 1}, Known{lowest, lines[size_t(lowest)].low, -1}}) {
            const float row = float(ChartYAxisValueToPixel(known.price, float(plot->height()), axis).GetDouble());
            // The bar is inked at that row in the picture of the plot area.
            const int x = int(std::lround(chart.GetXPositions().items[size_t(known.bar - first)]));
            EXPECT_NE(picture.pixel(x, int(row) + known.inside), picture.pixel(x, 0)) << "no bar at " << row;
            for (const auto& view : {views.leftAxis, views.rightAxis}) {
                if (view->GetDrawnLabels().empty())
                    continue;
                const std::optional<double> read = PriceAtRow(chart, 0, *view, row);
                ASSERT_TRUE(read.has_value());
                EXPECT_NEAR(*read, known.price.GetDouble(), 1.5 * pixel) << (view == views.leftAxis ? "left" : "right");
            }
        }
        ExpectLabelsOnTheScale(chart, 0, "price pane");
    }

    // Edit > Undo or Redo as the menu bar's item gives it: its status asked (it is
    // enabled), then its command sent to the front window.
    static void UndoOrRedo(OSType command)
    {
        HICommand item;
        item.commandID = command;
        ASSERT_EQ(BCarbonEvent::ProcessCommandStatus(item, 0, 0), 0) << "disabled";
        ASSERT_EQ(BCarbonEvent::ProcessCommand(command), 0);
        QCoreApplication::processEvents();
    }

    // Every label the pane's columns draw lies at the row its value has on the
    // scale of the axis the column shows.
    static void ExpectLabelsOnTheScale(CChartView& chart, int32_t pane, const char* step)
    {
        const CChartPaneViewsRec& views = chart.GetPaneViews().items[size_t(pane)];
        QWidget* plot = views.plotArea->GetView();
        for (const auto& column : {views.leftAxis, views.rightAxis}) {
            const auto axis = chart.GetChart().FindYAxis(column->GetTag());
            if (axis == nullptr)
                continue;
            const float offset = float(plot->mapTo(plot->window(), QPoint()).y() -
                                       column->GetView()->mapTo(plot->window(), QPoint()).y());
            for (const CChartYAxisView::DrawnLabel& label : column->GetDrawnLabels()) {
                std::string text = label.text.ToUTF8();
                std::erase(text, ',');
                const double row =
                    ChartYAxisValueToPixel(BPrice::FromDouble(std::stod(text)), float(plot->height()), axis).GetDouble();
                EXPECT_NEAR(label.row - offset, row, 1.0) << step << ": " << label.text.ToUTF8();
            }
        }
    }

    // A right-click on the price pane's axis as the user gives it, and the item
    // chosen in the contextual menu that opens; false when the item is missing or
    // disabled there.
    bool ChooseFromAxisMenu(CChartView& chart, const QString& item)
    {
        const CChartPaneViewsRec& views = chart.GetPaneViews().items[0];
        const int32_t id = chart.GetChart().panes.items[0]->axes.items[0]->id;
        QWidget* axis = views.rightAxis->GetTag() == id ? views.rightAxis->GetView() : views.leftAxis->GetView();
        bool chosen = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            timer.stop();
            for (QAction* action : menu->actions())
                if (action->text().remove(QLatin1Char('&')) == item && action->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    chosen = true;
                }
            if (!chosen)
                menu->close();
        });
        timer.start();
        // Through the window, as the window system delivers a click: the press on
        // the axis opens its contextual menu.
        const QPoint at = axis->mapTo(axis->window(), QPoint(axis->width() / 2, axis->height() / 2));
        QTest::mouseClick(axis->window()->windowHandle(), Qt::RightButton, {}, at);
        static_cast<void>(QTest::qWaitFor([&] { return !timer.isActive(); }, 2000));
        QCoreApplication::processEvents();
        return chosen;
    }
};

TEST_F(ChartValueAxisSidesTest, LabelsFollowTheAxisToEachSideAtThePricesOfTheBars)
{
    CChartWindow& window = OpenOne();
    ASSERT_TRUE(ChooseIndicator(window, {"Price Oscillators", "Relative Strength Index"}));
    CChartView* chart = window.GetChartView(0);
    ASSERT_EQ(PaneKinds(*chart), (std::vector<std::vector<std::string>>{{"Bars"}, {"RSIn"}}));
    // The new pane's labels are read below as the ones it keeps: they are those of
    // its calculated plot, not of the empty range it shows while that is calculated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calculated(*chart); }, 5000));
    Draw(window, "value-axis-start.png");
    ASSERT_NO_FATAL_FAILURE(ExpectLabelsAtTheBars(*chart, kYAxisRight));
    // The other pane keeps its labels on its side. Its range fits the bars in view,
    // and fewer fit beside a left column, so its labels are those it had with the
    // same bars in view.
    using Bars = std::pair<int32_t, int32_t>;
    const auto inView = [&chart] { return Bars{chart->GetFirstVisibleBar(), chart->GetLastVisibleBar()}; };
    std::map<Bars, ColumnLabels> others{{inView(), Columns(*chart, 1)}};
    ASSERT_FALSE(others.begin()->second.right.empty());
    const auto expectOtherPaneUnchanged = [&](const char* step) {
        others.try_emplace(inView(), Columns(*chart, 1));
        EXPECT_EQ(Columns(*chart, 1), others[inView()]) << step;
        EXPECT_TRUE(Columns(*chart, 1).left.empty()) << step;
        ExpectLabelsOnTheScale(*chart, 1, step);
    };

    struct Step
    {
        const char* item;         // of the axis menu, or "undo" / "redo"
        int16_t location;         // where the axis then is
        const char* picture;
    };
    const Step steps[] = {
        {"Left", kYAxisLeft, "value-axis-left.png"},
        {"Both", kYAxisBothSides, "value-axis-both.png"},
        // A new range, as the inspector sends it, redraws both sides' labels.
        {"all data", kYAxisBothSides, "value-axis-both-all-data.png"},
        {"Hidden", kYAxisHidden, "value-axis-hidden.png"},
        // A hidden axis has no column to click: undo brings Both back.
        {"undo", kYAxisBothSides, "value-axis-undone.png"},
        {"redo", kYAxisHidden, "value-axis-redone.png"},
        {"undo", kYAxisBothSides, "value-axis-undone-again.png"},
        {"Right", kYAxisRight, "value-axis-right.png"},
        {"Both", kYAxisBothSides, "value-axis-both-again.png"},
    };
    for (const Step& step : steps) {
        const std::string item = step.item;
        if (item == "undo" || item == "redo") {
            ASSERT_NO_FATAL_FAILURE(UndoOrRedo(FourCharCode(item == "undo" ? "undo" : "redo"))) << item;
        } else if (item == "all data") {
            const auto& axis = chart->GetChart().panes.items[0]->axes.items[0];
            CChartYAxisRecSpecs specs = axis->specs;
            specs.rangeMode = kYRangeAllData;
            chart->PostItemChange(kChartSelectValueAxis, axis->id, &specs, false, false);
        } else
            ASSERT_TRUE(ChooseFromAxisMenu(*chart, QString::fromStdString(item))) << item;
        Draw(window, step.picture);
        ASSERT_NO_FATAL_FAILURE(ExpectLabelsAtTheBars(*chart, step.location)) << step.picture;
        expectOtherPaneUnchanged(step.picture);
    }

    // Saved and read back, the chart draws its labels on both sides at its bars.
    const std::filesystem::path file = mEnvironment.Root() / "sides";
    ASSERT_TRUE(window.SaveAs(BCFString("sides"), file.parent_path(), false, false));
    const QSize size = window.GetWindowRef()->size();
    window.GetWindowRef()->close();
    FlushDeferredDeletes();
    mWindow = nullptr;
    ASSERT_TRUE(OpenDatabaseDocument(FourCharCode("FBCM"), file));
    CChartWindow& reopened = Show(TheWindow());
    // At the size it was saved at, the same bars are in view.
    reopened.GetWindowRef()->resize(size);
    reopened.DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), reopened.GetWindowRef(), Rect{}, Rect{});
    chart = reopened.GetChartView(0);
    // The charts read back calculate their plots again before they are drawn whole.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calculated(*chart); }, 5000));
    Draw(reopened, "value-axis-reopened.png");
    ASSERT_NO_FATAL_FAILURE(ExpectLabelsAtTheBars(*chart, kYAxisBothSides));
    expectOtherPaneUnchanged("reopened");
    // ...with its undo history: undo gives Right back.
    ASSERT_NO_FATAL_FAILURE(UndoOrRedo(FourCharCode("undo")));
    Draw(reopened, "value-axis-reopened-undone.png");
    ASSERT_NO_FATAL_FAILURE(ExpectLabelsAtTheBars(*chart, kYAxisRight));
    expectOtherPaneUnchanged("reopened, undone");
}

} // namespace
} // namespace vexil::test

// The real chart undo actions on a shown chart view: the view's commands record
// them, undo and redo rebuild the pane views, and the window hears of each one.

#include "charts/CChartActionBase.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "foundation/BAction.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexil::test {
namespace {

// The codes of the actions the chart window hears of with 'CCAP'.
class ActionListener : public EventHandler
{
public:
    std::vector<int32_t> codes;
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetKind() != FourCharCode("CCAP"))
            return kEventNotHandledErr;
        codes.push_back(static_cast<BAction*>(event.GetPointer(kEventParamDirectObject))->GetTypeCode());
        return 0;
    }
};

class ChartViewActionsTest : public ChartViewFixture
{
protected:
    ChartViewActionsTest() { RegisterChartViewActions(); }
    ~ChartViewActionsTest() override { SetChartActionFactory(nullptr); }

    // The walk's Bars pane and two RSI panes.
    CChartView& MakeChart()
    {
        const CTickerID ticker = AddWalk();
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        CChartView& chart = Create(view, 600, 400);
        CIndicatorIdentityRec rsi;
        rsi.typeCode = FourCharCode("RSIn");
        for (int i = 0; i < 2; ++i)
            chart.GetChart().InsertIndicator(CreateDefaultIndicator(rsi, chart.GetEventTarget(), true), -1, -1, -1);
        chart.RebuildViews(-1, -1);
        chart.ApplySettingsToViews();
        return chart;
    }

    static std::vector<int32_t> PaneOrder(CChartView& chart)
    {
        std::vector<int32_t> ids;
        for (const auto& pane : chart.GetChart().panes.items)
            ids.push_back(pane->axes.items[0]->indicators.items[0]->GetSpec()->id);
        return ids;
    }
};

TEST_F(ChartViewActionsTest, ClearingTheChartRemovesPanesFromTheLastAndUndoesOneByOne)
{
    CChartView& chart = MakeChart();
    ActionListener window;
    GetWindowEventTarget(chart.GetView()->window())->InstallHandler(&window);
    const std::vector<int32_t> order = PaneOrder(chart);
    ASSERT_EQ(order.size(), 3u);

    chart.ClearChart();
    EXPECT_EQ(chart.GetChart().panes.size(), 0);
    EXPECT_EQ(chart.GetPaneViews().size(), 0);
    ASSERT_EQ(chart.GetChart().GetActions().items.size(), 3u);
    EXPECT_EQ(chart.GetChart().GetUndoMenuText().ToUTF8(), "Undo Remove Pane");
    for (size_t n = 1; n <= 3; ++n) {
        chart.GetChart().Undo(false);
        const std::vector<int32_t> now = PaneOrder(chart);
        EXPECT_EQ(now, std::vector<int32_t>(order.begin(), order.begin() + long(n)));
        EXPECT_EQ(chart.GetPaneViews().size(), int32_t(n));
    }
    const int32_t remove = FourCharCode("PnRm");
    EXPECT_EQ(window.codes, std::vector<int32_t>(6, remove));
    GetWindowEventTarget(chart.GetView()->window())->RemoveHandler(&window);
}

TEST_F(ChartViewActionsTest, AnUnchangedInspectorEditIsDroppedQuietly)
{
    CChartView& chart = MakeChart();
    CChartSpecsRec same = chart.GetChart().specs;
    chart.PostItemChange(kChartSelectBody, 0, &same, false, false);
    EXPECT_FALSE(chart.GetChart().HasActions());
    same.text = "Walk";
    chart.PostItemChange(kChartSelectBody, 0, &same, false, false);
    EXPECT_EQ(chart.GetChart().GetUndoMenuText().ToUTF8(), "Undo Chart Heading Change");
}

TEST_F(ChartViewActionsTest, PaneCommandsReachTheViews)
{
    CChartView& chart = MakeChart();
    const std::vector<int32_t> order = PaneOrder(chart);
    auto factory = GetChartActionFactory();
    chart.GetChart().AddAction(factory->MakePaneReorderAction(chart, 0, 2).release(), false, false);
    EXPECT_EQ(PaneOrder(chart), (std::vector<int32_t>{order[1], order[2], order[0]}));
    EXPECT_EQ(chart.GetPaneViews().size(), 3);
    chart.SetSelection(kChartSelectPane, 1, false);
    chart.ResizeSelectedPane(FourCharCode("CPnE"));
    for (const auto& pane : chart.GetChart().panes.items)
        EXPECT_EQ(pane->height, 1.0f / 3.0f);
    chart.GetChart().Undo(false);
    chart.GetChart().Undo(false);
    EXPECT_EQ(PaneOrder(chart), order);
}

} // namespace
} // namespace vexil::test

/*
 * Checks how a chart view moves its selection and tells others about it. Two recorders listen, one
 * on the window and one on the application. A selection step sends 'CSSl' to the window, while
 * AnnounceSelection first asks the window with 'CSlQ' and sends 'CVSC', seen by the application
 * recorder, unless the answer is 0. Panes are named by index, but axes and indicators by id, so
 * the helpers look the ids up from the chart. The recorders must be installed after the view is
 * created, because the window is reached through it.
 */
#include "charts/ui/CChartView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/CChartYAxisSelectionRec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace vexil::test {
namespace {

// Answers 'CSlQ' with its answer and records the 'CVSC' and 'CSSl' it receives.
class SelectionRecorder : public EventHandler
{
public:
    // The default of 1 lets an announcement go ahead; a test sets 0 to decline it.
    int32_t answer = 1;
    std::vector<uint32_t> kinds;
    // Copies of the events, so their parameters can be read after the send. A pointer parameter is
    // still only as good as the object it points to.
    std::vector<Event> announcements;
    // Run while an announcement is handled, as a calculation finishing on its task may.
    std::function<void(const Event&)> whileHandling;

    // Only the three selection events are taken. The rest return eventNotHandledErr, so they carry
    // on to other handlers.
    OSStatus HandleEvent(Event& event) override
    {
        const uint32_t kind = event.GetKind();
        if (kind != FourCharCode("CSlQ") && kind != FourCharCode("CVSC") && kind != FourCharCode("CSSl"))
            return kEventNotHandledErr;
        kinds.push_back(kind);
        // The reply goes back inside the event, in its direct parameter, since the return value
        // only says whether the event was handled.
        if (kind == FourCharCode("CSlQ"))
            event.SetInt32(FourCharCode("----"), answer);
        if (kind == FourCharCode("CVSC")) {
            announcements.push_back(event);
            // The decimals are copied out while the event is being handled, so the test does not
            // have to follow the record's pointer afterwards.
            if (event.GetUInt32(FourCharCode("SlTy")).value_or(0) == kChartSelectValueAxis)
                axisDecimals = static_cast<const CChartYAxisSelectionRec*>(event.GetPointer(FourCharCode("SlDa")))
                                   ->decimals;
            // Runs last, when the event is already recorded, so whatever the callback changes
            // cannot affect the record.
            if (whileHandling)
                whileHandling(event);
        }
        return 0;
    }

    // Stays at -1 until a value axis is announced, which tells a missing announcement from zero
    // decimals.
    int16_t axisDecimals = -1;
};

class ChartViewSelectionTest : public ChartViewFixture
{
protected:
    // A Bars pane and an RSI pane over the walk.
    CChartView& MakeChart()
    {
        // The view receives its Bars plot when it is created, so only the RSI is inserted here.
        // RebuildViews must follow, as the insertion changes the chart data and the pane views
        // have to match it.
        const CTickerID ticker = AddWalk();
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        CIndicatorIdentityRec rsi;
        rsi.typeCode = FourCharCode("RSIn");
        CChartView& chart = Create(view, 600, 400);
        chart.GetChart().InsertIndicator(CreateDefaultIndicator(rsi, chart.GetEventTarget(), true), -1, -1, -1);
        chart.RebuildViews(-1, -1);
        GetWindowEventTarget(chart.GetView()->window())->InstallHandler(&mWindow);
        GetApplicationEventTarget().InstallHandler(&mApplication);
        return chart;
    }

    // The application's event target outlives the test, so the handler has to go before
    // mApplication is destroyed.
    ~ChartViewSelectionTest() override { GetApplicationEventTarget().RemoveHandler(&mApplication); }

    // The id of the first indicator on the pane's first axis. Both must exist, as nothing is
    // checked.
    static int32_t SpecId(const CChartView& chart, int32_t pane)
    {
        return chart.GetChart().panes.items[size_t(pane)]->axes.items[0]->indicators.items[0]->GetSpec()->id;
    }
    static int32_t AxisId(const CChartView& chart, int32_t pane)
    {
        return chart.GetChart().panes.items[size_t(pane)]->axes.items[0]->id;
    }

    SelectionRecorder mWindow;
    SelectionRecorder mApplication;
};

TEST_F(ChartViewSelectionTest, TabStepsThroughEveryItemAndBack)
{
    CChartView& chart = MakeChart();
    const std::vector<std::pair<int32_t, int32_t>> order = {
        {kChartSelectBody, 0},
        {kChartSelectDateAxis, 0},
        {kChartSelectPane, 0},
        {kChartSelectValueAxis, AxisId(chart, 0)},
        {kChartSelectIndicator, SpecId(chart, 0)},
        {kChartSelectPane, 1},
        {kChartSelectValueAxis, AxisId(chart, 1)},
        {kChartSelectIndicator, SpecId(chart, 1)},
    };
    // Runs one step more than there are items: for 8 items, step 8 gives 8 % 8 = 0 and expects the
    // body again. These 9 steps and the 2 backward ones below make the 11 'CSSl' counted at the
    // end.
    for (size_t step = 0; step <= order.size(); ++step) {
        chart.SelectNextItem(false);
        const auto& wanted = order[step % order.size()];
        EXPECT_EQ(chart.GetSelectionKind(), wanted.first) << step;
        EXPECT_EQ(chart.GetSelectionId(), wanted.second) << step;
    }
    // Back at the body, from which a step backwards wraps to the last item.
    chart.SelectNextItem(true);
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectIndicator);
    EXPECT_EQ(chart.GetSelectionId(), SpecId(chart, 1));
    chart.SelectNextItem(true);
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectValueAxis);
    // Every step told the window.
    EXPECT_EQ(std::count(mWindow.kinds.begin(), mWindow.kinds.end(), FourCharCode("CSSl")), 11);
}

// Pane 5 does not exist in a chart of two panes, so the selection becomes kind 0. A selected item
// that is removed later must likewise leave no data pointer behind.
TEST_F(ChartViewSelectionTest, AnItemThatDoesNotExistSelectsNothing)
{
    CChartView& chart = MakeChart();
    chart.SetSelection(kChartSelectPane, 5, false);
    EXPECT_EQ(chart.GetSelectionKind(), 0);
    chart.SetSelection(kChartSelectIndicator, SpecId(chart, 1), false);
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectIndicator);
    // Compares addresses: the selection data is the indicator's own spec, not a copy.
    EXPECT_EQ(chart.GetSelectionData(), chart.GetChart().FindIndicator(SpecId(chart, 1))->GetSpec().get());
    chart.RemovePaneAt(1, false);
    EXPECT_EQ(chart.GetSelectionData(), nullptr);
    EXPECT_EQ(chart.GetPaneViews().size(), 1);
}

// The inspector reads the announced spec while the event is handled; an indicator whose
// spec is replaced meanwhile (a calculation ending, a parameter set) must not free it.
TEST_F(ChartViewSelectionTest, AnAnnouncedSpecOutlivesItsReplacementWhileHandled)
{
    CChartView& chart = MakeChart();
    const int32_t id = SpecId(chart, 1);
    chart.SetSelection(kChartSelectIndicator, id, false);
    // Holding the indicator keeps it alive for the callback, so only the lifetime of its spec is
    // under test.
    const std::shared_ptr<CIndicator> rsi = chart.GetChart().FindIndicator(id);
    ASSERT_NE(rsi, nullptr);
    // Would still be -1 if the announcement never reached the callback.
    int32_t seenId = -1;
    mApplication.whileHandling = [&](const Event& event) {
        const auto* announced = static_cast<const CIndicatorSpec*>(event.GetPointer(FourCharCode("SlDa")));
        std::shared_ptr<CIndicatorSpec> replacement = rsi->GetSpec()->Clone();
        // A different id makes the two specs distinguishable: reading the new one would give id +
        // 1000.
        replacement->id = id + 1000;
        ASSERT_TRUE(rsi->SetSpec(std::move(replacement)));
        // Read only after the replacement, because that is when the indicator has let go of the
        // announced spec.
        seenId = announced->id;
    };
    chart.AnnounceSelection(true, false);
    // The callback refers to locals of this test, while the recorder is a fixture member that
    // outlives them.
    mApplication.whileHandling = nullptr;
    EXPECT_EQ(seenId, id);
}

TEST_F(ChartViewSelectionTest, TheAnnouncementCarriesTheSelectionUnlessTheWindowDeclines)
{
    CChartView& chart = MakeChart();
    chart.SetSelection(kChartSelectBody, 0, false);
    mWindow.answer = 0;
    chart.AnnounceSelection(true, true);
    EXPECT_TRUE(mApplication.announcements.empty());

    mWindow.answer = 1;
    chart.AnnounceSelection(true, false);
    ASSERT_EQ(mApplication.announcements.size(), 1u);
    // Refers into the vector, so it must not be used once the second announcement below has been
    // added, which may move the elements.
    const Event& event = mApplication.announcements[0];
    EXPECT_EQ(event.GetPointer(FourCharCode("----")), chart.GetView());
    EXPECT_EQ(event.GetUInt32(FourCharCode("SlTy")), uint32_t(kChartSelectBody));
    EXPECT_EQ(event.GetUInt32(FourCharCode("SlID")), 0u);
    // The two flags repeat the arguments of AnnounceSelection(true, false): 1 for the first and 0
    // for the second.
    EXPECT_EQ(event.GetInt32(FourCharCode("SlSI")), 1);
    EXPECT_EQ(event.GetInt32(FourCharCode("SlVC")), 0);
    EXPECT_EQ(event.GetPointer(FourCharCode("SlCb")), &chart.GetChart().specs);
    // For the body the selected data is the chart's own specs, so both pointers are equal.
    EXPECT_EQ(event.GetPointer(FourCharCode("SlDa")), &chart.GetChart().specs);

    // A value axis goes out as its settings with the decimals it shows: automatic
    // decimals of a price axis are the quote file's.
    chart.SetSelection(kChartSelectValueAxis, AxisId(chart, 0), false);
    chart.AnnounceSelection(false, true);
    ASSERT_EQ(mApplication.announcements.size(), 2u);
    EXPECT_EQ(mApplication.axisDecimals, chart.GetChart().panes.items[0]->axes.items[0]->GetDecimalPlaces(
                                             chart.GetQuoteDecimalPlaces()));
}

} // namespace
} // namespace vexil::test

// Charts of one window kept in step: time scales, contents with their undo
// history, and selections.
#include "charts/CChartWindowPrefs.h"
#include "foundation/BAction.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include <QCoreApplication>

#include <algorithm>

namespace vexil::test {
namespace {

// An action that tells its chart's window whenever it is applied or reverted, as
// the chart's own actions do, from inside the chart's undo list.
class NoticeAction : public BAction
{
public:
    NoticeAction(OSType code, CChartView& view) : BAction(int32_t(code)), mView(view) {}
    BCFString GetName() const override { return BCFString("Notice"); }
    void DoAction() override { Notice(); }
    void UndoAction() override { Notice(); }
    void Notice()
    {
        BCarbonEvent event(kEventClassCRVN, FourCharCode("CCAP"));
        event.SetPtrParam(kEventParamDirectObject, this);
        event.SetControlRefParam(FourCharCode("View"), mView.GetView());
        event.SendToWindow(mView.GetView()->window());
    }

private:
    CChartView& mView;
};

class ChartWindowSyncTest : public ChartWindowFixture
{
protected:
    CChartWindow& Open(bool timeScales, bool contents)
    {
        GetChartWindowPrefs().syncXAxis = timeScales;
        GetChartWindowPrefs().syncContent = contents;
        CChartWindow& window = OpenTwoByTwo(12);
        window.SetModified(false);
        return window;
    }

    // Adds an action to the chart's undo list, then lets the window see to it.
    static BAction* Post(CChartView& chart, OSType code)
    {
        auto* action = new NoticeAction(code, chart);
        chart.GetChart().AddAction(action);
        QCoreApplication::processEvents();
        return action;
    }

    static bool Holds(CChartView& chart, const BAction* action)
    {
        const auto& actions = chart.GetChart().GetActions().items;
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }
};

TEST_F(ChartWindowSyncTest, ContentChangeOfOneChartReachesTheOthers)
{
    CChartWindow& window = Open(false, true);
    CChartView& source = *window.GetChartView(1);
    const int32_t panes = source.GetChart().panes.size();
    for (int32_t cell = 0; cell < 4; ++cell)
        ASSERT_EQ(window.GetChartView(cell)->GetChart().panes.size(), panes) << cell;

    CIndicatorIdentityRec rsi;
    rsi.typeCode = FourCharCode("RSIn");
    source.GetChart().InsertIndicator(CreateDefaultIndicator(rsi, source.GetEventTarget(), true), -1, -1, -1);
    source.RebuildViews(-1, -1);
    const BAction* action = Post(source, FourCharCode("PlAd"));

    for (int32_t cell = 0; cell < 4; ++cell)
        EXPECT_EQ(window.GetChartView(cell)->GetChart().panes.size(), panes + 1) << cell;
    EXPECT_TRUE(Holds(source, action));
    EXPECT_GT(window.GetSuite().doc.syncUndoStream.GetData().size(), 0);
    EXPECT_GT(window.GetSuite().doc.syncTemplateStream.GetData().size(), 0);
    EXPECT_TRUE(window.HasUnsavedChanges());
}

TEST_F(ChartWindowSyncTest, DrawingActionsLeaveTheSharedHistoryOnceAdded)
{
    // The action tells the window while the chart's list is still adding it: it must
    // be taken out only afterwards, and only while kept in step.
    CChartWindow& window = Open(false, true);
    CChartView& chart = *window.GetChartView(2);
    const BAction* drawing = Post(chart, FourCharCode("LSAd"));
    EXPECT_FALSE(Holds(chart, drawing));
    EXPECT_EQ(chart.GetChart().GetActions().size(), 0);
    EXPECT_EQ(chart.GetChart().GetCurrentIndex(), -1);

    // A live preview that never entered the list changes nothing.
    window.SetModified(false);
    {
        NoticeAction preview(FourCharCode("LSEd"), chart);
        preview.DoAction();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.HasUnsavedChanges());

    CChartWindow& own = window;
    own.GetSuite().doc.syncContents = 0;
    const BAction* kept = Post(chart, FourCharCode("TxtA"));
    EXPECT_TRUE(Holds(chart, kept));
    EXPECT_TRUE(window.HasUnsavedChanges());
}

TEST_F(ChartWindowSyncTest, TimeScaleFollowsTheChartThatChangedIt)
{
    CChartWindow& window = Open(true, false);
    CChartView& source = *window.GetChartView(2);
    for (const int16_t spacing : {9, 12}) {
        CChartXAxisRec axis = source.GetChart().xAxis;
        axis.barSpacing = spacing;
        source.SetXAxisSettings(axis);
        source.PostXAxisChanged();
        for (const int32_t cell : {0, 1, 3})
            EXPECT_EQ(window.GetChartView(cell)->GetChart().xAxis.barSpacing, 9) << spacing;
        window.GetSuite().doc.syncTimeScales = 0;   // the second change stays in its chart
    }
}

TEST_F(ChartWindowSyncTest, SelectionIsSharedAndOnlyTheCurrentChartFeedsTheInspector)
{
    CChartWindow& window = Open(false, true);
    window.GetChartView(0)->SelectNextItem(false);   // the body, announced
    for (int32_t cell = 0; cell < 4; ++cell)
        EXPECT_EQ(window.GetChartView(cell)->GetSelectionKind(), kChartSelectBody) << cell;
    EXPECT_EQ(window.GetSuite().doc.syncSelectionKind, kChartSelectBody);

    // Only the current chart may feed the inspector.
    for (const int32_t cell : {0, 3}) {
        BCarbonEvent query(kEventClassCRVN, FourCharCode("CSlQ"));
        query.SetBoolParam(kEventParamDirectObject, true);
        query.SetControlRefParam(FourCharCode("View"), window.GetChartView(cell)->GetView());
        const BCarbonEvent answer = query;
        query.SendToWindow(window.GetWindowRef());
        EXPECT_EQ(answer.GetBoolParam(kEventParamDirectObject), cell == 0) << cell;
    }

    BCarbonEvent click(kEventClassCRVN, FourCharCode("CMCl"));
    click.SetControlRefParam(FourCharCode("View"), window.GetChartView(3)->GetView());
    click.SendToWindow(window.GetWindowRef());
    EXPECT_EQ(window.GetSuite().doc.currentChart, 3);
}

} // namespace
} // namespace vexil::test

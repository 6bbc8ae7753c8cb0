// The chart undo actions on indicators, over a recording view and a real chart:
// placement, ids across undo and redo, what a removal takes with it, round trips.

#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionKinds.h"
#include "tests/charts/ChartActionTestSupport.h"

namespace vexil::test {
namespace {

// The selection kind the view records when an indicator is selected, with the indicator's spec id
// as the selection id; 0 stands for no selection.
constexpr int32_t kIndicator = 10000;

// Each test posts actions to a view that owns a real chart, then undoes and redoes them through
// that chart's history. The view also records the selection and what was copied.
class ChartIndicatorActionsTest : public ChartTest
{
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        // ReadHistory can rebuild an action only if its code is registered, so this must come
        // before any round trip.
        RegisterChartActions();
        // Pane 0: a price axis with one plot.
        view.chart.InsertIndicator(MakeScaleGroupIndicator(100), -1, -1, -1);
    }

    // The indexes are not checked, so pane, axis and plot must exist. Tests keep the id rather
    // than the indexes, because a removal or move shifts indexes while the id stays with the plot.
    int32_t SpecIdAt(int32_t pane, int32_t axis, int32_t k)
    {
        return view.chart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->indicators.items[size_t(k)]->GetSpec()->id;
    }
    // The id must belong to a plot in the chart now: FindIndicator gives null for an unknown one,
    // and the result is used without a check.
    std::string NameOf(int32_t specId) { return view.chart.FindIndicator(specId)->GetSpec()->GetName(false).ToUTF8(); }
    // The history's one last action alone, read into a fresh chart like this one, and
    // written again.
    void ExpectLastRoundTrips()
    {
        BAction* const last = view.chart.GetActions().items.back();
        // Lays out a history of one action by hand: 0 as one less than the count, two fixed
        // values, the count 1, then the action's code and its own form. This isolates the last
        // action from the earlier ones.
        const Bytes one = Written([&](BStream& s) {
            s.WriteLong(0);
            s.WriteLong(100);
            s.WriteBytes("\1", 1);
            s.WriteLong(1);
            s.WriteLong(last->GetTypeCode());
            last->StreamOut(s);
        });
        RecordingChartView other;
        ReadHistory(other, one);
        // An action that cannot be read empties the history, so the size is checked before the
        // bytes are compared.
        ASSERT_EQ(other.chart.GetActions().items.size(), 1u);
        EXPECT_EQ(HistoryBytes(other.chart), one);
    }

    RecordingChartView view;
};

TEST_F(ChartIndicatorActionsTest, APriceIndicatorGoesOnThePriceAxisAnOscillatorIntoANewPane)
{
    auto average = std::make_shared<ScaleGroupTestSpec>();
    // 100 is also the group SetUp gives the price plot, so the new plot shares that scale and
    // joins its axis, although the action below names neither pane nor axis.
    average->calcParams.longs[0] = 100;
    ASSERT_TRUE(view.Post(new CChartAddIndicatorAction(&view, average, -1, -1)));
    EXPECT_EQ(view.chart.panes.size(), 1);
    EXPECT_EQ(view.chart.panes.items[0]->axes.items[0]->indicators.size(), 2);
    EXPECT_EQ(view.UndoName(), "Undo Paste " + NameOf(SpecIdAt(0, 0, 1)));

    // Made from an identity, the action is named Add; made from a finished spec, as above, it is
    // named Paste.
    ASSERT_TRUE(view.Post(new CChartAddIndicatorAction(&view, IdentityOf(kTestKind), -1, -1, -1)));
    ASSERT_EQ(view.chart.panes.size(), 2);
    const int32_t added = SpecIdAt(1, 0, 0);
    EXPECT_EQ(view.UndoName(), "Undo Add " + NameOf(added));
    EXPECT_EQ(view.selectionKind, kIndicator);
    EXPECT_EQ(view.selectionId, added);
    // Undo runs backwards: the first takes the oscillator and the pane made for it, the second
    // takes the average off the price axis.
    view.chart.Undo(false);
    EXPECT_EQ(view.chart.panes.size(), 1);
    view.chart.Undo(false);
    EXPECT_EQ(view.chart.panes.items[0]->axes.items[0]->indicators.size(), 1);
}

// An edit finds its plot by spec id. If the redone add gave the plot a new id, the redone edit
// would have nothing to work on, so the add has to bring back the old id, and the axis id with it.
TEST_F(ChartIndicatorActionsTest, ARedoneAddKeepsItsSpecIdSoTheRedoneEditFindsIt)
{
    ASSERT_TRUE(view.Post(new CChartAddIndicatorAction(&view, IdentityOf(kTestKind), -1, -1, -1)));
    const int32_t id = SpecIdAt(1, 0, 0);
    const int32_t axisId = view.chart.panes.items[1]->axes.items[0]->id;
    // The edit is made on a copy. Changing the plot's own spec would also change the state that
    // undo must bring back, here a first value of 0.
    auto edited = view.chart.FindIndicator(id)->GetSpec()->Clone();
    edited->calcParams.longs[0] = 7;
    ASSERT_TRUE(view.Post(new CChartPlotEditSpecsAction(&view, *edited, id)));
    EXPECT_EQ(view.UndoName(), "Undo " + NameOf(id) + " Edit");
    view.chart.Undo(false);
    EXPECT_EQ(view.chart.FindIndicator(id)->GetSpec()->calcParams.longs[0], 0);
    view.chart.Undo(false);
    EXPECT_FALSE(view.chart.IndicatorExists(id));
    const int32_t counter = CIndicatorSpec::PeekNextId();
    view.chart.Redo(false, false);
    view.chart.Redo(false, false);
    ASSERT_EQ(view.chart.GetActions().items.size(), 2u);
    EXPECT_EQ(SpecIdAt(1, 0, 0), id);
    EXPECT_EQ(view.chart.panes.items[1]->axes.items[0]->id, axisId);
    EXPECT_EQ(view.chart.FindIndicator(id)->GetSpec()->calcParams.longs[0], 7);
    // The redo moves the id counter on even though the plot ends up with its earlier id.
    EXPECT_GT(CIndicatorSpec::PeekNextId(), counter);
    // The same spec again is no edit.
    EXPECT_FALSE(view.Post(new CChartPlotEditSpecsAction(&view, *edited, id)));
}

// A removal takes the largest thing it would leave empty: just the plot if its axis holds another,
// the axis if that was its last plot, the pane if that was its last axis.
TEST_F(ChartIndicatorActionsTest, RemovalTakesThePlotItsAxisOrItsPane)
{
    struct Case
    {
        const char* what;
        void (*build)(CChartFile&);
        int32_t pane;
        // What the removal takes: 10000 the plot, 100 its axis, 1000 its pane. The check below
        // needs just the first, since only then does the axis survive.
        int32_t scope;
        int32_t panesAfter;
    };
    const Case cases[] = {
        {"one of two plots", [](CChartFile& c) { c.InsertIndicator(MakeIndicator(kTestKind), 0, 0, -1); }, 0, 10000,
         1},
        {"the plot of one of two axes", [](CChartFile& c) { c.InsertIndicator(MakeIndicator(kTestKind), 0, -1, -1); },
         0, 100, 1},
        {"the only plot of a pane", [](CChartFile& c) { c.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1); }, 1,
         1000, 1},
    };
    for (const Case& c : cases) {
        RecordingChartView fresh;
        fresh.chart.InsertIndicator(MakeScaleGroupIndicator(100), -1, -1, -1);
        c.build(fresh.chart);
        // The plot added by build is the last one on the last axis. These references point into
        // the live chart and the removal changes those lists, so the ids and the index are copied
        // out first and the references are not used afterwards.
        const auto& axes = fresh.chart.panes.items[size_t(c.pane)]->axes.items;
        const int32_t axisIndex = int32_t(axes.size()) - 1;
        const auto& plots = axes[size_t(axisIndex)]->indicators.items;
        const int32_t id = plots.back()->GetSpec()->id;
        const int32_t axisId = axes[size_t(axisIndex)]->id;
        const int32_t index = int32_t(plots.size()) - 1;
        fresh.selectionKind = kIndicator;
        fresh.selectionId = id;
        // The last argument true makes it a cut, which copies the plot as well as removing it.
        ASSERT_TRUE(fresh.Post(new CChartRemoveIndicatorAction(&fresh, id, true))) << c.what;
        EXPECT_FALSE(fresh.chart.IndicatorExists(id)) << c.what;
        EXPECT_EQ(fresh.chart.panes.size(), c.panesAfter) << c.what;
        EXPECT_EQ(fresh.chart.YAxisExists(axisId), c.scope == 10000) << c.what;
        EXPECT_EQ(fresh.selectionKind, 0) << c.what;
        fresh.chart.Undo(false);
        // Undo has to restore the pane, the axis id, the place among the axis's plots and the
        // selection, not merely the plot. In the first case that place is 1, in the other two 0.
        EXPECT_EQ(fresh.chart.FindPaneOfIndicator(id), c.pane) << c.what;
        EXPECT_EQ(fresh.chart.GetYAxisIdOfIndicator(id), axisId) << c.what;
        EXPECT_EQ(fresh.chart.FindIndicatorIndex(id), index) << c.what;
        EXPECT_EQ(fresh.selectionId, id) << c.what;
        fresh.chart.Redo(false, false);
        // The cut ran twice, once when posted and once on redo, and each run copies.
        EXPECT_EQ(fresh.copied.size(), 2u) << c.what;
        EXPECT_EQ(fresh.UndoName().substr(0, 9), "Undo Cut ") << c.what;
    }
}

TEST_F(ChartIndicatorActionsTest, DroppedOnItsOwnLonePaneAPlotSwitchesItsAxisSide)
{
    view.chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    const auto axis = view.chart.panes.items[1]->axes.items[0];
    const int32_t id = SpecIdAt(1, 0, 0);
    // Left and right trade places, and a hidden axis comes back on the right.
    const std::pair<int16_t, int16_t> cases[] = {{kYAxisLeft, kYAxisRight}, {kYAxisRight, kYAxisLeft},
                                                 {kYAxisHidden, kYAxisRight}};
    for (const auto& [from, to] : cases) {
        // Set directly and not by an action, so a single undo returns to exactly this side. The
        // same axis record is checked after the move and after the undo, so both must change it in
        // place.
        axis->specs.location = from;
        ASSERT_TRUE(view.Post(new CChartMoveIndicatorAction(&view, id, 1, -1))) << view.failure;
        EXPECT_EQ(view.UndoName(), "Undo Move " + NameOf(id));
        EXPECT_EQ(axis->specs.location, to);
        view.chart.Undo(false);
        EXPECT_EQ(axis->specs.location, from);
    }
}

// Taking the only plot off an axis removes the axis, which shifts the ones after it. The target
// was given in the indexes from before, so the move has to adjust it.
TEST_F(ChartIndicatorActionsTest, AMoveCorrectsItsTargetForWhatItTookAway)
{
    // Panes 1 and 2 each with two axes of one plot.
    for (int pane = 1; pane <= 2; ++pane) {
        view.chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
        view.chart.InsertIndicator(MakeIndicator(kTestKind), pane, -1, -1);
    }
    const int32_t moved = SpecIdAt(1, 0, 0);
    const int32_t firstAxis = view.chart.panes.items[1]->axes.items[0]->id;
    const int32_t secondAxis = view.chart.panes.items[1]->axes.items[1]->id;
    const int32_t otherSecondAxis = view.chart.panes.items[2]->axes.items[1]->id;
    struct Case
    {
        int32_t pane;
        int32_t axis;
        int32_t landsOn;
    };
    // In pane 2 nothing shifts and axis 1 is still axis 1. In pane 1 the plot leaves axis 0, that
    // axis goes, and the target drops from index 1 to 0; an unadjusted index would point past the
    // end.
    for (const Case& c : {Case{2, 1, otherSecondAxis}, Case{1, 1, secondAxis}}) {
        ASSERT_TRUE(view.Post(new CChartMoveIndicatorAction(&view, moved, c.pane, c.axis)));
        EXPECT_EQ(view.chart.GetYAxisIdOfIndicator(moved), c.landsOn);
        EXPECT_FALSE(view.chart.YAxisExists(firstAxis));
        ExpectLastRoundTrips();
        view.chart.Undo(false);
        EXPECT_EQ(view.chart.GetYAxisIdOfIndicator(moved), firstAxis);
        // The emptied axis must return with its old id and ahead of its neighbour, or the second
        // case would start from a different layout.
        EXPECT_EQ(view.chart.FindYAxisIndex(firstAxis), 0);
        EXPECT_EQ(view.chart.FindPaneOfIndicator(moved), 1);
    }
    // Into a new pane and back.
    const int32_t panes = view.chart.panes.size();
    // The price plot is alone in pane 0, so that pane goes as the new one appears and the count
    // stays at three.
    ASSERT_TRUE(view.Post(new CChartMoveIndicatorAction(&view, SpecIdAt(0, 0, 0), -1, -1)));
    EXPECT_EQ(view.chart.panes.size(), panes);
    view.chart.Undo(false);
    EXPECT_EQ(view.chart.panes.size(), panes);
    EXPECT_EQ(view.chart.FindPaneOfIndicator(SpecIdAt(0, 0, 0)), 0);
}

TEST_F(ChartIndicatorActionsTest, EachKindStreamsBackByteForByte)
{
    ASSERT_TRUE(view.Post(new CChartAddIndicatorAction(&view, IdentityOf(kTestKind), -1, -1, -1)));
    ExpectLastRoundTrips();
    const int32_t id = SpecIdAt(1, 0, 0);
    ASSERT_TRUE(view.Post(new CChartAddIndicatorAction(&view, IdentityOf(kTestKind), 0, 0, id)));
    ExpectLastRoundTrips();
    auto pasted = std::make_shared<ScaleGroupTestSpec>();
    ASSERT_TRUE(view.Post(new CChartAddIndicatorAction(&view, pasted, 1, -1)));
    ExpectLastRoundTrips();
    auto edited = view.chart.FindIndicator(id)->GetSpec()->Clone();
    edited->calcParams.longs[0] = 3;
    ASSERT_TRUE(view.Post(new CChartPlotEditSpecsAction(&view, *edited, id)));
    ExpectLastRoundTrips();
    // The ids are collected before the loop runs, since the removals shift the indexes used to
    // look them up. The second removal leaves pane 0 with one plot and the third takes the pane
    // itself, so both forms are streamed.
    for (const int32_t removed : {id, SpecIdAt(0, 0, 1), SpecIdAt(0, 0, 0)}) {
        ASSERT_TRUE(view.Post(new CChartRemoveIndicatorAction(&view, removed, false)));
        ExpectLastRoundTrips();
    }
}

} // namespace
} // namespace vexil::test

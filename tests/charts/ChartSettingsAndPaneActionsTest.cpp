// The chart undo actions on chart settings and panes, over a recording view and a
// real chart: protocol, names, refreshes, byte round trips and a hand-made history.

#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/LineStudyFactory.h"
#include "charts/ChartActionKinds.h"
#include "tests/charts/ChartActionTestSupport.h"

namespace vexil::test {
namespace {

// Each test gets its own recording view with an empty history. The actions are registered in SetUp
// because reading a history back looks up each stored code in the registry.
class ChartSettingsAndPaneActionsTest : public ChartTest
{
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        RegisterChartActions();
    }

    // A pane is known by the spec id of the first indicator on its first axis, because its index
    // changes when panes move. The pane must have both, as nothing is checked here.
    int32_t SpecIdOfPane(int32_t pane)
    {
        return view.chart.panes.items[size_t(pane)]->axes.items[0]->indicators.items[0]->GetSpec()->id;
    }
    std::vector<int32_t> PaneOrder()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < view.chart.panes.size(); ++i)
            ids.push_back(SpecIdOfPane(i));
        return ids;
    }
    // Streams the history out, reads it back through the registry and out again.
    void ExpectRoundTrip()
    {
        // The history must hold exactly one action when this is called. Afterwards the chart holds
        // the action read from the bytes, so an Undo that follows runs the copy and tests that it
        // still works.
        const Bytes first = HistoryBytes(view.chart);
        ReadHistory(view, first);
        ASSERT_EQ(view.chart.GetActions().items.size(), 1u);
        EXPECT_EQ(HistoryBytes(view.chart), first);
    }

    RecordingChartView view;
};

TEST_F(ChartSettingsAndPaneActionsTest, EveryCodeMakesAnEmptyActionOfItsKind)
{
    // An action made from its code is an empty shell waiting to be read from a stream. It has no
    // type code yet, is not done, and counts as never performed.
    for (const int32_t code : kChartActionCodes) {
        const std::unique_ptr<BAction> action = CChartActionBase::CreateByCode(code);
        ASSERT_NE(action, nullptr) << code;
        EXPECT_EQ(action->GetTypeCode(), BAction::kNoTypeCode);
        EXPECT_FALSE(action->IsDone());
        EXPECT_TRUE(action->IsFirstTime());
    }
    // A code outside the table gives null and not some default action, so a reader can tell that
    // it does not know the kind.
    EXPECT_EQ(CChartActionBase::CreateByCode(FourCharCode("TxtE")), nullptr);
    EXPECT_EQ(CChartActionBase::CreateByCode(FourCharCode("body")), nullptr);
}

TEST_F(ChartSettingsAndPaneActionsTest, BodyNamesByWhatChanged)
{
    struct Case
    {
        const char* what;
        void (*change)(CChartSpecsRec&);
        const char* name;
        std::vector<std::string> calls;
    };
    // A heading change and a colour change each have their own name, and both together give "Chart
    // Body Change". A field in neither group, such as the second background, falls back to the
    // heading name and calls no refresh, but it is still recorded.
    const Case cases[] = {
        {"text", [](CChartSpecsRec& s) { s.text = "Mine"; }, "Chart Heading Change", {"Heading"}},
        {"text colour", [](CChartSpecsRec& s) { s.textColor.dark.red = 0.5f; }, "Chart Colors Change",
         {"ApplyHeadingColors"}},
        {"both",
         [](CChartSpecsRec& s) {
             // One colour and one heading switch change together. The grid refresh must come first
             // in the recorded calls, followed by the two for the heading.
             s.gridColor.light.blue = 0.25f;
             s.headingSwitches ^= 0x08;
         },
         "Chart Body Change", {"ApplyGridColors", "UpdateHeadingQuoteInfo", "HeadingWithQuote"}},
        {"second background", [](CChartSpecsRec& s) { s.paneBackground.green = 0.5f; }, "Chart Heading Change", {}},
        {"template options", [](CChartSpecsRec& s) { s.templateOptions = 3; }, "Chart Heading Change", {}},
    };
    for (const Case& c : cases) {
        // A fresh view for each case keeps the calls and the undo name of one case out of the
        // next.
        RecordingChartView fresh;
        CChartSpecsRec after = fresh.chart.specs;
        c.change(after);
        ASSERT_TRUE(fresh.Post(new CChartBodyAction(&fresh, after))) << c.what;
        EXPECT_EQ(fresh.UndoName(), std::string("Undo ") + c.name) << c.what;
        // The calls are compared before Undo, which may add refreshes of its own.
        EXPECT_EQ(fresh.calls, c.calls) << c.what;
        fresh.chart.Undo(false);
        // The view started with default settings, so a full undo must equal a default record.
        EXPECT_TRUE(fresh.chart.specs.IsEqual(CChartSpecsRec())) << c.what;
    }
}

TEST_F(ChartSettingsAndPaneActionsTest, EditsThatChangeNothingAreNotRecorded)
{
    AddPanes(view.chart, 1);
    // One real change goes in first, so that the refused edits have an entry they could wrongly
    // replace or add to.
    CChartSpecsRec body = view.chart.specs;
    body.text = "Kept";
    ASSERT_TRUE(view.Post(new CChartBodyAction(&view, body)));
    const int32_t axisId = view.chart.panes.items[0]->axes.items[0]->id;
    // These are built after the real change. Each takes the settings as they are now, so doing it
    // would change nothing; made earlier, the first would put back the old text and count as an
    // edit. The resize is idle because no pane is hidden.
    BAction* const noOps[] = {
        new CChartBodyAction(&view, view.chart.specs),
        new CChartXAxisAction(&view, view.chart.xAxis),
        new CChartYAxisAction(&view, view.chart.panes.items[0]->axes.items[0]->specs, axisId),
        new CChartPaneHeadAction(&view, view.chart.panes.items[0]->heading, 0),
        new CChartPaneResizeAction(&view, CChartPaneResizeAction::kUnhideAll, 0),
    };
    // Post returns false for an edit without effect. The message after the check is evaluated only
    // on failure, that is when the action was accepted.
    for (BAction* action : noOps)
        EXPECT_FALSE(view.Post(action)) << action->GetTypeCode();
    EXPECT_EQ(view.UndoName(), "Undo Chart Heading Change");
    EXPECT_EQ(view.chart.GetActions().items.size(), 1u);
}

TEST_F(ChartSettingsAndPaneActionsTest, FlagsAndAnnouncementsFollowTheProtocol)
{
    AddPanes(view.chart, 1);
    CChartPaneHeadRec heading;
    heading.customText = "RSI";
    // The pointer is kept so that the flags can be read after posting. This works because the
    // history holds this very object through undo and redo.
    auto* action = new CChartPaneHeadAction(&view, heading, 0);
    EXPECT_TRUE(action->IsFirstTime());
    ASSERT_TRUE(view.Post(action));
    EXPECT_TRUE(action->IsDone());
    // The first-time flag drops when the action is first done and stays down through Undo, while
    // the done flag follows each step.
    EXPECT_FALSE(action->IsFirstTime());
    view.chart.Undo(false);
    EXPECT_FALSE(action->IsDone());
    EXPECT_FALSE(action->IsFirstTime());
    EXPECT_EQ(view.chart.panes.items[0]->heading.customText.ToUTF8(), "");
    view.chart.Redo(false, false);
    EXPECT_EQ(view.chart.panes.items[0]->heading.customText.ToUTF8(), "RSI");
    const int32_t code = FourCharCode("PanH");
    // The code is announced three times, once each for the do, the undo and the redo.
    EXPECT_EQ(view.posted, (std::vector<int32_t>{code, code, code}));
}

TEST_F(ChartSettingsAndPaneActionsTest, PointAndFigureWidensTheBarsAndUndoRestoresThem)
{
    // The widened spacing is four times the old one, at most 100: 20 gives 80, 1 gives 4, and 30
    // stops at 100.
    const std::pair<int16_t, int16_t> cases[] = {{30, 100}, {20, 80}, {1, 4}};
    for (const auto& [spacing, widened] : cases) {
        RecordingChartView fresh;
        fresh.chart.xAxis.barSpacing = spacing;
        CChartXAxisRec after = fresh.chart.xAxis;
        // The new settings only switch the style on and still carry the old spacing. The widening
        // is the action's work, so a caller must not multiply the spacing first.
        after.pointAndFigure = 1;
        ASSERT_TRUE(fresh.Post(new CChartXAxisAction(&fresh, after)));
        EXPECT_EQ(fresh.chart.xAxis.barSpacing, widened);
        EXPECT_EQ(fresh.chart.xAxis.savedBarSpacing, spacing);
        fresh.chart.Undo(false);
        EXPECT_EQ(fresh.chart.xAxis.barSpacing, spacing);
        EXPECT_EQ(fresh.chart.xAxis.pointAndFigure, 0);
        fresh.chart.Redo(false, false);
        // Redo must widen the original spacing again. Starting from a value already widened would
        // give 100 for 20 as well.
        EXPECT_EQ(fresh.chart.xAxis.barSpacing, widened);
    }
}

TEST_F(ChartSettingsAndPaneActionsTest, DateAxisRefreshesByWhatChanged)
{
    struct Case
    {
        int32_t kind;
        void (*change)(CChartXAxisRec&);
        const char* name;
        const char* refresh;
    };
    // The name comes from the kind and the refresh from the field that changed. Periodicity and
    // bars back alter the data, so the series is reloaded; spacing and range mode apply the
    // settings again; gridlines need just the axis display. The unknown kind 7 is named like a
    // plain edit.
    const Case cases[] = {
        {CChartXAxisAction::kZoomIn, [](CChartXAxisRec& x) { x.barSpacing = 5; }, "Zoom In", "ApplySettingsToViews"},
        {CChartXAxisAction::kZoomOut, [](CChartXAxisRec& x) { x.barSpacing = 3; }, "Zoom Out", "ApplySettingsToViews"},
        {CChartXAxisAction::kPeriodicity, [](CChartXAxisRec& x) { x.periodicity = 2; }, "Periodicity Change",
         "ReloadSeries"},
        {CChartXAxisAction::kEdit, [](CChartXAxisRec& x) { x.rangeMode = 1; }, "X Axis Change",
         "ApplySettingsToViews"},
        {CChartXAxisAction::kEdit, [](CChartXAxisRec& x) { x.gridChoice = 3; }, "X Axis Change",
         "ApplyDateAxisDisplay"},
        {7, [](CChartXAxisRec& x) { x.barsBack = 2; }, "X Axis Change", "ReloadSeries"},
    };
    for (const Case& c : cases) {
        RecordingChartView fresh;
        CChartXAxisRec after = fresh.chart.xAxis;
        c.change(after);
        ASSERT_TRUE(fresh.Post(new CChartXAxisAction(&fresh, after, c.kind))) << c.name;
        EXPECT_EQ(fresh.UndoName(), std::string("Undo ") + c.name);
        EXPECT_EQ(fresh.calls, std::vector<std::string>{c.refresh}) << c.name;
    }
}

TEST_F(ChartSettingsAndPaneActionsTest, ValueAxisUndoRestoresEverySideOfThePane)
{
    view.chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    // Naming pane 0 puts the second indicator beside the first on an axis of its own, so the pane
    // has two axes at different locations.
    view.chart.InsertIndicator(MakeIndicator(kTestKind), 0, -1, -1);
    // This is a reference to the pane's own list, so the checks below see each change without
    // fetching it again.
    const auto& axes = view.chart.panes.items[0]->axes.items;
    const int16_t first = axes[0]->specs.location;
    const int16_t second = axes[1]->specs.location;
    ASSERT_NE(first, second);
    CChartYAxisRecSpecs after = axes[0]->specs;
    // The first axis takes the location the second one holds, which pushes the second elsewhere.
    // An undo that restored just the edited axis would leave the second displaced, so the action
    // has to remember the locations of both.
    after.location = second;
    ASSERT_TRUE(view.Post(new CChartYAxisAction(&view, after, axes[0]->id)));
    EXPECT_EQ(axes[0]->specs.location, second);
    EXPECT_NE(axes[1]->specs.location, second);
    view.chart.Undo(false);
    EXPECT_EQ(axes[0]->specs.location, first);
    EXPECT_EQ(axes[1]->specs.location, second);
}

TEST_F(ChartSettingsAndPaneActionsTest, ValueAxisEditTakesNeitherPadsNorAGoneAxis)
{
    AddPanes(view.chart, 1);
    const std::shared_ptr<CChartYAxisRec> axis = view.chart.panes.items[0]->axes.items[0];
    CChartYAxisRecSpecs after = axis->specs;
    // The edit changes a pad and the grid style together. The action must apply the style and
    // leave the pad as it was, so a pad cannot be set this way.
    after.topPad = BPrice::FromDouble(7);
    after.gridStyle = 2;
    ASSERT_TRUE(view.Post(new CChartYAxisAction(&view, after, axis->id)));
    EXPECT_FALSE(axis->specs.topPad == after.topPad);
    EXPECT_EQ(axis->specs.gridStyle, 2);
    // A new grid style needs nothing but a redraw of the grid in the axis's pane, here pane 0.
    EXPECT_EQ(view.calls, std::vector<std::string>{"RedrawPaneGrid 0"});
    // The pane is removed directly, without an action, so the history still names an axis that is
    // gone. Undo must cope with the missing id, and the action that can no longer be undone leaves
    // the history.
    view.chart.RemovePane(0);
    view.chart.Undo(false);
    EXPECT_FALSE(view.chart.HasActions());
}

TEST_F(ChartSettingsAndPaneActionsTest, PaneCommandsChangeSizesAndUndoExactly)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> hiddenBefore;
        int32_t mode;
        int32_t pane;
        std::vector<uint8_t> hiddenAfter;
    };
    // At least one pane stays visible. Hiding the only visible one therefore shows another: from
    // pane 2 it is pane 0, from pane 0 it is pane 1. With a second pane in view nothing else is
    // shown. Maximize hides the others, and "all equal" also unhides.
    const Case cases[] = {
        {"hide the only visible last pane", {1, 1, 0}, CChartPaneResizeAction::kHide, 2, {0, 1, 1}},
        {"hide the only visible first pane", {0, 1, 1}, CChartPaneResizeAction::kHide, 0, {1, 0, 1}},
        {"hide one of two", {0, 0, 1}, CChartPaneResizeAction::kHide, 1, {0, 1, 1}},
        {"maximize", {0, 1, 0}, CChartPaneResizeAction::kMaximize, 1, {1, 0, 1}},
        {"unhide all", {1, 0, 1}, CChartPaneResizeAction::kUnhideAll, 0, {0, 0, 0}},
        {"all equal", {1, 0, 0}, CChartPaneResizeAction::kAllEqual, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        RecordingChartView fresh;
        AddPanes(fresh.chart, 3);
        for (size_t i = 0; i < 3; ++i)
            fresh.chart.panes.items[i]->hidden = c.hiddenBefore[i];
        // The sizes are taken after the hidden flags are set and before the action, so they are
        // what Undo has to bring back.
        BVector<CChartPaneSizeRec> before(1);
        fresh.chart.GetPaneSizes(before);
        ASSERT_TRUE(fresh.Post(new CChartPaneResizeAction(&fresh, c.mode, c.pane))) << c.what;
        EXPECT_EQ(fresh.UndoName(), "Undo Pane Height Adjustment");
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(fresh.chart.panes.items[i]->hidden, c.hiddenAfter[i]) << c.what << " pane " << i;
            if (c.mode == CChartPaneResizeAction::kAllEqual) {
                // The comparison is exact, so the height must be this very float quotient and not
                // a rounded or accumulated share.
                EXPECT_EQ(fresh.chart.panes.items[i]->height, 1.0f / 3.0f);
            }
        }
        fresh.chart.Undo(false);
        BVector<CChartPaneSizeRec> undone(1);
        fresh.chart.GetPaneSizes(undone);
        ASSERT_EQ(undone.size(), 3);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(undone.items[i].IsEqual(before.items[i])) << c.what << " pane " << i;
    }
}

TEST_F(ChartSettingsAndPaneActionsTest, HidingAHiddenPaneOrALonePaneIsNotRecorded)
{
    AddPanes(view.chart, 1);
    // A lone pane has no other to show in its place, so hiding it is refused and it stays visible.
    EXPECT_FALSE(view.Post(new CChartPaneResizeAction(&view, CChartPaneResizeAction::kHide, 0)));
    EXPECT_EQ(view.chart.panes.items[0]->hidden, 0);
    AddPanes(view.chart, 1);
    // With two panes the refusal has another cause: the pane is hidden already and nothing would
    // change.
    view.chart.panes.items[1]->hidden = 1;
    EXPECT_FALSE(view.Post(new CChartPaneResizeAction(&view, CChartPaneResizeAction::kHide, 1)));
    EXPECT_FALSE(view.chart.HasActions());
}

TEST_F(ChartSettingsAndPaneActionsTest, MovingAPaneCarriesTheSelection)
{
    AddPanes(view.chart, 4);
    const std::vector<int32_t> order = PaneOrder();
    // For kind 1000 the selection id is a pane index, so it has to follow the pane when panes
    // move.
    view.selectionKind = 1000;
    view.selectionId = 2;
    ASSERT_TRUE(view.Post(new CChartPaneReorderAction(&view, 0, 2)));
    // Pane 0 goes to place 2, and the panes from 1 and 2 each move up by one. The selected pane
    // was at index 2 and is now at 1.
    EXPECT_EQ(PaneOrder(), (std::vector<int32_t>{order[1], order[2], order[0], order[3]}));
    EXPECT_EQ(view.selectionId, 1);
    EXPECT_EQ(view.UndoName(), "Undo Pane Ordering");
    view.chart.Undo(false);
    EXPECT_EQ(PaneOrder(), order);
    EXPECT_EQ(view.selectionId, 2);
    // A move to the same place changes nothing, and index 4 lies past the last of four panes. Both
    // are refused.
    EXPECT_FALSE(view.Post(new CChartPaneReorderAction(&view, 1, 1)));
    EXPECT_FALSE(view.Post(new CChartPaneReorderAction(&view, 0, 4)));
}

TEST_F(ChartSettingsAndPaneActionsTest, RemovingEveryPaneUndoesOneByOneWithIds)
{
    AddPanes(view.chart, 3);
    // The study goes on the middle pane, so the undo must bring back the pane's contents with
    // their ids, and at the right index.
    view.chart.panes.items[1]->axes.items[0]->lineStudies.items.push_back(
        CreateLineStudy(FourCharCode("HrzL"), nullptr, nullptr, nullptr, false));
    const int32_t studyId = view.chart.panes.items[1]->axes.items[0]->lineStudies.items[0]->id;
    const std::vector<int32_t> order = PaneOrder();
    BVector<CChartPaneSizeRec> sizes(1);
    view.chart.GetPaneSizes(sizes);
    view.selectionKind = 1000;
    view.selectionId = 1;
    // As the clear-chart command does: the last pane again and again.
    while (view.chart.panes.size() > 0)
        ASSERT_TRUE(view.Post(new CChartPaneRemoveAction(&view, view.chart.panes.size() - 1)));
    ASSERT_EQ(view.chart.GetActions().items.size(), 3u);
    EXPECT_EQ(view.UndoName(), "Undo Remove Pane");
    // The selected pane is gone, so the selection is cleared. The action that removed it has to
    // remember it for the undo.
    EXPECT_EQ(view.selectionKind, 0);
    // Undo works from the newest action back. The last pane removed was pane 0, so it returns
    // first, and the nth undo restores pane n - 1.
    for (size_t n = 1; n <= 3; ++n) {
        view.chart.Undo(false);
        ASSERT_EQ(view.chart.panes.size(), int32_t(n));
        EXPECT_EQ(SpecIdOfPane(int32_t(n) - 1), order[n - 1]);
    }
    EXPECT_EQ(view.chart.FindPaneOfLineStudy(studyId), 1);
    EXPECT_EQ(view.selectionKind, 1000);
    EXPECT_EQ(view.selectionId, 1);
    BVector<CChartPaneSizeRec> restored(1);
    // Sizes are compared when all three panes are back, since each stored set describes the chart
    // as it was before its own removal.
    view.chart.GetPaneSizes(restored);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(restored.items[i].IsEqual(sizes.items[i]));
}

TEST_F(ChartSettingsAndPaneActionsTest, EachKindStreamsBackByteForByte)
{
    AddPanes(view.chart, 3);
    const int32_t axisId = view.chart.panes.items[0]->axes.items[0]->id;
    CChartSpecsRec body = view.chart.specs;
    body.text = "Body";
    body.frameColor.dark.red = 0.5f;
    CChartXAxisRec dates = view.chart.xAxis;
    dates.periodicity = 2;
    CChartYAxisRecSpecs axis = view.chart.panes.items[0]->axes.items[0]->specs;
    axis.decimals = 2;
    CChartPaneHeadRec heading;
    heading.customText = "Panel";
    BVector<CChartPaneSizeRec> before(1);
    view.chart.GetPaneSizes(before);
    BVector<CChartPaneSizeRec> after = before;
    // This resize is built from explicit sizes before and after, unlike the one made from a mode,
    // so both ways of building it are streamed.
    after.items[0].height += 0.125f;
    // The actions are made one at a time inside the loop, so each is built on the chart as the
    // previous case left it. They capture local variables, which a plain function pointer could
    // not hold.
    std::vector<std::function<BAction*()>> makers = {
        [&] { return new CChartBodyAction(&view, body); },
        [&] { return new CChartXAxisAction(&view, dates, CChartXAxisAction::kPeriodicity); },
        [&] { return new CChartYAxisAction(&view, axis, axisId); },
        [&] { return new CChartPaneHeadAction(&view, heading, 1); },
        [&] { return new CChartPaneResizeAction(&view, before, after); },
        [&] { return new CChartPaneResizeAction(&view, CChartPaneResizeAction::kAllEqual, 0); },
        [&] { return new CChartPaneReorderAction(&view, 2, 0); },
        [&] { return new CChartPaneRemoveAction(&view, 1); },
    };
    for (auto& make : makers) {
        // The round trip expects a single action, so the previous case's entry, already undone, is
        // cleared first.
        view.chart.DeleteActionsFrom(0);
        ASSERT_TRUE(view.Post(make()));
        // The helper's checks do not say which kind is being tested, so the trace adds the type
        // code to their failures.
        SCOPED_TRACE(view.chart.GetActions().items[0]->GetTypeCode());
        ExpectRoundTrip();
        // The undo runs on the action read back from bytes and returns the chart to its start for
        // the next maker. Redo must then be possible.
        view.chart.Undo(false);
        ASSERT_TRUE(view.chart.CanRedoNow());
    }
}

// index, mark, enabled, count; code, then the action: code, stamp, done, first time,
// from, to, selected pane.
Bytes PaneOrderHistory(const char (&code)[5])
{
    // The code appears twice, first as the key for making the action and then as the action's own
    // field. Done is 1 and first time 0, as after a normal edit, so the entry is ready to undo.
    // The -1 means that no pane was selected.
    return ByteWriter()
        .I32(0).I32(100).U8(1).I32(1)
        .Code(code).Code(code).U64(1234).U8(1).U8(0)
        .I32(0).I32(2).I32(-1)
        .bytes;
}

TEST_F(ChartSettingsAndPaneActionsTest, AHandMadeHistoryUndoesAndRedoes)
{
    AddPanes(view.chart, 3);
    const std::vector<int32_t> order = PaneOrder();
    // The history was saved after pane 0 had moved to the end.
    std::swap(view.chart.panes.items[0], view.chart.panes.items[1]);
    // The two swaps turn the order 0, 1, 2 into 1, 2, 0. Reading a history does not perform its
    // actions, so the chart must already be in the state that a done move from 0 to 2 leaves.
    std::swap(view.chart.panes.items[1], view.chart.panes.items[2]);
    ReadHistory(view, PaneOrderHistory("PnOr"));
    ASSERT_EQ(view.chart.GetActions().items.size(), 1u);
    EXPECT_EQ(view.UndoName(), "Undo Pane Ordering");
    // Writing the history again must give the bytes it was read from, stamp included.
    EXPECT_EQ(HistoryBytes(view.chart), PaneOrderHistory("PnOr"));
    view.chart.Undo(false);
    EXPECT_EQ(PaneOrder(), order);
    view.chart.Redo(false, false);
    EXPECT_EQ(PaneOrder(), (std::vector<int32_t>{order[1], order[2], order[0]}));
    EXPECT_EQ(view.chart.GetActions().items.size(), 1u);

    // An action whose code is unknown cannot be made. The result is an empty history in place of
    // the one before, and the panes are left as they are.
    ReadHistory(view, PaneOrderHistory("Xxxx"));
    EXPECT_FALSE(view.chart.HasActions());
    EXPECT_EQ(view.chart.panes.size(), 3);
}

} // namespace
} // namespace vexil::test

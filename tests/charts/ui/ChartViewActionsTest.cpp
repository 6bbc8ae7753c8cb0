// The real chart undo actions on a shown chart view: the view's commands record
// them, undo and redo rebuild the pane views, and the window hears of each one.

#include "charts/CChartActionBase.h"
#include "charts/CChartApplyTemplateAction.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "foundation/BAction.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "foundation/ClipboardSeam.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace vexil::test {
namespace {

// The codes of the actions the chart window hears of with 'CCAP'.
class ActionListener : public EventHandler
{
public:
    // One entry for each event heard, whether it came from doing or undoing an action.
    std::vector<int32_t> codes;
    OSStatus HandleEvent(Event& event) override
    {
        // Other events are reported as not handled, which leaves them to the window's other
        // handlers.
        if (event.GetKind() != FourCharCode("CCAP"))
            return kEventNotHandledErr;
        // Only the code is kept, so the list stays valid after the action is deleted.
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
        // The walk is added once per test; a test that makes several charts shows the same ticker
        // in each.
        if (!mWalk)
            mWalk = AddWalk();
        const CTickerID ticker = *mWalk;
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        CChartView& chart = Create(view, 600, 400);
        CIndicatorIdentityRec rsi;
        rsi.typeCode = FourCharCode("RSIn");
        // With -1 for every place, each RSI gets a pane of its own, which gives the three panes
        // the tests count on.
        for (int i = 0; i < 2; ++i)
            chart.GetChart().InsertIndicator(CreateDefaultIndicator(rsi, chart.GetEventTarget(), true), -1, -1, -1);
        // The indicators went straight into the chart, so no undo action exists yet and the pane
        // views have to be rebuilt by hand.
        chart.RebuildViews(-1, -1);
        chart.ApplySettingsToViews();
        return chart;
    }

    std::optional<CTickerID> mWalk;

    // Names each pane by the id of the first indicator on its first axis, so every pane must have
    // at least one of both. An empty chart gives an empty list.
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
    // The last pane went first, so the first one comes back first: one undo gives order[0], two
    // give order[0] and order[1], three the whole order.
    for (size_t n = 1; n <= 3; ++n) {
        chart.GetChart().Undo(false);
        const std::vector<int32_t> now = PaneOrder(chart);
        EXPECT_EQ(now, std::vector<int32_t>(order.begin(), order.begin() + long(n)));
        EXPECT_EQ(chart.GetPaneViews().size(), int32_t(n));
    }
    // Three removals and three undos make six events with the same code.
    const int32_t remove = FourCharCode("PnRm");
    EXPECT_EQ(window.codes, std::vector<int32_t>(6, remove));
    // The listener is a local object and must leave the target before it goes out of scope.
    GetWindowEventTarget(chart.GetView()->window())->RemoveHandler(&window);
}

TEST_F(ChartViewActionsTest, AnUnchangedInspectorEditIsDroppedQuietly)
{
    CChartView& chart = MakeChart();
    CChartSpecsRec same = chart.GetChart().specs;
    // The posted specs equal the chart's own, so nothing is recorded; the same call with one field
    // changed is.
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
    // The release hands ownership of the action to the chart's undo list. Moving pane 0 to place 2
    // shifts the other two up by one.
    chart.GetChart().AddAction(factory->MakePaneReorderAction(chart, 0, 2).release(), false, false);
    EXPECT_EQ(PaneOrder(chart), (std::vector<int32_t>{order[1], order[2], order[0]}));
    EXPECT_EQ(chart.GetPaneViews().size(), 3);
    chart.SetSelection(kChartSelectPane, 1, false);
    chart.ResizeSelectedPane(FourCharCode("CPnE"));
    // Three panes share the height equally, and the comparison is exact, so the stored value must
    // be this very float.
    for (const auto& pane : chart.GetChart().panes.items)
        EXPECT_EQ(pane->height, 1.0f / 3.0f);
    // The first undo takes back the resizing, the second the reordering.
    chart.GetChart().Undo(false);
    chart.GetChart().Undo(false);
    EXPECT_EQ(PaneOrder(chart), order);
}

TEST_F(ChartViewActionsTest, AReopenedChartHasItsUndoHistory)
{
    CChartView& chart = MakeChart();
    CChartSpecsRec body = chart.GetChart().specs;
    body.text = "Walk";
    chart.PostItemChange(kChartSelectBody, 0, &body, false, false);
    // The test has selected nothing yet, and this call adds no action: after the single undo
    // below, the heading change is the next one to undo.
    chart.RemoveSelection(false);
    chart.SetSelection(kChartSelectPane, 2, false);
    chart.RemoveSelection(false);
    // Puts the pane removal on the redo side, so the saved history has one action to undo and one
    // to redo.
    chart.GetChart().Undo(false);
    BVectorStream image;
    chart.StreamOutChart(image);
    BVectorStream history;
    // The qualified call writes the undo list alone; the chart itself is already in the other
    // stream.
    chart.GetChart().BActionUndoer::StreamOut(history);

    auto reopened = std::make_shared<CChartView>();
    // Writing leaves a stream at its end, so each one is rewound before it is read.
    image.Rewind();
    ASSERT_TRUE(reopened->SetChartSourceFromImage(1, 5, image, true, nullptr));
    history.Rewind();
    // The history comes after the chart image because its actions work on the panes and specs read
    // from there.
    reopened->StreamInUndoHistory(history);
    EXPECT_EQ(reopened->GetChart().GetUndoMenuText().ToUTF8(), "Undo Chart Heading Change");
    EXPECT_EQ(reopened->GetChart().GetRedoMenuText().ToUTF8(), "Redo Remove Pane");
    // From three panes, the redo leaves two; the first undo brings the third back and the second
    // clears the heading text.
    reopened->GetChart().Redo(false, false);
    EXPECT_EQ(reopened->GetChart().panes.size(), 2);
    reopened->GetChart().Undo(false);
    reopened->GetChart().Undo(false);
    EXPECT_EQ(reopened->GetChart().specs.text.ToUTF8(), "");
    EXPECT_EQ(reopened->GetChart().panes.size(), 3);

    // A history with index 0, mark 100, the enabled byte and one action whose code is unknown.
    // Reading it must leave no actions at all, not even those read before, and must not touch the
    // panes.
    BVectorStream damaged;
    damaged.WriteLong(0);
    damaged.WriteLong(100);
    damaged.WriteBytes("\1", 1);
    damaged.WriteLong(1);
    damaged.WriteLong(FourCharCode("Xxxx"));
    damaged.Rewind();
    reopened->StreamInUndoHistory(damaged);
    EXPECT_FALSE(reopened->GetChart().HasActions());
    EXPECT_EQ(reopened->GetChart().panes.size(), 3);
}

TEST_F(ChartViewActionsTest, CuttingAPlotPutsItOnTheClipboardAtEveryApplication)
{
    MemoryClipboard clipboard;
    SetClipboard(&clipboard);
    CChartView& chart = MakeChart();
    const std::vector<int32_t> order = PaneOrder(chart);
    chart.SetSelection(kChartSelectIndicator, order[1], false);
    // True cuts instead of just removing, so the plot also goes to the clipboard and the undo text
    // starts with "Undo Cut".
    chart.RemoveSelection(true);
    EXPECT_FALSE(chart.GetChart().IndicatorExists(order[1]));
    EXPECT_TRUE(CChartView::ClipboardHasChartItem());
    EXPECT_EQ(chart.GetChart().GetUndoMenuText().ToUTF8().substr(0, 9), "Undo Cut ");
    chart.GetChart().Undo(false);
    EXPECT_EQ(PaneOrder(chart), order);
    // Undo restores the selection along with the plot.
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectIndicator);
    // With the clipboard emptied, only the redo can have put the item there again.
    clipboard.Clear();
    chart.GetChart().Redo(false, false);
    EXPECT_TRUE(CChartView::ClipboardHasChartItem());
    // The clipboard is a local object, so the global pointer to it is cleared before the test
    // returns.
    SetClipboard(nullptr);
}

// An action whose stream cannot be written.
class UnwritableAction : public BAction
{
public:
    UnwritableAction() : BAction(FourCharCode("Body")) {}
    BCFString GetName() const override { return "Unwritable"; }

protected:
    // Throws in the middle of writing the history, after the stream may already hold earlier parts
    // of it.
    void StreamOutData(BStream&) const override { BException::Throw(kWritErr); }
    void DoAction() override {}
    void UndoAction() override {}
};

TEST_F(ChartViewActionsTest, AHistoryThatCannotBeWrittenIsSavedEmptyNotCutShort)
{
    CChartView& chart = MakeChart();
    CChartSpecsRec body = chart.GetChart().specs;
    body.text = "Walk";
    chart.PostItemChange(kChartSelectBody, 0, &body, false, false);
    BVectorStream whole;
    chart.StreamOutUndoHistory(whole);
    BVectorStream plain;
    chart.GetChart().BActionUndoer::StreamOut(plain);
    // While every action can be written, the guarded call gives the same bytes as the plain one.
    EXPECT_EQ(BytesOf(whole), BytesOf(plain));

    // The heading change before it could still be written, yet the result must hold no action
    // rather than just that one.
    chart.GetChart().AddAction(new UnwritableAction, false, false);
    BVectorStream empty;
    chart.StreamOutUndoHistory(empty);
    // index -1, mark 100, enabled, no actions
    EXPECT_EQ(BytesOf(empty), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 100, 1, 0, 0, 0, 0}));
}

TEST_F(ChartViewActionsTest, UndoingATemplateRestoresWhatItsOptionsReplaced)
{
    const std::filesystem::path folder = GetDataFolders().templates / "Mine";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Wide.charttemplate";
    // Each case pairs the template's options with the bar spacing expected after applying it. The
    // template has 7 and the chart 3, so 7 shows that the template's date axis was taken and 3
    // that the chart kept its own.
    const std::pair<uint8_t, int16_t> cases[] = {{kTemplateKeepsDateAxis, 7}, {0, 3}};
    for (const auto& [options, spacing] : cases) {
        // Converted because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(options));
        CChartView& source = MakeChart();
        source.GetChart().xAxis.barSpacing = 7;
        source.GetChart().specs.templateOptions = options;
        source.GetChart().specs.text = "From the template";
        BVectorStream image;
        source.StreamOutTemplate(image);
        {
            // The inner block closes the file, so its bytes are on disk before the template is
            // read.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(image.GetData().items.data(), std::streamsize(image.GetLength()));
        }
        // Drops the source chart before the target is made; the reference to it must not be used
        // from here on.
        mView.reset();

        CChartView& chart = MakeChart();
        // Set directly, without an action, so the undo below has to bring back 3 from what the
        // template action kept.
        chart.GetChart().xAxis.barSpacing = 3;
        auto action = GetChartActionFactory()->MakeApplyTemplateAction(chart, file);
        chart.GetChart().AddAction(action.release(), false, false);
        ASSERT_EQ(chart.GetChart().GetUndoMenuText().ToUTF8(), "Undo Apply Template");
        EXPECT_EQ(chart.GetChart().xAxis.barSpacing, spacing);
        EXPECT_EQ(chart.GetChart().specs.text.ToUTF8(), "From the template");
        chart.GetChart().Undo(false);
        EXPECT_EQ(chart.GetChart().xAxis.barSpacing, 3);
        EXPECT_EQ(chart.GetChart().specs.text.ToUTF8(), "");
        EXPECT_EQ(chart.GetChart().panes.size(), 3);
        mView.reset();
    }
    // A template deleted since: the redo fails and the action goes.
    CChartView& chart = MakeChart();
    chart.GetChart().AddAction(GetChartActionFactory()->MakeApplyTemplateAction(chart, file).release(), false, false);
    // The undo needs no file, but the redo reads the template again, so the file is removed
    // between the two.
    chart.GetChart().Undo(false);
    std::filesystem::remove(file);
    chart.GetChart().Redo(false, false);
    EXPECT_FALSE(chart.GetChart().HasActions());
}

TEST_F(ChartViewActionsTest, ATemplateReferenceNeverLeavesTheTemplatesFolder)
{
    const std::filesystem::path root = GetDataFolders().templates;
    std::filesystem::create_directories(root / "Mine");
    // Builds the stored form by hand: 1 in the first byte, the path from byte 9 on and zeros
    // elsewhere. The copy has no length check, so the path must fit in what is left of the array.
    const auto reference = [](const std::string& path) {
        CChartApplyTemplateAction::Reference bytes{};
        bytes[0] = 1;
        std::copy(path.begin(), path.end(), bytes.begin() + 9);
        return bytes;
    };
    // The cases are a step up at the start, an absolute path, a climb out through a subfolder, a
    // leading dot and no path. "Mine/../../Outside.charttemplate" enters one folder and leaves
    // two, which ends beside the templates folder.
    for (const char* path : {"../Outside.charttemplate", "/etc/passwd", "Mine/../../Outside.charttemplate", "./x", ""})
        EXPECT_TRUE(CChartApplyTemplateAction::Resolve(reference(path), root).empty()) << path;
    // The same rule holds when a reference is made: a file beside the folder gives an all-zero
    // one.
    EXPECT_EQ(CChartApplyTemplateAction::MakeReference(root.parent_path() / "Outside.charttemplate", root),
              CChartApplyTemplateAction::Reference{});
}

} // namespace
} // namespace vexil::test

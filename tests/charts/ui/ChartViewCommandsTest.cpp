/*
 * Checks how a chart view turns commands, menu updates, scroll bar moves and clipboard requests
 * into chart changes. The fixture installs an action factory that notes each request in a list;
 * the view runs the action it gets back, if there is one. Date-axis and pane-removal actions
 * really change the chart, while the other edits are only recorded, so a test reads either the
 * chart or the record. Tests clear the record between steps when they count requests. The factory
 * and the clipboard are global settings and are taken out again after use.
 */
#include "charts/ui/CChartView.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/ChartActionFactory.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "foundation/BAction.h"
#include "foundation/ClipboardSeam.h"
#include "foundation/MenuModel.h"
#include "ui/QtEventTarget.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <optional>
#include <vector>

namespace vexil::test {
namespace {

// What one posted action asked for.
struct Posted
{
    // Points at a string literal, so nothing owns it; tests compare it as text, not by address.
    const char* code = "";
    int32_t number = 0;   // kind, mode, pane, id or type code
    // Filled for "XAxs" requests only; the others leave it at its defaults.
    CChartXAxisRec axis;
};

// Applies date-axis and pane-removal actions for real so that commands in a row see
// their effect; records every action asked for.
class CommandRecordingActions : public ChartActionFactory
{
public:
    std::vector<Posted> posted;

    class Action : public BAction
    {
    public:
        // Wraps two callables, so each factory method can decide what applying and undoing do,
        // including nothing.
        Action(std::function<void()> redo, std::function<void()> undo) : mRedo(std::move(redo)), mUndo(std::move(undo)) {}
        BCFString GetName() const override { return BCFString("test"); }

    protected:
        void DoAction() override { mRedo(); }
        void UndoAction() override { mUndo(); }

    private:
        std::function<void()> mRedo;
        std::function<void()> mUndo;
    };

    std::unique_ptr<BAction> MakeXAxisAction(CChartView& view, const CChartXAxisRec& axis, int32_t kind) override
    {
        posted.push_back({"XAxs", kind, axis});
        // Taken before the action runs, since applying it overwrites the view's axis. Both axes
        // are captured by value, but the view by reference, so it must outlive the action.
        const CChartXAxisRec before = view.GetChart().xAxis;
        return std::make_unique<Action>([&view, axis] { view.SetXAxisSettings(axis); },
                                        [&view, before] { view.SetXAxisSettings(before); });
    }
    // The item edits only record their code; a text edit also counts its applications.
    int32_t textEditsApplied = 0;
    std::unique_ptr<BAction> Edit(const char* code, int32_t number)
    {
        posted.push_back({code, number, {}});
        return std::make_unique<Action>([] {}, [] {});
    }
    std::unique_ptr<BAction> MakeBodyAction(CChartView&, const CChartSpecsRec&) override { return Edit("Body", 0); }
    std::unique_ptr<BAction> MakeYAxisAction(CChartView&, const CChartYAxisRecSpecs& specs, int32_t id) override
    {
        // The record has room for one number only, so the whole specs are kept here for tests that
        // look at a single field.
        editedAxis = specs;
        return Edit("YAxs", id);
    }
    std::unique_ptr<BAction> MakePaneHeadingAction(CChartView&, const CChartPaneHeadRec&, int32_t pane) override
    {
        return Edit("PanH", pane);
    }
    std::unique_ptr<BAction> MakePlotEditAction(CChartView&, const CIndicatorSpec&, int32_t id) override
    {
        return Edit("PlEd", id);
    }
    std::unique_ptr<BAction> MakeLineStudyEditAction(CChartView&, const CLineStudy& study, int32_t id,
                                                     int32_t) override
    {
        // Copied out because the study passed in is the edited one, while the chart's own study
        // stays as it was.
        editedPrices = study.prices.items;
        return Edit("LSEd", id);
    }
    std::vector<BPrice> editedPrices;
    CChartYAxisRecSpecs editedAxis;
    std::unique_ptr<BAction> MakeTextItemEditAction(CChartView&, const CChartTextItem* oldItem,
                                                    const CChartTextItem& newItem, int32_t) override
    {
        // The code tells whether the view handed over an old item, which the undoable form of a
        // text edit does.
        posted.push_back({oldItem != nullptr ? "TxTE old" : "TxTE", newItem.id, {}});
        return std::make_unique<Action>([this] { ++textEditsApplied; }, [] {});
    }
    std::unique_ptr<BAction> MakePaneRemoveAction(CChartView& view, int32_t pane) override
    {
        posted.push_back({"PnRm", pane, {}});
        // The pane really goes, so that later commands meet a chart with one pane less. Undoing
        // this action does nothing.
        return std::make_unique<Action>([&view, pane] { view.RemovePaneAt(pane, false); }, [] {});
    }
    std::unique_ptr<BAction> MakeIndicatorRemoveAction(CChartView&, int32_t specId, bool cut) override
    {
        posted.push_back({cut ? "IndR cut" : "IndR", specId, {}});
        // A null action leaves the view with nothing to run; the request is on record all the
        // same.
        return nullptr;
    }
    std::unique_ptr<BAction> MakePaneSizeAction(CChartView&, int32_t mode, int32_t) override
    {
        posted.push_back({"PnSz", mode, {}});
        return nullptr;
    }
    std::unique_ptr<BAction> MakeIndicatorAddAction(CChartView&, int32_t typeCode, const std::filesystem::path*,
                                                    int32_t pane, int32_t) override
    {
        posted.push_back({"IndA", typeCode, {}});
        // Checked on the spot because the record keeps the type code and not the pane.
        EXPECT_EQ(pane, -1);
        return nullptr;
    }
};

// Counts the 'CXAS' events the chart window receives.
class DateAxisListener : public EventHandler
{
public:
    int32_t count = 0;
    OSStatus HandleEvent(Event& event) override
    {
        // Other kinds are reported as not handled, so they neither count nor stop here.
        if (event.GetKind() != FourCharCode("CXAS"))
            return kEventNotHandledErr;
        ++count;
        return 0;
    }
};

class ChartViewCommandsTest : public ChartViewFixture
{
protected:
    // mActions has its initializer run before this body, so the factory exists by the time it is
    // installed.
    ChartViewCommandsTest() { SetChartActionFactory(mActions); }
    ~ChartViewCommandsTest() override { SetChartActionFactory(nullptr); }

    // The walk's Bars pane and an RSI pane, width wide.
    CChartView& MakeChart(float width = 600) { return CreateWalkChart(width, 400, true); }

    // Sets the spacing directly on the view, past the factory, and empties the record so that a
    // test sees only what it asks for afterwards.
    void SetSpacing(CChartView& chart, int16_t spacing)
    {
        CChartXAxisRec axis = chart.GetChart().xAxis;
        axis.barSpacing = spacing;
        chart.SetXAxisSettings(axis);
        mActions->posted.clear();
    }

    // The spacing the zoom asked for; nothing when no action was posted.
    std::optional<int16_t> ZoomFrom(CChartView& chart, int16_t spacing, bool in, uint32_t modifiers)
    {
        // A recorded zoom is also applied, so without this reset each case would start from the
        // spacing the last one left.
        SetSpacing(chart, spacing);
        chart.Zoom(in, modifiers);
        if (mActions->posted.empty())
            return std::nullopt;
        // Kind 1 stands for zooming in and 2 for zooming out.
        EXPECT_EQ(mActions->posted.back().number, in ? 1 : 2);
        return mActions->posted.back().axis.barSpacing;
    }

    static OSStatus Status(CChartView& chart, OSType code, MenuModel& menu)
    {
        menu.Clear();
        menu.AppendItem(BCFString("item"), code);
        // The item starts disabled, so finding it enabled afterwards proves that the view enabled
        // it.
        menu.SetItemEnabled(0, false);
        return chart.GetCommandStatus(BCarbonEvent(kEventClassCommand, kEventCommandUpdateStatus),
                                      HICommand{code, &menu, 0});
    }

    std::shared_ptr<CommandRecordingActions> mActions = std::make_shared<CommandRecordingActions>();
};

TEST_F(ChartViewCommandsTest, ZoomStepsThroughTheSpacingTable)
{
    CChartView& chart = MakeChart();
    struct Case
    {
        int16_t from;
        bool in;
        uint32_t modifiers;
        std::optional<int16_t> to;
    };
    // Steps follow a table, not plain addition: 7 goes to 9 and 9 back to 7. With modifier 0x0800
    // the zoom jumps straight to an end, 100 or 1. At an end there is no further step, so no
    // action is posted.
    const Case cases[] = {
        {4, true, 0, 5},      {7, true, 0, 9},       {100, true, 0, std::nullopt},
        {9, false, 0, 7},     {1, false, 0, std::nullopt},
        {7, true, 0x0800, 100}, {7, false, 0x0800, 1}, {100, true, 0x0800, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomFrom(chart, c.from, c.in, c.modifiers), c.to) << c.from << (c.in ? " in" : " out");
}

TEST_F(ChartViewCommandsTest, ZoomOutWithEveryBarShownBeginsWithTheFirst)
{
    // Ten years of weekdays at 2 pixels a bar fit into 6,000 pixels.
    CChartView& chart = MakeChart(6000);
    SetSpacing(chart, 2);
    ASSERT_EQ(chart.GetChart().xAxis.rangeMode, -2);
    // All bars already fit although the range mode still ties the view to the last bar; both
    // conditions are needed for the change checked below.
    ASSERT_EQ(chart.GetFirstVisibleBar(), 0);
    chart.Zoom(false, 0);
    ASSERT_EQ(mActions->posted.size(), 1u);
    EXPECT_EQ(mActions->posted[0].axis.barSpacing, 1);
    // Mode -1 starts at the first bar, where -2 would have kept the view at the end.
    EXPECT_EQ(mActions->posted[0].axis.rangeMode, -1);
}

TEST_F(ChartViewCommandsTest, ZoomInOnADateRangeShowsFewerBars)
{
    CChartView& chart = MakeChart();
    const CQuoteLineSeries& series = chart.GetQuoteSeries();
    CChartXAxisRec axis = chart.GetChart().xAxis;
    axis.rangeMode = 3;
    // This spacing does not last: in range mode 3 the view fits the two dates into its width and
    // sets the spacing itself.
    axis.barSpacing = 4;
    axis.beginDate = series[1000].date;
    axis.endDate = series[1200].date;
    chart.SetXAxisSettings(axis);
    const int32_t shown = chart.GetLastVisibleBar() - chart.GetFirstVisibleBar();
    // Fitting 200 bars into the plot area set a small spacing; the next step is one more.
    const int16_t fitted = chart.GetChart().xAxis.barSpacing;
    ASSERT_LE(fitted, 7);
    chart.Zoom(true, 0);
    ASSERT_EQ(mActions->posted.size(), 1u);
    const CChartXAxisRec& zoomed = mActions->posted[0].axis;
    // With a date range the zoom narrows the dates and leaves the spacing alone, since the spacing
    // follows from the fit.
    EXPECT_EQ(zoomed.barSpacing, fitted);
    const int32_t first = series.FindDate(zoomed.beginDate);
    const int32_t last = series.FindDate(zoomed.endDate);
    ASSERT_GE(first, 0);
    EXPECT_LE(first, last);
    // The range shrinks by the ratio of the old spacing to the next one, in whole numbers: 200
    // bars at a spacing of 2 would become 200 * 2 / 3 = 133.
    EXPECT_EQ(last - first, shown * fitted / (fitted + 1));
}

TEST_F(ChartViewCommandsTest, EnablingFollowsTheSelectionAndThePanes)
{
    CChartView& chart = MakeChart();
    MenuModel menu;
    // Selects the RSI pane, the second of two, so that removing it leaves the Bars pane.
    chart.SetSelection(kChartSelectPane, 1, false);
    EXPECT_EQ(Status(chart, FourCharCode("clea"), menu), 0);
    EXPECT_TRUE(menu.GetItem(0)->enabled);
    // The view renames the item after the selection, replacing the text the helper gave it.
    EXPECT_EQ(menu.GetItem(0)->text.ToUTF8(), "Remove Chart Pane");
    EXPECT_EQ(Status(chart, FourCharCode("cut "), menu), kEventNotHandledErr);
    EXPECT_FALSE(menu.GetItem(0)->enabled);
    EXPECT_EQ(Status(chart, FourCharCode("copy"), menu), kEventNotHandledErr);
    EXPECT_EQ(Status(chart, FourCharCode("CPnM"), menu), 0);
    EXPECT_EQ(Status(chart, FourCharCode("CPnU"), menu), kEventNotHandledErr);
    EXPECT_EQ(Status(chart, FourCharCode("CPnN"), menu), 0);
    EXPECT_EQ(Status(chart, FourCharCode("CPnE"), menu), 0);

    chart.ProcessChartCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                              HICommand{FourCharCode("clea"), nullptr, -1});
    ASSERT_EQ(mActions->posted.size(), 1u);
    EXPECT_STREQ(mActions->posted[0].code, "PnRm");
    // Holds because the recording factory's removal action is a real one; the check below relies
    // on the pane being gone.
    ASSERT_EQ(chart.GetChart().panes.size(), 1);
    // The same command was accepted while there were two panes.
    EXPECT_EQ(Status(chart, FourCharCode("CPnM"), menu), kEventNotHandledErr);

    // The pane selected before no longer exists, so the remaining one is selected first.
    chart.SetSelection(kChartSelectPane, 0, false);
    chart.ResizeSelectedPane(FourCharCode("CPnN"));
    EXPECT_STREQ(mActions->posted.back().code, "PnSz");
    EXPECT_EQ(mActions->posted.back().number, 2);
}

TEST_F(ChartViewCommandsTest, TheScrollBarSetsTheRangeModeWithoutAnUndoStep)
{
    CChartView& chart = MakeChart();
    const int32_t count = chart.GetQuoteSeries().GetCount();
    QScrollBar* bar = chart.GetScrollBar();
    ASSERT_NE(bar, nullptr);
    DateAxisListener window;
    // The listener sits on the window's target, the place where the view announces a changed date
    // axis.
    GetWindowEventTarget(chart.GetView()->window())->InstallHandler(&window);
    bar->setValue(0);
    // Called directly, so the view takes up the bar's value at this point.
    chart.ScrollBarChanged();
    EXPECT_EQ(chart.GetChart().xAxis.rangeMode, -1);
    const int32_t shown = chart.GetLastVisibleBar() - chart.GetFirstVisibleBar();

    bar->setValue(500);
    chart.ScrollBarChanged();
    // Away from both ends the position is kept as the date of the first visible bar, not as a bar
    // number.
    EXPECT_EQ(chart.GetChart().xAxis.rangeMode, 1);
    EXPECT_EQ(chart.GetChart().xAxis.beginDate, chart.GetQuoteSeries()[500].date);
    EXPECT_EQ(chart.GetFirstVisibleBar(), 500);

    // The first bar from which the last one is just visible. With 2600 bars and a span of 100 this
    // is 2499, and 2499 + 100 = 2599 is the last index.
    bar->setValue(count - 1 - shown);
    chart.ScrollBarChanged();
    EXPECT_EQ(chart.GetChart().xAxis.rangeMode, -2);
    EXPECT_EQ(chart.GetLastVisibleBar(), count - 1);
    EXPECT_FALSE(chart.GetChart().HasActions());
    // Scrolling changes the axis without asking the factory for an action, which is why no undo
    // step appears.
    EXPECT_TRUE(mActions->posted.empty());
    // One announcement for each of the three moves.
    EXPECT_EQ(window.count, 3);
    // The listener is a local variable, so it must leave the window's target before the test
    // returns.
    GetWindowEventTarget(chart.GetView()->window())->RemoveHandler(&window);
}

TEST_F(ChartViewCommandsTest, PeriodicityStepsSkipSix)
{
    CChartView& chart = MakeChart();
    CChartXAxisRec axis = chart.GetChart().xAxis;
    axis.periodicity = 5;
    chart.SetXAxisSettings(axis);
    chart.StepPeriodicity(true);
    // Stepping up from 5 passes over 6. The next step wraps from 7 to 1, and stepping down from 1
    // wraps back to 7. Each step builds on the last because the factory applies date-axis actions
    // for real.
    EXPECT_EQ(chart.GetChart().xAxis.periodicity, 7);
    chart.StepPeriodicity(true);
    EXPECT_EQ(chart.GetChart().xAxis.periodicity, 1);
    chart.StepPeriodicity(false);
    EXPECT_EQ(chart.GetChart().xAxis.periodicity, 7);
    // Periodicity steps use kind 10, apart from the 1 and 2 of the zoom.
    EXPECT_EQ(mActions->posted.back().number, 10);
}

TEST_F(ChartViewCommandsTest, AnIndicatorTypeCodeAddsThatIndicator)
{
    CChartView& chart = MakeChart();
    const OSStatus status = chart.ProcessChartCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                                      HICommand{FourCharCode("Stoc"), nullptr, -1});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(mActions->posted.size(), 1u);
    EXPECT_STREQ(mActions->posted[0].code, "IndA");
    EXPECT_EQ(mActions->posted[0].number, int32_t(FourCharCode("Stoc")));
    // A code that names no indicator type has to come back as not handled rather than reach the
    // factory.
    EXPECT_EQ(chart.ProcessChartCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                        HICommand{FourCharCode("Zzzz"), nullptr, -1}),
              kEventNotHandledErr);
}

TEST_F(ChartViewCommandsTest, ItemChangesBecomeTheActionOfTheirKind)
{
    CChartView& chart = MakeChart();
    const CChartFile& file = chart.GetChart();
    const auto axis = file.panes.items[0]->axes.items[0];
    const auto spec = axis->indicators.items[0]->GetSpec();
    const CLineStudy study(nullptr);
    const CChartTextItem item(nullptr);
    struct Case
    {
        int32_t kind;
        // Passed on as an untyped pointer, so the compiler cannot check that it fits the kind; a
        // new row must pair the two correctly.
        const void* data;
        const char* code;
    };
    // Kinds are powers of ten, one for each sort of item, and each has to reach its own factory
    // method.
    const Case cases[] = {
        {1, &file.specs, "Body"},           {10, &file.xAxis, "XAxs"},         {100, &axis->specs, "YAxs"},
        {1000, &file.panes.items[0]->heading, "PanH"}, {10000, spec.get(), "PlEd"}, {100000, &study, "LSEd"},
        {1000000, &item, "TxTE"},
    };
    for (const Case& c : cases) {
        mActions->posted.clear();
        chart.PostItemChange(c.kind, 0, c.data, false, false);
        ASSERT_EQ(mActions->posted.size(), 1u) << c.kind;
        EXPECT_STREQ(mActions->posted[0].code, c.code);
    }
    mActions->posted.clear();
    // 5 is not one of the kinds above, so the data must be ignored.
    chart.PostItemChange(5, 0, &file.specs, false, false);
    EXPECT_TRUE(mActions->posted.empty());
}

TEST_F(ChartViewCommandsTest, ALiveTextEditShowsWithoutAnUndoStep)
{
    CChartView& chart = MakeChart();
    const CChartTextItem before(nullptr);
    const CChartTextItem after(nullptr);
    // The first flag marks a live edit: the data is the new item alone, and the change is applied
    // without being kept for undo.
    chart.PostItemChange(1000000, after.id, &after, true, false);
    EXPECT_EQ(mActions->textEditsApplied, 1);
    EXPECT_FALSE(chart.GetChart().HasActions());

    // With the last flag set, the data is a pair of old and new item instead of one item, so the
    // flag and the type of the data must change together.
    const ChartTextItemChange change{&before, &after};
    chart.PostItemChange(1000000, after.id, &change, false, true);
    // The counter runs on from the live edit, so 2 means that this edit was applied once as well.
    EXPECT_EQ(mActions->textEditsApplied, 2);
    EXPECT_TRUE(chart.GetChart().HasActions());
    EXPECT_STREQ(mActions->posted.back().code, "TxTE old");
}

TEST_F(ChartViewCommandsTest, SnapAndAxisLocationPostTheEditedItem)
{
    CChartView& chart = MakeChart();
    const CQuoteLineSeries& series = chart.GetQuoteSeries();
    auto study = CreateLineStudy(FourCharCode("TrdL"), nullptr, nullptr, nullptr, false);
    ASSERT_NE(study, nullptr);
    study->dates.items = {series[100].date, series[200].date};
    // Placeholder prices that the snap has to replace; the first is checked again at the end.
    study->prices.items = {BPrice::FromDouble(1.0), BPrice::FromDouble(2.0)};
    chart.GetChart().AddLineStudy(series, study, 0, 0, -1);
    chart.SetSelection(kChartSelectLineStudy, study->id, false);
    struct Case
    {
        OSType command;
        int16_t field;
    };
    // Each snap command is paired with the quote field it reads. Every point takes that field from
    // the bar at its own date, so the first price comes from bar 100 and the second from bar 200.
    for (const Case& c : {Case{FourCharCode("STLH"), 4}, Case{FourCharCode("STLL"), 8},
                          Case{FourCharCode("STLC"), 16}, Case{FourCharCode("STLO"), 2}}) {
        chart.ProcessChartCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                  HICommand{c.command, nullptr, -1});
        // This also guards the indexing below in case no edit reached the factory.
        ASSERT_EQ(mActions->editedPrices.size(), 2u) << c.command;
        EXPECT_EQ(mActions->editedPrices[0], series[100].GetField(c.field)) << c.command;
        EXPECT_EQ(mActions->editedPrices[1], series[200].GetField(c.field)) << c.command;
    }
    // The chart's own study is untouched until the action applies.
    EXPECT_EQ(study->prices.items[0], BPrice::FromDouble(1.0));

    const int32_t axisId = chart.GetChart().panes.items[1]->axes.items[0]->id;
    chart.SetSelection(kChartSelectValueAxis, axisId, false);
    MenuModel menu;
    // The five items share one command, so the view can tell them apart only by their position in
    // the menu.
    for (const char* text : {"Left", "Right", "Both", "None", "Hidden"})
        menu.AppendItem(BCFString(text), FourCharCode("CYAL"));
    EXPECT_EQ(chart.GetCommandStatus(BCarbonEvent(kEventClassCommand, kEventCommandUpdateStatus),
                                     HICommand{FourCharCode("CYAL"), &menu, 0}),
              0);
    EXPECT_TRUE(menu.UsesSmallFont());
    EXPECT_TRUE(menu.GetItem(1)->checked);   // the default right side
    EXPECT_FALSE(menu.GetItem(0)->checked);
    chart.SetSelectedYAxisLocation(FourCharCode("CYAB"));
    EXPECT_STREQ(mActions->posted.back().code, "YAxs");
    EXPECT_EQ(mActions->posted.back().number, axisId);
    // CYAB asks for location 3 on the selected axis.
    EXPECT_EQ(mActions->editedAxis.location, 3);
}

// A copied plot and a copied text item of several lines reach other programs as
// text whose lines end with line feeds: one line a bar of the plot.
TEST_F(ChartViewCommandsTest, CopiedPlotsAndTextItemsAreLinesEndedByLineFeeds)
{
    MemoryClipboard clipboard;
    // The clipboard is a local variable installed globally, so it has to be taken out before the
    // test ends.
    SetClipboard(&clipboard);
    CChartView& chart = MakeChart();
    CChartFile& file = chart.GetChart();
    auto item = std::make_shared<CChartTextItem>(nullptr);
    // Mixes a lone carriage return with a return and line feed pair, to show that each becomes
    // exactly one line feed.
    item->text = BCFString("first\rsecond\r\nthird");
    file.InsertTextItem(item, 0, 0, -1);
    // Goes through the menu status first and then the command, as a user would. A failed ASSERT in
    // here leaves only the lambda, and the test carries on after it.
    const auto copy = [&](int32_t kind, int32_t id) {
        chart.SetSelection(kind, id, false);
        MenuModel menu;
        ASSERT_EQ(Status(chart, FourCharCode("copy"), menu), 0);
        ASSERT_TRUE(menu.GetItem(0)->enabled);
        chart.ProcessChartCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                  HICommand{FourCharCode("copy"), nullptr, -1});
    };

    // A plot's values, once its worker has calculated them: one line a bar.
    const auto indicator = file.panes.items[1]->axes.items[0]->indicators.items[0];
    file.SetIndicatorsSeries(chart.GetQuoteSeries(), -1, -1);
    // The values arrive from a worker, so the wait keeps Qt's events running for up to 20 seconds
    // until there is text to copy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->GetValuesText().IsNotEmpty(); }, 20000));
    copy(kChartSelectIndicator, indicator->GetSpec()->id);
    const std::string plot = clipboard.GetText().ToUTF8();
    EXPECT_EQ(plot.find('\r'), std::string::npos);
    ASSERT_FALSE(plot.empty());
    EXPECT_EQ(plot.back(), '\n');
    std::istringstream lines(plot);
    int32_t count = 0;
    // The line feed at the end yields no extra empty line here, so the count equals the number of
    // lines in the text.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_NE(line.find('\t'), std::string::npos) << line;
    EXPECT_GT(count, 100);

    copy(kChartSelectTextItem, item->id);
    // Unlike the plot, the text item gets no line feed after its last line.
    EXPECT_EQ(clipboard.GetText().ToUTF8(), "first\nsecond\nthird");
    // The item itself keeps the text it stores.
    EXPECT_EQ(item->text.ToUTF8(), "first\rsecond\r\nthird");
    SetClipboard(nullptr);
}

TEST_F(ChartViewCommandsTest, CopyPutsEachItemUnderItsFlavour)
{
    MemoryClipboard clipboard;
    SetClipboard(&clipboard);
    CChartView& chart = MakeChart();
    CChartFile& file = chart.GetChart();
    auto study = std::make_shared<CLineStudy>(nullptr);
    study->typeCode = FourCharCode("TrdL");
    file.InsertLineStudy(study, 0, 0, -1);
    auto item = std::make_shared<CChartTextItem>(nullptr);
    item->text = BCFString("note");
    file.InsertTextItem(item, 0, 0, -1);
    const OSType plot = FourCharCode("ChPl");
    const OSType line = FourCharCode("ChLS");
    const OSType text = FourCharCode("ChTx");
    EXPECT_FALSE(CChartView::ClipboardHasChartItem());
    MenuModel menu;
    // With no chart item on the clipboard, pasting is refused; the same query succeeds once a plot
    // has been copied.
    EXPECT_EQ(Status(chart, FourCharCode("past"), menu), kEventNotHandledErr);

    const auto indicator = file.panes.items[1]->axes.items[0]->indicators.items[0];
    chart.CopySelection(kChartSelectIndicator, indicator->GetSpec()->id);
    EXPECT_TRUE(clipboard.HasFlavor(plot));
    // A plot goes out twice, under its own flavour and as plain text.
    EXPECT_EQ(clipboard.GetText().ToUTF8(), indicator->GetValuesText().ToUTF8());
    EXPECT_TRUE(CChartView::ClipboardHasChartItem());
    EXPECT_EQ(Status(chart, FourCharCode("past"), menu), 0);

    chart.CopySelection(kChartSelectLineStudy, study->id);
    EXPECT_TRUE(clipboard.HasFlavor(line));
    // Each copy replaces what was there, so the plot's flavour is gone. A line study has no text
    // form, so the plot's text must not linger either.
    EXPECT_FALSE(clipboard.HasFlavor(plot));
    EXPECT_FALSE(clipboard.HasText());

    chart.CopySelection(kChartSelectTextItem, item->id);
    EXPECT_TRUE(clipboard.HasFlavor(text));
    EXPECT_FALSE(clipboard.HasFlavor(line));
    EXPECT_EQ(clipboard.GetText().ToUTF8(), "note");

    // A selection that is gone copies nothing.
    chart.CopySelection(kChartSelectLineStudy, study->id + 1000);
    EXPECT_TRUE(clipboard.HasFlavor(text));
    SetClipboard(nullptr);
}

} // namespace
} // namespace vexil::test

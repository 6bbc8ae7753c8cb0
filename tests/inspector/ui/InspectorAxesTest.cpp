/*
 * Tests the inspector panes of the time axis and the value axis: how stored settings appear in the
 * controls, and which settings an edit sends back. A pane is filled when its axis is selected, so
 * a test that writes to the axis directly must select it again before looking at the controls.
 * Edits are gathered by the recorder and read through Changes or SentAxis. Tests that also expect
 * the chart to change call RegisterChartViewActions first; the others leave the axis at its own
 * values.
 */
#include "inspector/ui/CChartInspectorXAxisController.h"
#include "inspector/ui/CChartInspectorYAxisController.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "foundation/BDate.h"
#include "tests/charts/ui/ChartViewTestSupport.h"
#include "tests/inspector/ui/RecordingInspector.h"
#include "ui/QtStrings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace vexil::test {
namespace {

class InspectorAxesTest : public RecordingInspectorFixture
{
protected:
    CChartView& SelectTimeAxis()
    {
        CChartView& chart = MakeChart();
        mChart = &chart;
        ReselectTimeAxis();
        ShowActive();
        return chart;
    }
    // Refills the pane from the axis as it is now. Needs mChart, which SelectTimeAxis sets.
    void ReselectTimeAxis()
    {
        Inspector().SetSelection(mChart->GetView(), kChartItemXAxis, 0, false, &kWhite, &mChart->GetChart().xAxis,
                                 true);
    }
    // The chart's live axis, to be written to or compared; SentAxis is what the inspector sent in
    // a change.
    CChartXAxisRec& Axis() { return mChart->GetChart().xAxis; }
    const CChartXAxisRec& SentAxis(size_t n) { return Changes().at(n).As<CChartXAxisRec>(); }

    QComboBox* Combo(int32_t id) { return qobject_cast<QComboBox*>(Control(id)); }
    QLineEdit* Edit(int32_t id) { return qobject_cast<QLineEdit*>(Control(id)); }
    // A pop-up item chosen by the user (items from 1).
    void Choose(int32_t id, int32_t item)
    {
        // Setting the index in code is not a user's choice by itself; HitAndEdited is what reports
        // it to the inspector. Items count from 1 and Qt's indexes from 0.
        Combo(id)->setCurrentIndex(item - 1);
        HitAndEdited(Control(id));
    }
    // isVisibleTo asks whether the control would show if the window did, so a control inside a
    // hidden group counts as hidden.
    bool Shown(int32_t id) { return Control(id)->isVisibleTo(Inspector().GetWindowRef()); }

    CChartView* mChart = nullptr;
};

TEST_F(InspectorAxesTest, TimeAxisClampsSpacingAndFutureBars)
{
    SelectTimeAxis();
    ASSERT_NE(dynamic_cast<CChartInspectorXAxisController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Time (X) Axis Inspector"));
    struct Case
    {
        int32_t id;
        const char* text;
        // A pointer to member lets one table check both the bar spacing and the bars kept free.
        int16_t CChartXAxisRec::*field;
        int16_t stored;
    };
    // Spacing is held within 1 to 100: 0 and an empty field become 1, and 250 becomes 100. 1500
    // bars become 999, while 12 is in range and stays.
    const Case cases[] = {
        {2000, "0", &CChartXAxisRec::barSpacing, 1},
        {2000, "250", &CChartXAxisRec::barSpacing, 100},
        {2000, "", &CChartXAxisRec::barSpacing, 1},
        {2200, "1500", &CChartXAxisRec::barsBack, 999},   // a text longer than typing allows
        {2200, "12", &CChartXAxisRec::barsBack, 12},
    };
    for (const Case& c : cases) {
        // Fills the fields from the axis again, so that text left by the previous case plays no
        // part.
        ReselectTimeAxis();
        Recorder().changes.clear();
        Edit(c.id)->setFocus();
        Edit(c.id)->setText(c.text);
        // Losing the focus commits the field, and the clamped value is what goes out.
        Edit(c.id)->clearFocus();
        QApplication::sendPostedEvents();
        ASSERT_EQ(Changes().size(), 1u) << c.text;
        EXPECT_EQ(SentAxis(0).*c.field, c.stored) << c.text;
    }
}

TEST_F(InspectorAxesTest, TimeAxisRangeModeBothWays)
{
    SelectTimeAxis();
    // Stored mode against menu item. The order differs from the numbers, and 0 and the unknown 7
    // both show item 1.
    for (const auto& [mode, item] : {std::pair{-2, 1}, {-1, 3}, {0, 1}, {1, 4}, {2, 2}, {3, 5}, {7, 1}}) {
        Axis().rangeMode = int16_t(mode);
        ReselectTimeAxis();
        EXPECT_EQ(Combo(2320)->currentIndex() + 1, item) << mode;
    }

    BDate start;
    start.SetDate(2001, 2, 3);
    BDate end;
    end.SetDate(2004, 5, 6);
    // Old dates that differ from the typed ones, so each result tells whether the field was read
    // or the stored date kept.
    const uint32_t oldStart = 11 * BDate::kSecondsPerDay;
    const uint32_t oldEnd = 22 * BDate::kSecondsPerDay;
    struct Case
    {
        int32_t item;
        int16_t mode;
        bool readsStart;
        bool readsEnd;
    };
    // An item reads just the dates its range uses. Item 4 stores mode 1 and takes the typed start,
    // but the end stays at day 22 whatever its field says.
    const Case cases[] = {
        {1, -2, false, false}, {2, 2, false, true}, {3, -1, false, false}, {4, 1, true, false}, {5, 3, true, true},
    };
    for (const Case& c : cases) {
        // Mode 7 is stored by none of the items, so even choosing item 1, already shown for it, is
        // a change and sends -2.
        Axis().rangeMode = 7;
        Axis().beginDate = oldStart;
        Axis().endDate = oldEnd;
        ReselectTimeAxis();
        Recorder().changes.clear();
        Edit(2130)->setText(ToQString(start.Format()));
        Edit(2140)->setText(ToQString(end.Format()));
        Choose(2320, c.item);
        ASSERT_EQ(Changes().size(), 1u);
        EXPECT_EQ(SentAxis(0).rangeMode, c.mode) << c.item;
        EXPECT_EQ(SentAxis(0).beginDate, c.readsStart ? start.GetSeconds() : oldStart) << c.item;
        EXPECT_EQ(SentAxis(0).endDate, c.readsEnd ? end.GetSeconds() : oldEnd) << c.item;
    }
}

TEST_F(InspectorAxesTest, PointAndFigureSwitchSendsTheCopysSettingsAndTheRefreshSwapsGroups)
{
    RegisterChartViewActions();
    CChartView& chart = SelectTimeAxis();
    EXPECT_TRUE(Shown(2790));
    EXPECT_FALSE(Shown(2792));
    SaveShot("inspector-time-axis.png");
    // Hidden point-and-figure fields are never read, whatever they hold.
    Edit(2620)->setText("9");
    Edit(2650)->setText("7");
    Combo(2610)->setCurrentIndex(2);
    qobject_cast<QCheckBox*>(Control(2090))->setChecked(true);
    HitAndEdited(Control(2090));
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(SentAxis(0).pointAndFigure, 1);
    // The axis's own settings go out, 1.0, 3 and method 0, not the 9, 7 and third method left in
    // the hidden controls.
    EXPECT_EQ(SentAxis(0).pointFigure.boxSize, BPrice::FromDouble(1.0));
    EXPECT_EQ(SentAxis(0).pointFigure.reversalBoxes, 3);
    EXPECT_EQ(SentAxis(0).pointFigure.boxMethod, 0);
    EXPECT_EQ(chart.GetChart().xAxis.pointAndFigure, 1);

    // The switch is already in the chart, but the groups are checked after a new selection, which
    // refills the pane.
    ReselectTimeAxis();
    EXPECT_FALSE(Shown(2790));
    EXPECT_TRUE(Shown(2792));
    // Now the normal group's pop-ups go unread.
    Combo(2300)->setCurrentIndex(0);
    Choose(2670, 2);
    ASSERT_EQ(Changes().size(), 2u);
    // The grid pop-up was moved to its first item while hidden, yet the sent grid choice is still
    // the axis's own.
    EXPECT_EQ(SentAxis(1).gridChoice, Axis().gridChoice);
    EXPECT_EQ(SentAxis(1).pointFigure.priceBasis, 2);
    EXPECT_EQ(SentAxis(1).pointFigure.boxSize, BPrice::FromDouble(1.0));   // refreshed from the chart
}

TEST_F(InspectorAxesTest, BoxSizeFieldAndNoteFollowTheMethod)
{
    SelectTimeAxis();
    Axis().pointAndFigure = 1;
    Axis().pointFigure.boxSize = BPrice::FromDouble(0.015625);
    // Method 0 shows the box size field, method 2 the note, and method 1 neither.
    for (const auto& [method, field, note] : {std::tuple{0, true, false}, {1, false, false}, {2, false, true}}) {
        Axis().pointFigure.boxMethod = method;
        ReselectTimeAxis();
        EXPECT_EQ(Shown(2620), field) << method;
        EXPECT_EQ(Shown(2630), note) << method;
        EXPECT_EQ(Combo(2610)->currentIndex() + 1, method + 1);
    }
    SaveShot("inspector-time-axis-point-figure.png");
    // Longer than the field's 7 characters, shown whole.
    EXPECT_EQ(Edit(2620)->text(), QString("0.015625"));
}

// Adds the value axis to the same fixture. A test that prepares Specs before selecting must set
// mChart itself, since Specs goes through it.
class InspectorValueAxisTest : public InspectorAxesTest
{
protected:
    void SelectValueAxis()
    {
        // Keeps a chart the test has already made, so repeated selections refer to the same axis.
        if (mChart == nullptr)
            mChart = &MakeChart();
        const auto& axis = mChart->GetChart().panes.items[0]->axes.items[0];
        mAxisId = axis->id;
        CChartYAxisSelectionRec data;
        // A copy of the axis's settings: later writes to Specs reach the pane only with another
        // SelectValueAxis.
        data.specs = axis->specs;
        data.decimals = 2;
        Inspector().SetSelection(mChart->GetView(), kChartItemYAxis, uint32_t(mAxisId), false, &kWhite, &data, true);
        ShowActive();
    }
    CChartYAxisRecSpecs& Specs() { return mChart->GetChart().panes.items[0]->axes.items[0]->specs; }

    int32_t mAxisId = 0;
};

TEST_F(InspectorValueAxisTest, DecimalsMapToTheirItems)
{
    SelectValueAxis();
    ASSERT_NE(dynamic_cast<CChartInspectorYAxisController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Price (Y) Axis Inspector"));
    // 999 is item 1, and 0 to 5 are items 3 to 8, the number plus 3. The other values tried, -99,
    // 6 and 7, share item 10.
    for (const auto& [decimals, item] :
         {std::pair{999, 1}, {0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {-99, 10}, {6, 10}, {7, 10}}) {
        Specs().decimals = int16_t(decimals);
        SelectValueAxis();
        EXPECT_EQ(Combo(2000)->currentIndex() + 1, item) << decimals;
    }
}

TEST_F(InspectorValueAxisTest, TypingABoundSelectsTheSpecifiedRangeAndStoresBoth)
{
    RegisterChartViewActions();
    mChart = &MakeChart();
    Specs().rangeMode = kYRangeVisibleBars;
    Specs().minimum = BPrice::FromDouble(10);
    Specs().maximum = BPrice::FromDouble(20);
    SelectValueAxis();
    EXPECT_EQ(Edit(2120)->text(), QString("20.00"));
    SaveShot("inspector-value-axis.png");
    // Compared as a price, 20.000 is the stored 20, so nothing is sent and the range mode stays.
    TypeAndReturn(2120, "20.000");           // the same maximum in another form
    EXPECT_TRUE(Changes().empty());
    Edit(2110)->setText("12.5");              // not the field being edited: read as it stands
    TypeAndReturn(2120, "25");
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].id, uint32_t(mAxisId));
    // Typing a bound also moves the range pop-up to its third item, the fixed range, with no
    // choice made there.
    EXPECT_EQ(Combo(2020)->currentIndex() + 1, 3);
    const auto& sent = Changes()[0].As<CChartYAxisRecSpecs>();
    EXPECT_EQ(sent.rangeMode, kYRangeFixed);
    EXPECT_EQ(sent.maximum, BPrice::FromDouble(25));
    // Both bounds go out together: 25 from the field being edited and 12.5 from the other, though
    // that one was never committed.
    EXPECT_EQ(sent.minimum, BPrice::FromDouble(12.5));
    EXPECT_EQ(Specs().rangeMode, kYRangeFixed);
    EXPECT_EQ(Specs().maximum, BPrice::FromDouble(25));
}

// A specified range whose minimum is not below its maximum, or a logarithmic scale
// over one that is not wholly positive, leaves the chart without a scale: refused,
// with the fields and the axis as they were.
TEST_F(InspectorValueAxisTest, ARangeWithoutAScaleIsRefused)
{
    RegisterChartViewActions();
    mChart = &MakeChart();
    Specs().rangeMode = kYRangeFixed;
    Specs().minimum = BPrice::FromDouble(10);
    Specs().maximum = BPrice::FromDouble(20);
    SelectValueAxis();
    Edit(2120)->setText("-5");
    // The minimum would be far above the maximum of -5. The refusal restores both fields,
    // including the one not being edited.
    TypeAndReturn(2110, "99999999999");
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(Edit(2110)->text(), QString("10.00"));
    EXPECT_EQ(Edit(2120)->text(), QString("20.00"));

    // The negative minimum rules out a logarithmic scale, though the range is fine for a linear
    // one.
    Specs().minimum = BPrice::FromDouble(-100);
    Specs().maximum = BPrice();
    SelectValueAxis();
    auto* log = qobject_cast<QCheckBox*>(Control(2400));
    log->setChecked(true);
    HitAndEdited(log);
    EXPECT_TRUE(Changes().empty());
    // The box was checked before the hit was reported, so the refusal has to clear it again.
    EXPECT_FALSE(log->isChecked());
    EXPECT_EQ(Specs().logScale, 0);
    SaveShot("inspector-value-axis-refused.png");

    TypeAndReturn(2110, "-50");   // a range that runs upwards is taken
    // The first change of the whole test, which shows that neither refused edit was sent and that
    // a refusal does not block later edits.
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].As<CChartYAxisRecSpecs>().minimum, BPrice::FromDouble(-50));
}

} // namespace
} // namespace vexil::test

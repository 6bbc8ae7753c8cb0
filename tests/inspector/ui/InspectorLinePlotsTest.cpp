/*
 * Selects one kind of line plot per test in the inspector, edits its controls as a user would and
 * checks the spec that a change sends. SelectPlot comes first and can take a callback that sets
 * values in the spec before the pane shows them; the controller's type and the window title are
 * confirmed next. Changes() collects what was sent, so an edit that leaves a value as it was must
 * leave that list as it was.
 */
#include "inspector/ui/CChartInspectorDataLinePlotController.h"
#include "inspector/ui/CChartInspectorDirectionalMovementPlotController.h"
#include "inspector/ui/CChartInspectorParabolicsPlotController.h"
#include "inspector/ui/CChartInspectorWMFIPlotController.h"

#include "indicators/CDataLineIndicatorSpec.h"
#include "indicators/CDirectionalMovementIndicatorSpec.h"
#include "indicators/CParabolicsIndicatorSpec.h"
#include "indicators/CWMFIIndicatorSpec.h"
#include "tests/inspector/ui/PlotPaneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vexil::test {
namespace {

using InspectorLinePlotsTest = PlotPaneFixture;

TEST_F(InspectorLinePlotsTest, TheDirectionalMovementBoxesMakeTheLineMask)
{
    SelectPlot(CDirectionalMovementIndicatorSpec::kTypeCode, [](CIndicatorSpec& spec) {
        spec.calcParams.longs.items[1] = 14;
        // A mask with one bit per box, in the order of the list below: 3 is 1 + 2, so boxes 2000
        // and 2100 start checked.
        spec.calcParams.longs.items[3] = 3;
    });
    ASSERT_NE(dynamic_cast<CChartInspectorDirectionalMovementPlotController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Directional Movement Plot Inspector"));
    const int32_t boxes[] = {2000, 2100, 2200, 2400, 2500};
    for (int32_t id : boxes)
        EXPECT_EQ(qobject_cast<QAbstractButton*>(Control(id))->isChecked(), id == 2000 || id == 2100) << id;
    SaveShot("inspector-directional-movement.png");
    // The spec was given 14 above, so Return has nothing new to send.
    TypeAndReturn(2410, "14");
    EXPECT_TRUE(Changes().empty());
    SetChecked(2400, true);
    ASSERT_EQ(Changes().size(), 1u);
    // Box 2400 is the fourth and stands for 8, so the mask goes from 3 to 3 + 8 = 11.
    EXPECT_EQ(Sent(0).calcParams.longs.items[3], 11);
    for (int32_t id : boxes)
        SetChecked(id, false);
    // Boxes 2200 and 2500 were clear before the loop; with the other three cleared as well no bit
    // is left.
    EXPECT_EQ(LastSent().calcParams.longs.items[3], 0);
}

TEST_F(InspectorLinePlotsTest, TheParabolicFactorsRefuseAMinusAndCommitByValue)
{
    SelectPlot(CParabolicsIndicatorSpec::kTypeCode);
    ASSERT_NE(dynamic_cast<CChartInspectorParabolicsPlotController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Parabolic SAR Plot Inspector"));
    EXPECT_EQ(Text(2010), QString("0.02"));
    EXPECT_EQ(Text(2210), QString("0.2"));
    for (int32_t id : {2010, 2110, 2210}) {
        auto* field = qobject_cast<QLineEdit*>(Control(id));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, "-1");
        EXPECT_EQ(field->text(), QString("1")) << id;
        // Escape gives up the typed 1, so that the check for an empty list further down sees no
        // change from this loop.
        PressKey(field, Qt::Key_Escape, 27);
    }
    // The same number as 0.02 in another spelling: the comparison is on the value, not on the
    // text.
    TypeAndReturn(2010, "0.020");
    EXPECT_TRUE(Changes().empty());
    TypeAndReturn(2010, "0.03");
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0).calcParams.prices.items[0], BPrice::FromDouble(0.03));
    // The two factors that were not edited must go out with their old values.
    EXPECT_EQ(Sent(0).calcParams.prices.items[1], BPrice::FromDouble(0.02));
    EXPECT_EQ(Sent(0).calcParams.prices.items[2], BPrice::FromDouble(0.2));
}

TEST_F(InspectorLinePlotsTest, TheDataLineShowsItsPriceFieldAndShift)
{
    SelectPlot(CDataLineIndicatorSpec::kTypeCode, [](CIndicatorSpec& spec) {
        spec.calcParams.longs.items[0] = 11;
        spec.shifts.items[0].barShift = -3;
    });
    ASSERT_NE(dynamic_cast<CChartInspectorDataLinePlotController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Data Line Plot Inspector"));
    // A stored 11 shows as item 9, so the popup's item numbers are not the stored values.
    EXPECT_EQ(ItemOf(2210), 9);
    EXPECT_EQ(Text(2810), QString("-3"));
    TypeAndReturn(2810, "5");
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0).shifts.items[0].barShift, 5);
    // The change carries the whole spec, so the price field 11 must survive an edit of the shift.
    EXPECT_EQ(Sent(0).calcParams.longs.items[0], 11);
}

TEST_F(InspectorLinePlotsTest, TheFacilitationIndexStylesHaveNoAdornmentsAndEachColourCommits)
{
    SelectPlot(CWMFIIndicatorSpec::kTypeCode);
    ASSERT_NE(dynamic_cast<CChartInspectorWMFIPlotController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Market Facilitation Index Plot Inspector"));
    // A menu with adornments marks the line's adornment (item 13 or later).
    for (int32_t id : {2020, 2120, 2220, 2320})
        Click(id);
    ASSERT_EQ(Recorder().styleMenusShown.size(), 4u);
    for (const std::vector<uint16_t>& checked : Recorder().styleMenusShown) {
        // all_of is true for an empty list, so without this check a menu with nothing marked would
        // pass the next one.
        EXPECT_FALSE(checked.empty());
        EXPECT_TRUE(std::all_of(checked.begin(), checked.end(), [](uint16_t item) { return item < 12; }));
    }
    EXPECT_TRUE(Changes().empty());

    const int32_t buttons[] = {2010, 2110, 2210, 2310};
    for (size_t line = 0; line < 4; ++line) {
        PickColor(buttons[line], RGBColor{0, 0, 65535});
        ASSERT_EQ(Changes().size(), line + 1);
        // The picked 65535 is the largest 16-bit component and is stored as 1.0.
        EXPECT_EQ(LastSent().lines.items[line].line.colors.light.blue, 1.0f);
        EXPECT_EQ(LastSent().lines.items[line].line.colors.light.red, 0.0f);
    }
}

} // namespace
} // namespace vexil::test

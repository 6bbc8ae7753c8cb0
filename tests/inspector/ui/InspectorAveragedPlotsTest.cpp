/*
 * Checks the inspector panes of the MACD, regression forecast, Bollinger Bands and data line plots
 * in both directions. SelectPlot opens a pane, after an optional callback has prepared the spec.
 * To test what the controls show, a test writes to mSpec and calls Reselect; to test what they
 * send, it works a control and reads the recorded specs through Changes, Sent or LastSent. Sent
 * counts from the last time the recorder was cleared, so loops clear it before each choice.
 */
#include "inspector/ui/CChartInspectorBollingerBandsPlotController.h"
#include "inspector/ui/CChartInspectorLRFPlotController.h"
#include "inspector/ui/CChartInspectorMACDPlotController.h"

#include "charts/ui/ChartViewActionFactory.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/CDataLineIndicatorSpec.h"
#include "indicators/CLRFIndicatorSpec.h"
#include "indicators/CMACDIndicatorSpec.h"
#include "tests/inspector/ui/PlotPaneFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using InspectorAveragedPlotsTest = PlotPaneFixture;

TEST_F(InspectorAveragedPlotsTest, TheShortPriceMenuSkipsVolumeOpenInterestAndTheChangeGroup)
{
    // Where a plot keeps its price choice: the pop-up's control id and the index into
    // calcParams.longs differ from plot to plot.
    struct Pane
    {
        int32_t typeCode;
        int32_t control;
        size_t field;   // calculation long
    };
    struct Case
    {
        int32_t code;
        int32_t item;
    };
    // Stored code against menu item, counted from 1. Codes 1 and 4 keep their number, while 8, 9
    // and 11 sit two places lower because of the entries left out; code 11 is the ninth and last
    // item.
    const Case cases[] = {{1, 1}, {4, 4}, {8, 6}, {9, 7}, {11, 9}};
    for (const Pane pane : {Pane{CMACDIndicatorSpec::kTypeCode, 2310, 5}, Pane{CLRFIndicatorSpec::kTypeCode, 2110, 5},
                            Pane{CBollingerBandsIndicatorSpec::kTypeCode, 2310, 3},
                            Pane{CDataLineIndicatorSpec::kTypeCode, 2210, 0}}) {
        SelectPlot(pane.typeCode);
        QComboBox* popup = Popup(pane.control);
        ASSERT_EQ(popup->count(), 9);
        // itemText counts from 0, so index 5 is item 6, the one stored as code 8.
        EXPECT_EQ(popup->itemText(5), QString("Median Price"));
        for (const Case& c : cases) {
            mSpec->calcParams.longs.items[pane.field] = c.code;
            Reselect();
            EXPECT_EQ(ItemOf(pane.control), c.item) << c.code;
        }
        for (const Case& c : cases) {
            // Starts from a code other than the one about to be chosen, so the expected value
            // cannot simply be the one already there: 4 before choosing 1, otherwise 1.
            mSpec->calcParams.longs.items[pane.field] = c.code == 1 ? 4 : 1;
            Reselect();
            Recorder().changes.clear();
            Choose(pane.control, c.item);
            ASSERT_EQ(Changes().size(), 1u);
            EXPECT_EQ(Sent(0).calcParams.longs.items[pane.field], c.code) << c.item;
        }
    }
}

TEST_F(InspectorAveragedPlotsTest, TheForecastShowsItsAverageOnlyWithADisplayThatHasOne)
{
    SelectPlot(CLRFIndicatorSpec::kTypeCode, [](CIndicatorSpec& spec) {
        // Display 1 has no average. The length 9 and average type 2 are stored all the same and
        // have to survive while their controls are hidden.
        spec.calcParams.longs.items[2] = 1;
        spec.calcParams.longs.items[3] = 9;
        spec.calcParams.longs.items[4] = 2;
    });
    ASSERT_NE(dynamic_cast<CChartInspectorLRFPlotController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Linear Regression Forecast Plot Inspector"));
    for (int32_t id : {2760, 2761, 2762, 2763, 2770})
        EXPECT_FALSE(Shown(id)) << id;
    // What the hidden group holds is not the user's choice.
    qobject_cast<QLineEdit*>(Control(2761))->setText("50");
    // Index 2 is item 3, unlike the stored 2, so reading the hidden pop-up would show up in the
    // sent spec.
    Popup(2770)->setCurrentIndex(2);
    // Taken by value before the choice, so that it stays a record of the earlier state.
    const CIndicatorLineRec averageLine = mSpec->lines.items[1];
    Choose(2751, 3);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0).calcParams.longs.items[2], 3);
    EXPECT_EQ(Sent(0).calcParams.longs.items[3], 9);
    EXPECT_EQ(Sent(0).calcParams.longs.items[4], 2);
    EXPECT_TRUE(Sent(0).lines.items[1].IsEqual(averageLine));

    // This test does not register the chart view actions, so it puts the new display into the spec
    // by hand. The group then appears with the stored 9, not the 50 left in the field.
    mSpec->calcParams.longs.items[2] = 3;
    Reselect();
    EXPECT_TRUE(Shown(2761));
    EXPECT_EQ(Text(2761), QString("9"));
    EXPECT_EQ(ItemOf(2770), 2);
    SaveShot("inspector-lrf.png");
}

TEST_F(InspectorAveragedPlotsTest, AnAverageLengthEditedBeforeADisplayChangeSurvives)
{
    SelectPlot(CLRFIndicatorSpec::kTypeCode, [](CIndicatorSpec& spec) { spec.calcParams.longs.items[2] = 3; });
    auto* length = qobject_cast<QLineEdit*>(Control(2761));
    length->setFocus();
    length->selectAll();
    // insert replaces the selected text as typing would, and leaves the field uncommitted.
    length->insert("14");
    Click(2751);   // the window takes the focus first, which commits the field
    Choose(2751, 1);
    // Two edits in this order: the length 14 with display 3 still in force, then display 1. The
    // second must carry 14 although its display has no average.
    ASSERT_EQ(Changes().size(), 2u);
    EXPECT_EQ(Sent(0).calcParams.longs.items[3], 14);
    EXPECT_EQ(Sent(0).calcParams.longs.items[2], 3);
    EXPECT_EQ(Sent(1).calcParams.longs.items[2], 1);
    EXPECT_EQ(Sent(1).calcParams.longs.items[3], 14);
}

TEST_F(InspectorAveragedPlotsTest, TheMACDSignalDropLinesFollowOnlyADisplayTypeChange)
{
    // With the actions registered the chart applies each change, so mSpec can be checked after a
    // Reselect.
    RegisterChartViewActions();
    SelectPlot(CMACDIndicatorSpec::kTypeCode, [](CIndicatorSpec& spec) {
        spec.calcParams.longs.items[2] = 1;
        spec.lines.items[1].dropLinesShown = 0;
    });
    ASSERT_NE(dynamic_cast<CChartInspectorMACDPlotController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("MACD Plot Inspector"));
    // Going to display 4 turns the signal line's drop lines on, and going back to 1 turns them
    // off.
    Choose(2510, 4);
    Reselect();   // the chart took the change
    EXPECT_EQ(mSpec->calcParams.longs.items[2], 4);
    EXPECT_EQ(mSpec->lines.items[1].dropLinesShown, 1);
    Choose(2510, 1);
    Reselect();
    EXPECT_EQ(mSpec->lines.items[1].dropLinesShown, 0);
    Choose(2510, 4);
    Reselect();
    // The user turns the drop lines off; another average type keeps them off.
    Recorder().styleChoices = {7};
    Click(2230);
    Reselect();
    EXPECT_EQ(mSpec->lines.items[1].dropLinesShown, 0);
    Choose(2410, 1);
    // Three display choices, one style choice and one average type. The last leaves display 4 as
    // it was, so the drop lines must not be switched on again.
    ASSERT_EQ(Changes().size(), 5u);
    EXPECT_EQ(LastSent().calcParams.longs.items[4], 1);
    EXPECT_EQ(LastSent().calcParams.longs.items[2], 4);
    EXPECT_EQ(LastSent().lines.items[1].dropLinesShown, 0);
}

TEST_F(InspectorAveragedPlotsTest, TheBandWidthCommitsByValue)
{
    SelectPlot(CBollingerBandsIndicatorSpec::kTypeCode,
               [](CIndicatorSpec& spec) { spec.calcParams.prices.items[0] = BPrice::FromDouble(2); });
    ASSERT_NE(dynamic_cast<CChartInspectorBollingerBandsPlotController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Bollinger Bands Plot Inspector"));
    EXPECT_EQ(Text(2110), QString("2"));
    // 2.0 equals the stored 2 as a price, so Return sends nothing; 2.5 is a real change.
    TypeAndReturn(2110, "2.0");
    EXPECT_TRUE(Changes().empty());
    TypeAndReturn(2110, "2.5");
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0).calcParams.prices.items[0], BPrice::FromDouble(2.5));
    // The pane's own band-display items are the stored values.
    Choose(2210, 3);
    ASSERT_EQ(Changes().size(), 2u);
    // Item 3 is stored as 3, with no translation table as in the price menu.
    EXPECT_EQ(Sent(1).calcParams.longs.items[0], 3);
    SaveShot("inspector-bollinger-bands.png");
}

TEST_F(InspectorAveragedPlotsTest, AnotherSelectionDropsTheTypingOfTheFieldLeft)
{
    SelectPlot(CMACDIndicatorSpec::kTypeCode);
    auto* field = qobject_cast<QLineEdit*>(Control(2010));
    field->setFocus();
    field->selectAll();
    field->insert("77");
    // 77 is still uncommitted when the selection changes. It belongs to the plot being left, so it
    // must not be sent, neither for that plot nor for the new one.
    SelectPlot(CLRFIndicatorSpec::kTypeCode);
    EXPECT_NE(dynamic_cast<CChartInspectorLRFPlotController*>(Inspector().GetController()), nullptr);
    EXPECT_TRUE(Changes().empty());
}

} // namespace
} // namespace vexil::test

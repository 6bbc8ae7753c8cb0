/*
 * Drives the inspector of a moving average plot through its own controls and checks what each edit
 * sends to the chart. SelectAverage builds a chart, inserts the average and hands its
 * specification to the inspector; the tests then type, press or click and read the recorded
 * changes through Sent. Since an edit gives the chart another specification, mSpec has to be
 * fetched again with Current before Reselect can show the result.
 */
#include "inspector/ui/CChartInspectorMovingAveragePlotController.h"

#include "charts/CChartYAxisRec.h"
#include "charts/LineStyleMenus.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "tests/charts/ui/ChartViewTestSupport.h"
#include "tests/inspector/ui/RecordingInspector.h"
#include "ui/BColorButton.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace vexil::test {
namespace {

class InspectorMovingAverageTest : public RecordingInspectorFixture
{
protected:
    // A chart with a 20-bar simple moving average of the closes shifted by 1.5
    // points, selected in the shown and active inspector.
    CChartView& SelectAverage(const BRGBAColorRec& background = kWhite)
    {
        CChartView& chart = MakeChart();
        CIndicatorIdentityRec identity;
        identity.typeCode = CMovingAverageIndicatorSpec::kTypeCode;
        chart.GetChart().InsertIndicator(CreateDefaultIndicator(identity, chart.GetEventTarget(), true), -1, -1, -1);
        chart.RebuildViews(-1, -1);
        mChart = &chart;
        mSpec = Current();
        EXPECT_NE(mSpec, nullptr);
        // Written straight into the chart's own specification and not sent as an edit, so the
        // action list stays empty and the first typed period is its first entry.
        mSpec->calcParams.longs.items[1] = 20;
        mSpec->shifts.items[0].valueShift = BPrice::FromDouble(1.5);
        mSpec->shifts.items[0].valueUnit = 2;
        // Comes after the values above, because the fields take their text from the specification
        // handed over here.
        Reselect(background);
        ShowActive();
        return chart;
    }
    // The chart reporting the selected average again, as after an edit.
    void Reselect(const BRGBAColorRec& background = kWhite)
    {
        Inspector().SetSelection(mChart->GetView(), kChartItemIndicator, uint32_t(mSpec->id), false, &background,
                                 mSpec.get(), true);
    }
    // The chart's average as it stands (an edit replaces its settings whole).
    std::shared_ptr<CIndicatorSpec> Current()
    {
        // Walks panes, axes and indicators in order and stops at the first average; the tests
        // insert just one. The caller shares ownership, so the result stays valid when a later
        // edit swaps the chart's pointer.
        for (const auto& pane : mChart->GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                for (const auto& indicator : axis->indicators.items)
                    if (indicator->GetSpec()->identity.typeCode == CMovingAverageIndicatorSpec::kTypeCode)
                        return indicator->GetSpec();
        return nullptr;
    }
    QString Text(int32_t id) { return qobject_cast<QLineEdit*>(Control(id))->text(); }
    // The bounds-checked at makes a test that asks for a change never sent fail, rather than read
    // past the end.
    const CIndicatorSpec& Sent(size_t n) { return Changes().at(n).As<CIndicatorSpec>(); }

    std::shared_ptr<CIndicatorSpec> mSpec;
    CChartView* mChart = nullptr;
};

TEST_F(InspectorMovingAverageTest, APeriodTypedAndReturnedIsOneUndoableChange)
{
    // This test looks into the chart's action list and undoes the edit, so the view actions are
    // registered before the chart is made.
    RegisterChartViewActions();
    CChartView& chart = SelectAverage();
    ASSERT_NE(dynamic_cast<CChartInspectorMovingAveragePlotController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Moving Average Plot Inspector"));
    EXPECT_EQ(Text(2010), QString("20"));
    EXPECT_EQ(Text(2860), QString("1.5"));
    TypeAndReturn(2010, "30");
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].kind, uint32_t(kChartItemIndicator));
    EXPECT_EQ(Changes()[0].id, uint32_t(mSpec->id));
    EXPECT_FALSE(Changes()[0].live);
    EXPECT_FALSE(Changes()[0].pair);
    EXPECT_EQ(Sent(0).calcParams.longs.items[1], 30);
    ASSERT_EQ(chart.GetChart().GetActions().items.size(), 1u);
    EXPECT_EQ(chart.GetChart().GetActions().items[0]->GetTypeCode(), FourCharCode("PlEd"));
    // Looked up afresh, since mSpec still points to the specification from before the edit.
    EXPECT_EQ(Current()->calcParams.longs.items[1], 30);

    chart.GetChart().Undo(false);
    // Without this the reselection would fill the fields from the old pointer and say nothing
    // about what the undo restored.
    mSpec = Current();
    EXPECT_EQ(mSpec->calcParams.longs.items[1], 20);
    Reselect();
    EXPECT_EQ(Text(2010), QString("20"));
    // Showing the restored 20 is a refresh and no edit, so the count stays at one.
    EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(InspectorMovingAverageTest, EscapeRestoresAndEqualValuesSendNothing)
{
    SelectAverage();
    auto* period = qobject_cast<QLineEdit*>(Control(2010));
    period->setFocus();
    // Selecting everything makes the insertion replace the 20 instead of joining it.
    period->selectAll();
    period->insert("35");
    PressKey(period, Qt::Key_Escape, 27);
    EXPECT_EQ(Text(2010), QString("20"));
    // Dropping the focus and running the posted events gives a 35 still pending after Escape its
    // chance to be sent, so the empty check below covers Escape too.
    period->clearFocus();
    QApplication::sendPostedEvents();
    // Fields are compared by value and not by text: "020" reads as the 20 already held and "1.50"
    // as 1.5, so neither is sent.
    TypeAndReturn(2010, "020");
    TypeAndReturn(2860, "1.50");
    EXPECT_TRUE(Changes().empty());
    TypeAndReturn(2010, "");                 // an emptied period is sent as 0
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0).calcParams.longs.items[1], 0);
}

TEST_F(InspectorMovingAverageTest, AnEditedFieldCommitsBeforeThePopupClickedNext)
{
    SelectAverage();
    auto* period = qobject_cast<QLineEdit*>(Control(2010));
    period->setFocus();
    period->selectAll();
    period->insert("12");
    Click(2210);                              // the window takes the focus first
    qobject_cast<QComboBox*>(Control(2210))->setCurrentIndex(1);
    HitAndEdited(Control(2210));
    // One change comes from the field losing the focus, the other from the popup. The first still
    // has the popup's old 1; the second carries the typed 12 along and stores index 1 as 2, one
    // more than the index.
    ASSERT_EQ(Changes().size(), 2u);
    EXPECT_EQ(Sent(0).calcParams.longs.items[1], 12);
    EXPECT_EQ(Sent(0).calcParams.longs.items[2], 1);
    EXPECT_EQ(Sent(1).calcParams.longs.items[1], 12);
    EXPECT_EQ(Sent(1).calcParams.longs.items[2], 2);
}

TEST_F(InspectorMovingAverageTest, ColoursFollowTheBackgroundAndTheStyleMenuSendsOnlyChanges)
{
    struct Case
    {
        BRGBAColorRec background;
        bool light;
    };
    // 0.5 + 0.5 + 0.4 is exactly 1.4: dark.
    SelectAverage();
    // White adds up to 3.0, well over the limit, and counts as light; the second case sits right
    // on the limit.
    for (const Case& c : {Case{kWhite, true}, Case{BRGBAColorRec{0.5f, 0.5f, 0.4f, 1.0f}, false}}) {
        Reselect(c.background);
        // A copy, so that the colours from before the edit are still there to compare with.
        const CIndicatorLineRec before = mSpec->lines.items[0];
        BColorButton button;
        button.AttachByID(2020, Inspector().GetWindowRef());
        button.SetColor(RGBColor{65535, 0, 0}, true);
        // Taken after the button has its colour and before the hit is reported, so the one change
        // expected is the hit's own. The button's channels have 16 bits: 65535 arrives as 1.0.
        const size_t first = Changes().size();
        HitAndEdited(Control(2020));
        ASSERT_EQ(Changes().size(), first + 1);
        const CIndicatorLineRec& line = Sent(first).lines.items[0];
        const BRGBAColorRec red{1.0f, 0.0f, 0.0f, 1.0f};
        // The background picks the slot that is written: the light one on white, the dark one on
        // the darker case. The other slot has to keep its colour.
        const auto& changed = c.light ? line.line.colors.light : line.line.colors.dark;
        const auto& kept = c.light ? line.line.colors.dark : line.line.colors.light;
        const auto& keptBefore = c.light ? before.line.colors.dark : before.line.colors.light;
        EXPECT_EQ(changed.red, red.red);
        EXPECT_EQ(changed.green, 0.0f);
        EXPECT_EQ(kept.red, keptBefore.red);
        EXPECT_EQ(kept.green, keptBefore.green);
        // The first style's second pair (its adornment's) follows the same rule.
        const auto& marks = line.line.adornmentColors;
        const auto& marksBefore = before.line.adornmentColors;
        EXPECT_EQ((c.light ? marks.light : marks.dark).red, 1.0f);
        EXPECT_EQ((c.light ? marks.dark : marks.light).red, (c.light ? marksBefore.dark : marksBefore.light).red);
        // The drop line follows the line in both slots, the unedited one included, but at half
        // opacity.
        EXPECT_EQ(line.dropLine.colors.dark.red, line.line.colors.dark.red);
        EXPECT_EQ(line.dropLine.colors.light.red, line.line.colors.light.red);
        EXPECT_EQ(line.dropLine.colors.dark.alpha, 0.5f);
        EXPECT_EQ(line.dropLine.colors.light.alpha, 0.5f);
    }

    // The style menu: the marked item sends nothing; another one sends the line
    // without reading the fields.
    Recorder().changes.clear();
    // A text left in a field without the focus is no edit the click commits.
    Control(2010)->clearFocus();
    qobject_cast<QLineEdit*>(Control(2010))->setText("77");
    // One menu answer is used per click: first the item for the present thickness, then item 4,
    // which gives a width of 2.0. The 77 left in the field must not travel with it, so the period
    // sent is still 20.
    Recorder().styleChoices = {uint16_t(GetLineThicknessItem(mSpec->lines.items[0])), 4};
    Click(2030);
    EXPECT_TRUE(Changes().empty());
    Click(2030);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0).lines.items[0].line.width, BPrice::FromDouble(2.0));
    EXPECT_EQ(Sent(0).calcParams.longs.items[1], 20);
}

TEST_F(InspectorMovingAverageTest, ARefreshOfTheSameItemReusesThePanesControls)
{
    SelectAverage();
    QWidget* period = Control(2010);
    QWidget* unit = Control(2870);
    // Changed in place, so the same item is reported with one new value: the field has to be
    // filled again while the widgets, compared by pointer, stay the same.
    mSpec->calcParams.longs.items[1] = 44;
    Reselect();
    EXPECT_EQ(Control(2010), period);
    EXPECT_EQ(Control(2870), unit);
    EXPECT_EQ(Text(2010), QString("44"));
    EXPECT_EQ(qobject_cast<QComboBox*>(unit)->currentText(), QString("Pts"));
    SaveShot("inspector-moving-average.png");
}

} // namespace
} // namespace vexil::test

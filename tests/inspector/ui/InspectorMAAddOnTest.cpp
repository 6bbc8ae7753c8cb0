/*
 * Tests the inspector pane of an RSI that can show a moving average and a reference line along
 * with its plot. SelectRSI puts known values in the indicator's spec, selects it and activates the
 * window; the tests then edit controls, count the PlEd codes and read the controller's edited
 * spec. Values are compared as numbers, and what stands in a hidden or disabled control must not
 * replace a stored value. Selecting the same unchanged spec again must neither repaint nor rebuild
 * the pane.
 */
#include "inspector/ui/CChartInspectorMAAddOnController.h"

#include "charts/CChartYAxisRec.h"
#include "indicators/engine/CIndicator.h"
#include "tests/inspector/ui/InspectorTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace vexil::test {
namespace {

class InspectorMAAddOnTest : public InspectorFixture
{
protected:
    // The RSI of the chart's second pane, selected in the shown and active inspector.
    CChartView& SelectRSI(int32_t displayType)
    {
        CChartView& chart = MakeChart();
        mSpec = chart.GetChart().panes.items[1]->axes.items[0]->indicators.items[0]->GetSpec();
        mSpec->calcParams.longs.items[0] = 14;
        // Slot 2 holds the display type that the tests vary: 1 is the indicator alone, 3 the
        // indicator with its average and 4 the oscillator. Slots 3 and 4 belong to the average:
        // the 9 shows in field 2761, and the 2 shows as Exponential.
        mSpec->calcParams.longs.items[2] = displayType;
        mSpec->calcParams.longs.items[3] = 9;
        mSpec->calcParams.longs.items[4] = 2;
        mSpec->horzLines.items[0].level = BPrice::FromDouble(70);
        Inspector().SetSelection(chart.GetView(), 10000, uint32_t(mSpec->id), false, &kWhite, mSpec.get(), true);
        Inspector().ShowWindow();
        Inspector().GetWindowRef()->activateWindow();
        // Not fatal, as ASSERT_TRUE cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
        return chart;
    }
    // Leaves the field holding text, as tabbing out does.
    static void Leave(QWidget* field, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(field);
        edit->setFocus();
        // Posted events are delivered after each change of focus, so whatever it queued is handled
        // before the next step or check.
        QApplication::sendPostedEvents();
        edit->setText(text);
        edit->clearFocus();
        QApplication::sendPostedEvents();
    }
    // Counts the plot edits alone, so other codes in the record do not disturb the tests.
    int32_t PlotEdits() const { return int32_t(std::count(mActions->codes.begin(), mActions->codes.end(), "PlEd")); }

    static constexpr BRGBAColorRec kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<CIndicatorSpec> mSpec;
};

TEST_F(InspectorMAAddOnTest, TheRSIShowsItsPaneWithTheReferenceLine)
{
    SelectRSI(3);
    WindowRef window = Inspector().GetWindowRef();
    ASSERT_NE(dynamic_cast<CChartInspectorMAAddOnController*>(Inspector().GetController()), nullptr);
    EXPECT_EQ(window->windowTitle(), QString("Relative Strength Index Plot Inspector"));
    EXPECT_EQ(qobject_cast<QLabel*>(Control(2198))->text(), QString("Relative Strength Index Display:"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(2010))->text(), QString("14"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(2761))->text(), QString("9"));
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(2770))->currentText(), QString("Exponential"));
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(2751))->currentText(), QString("Indicator with MA Line"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(2710))->text(), QString("70"));
    SaveShot("inspector-rsi.png");
}

TEST_F(InspectorMAAddOnTest, AnUnchangedRefreshRepaintsAndRebuildsNothing)
{
    SelectRSI(3);
    WindowRef window = Inspector().GetWindowRef();
    // The window manager's late answer to the window's first placement exposes part
    // of it again, which paints: counting starts once it is in.
    ASSERT_TRUE(WaitForWindowManager(window));
    if (QWidget* focused = window->focusWidget())
        focused->clearFocus();   // a blinking caret would paint on its own
    QApplication::processEvents();
    // Kept to show after the refreshes that the pane still has the same controller and was not
    // built anew.
    const auto* controller = Inspector().GetController();
    int paints = 0;
    int added = 0;
    // A repainted control shows up as a Paint event, and a control created again as ChildAdded on
    // its parent.
    RecordingFilter filter([&](QEvent* event) {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        added += event->type() == QEvent::ChildAdded ? 1 : 0;
    });
    // findChildren lists the window's descendants as they are now, without the window itself;
    // controls created later are not watched.
    for (QWidget* control : window->findChildren<QWidget*>())
        control->installEventFilter(&filter);

    for (int i = 0; i < 5; ++i) {
        // The same spec under the same id, so there is nothing new to show. Events are processed
        // in each round because Qt's update() only schedules a paint, which would otherwise go
        // uncounted.
        Inspector().SetSelection(Inspector().GetChartView(), 10000, uint32_t(mSpec->id), false, &kWhite, mSpec.get(),
                                 false);
        QApplication::processEvents();
    }
    EXPECT_EQ(Inspector().GetController(), controller);
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(added, 0);

    // A changed value does show.
    mSpec->calcParams.longs.items[0] = 15;
    Inspector().SetSelection(Inspector().GetChartView(), 10000, uint32_t(mSpec->id), false, &kWhite, mSpec.get(), false);
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(2010))->text(), QString("15"));
    EXPECT_GT(paints, 0);
}

TEST_F(InspectorMAAddOnTest, FieldsCommitByValue)
{
    SelectRSI(3);
    Leave(Control(2010), "014");   // the same number
    EXPECT_EQ(PlotEdits(), 0);
    Leave(Control(2010), "");      // an empty field is 0
    ASSERT_EQ(PlotEdits(), 1);
    // The reference is taken once and read again after the later edits, so the test relies on
    // edits keeping the same controller.
    auto& controller = dynamic_cast<CChartInspectorMAAddOnController&>(*Inspector().GetController());
    EXPECT_EQ(controller.GetSpec().calcParams.longs.items[0], 0);

    // The level compares in whole scaled units.
    Leave(Control(2710), "70.000001");
    // In units of 1/100000 the typed value is 7000000.1, which comes to the stored 7000000, so the
    // count stays at 1. The 70.5 below is 7050000 and does count as an edit.
    EXPECT_EQ(PlotEdits(), 1);
    Leave(Control(2710), "70.5");
    EXPECT_EQ(PlotEdits(), 2);
    EXPECT_EQ(controller.GetSpec().horzLines.items[0].level, BPrice::FromDouble(70.5));
}

TEST_F(InspectorMAAddOnTest, ADisplayTypeChangeKeepsTheAverage)
{
    CChartView& chart = SelectRSI(1);
    // With the indicator alone the average's controls are hidden.
    EXPECT_FALSE(Control(2761)->isVisibleTo(Inspector().GetWindowRef()));
    auto* display = qobject_cast<QComboBox*>(Control(2751));
    qobject_cast<QLineEdit*>(Control(2761))->setText("50");   // hidden, so not read
    display->setCurrentIndex(2);   // "Indicator with MA Line"
    HitAndEdited(display);
    ASSERT_EQ(PlotEdits(), 1);
    auto& controller = dynamic_cast<CChartInspectorMAAddOnController&>(*Inspector().GetController());
    // Popup index 2 is stored as display type 3, so the two must not be mixed up. The 9 and the 2
    // checked next are the values from SelectRSI, not the 50 put into the hidden field.
    EXPECT_EQ(controller.GetSpec().calcParams.longs.items[2], 3);
    EXPECT_EQ(controller.GetSpec().calcParams.longs.items[3], 9);
    EXPECT_EQ(controller.GetSpec().calcParams.longs.items[4], 2);

    // The chart's refresh shows the average with its stored values.
    Inspector().SetSelection(chart.GetView(), 10000, uint32_t(mSpec->id), false, nullptr,
                             const_cast<CIndicatorSpec*>(&controller.GetSpec()), false);
    EXPECT_TRUE(Control(2761)->isVisibleTo(Inspector().GetWindowRef()));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(2761))->text(), QString("9"));
}

TEST_F(InspectorMAAddOnTest, TheOscillatorHasNoReferenceLevel)
{
    SelectRSI(4);
    auto* level = qobject_cast<QLineEdit*>(Control(2710));
    EXPECT_FALSE(level->isEnabled());
    // The 0 is only for show: the spec still holds the 70 set by SelectRSI.
    EXPECT_EQ(level->text(), QString("0"));
    auto* shown = qobject_cast<QAbstractButton*>(Control(2700));
    shown->setChecked(!shown->isChecked());
    HitAndEdited(shown);
    ASSERT_EQ(PlotEdits(), 1);
    auto& controller = dynamic_cast<CChartInspectorMAAddOnController&>(*Inspector().GetController());
    // Toggling the line's box sends an edit, and the 0 in the disabled field must not replace the
    // 70 with it.
    EXPECT_EQ(controller.GetSpec().horzLines.items[0].level, BPrice::FromDouble(70));
}

} // namespace
} // namespace vexil::test

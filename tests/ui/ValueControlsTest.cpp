/*
 * Drives wrapped Qt controls as a user or a program would and checks the state each wrapper shows
 * as well as what it reports. Each test puts its controls into the window of the shared fixture,
 * shows it, acts on them and reads the reports back through recorder, TakeEdits or TakeCount.
 * Reading with TakeEdits also starts its count again, so a call covers just what happened since
 * the one before. The order of actions and reads therefore matters: an extra read in the middle
 * changes what a later one may expect.
 */
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BPushButton.h"
#include "ui/BScrollbar.h"
#include "ui/BSegmentedControl.h"
#include "ui/BSlider.h"
#include "ui/BTabs.h"

#include "foundation/BException.h"
#include "tests/ui/ControlReportFixture.h"
#include "ui/BAutoLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <vector>

namespace {

constexpr uint32_t kLiveUpdate = FourCharCode("LivU");
constexpr OSType kScrollCommand = FourCharCode("Scrl");

using ValueControlsTest = vexil::test::ControlReportFixture;

TEST_F(ValueControlsTest, ScrollBarStepsClampAndAlwaysCommand)
{
    BScrollbar bar;
    bar.Create(&window, Rect{0, 380, 200, 396}, 42, kScrollCommand);
    Show();
    EXPECT_EQ(bar.GetID(), 42);
    EXPECT_EQ(BControl::NewWrapperForKind(bar.GetControlRef()), nullptr);   // reports through its command only
    bar.SetMinMaxValue(0, 100, 95);
    struct Step
    {
        int32_t viewSize;
        ControlPartCode part;
        int32_t value;
    };
    // The rows share one bar, so each starts from the value the row above left; reordering them
    // changes the expected values. A page is the view size less one, but at least one: with a view
    // of 10, a page up from 100 gives 91.
    const Step steps[] = {
        {10, kControlPageDownPart, 100},   // 95 + 9, clamped
        {10, kControlPageDownPart, 100},   // stays, still commands
        {10, kControlPageUpPart, 91},
        {1, kControlPageUpPart, 90},       // a view of one line pages by one
        {1, kControlPageDownPart, 91},
        {0, kControlUpButtonPart, 90},
        {0, kControlDownButtonPart, 91},
        {0, kControlIndicatorPart, 91},    // the thumb: no step here
    };
    for (const Step& step : steps) {
        bar.SetViewSize(step.viewSize);
        // Cleared for each step, so that the comparison below demands exactly one command, even
        // from steps that leave the value alone.
        recorder.commands.clear();
        BScrollbar::ScrollAction(bar.GetControlRef(), step.part);
        EXPECT_EQ(bar.GetValue(), step.value) << step.part;
        EXPECT_EQ(recorder.commands, std::vector<OSType>{kScrollCommand}) << step.part;
    }
    // The bar's own paging follows the same rule.
    bar.SetViewSize(10);
    // The table ended at 91, so this page of 9 lands on 100 without clamping.
    recorder.commands.clear();
    static_cast<QScrollBar*>(bar.GetControlRef())->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar.GetValue(), 100);
    EXPECT_EQ(recorder.commands, std::vector<OSType>{kScrollCommand});
    EXPECT_EQ(TakeEdits(), 0);
}

TEST_F(ValueControlsTest, SegmentedControlSizesAndReportsTheSelectedSegment)
{
    BSegmentedControl segments;
    segments.Create(3, &window, 40, 10, 10, true, kHISegmentBehaviorRadio);
    Show();
    EXPECT_EQ(segments.GetFrame().size.width, 144);
    EXPECT_EQ(segments.GetFrame().size.height, 24);
    EXPECT_EQ(segments.GetSegmentCount(), 3u);
    // Qt counts the buttons from 0 and the control its segments from 1, so button 1 gives value 2.
    // This relies on the buttons being found in segment order.
    auto* second = segments.GetControlRef()->findChildren<QToolButton*>()[1];
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(segments.GetValue(), 2);
    EXPECT_EQ(TakeEdits(), 1);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(TakeEdits(), 0);
}

TEST_F(ValueControlsTest, SegmentTrackingLetsTheWindowTakeOverAPress)
{
    // Answers 0 to 'BVTr' and notes the segment it was offered.
    struct TakeOver : vexil::EventHandler
    {
        OSStatus HandleEvent(vexil::Event& event) override
        {
            if (event.GetClass() != vexil::kEventClassVexil || event.GetKind() != FourCharCode("BVTr"))
                return vexil::kEventNotHandledErr;
            part = *static_cast<ControlPartCode*>(BCarbonEvent(&event).GetPtrParam(FourCharCode("cprt")));
            return 0;
        }
        ControlPartCode part = 0;
    } takeOver;
    BSegmentedControl segments;
    segments.Create(3, &window, 40, 0, 0, true, kHISegmentBehaviorRadio);
    segments.InstallTrackHandler();
    Show();
    vexil::GetWindowEventTarget(&window)->InstallHandler(&takeOver);
    QTest::mouseClick(segments.GetControlRef()->findChildren<QToolButton*>()[2], Qt::LeftButton);
    // takeOver is a local, while the window outlives this body, so the handler must be removed
    // before it goes out of scope.
    vexil::GetWindowEventTarget(&window)->RemoveHandler(&takeOver);
    EXPECT_EQ(takeOver.part, 3);
    EXPECT_EQ(segments.GetValue(), 0);   // the segment's own tracking did not run
    EXPECT_EQ(TakeEdits(), 0);
}

TEST_F(ValueControlsTest, CheckboxToggleTwiceReturnsSilently)
{
    auto* box = new QCheckBox(&window);
    BCheckbox wrapper(box);
    Show();
    wrapper.Toggle();
    EXPECT_TRUE(wrapper.IsChecked());
    wrapper.Toggle();
    EXPECT_FALSE(wrapper.IsChecked());
    QTest::mouseClick(box, Qt::LeftButton);   // 0 -> 1 by the user: reported, as 0 was remembered
    // One report in all: had the Toggle calls been reported too, the count would be 3.
    EXPECT_EQ(TakeEdits(), 1);
}

TEST_F(ValueControlsTest, TabsShowOnePaneAndReportOnlyUserChanges)
{
    auto* tabs = new QTabBar(&window);
    for (const char* title : {"One", "Two", "Three"})
        tabs->addTab(QString::fromLatin1(title));
    tabs->setGeometry(0, 0, 300, 30);
    std::vector<QWidget*> panes;
    // The ids must run on without a gap, as SetUpPanes gets a count and a first id: 3 panes from
    // 101 are 101, 102 and 103.
    for (int32_t id = 101; id <= 103; ++id) {
        panes.push_back(new QWidget(&window));
        vexil::SetControlId(panes.back(), id);
    }
    BTabs wrapper(tabs);
    wrapper.SetUpPanes(3, 101, 1);
    Show();
    // isVisible also depends on the window being shown, so this is of use only after Show.
    auto visible = [&] {
        std::vector<bool> shown;
        for (QWidget* pane : panes)
            shown.push_back(pane->isVisible());
        return shown;
    };
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(wrapper.GetShownPane(), 1);

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(TakeEdits(), 0);   // the tab already selected
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(TakeEdits(), 1);
    // Selecting the current tab again from the program keeps pane 2 up and is not counted as an
    // edit.
    wrapper.SelectTab(int16_t(wrapper.GetSelectedTab()));
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(TakeEdits(), 0);

    // A list whose count claims more panes than it names stops at the names.
    wrapper.SetUpPanesFromList({5, 103}, 1);
    EXPECT_EQ(wrapper.GetPaneCount(), 1);
    EXPECT_EQ(wrapper.GetPaneControl(1), panes[2]);
    EXPECT_THROW(wrapper.SetUpPanes(1, 999, 1), BException);
}

TEST_F(ValueControlsTest, ColorButtonOptionClickInvertsAndCancelReportsNothing)
{
    auto* button = new QPushButton(&window);
    button->setGeometry(10, 10, 40, 24);
    BColorButton swatch(button);
    EXPECT_EQ(swatch.GetInsetX(), 6);
    EXPECT_EQ(swatch.GetInsetY(), 4);
    swatch.SetColor(RGBColor{65535, 0, 0}, false);
    Show();

    QTest::mouseClick(button, Qt::LeftButton, Qt::AltModifier);
    // Each component becomes 65535 less its old value, so {65535, 0, 0} turns into {0, 65535,
    // 65535}.
    const RGBColor cyan = swatch.GetColor();
    EXPECT_EQ(cyan.red, 0);
    EXPECT_EQ(cyan.green, 65535);
    EXPECT_EQ(cyan.blue, 65535);
    EXPECT_EQ(TakeEdits(), 1);

    // Must be queued before the click, which does not return while the picker is open: the
    // picker's own event loop is what runs this timer. Queued afterwards, it would never be
    // reached.
    QTimer::singleShot(0, [] {
        if (auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            picker->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(swatch.GetColor().blue, 65535);
    EXPECT_EQ(TakeEdits(), 0);
}

TEST_F(ValueControlsTest, OneDefaultButtonPerWindow)
{
    auto* first = new QPushButton(&window);
    auto* second = new QPushButton(&window);
    BPushButton a(first);
    BPushButton b(second);
    a.MakeDefault();
    b.MakeDefault();
    // Making b the default takes the role from a without a call on a.
    EXPECT_FALSE(a.IsDefault());
    EXPECT_TRUE(b.IsDefault());
    b.ClearDefault();
    EXPECT_FALSE(b.IsDefault());
    // Clearing b does not hand the role back to the button that had it before.
    EXPECT_FALSE(first->isDefault());
}

TEST_F(ValueControlsTest, SliderDragSendsLiveUpdatesFromItsPressValue)
{
    auto* slider = new QSlider(Qt::Horizontal, &window);
    slider->setGeometry(10, 10, 200, 24);
    slider->setRange(0, 100);
    slider->setValue(30);
    BSlider wrapper(slider);
    wrapper.SetUpLiveTracking(nullptr);
    Show();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(wrapper.GetValueAtTrackingStart(), 30);
    // While the slider is marked as down, a new position counts as a movement by the user, so the
    // step to 60 gives the one live update expected below.
    slider->setSliderDown(true);
    slider->setSliderPosition(60);
    slider->setSliderDown(false);
    slider->setValue(70);   // not dragged: no live update
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(TakeCount(kLiveUpdate), 1);
}

} // namespace

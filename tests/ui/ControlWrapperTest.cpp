/*
 * These tests wrap Qt widgets in the control classes and check what the wrappers report to the
 * window, store and draw. A click or key press leads to a queued report, which Take delivers and
 * the Recorder on the window's event target has written down. Tests therefore call Show first,
 * act, and then call Take to read and empty the list. The later tests use the wrappers directly,
 * for separators, label text, font records, handlers of a control's own and click activation.
 */
#include "ui/BControl.h"

#include "foundation/BException.h"
#include "foundation/TEventHandler.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BBevelButton.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEventHandler.h"
#include "ui/BCheckbox.h"
#include "ui/BEditText.h"
#include "ui/BHIView.h"
#include "ui/BPopupMenu.h"
#include "ui/BPushButton.h"
#include "ui/BRadioButton.h"
#include "ui/BRadioGroup.h"
#include "ui/BSegmentedControl.h"
#include "ui/BSlider.h"
#include "ui/BStaticText.h"
#include "ui/BTabs.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

constexpr uint32_t kHitAndEdited = FourCharCode("CHAE");
constexpr uint32_t kFocusChanged = FourCharCode("CnFC");

constexpr uint32_t kSeenKind = FourCharCode("Seen");

// Counts the events its handler is given.
struct Owner
{
    // Returning 0 marks the event as handled, so the sender gets 0 back and not the not-handled
    // error.
    OSStatus Handle(vexil::Event&)
    {
        ++seen;
        return 0;
    }
    int seen = 0;
};

struct Report
{
    uint32_t kind;
    QWidget* control;
    int32_t gained;   // 'FtoG' of a focus change, -1 otherwise
};

// Records the framework events that reach the window's target.
class Recorder : public vexil::EventHandler
{
public:
    // Events of other classes are ignored, and the event is left unhandled so that recording does
    // not change where it goes.
    OSStatus HandleEvent(vexil::Event& event) override
    {
        if (event.GetClass() == vexil::kEventClassVexil)
            reports.push_back({event.GetKind(), static_cast<QWidget*>(event.GetPointer(FourCharCode("----"))),
                               event.GetInt32(FourCharCode("FtoG")).value_or(-1)});
        return vexil::kEventNotHandledErr;
    }
    std::vector<Report> reports;
};

class ControlWrapperTest : public vexil::test::WithApplication, public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        window.resize(400, 300);
        vexil::GetWindowEventTarget(&window)->InstallHandler(&recorder);
    }
    void TearDown() override
    {
        // The recorder is destroyed before the window, since members go in reverse order, so it
        // has to be off the window's target by then.
        vexil::GetWindowEventTarget(&window)->RemoveHandler(&recorder);
        vexil::test::TestEnvironment::TearDown();
    }

    // Showing and activating can move the focus and so cause reports, which are cleared so that a
    // test sees only its own.
    void Show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        recorder.reports.clear();
    }

    // Delivers queued signals and posted events, then answers the reports and forgets them.
    std::vector<Report> Take()
    {
        QCoreApplication::sendPostedEvents();
        // The second call is for events that were posted while the first was delivering.
        QCoreApplication::sendPostedEvents();
        std::vector<Report> taken;
        // Swapping with an empty vector hands over the reports and leaves the recorder empty for
        // the next step.
        taken.swap(recorder.reports);
        return taken;
    }

    QWidget window;
    Recorder recorder;
};

TEST_F(ControlWrapperTest, NewWrapperForKindMakesTheClassOfTheKind)
{
    struct Row
    {
        std::function<QWidget*(QWidget*)> make;
        const std::type_info* wrapper;   // nullptr: no wrapper
    };
    // Makes a plain widget that states its kind through a property, for kinds without a Qt class
    // of their own in this table. The array of five is four characters and the closing zero. The
    // literal is captured by reference, which holds because literals live as long as the program.
    auto withKind = [](const char (&kind)[5]) {
        return [&kind](QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setProperty("controlKind", QVariant::fromValue<uint32_t>(FourCharCode(kind)));
            return w;
        };
    };
    const Row rows[] = {
        {[](QWidget* p) { return new QToolButton(p); }, &typeid(BBevelButton)},
        {[](QWidget* p) { return new QCheckBox(p); }, &typeid(BCheckbox)},
        {withKind("etxt"), &typeid(BEditText)},
        {[](QWidget* p) { return new QLineEdit(p); }, &typeid(BEditText)},
        {[](QWidget* p) { return new QComboBox(p); }, &typeid(BPopupMenu)},
        {[](QWidget* p) { return new QPushButton(p); }, &typeid(BPushButton)},
        {[](QWidget* p) { return new QRadioButton(p); }, &typeid(BRadioButton)},
        {withKind("rgrp"), &typeid(BRadioGroup)},
        {withKind("sgmt"), &typeid(BSegmentedControl)},
        {[](QWidget* p) { return new QSlider(p); }, &typeid(BSlider)},
        {[](QWidget* p) { return new QLabel(p); }, &typeid(BStaticText)},
        {[](QWidget* p) { return new QTabBar(p); }, &typeid(BTabs)},
        // Kinds outside the table, and a control whose kind cannot be read.
        {[](QWidget* p) { return new QScrollBar(p); }, nullptr},
        {withKind("xxxx"), nullptr},
        {[](QWidget* p) { return new QWidget(p); }, nullptr},
        {[](QWidget*) { return nullptr; }, nullptr},
    };
    // The widgets belong to the window as their parent, while the wrapper is owned by the test and
    // deleted at the end of each round.
    for (const Row& row : rows) {
        QWidget* control = row.make(&window);
        std::unique_ptr<BControl> wrapper(BControl::NewWrapperForKind(control));
        if (row.wrapper == nullptr) {
            EXPECT_EQ(wrapper, nullptr);
            continue;
        }
        ASSERT_NE(wrapper, nullptr) << row.wrapper->name();
        // Applied to a reference, typeid gives the class of the object itself, so a wrapper of a
        // base or derived class would fail.
        const BControl& made = *wrapper;
        EXPECT_EQ(typeid(made), *row.wrapper);
        EXPECT_EQ(wrapper->GetControlRef(), control);
    }
}

TEST_F(ControlWrapperTest, CheckBoxReportsUserChangesNotRememberedOnes)
{
    auto* box = new QCheckBox(QStringLiteral("Box"), &window);
    BCheckbox wrapper(box);
    Show();
    struct Step
    {
        std::function<void()> act;
        size_t reports;
    };
    // The steps build on each other. A report is made when the new value differs from the
    // remembered one, and a reported click is remembered in turn: after step 1 'PVAL' is 1,
    // Uncheck sets it to 0, and the third step brings it back to 1.
    const Step steps[] = {
        {[&] { QTest::mouseClick(box, Qt::LeftButton); }, 1},   // 0 -> 1 by the user
        {[&] { wrapper.Uncheck(); }, 0},                          // remembered program change
        {[&] { QTest::mouseClick(box, Qt::LeftButton); }, 1},   // 0 -> 1 differs from the remembered 0
        {[&] { wrapper.SetValue(0, false); }, 0},                 // not remembered: 'PVAL' stays 1
        {[&] { QTest::mouseClick(box, Qt::LeftButton); }, 0},   // back to 1 = 'PVAL': nothing to report
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        const auto reports = Take();
        // Stops at the first mismatch, since later steps would start from a different value.
        ASSERT_EQ(reports.size(), steps[i].reports) << "step " << i;
        for (const Report& r : reports) {
            EXPECT_EQ(r.kind, kHitAndEdited);
            EXPECT_EQ(r.control, box);
        }
    }
}

// A control deleted before its queued report arrives (a tab change rebuilt its pane)
// reports nothing: its window is never handed the dead control.
TEST_F(ControlWrapperTest, ControlDeletedBeforeItsReportArrivesReportsNothing)
{
    auto* box = new QCheckBox(QStringLiteral("Box"), &window);
    auto wrapper = std::make_unique<BCheckbox>(box);
    Show();
    QTest::mouseClick(box, Qt::LeftButton);
    // The wrapper and then the widget go while the click's report is still queued. Take, further
    // down, is what would deliver it.
    wrapper.reset();
    delete box;
    for (const Report& r : Take())
        EXPECT_NE(r.kind, kHitAndEdited);
}

TEST_F(ControlWrapperTest, PushButtonNeverReportsAnEdit)
{
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    BPushButton wrapper(button);
    Show();
    QTest::mouseClick(button, Qt::LeftButton);
    // The list has to be entirely empty, so a focus report would fail the test too.
    EXPECT_TRUE(Take().empty());
}

TEST_F(ControlWrapperTest, RadioInsideGroupReportsOnlyTheGroup)
{
    auto* group = new QWidget(&window);
    // The kind is set before the wrapper is made, because a plain widget says nothing about being
    // a radio group.
    group->setProperty("controlKind", QVariant::fromValue<uint32_t>(kControlKindRadioGroup));
    group->setGeometry(0, 0, 200, 100);
    auto* first = new QRadioButton(QStringLiteral("One"), group);
    auto* second = new QRadioButton(QStringLiteral("Two"), group);
    first->setGeometry(0, 0, 100, 30);
    second->setGeometry(0, 40, 100, 30);
    // Checked before the wrappers attach, so the group starts with the first button as its known
    // value.
    first->setChecked(true);
    BRadioGroup radios(group);
    BRadioButton one(first);
    BRadioButton two(second);
    Show();
    // Clicks a button and answers the controls that reported an edit. Other reports, such as focus
    // changes, are filtered out.
    auto editedBy = [&](QRadioButton* radio) {
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, 15));   // on the indicator
        std::vector<QWidget*> edited;
        for (const Report& r : Take())
            if (r.kind == kHitAndEdited)
                edited.push_back(r.control);
        return edited;
    };
    EXPECT_TRUE(editedBy(first).empty());   // already selected when attached: no change
    EXPECT_EQ(editedBy(second), std::vector<QWidget*>{group});
    // The value of a group is the position of the selected button counted from 1, so the second
    // one gives 2.
    EXPECT_EQ(radios.GetValue(), 2);
}

TEST_F(ControlWrapperTest, FocusChangesReportLossThenGain)
{
    auto* a = new QLineEdit(&window);
    auto* b = new QLineEdit(&window);
    a->setGeometry(0, 0, 100, 24);
    b->setGeometry(0, 30, 100, 24);
    BEditText fieldA(a);
    BEditText fieldB(b);
    Show();
    // Puts the focus in the first field, and the Take after it throws away the reports of that, so
    // only the Tab key is measured.
    fieldA.SetFocus(1);
    Take();

    // Tab goes to the field created next. The loss in the first field has to come before the gain
    // in the second.
    QTest::keyClick(a, Qt::Key_Tab);
    const auto reports = Take();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, kFocusChanged);
    EXPECT_EQ(reports[0].control, a);
    EXPECT_EQ(reports[0].gained, 0);
    EXPECT_EQ(reports[1].kind, kFocusChanged);
    EXPECT_EQ(reports[1].control, b);
    EXPECT_EQ(reports[1].gained, 1);

    // The field already has the focus: the call succeeds and reports nothing.
    EXPECT_EQ(fieldB.SetFocus(1), 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ControlWrapperTest, AttachingTwiceInstallsOnceAndKeepsThePreviousValue)
{
    auto* box = new QCheckBox(QStringLiteral("Box"), &window);
    BCheckbox first(box);
    first.SetPreviousValue(5);
    BCheckbox second(box);
    // The second wrapper finds the 5 stored by the first, so the value is kept with the control
    // and attaching again does not reset it.
    EXPECT_EQ(second.GetPreviousValue(), 5);
    EXPECT_EQ(second.InstallHitHandler(), eventHandlerAlreadyInstalledErr);
    // Sets the box to 0 and remembers that, so that the click to 1 counts as a change.
    first.SetValue(0, true);
    Show();
    QTest::mouseClick(box, Qt::LeftButton);
    // Two wrappers share one hit handler. A second one would have doubled the report.
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(ControlWrapperTest, SeparatorsFollowTheirControl)
{
    auto* list = new QWidget(&window);
    list->setGeometry(20, 30, 100, 50);
    Show();   // Qt delivers the move and resize events of hidden widgets only when shown
    BControl control(list);
    // The ID comes before the separators, whose own IDs follow from it: 500 gives 501 to 504 for
    // top, left, right and bottom.
    control.SetID(500);
    control.ShowSeparators(false);
    control.DisposeSeparators();   // none yet: nothing happens, nothing is thrown

    // The offsets push the edges out by one pixel: left 19, top 29, right 121, bottom 81, a frame
    // of 102 by 52. Lines are one pixel thick and lie inside it, so the right one starts at 120
    // and the bottom one at 80.
    control.CreateSeparator(true, true, true, true, -1, -1, 1, 1);
    struct Line
    {
        int32_t id;
        QRect before;   // from the control's bounds (top 30, left 20, bottom 80, right 120) and offsets
        QRect after;    // after the control moved by (10, 5) and grew by (20, 10)
    };
    const Line lines[] = {
        {501, QRect(19, 29, 102, 1), QRect(29, 34, 122, 1)},    // top
        {502, QRect(19, 29, 1, 52), QRect(29, 34, 1, 62)},      // left
        {503, QRect(120, 29, 1, 52), QRect(150, 34, 1, 62)},    // right
        {504, QRect(19, 80, 102, 1), QRect(29, 95, 122, 1)},    // bottom
    };
    for (const Line& line : lines)
        EXPECT_EQ(BHIView::FindByID(&window, line.id).GetViewRef()->geometry(), line.before) << line.id;
    // Only the control is moved here. The separators follow by themselves: the frame becomes 29,
    // 34 to 151, 96, which puts the right line at 150 and the bottom one at 95.
    list->setGeometry(30, 35, 120, 60);
    for (const Line& line : lines)
        EXPECT_EQ(BHIView::FindByID(&window, line.id).GetViewRef()->geometry(), line.after) << line.id;

    // Hiding keeps the lines, so 502 can still be found and asked. Disposing removes them, after
    // which looking one up by ID throws.
    control.ShowSeparators(false);
    EXPECT_FALSE(BControl(502, &window).IsVisible());
    control.DisposeSeparators();
    for (const Line& line : lines)
        EXPECT_THROW(BHIView::FindByID(&window, line.id), BException);
}

TEST_F(ControlWrapperTest, ALabelShowsCrAndCrLfAsLineBreaksAndGivesBackItsTextAsSet)
{
    auto* label = new QLabel(&window);
    BStaticText text(label);
    const BCFString set("Optimize Run\rof 50 Combinations\r\nusing ACME\nFixed");
    text.SetText(set);
    // A CR followed by LF counts as one break, not two, which keeps the text at four lines.
    EXPECT_EQ(label->text(), QStringLiteral("Optimize Run\nof 50 Combinations\nusing ACME\nFixed"));
    // The wrapper gives back the text with its CR characters, so it cannot be read from the label,
    // which holds the converted form.
    EXPECT_EQ(text.GetText(), set);
    // Four lines, each on a line of its own.
    EXPECT_GE(label->sizeHint().height(), 4 * label->fontMetrics().lineSpacing());
}

TEST_F(ControlWrapperTest, FontStyleDataCarriesOnlyTheFlaggedFields)
{
    // The record's first six int16 fields: flags, font, size, style, mode, justification.
    struct Row
    {
        std::function<void(BControl&)> set;
        int16_t fields[6];
    };
    // The flags add up: 0x01 font, 0x04 size and 0x40 justification make 0x45. As a size -1 means
    // not given, but as a justification it is a real value, right, and -99 is the one that means
    // not given. Fields without a flag stay 0.
    const Row rows[] = {
        {[](BControl& c) { c.SetFont(3, -1, -99); }, {0x01, 3, 0, 0, 0, 0}},      // font only
        {[](BControl& c) { c.SetFont(3, 12, -1); }, {0x45, 3, 12, 0, 0, -1}},    // font, size, right justified
        {[](BControl& c) { c.SetFontSize(9); }, {0x04, 0, 9, 0, 0, 0}},
        {[](BControl& c) { c.SetBold(); }, {0x02, 0, 0, 1, 0, 0}},
    };
    for (const Row& row : rows) {
        // A fresh label for each row, so flags set by one row cannot show up in the next.
        BControl control(new QLabel(&window));
        row.set(control);
        int16_t record[12] = {};
        uint32_t size = 0;
        ASSERT_EQ(control.GetData(FourCharCode("font"), sizeof(record), record, &size), 0);
        // The whole record is 24 bytes, twelve int16 values, of which only the first six are
        // compared.
        EXPECT_EQ(size, 24u);
        EXPECT_TRUE(std::equal(std::begin(row.fields), std::end(row.fields), record)) << row.fields[0];
    }
}

} // namespace

TEST_F(ControlWrapperTest, OwnHandlersSeeTheControlsEventsOfTheirType)
{
    auto* button = new QPushButton("OK", &window);
    BControl control(button);
    Owner owner;
    TEventHandler<Owner, BEventHandler> handler;
    handler.Set(&owner, &Owner::Handle);
    // The handler is registered for one class and one kind, so 'Othr' passes it by and comes back
    // as not handled.
    EXPECT_EQ(control.InstallEventHandlerFor(handler, kEventClassCRVN, kSeenKind), 0);
    EXPECT_EQ(BCarbonEvent(kEventClassCRVN, kSeenKind).SendToTarget(control.GetEventTarget()), 0);
    EXPECT_EQ(BCarbonEvent(kEventClassCRVN, FourCharCode("Othr")).SendToTarget(control.GetEventTarget()),
              eventNotHandledErr);
    // Only the first of the two events sent to the control was counted.
    EXPECT_EQ(owner.seen, 1);
    // The window's own target is another one.
    EXPECT_EQ(BCarbonEvent(kEventClassCRVN, kSeenKind).SendToTarget(vexil::GetWindowEventTarget(&window)),
              eventNotHandledErr);
    BControl none;
    EXPECT_EQ(none.InstallEventHandlerFor(handler, kEventClassCRVN, kSeenKind), -50); // a missing argument
}

TEST_F(ControlWrapperTest, ClickActivationHandsTheClickOnlyToAnEnabledControlUnderIt)
{
    auto* button = new QPushButton("OK", &window);
    button->setGeometry(10, 20, 80, 30);
    Show();
    BControl control(button);
    struct Case
    {
        Point point;
        bool enabled;
        ClickActivationResult result;
    };
    // Points give the vertical coordinate first, so {25, 15} is 25 down and 15 across. The button
    // covers 20 to 50 down and 10 to 90 across, with the top and left edges inside and the bottom
    // and right edges outside.
    const Case cases[] = {
        {{25, 15}, true, kActivateAndHandleClick},
        {{20, 10}, true, kActivateAndHandleClick},  // top left corner
        {{50, 90}, true, kActivateAndIgnoreClick},  // bottom right corner, outside
        {{5, 15}, true, kActivateAndIgnoreClick},   // above
        {{25, 15}, false, kActivateAndIgnoreClick}, // disabled
    };
    for (const Case& c : cases)
    {
        // Set for each case, so the result does not depend on what the case before it left behind.
        button->setEnabled(c.enabled);
        EXPECT_EQ(control.GetClickActivation(c.point, 0), c.result) << c.point.v << "," << c.point.h;
    }
    // A wrapper without a control also answers that the click is ignored.
    EXPECT_EQ(BControl().GetClickActivation({25, 15}, 0), kActivateAndIgnoreClick);
}

/*
 * Checks how a view controller turns Qt input and toolbox events into calls of its overridable
 * operations and into reports to another event target. TestView notes the calls, while
 * ViewControllerRecorder keeps the reports and decides by its answer whether they count as taken.
 * Events enter as real clicks and resizes of the widget or as hand-built events sent to the
 * controller's target. Further tests cover the ties between controllers, widgets and windows: the
 * layout and removal of children, a controller that dies before its widget, and a widget made
 * beforehand.
 */
#include "ui/BViewController.h"

#include "foundation/BAction.h"
#include "foundation/BException.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/RectTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BAutoLayout.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWidget>

namespace vexil::test {
namespace {

// Keeps every event it is sent and answers a set status.
struct ViewControllerRecorder : EventHandler
{
    // Copies, so that a test can read the parameters after the dispatch is over. A pointer to an
    // element holds only until the next event arrives or the list is cleared.
    std::vector<Event> events;
    // 0 takes the event, and kEventNotHandledErr lets the controller go on with it.
    OSStatus answer = 0;
    OSStatus HandleEvent(Event& event) override
    {
        events.push_back(event);
        return answer;
    }
    std::vector<uint32_t> Kinds() const
    {
        std::vector<uint32_t> kinds;
        for (const Event& e : events)
            kinds.push_back(e.GetKind());
        return kinds;
    }
};

// A controller whose answers the test sets through part and takeUndo; the other fields are logs.
// Nothing here clears the logs, so a test that wants a fresh start must do it.
class TestView : public BViewController
{
public:
    ControlPartCode part = 0;
    std::vector<bool> activeStates;
    int boundsChanges = 0;
    bool takeUndo = false;
    std::vector<uint32_t> viewKinds;
    std::vector<uint32_t> applicationKinds;

    ControlPartCode HitTest(HIPoint) override { return part; }
    void SetActiveState(bool active) override { activeStates.push_back(active); }
    OSStatus BoundsChanged(const Rect&, const Rect&) override
    {
        ++boundsChanges;
        // Declining does not stop the layout: the children in the layout test still move after
        // this.
        return kEventNotHandledErr;
    }
    OSStatus DoCommand(BCarbonEvent, const HICommand& command) override
    {
        // 7 is a status of its own, so seeing it proves that this override answered and not the
        // undo stack.
        return takeUndo && command.commandID == FourCharCode("undo") ? 7 : kEventNotHandledErr;
    }
    OSStatus DoViewEvent(BCarbonEvent, uint32_t kind) override
    {
        viewKinds.push_back(kind);
        return 0;
    }
    OSStatus DoApplicationEvent(BCarbonEvent, uint32_t kind) override
    {
        applicationKinds.push_back(kind);
        return 0;
    }
};

// Counts through a reference to an int of the test, which must still exist whenever UndoAction
// runs.
class CountingAction : public BAction
{
public:
    explicit CountingAction(int& undone) : mUndone(undone) {}
    BCFString GetName() const override { return BCFString("Move"); }
    void DoAction() override {}
    void UndoAction() override { ++mUndone; }

private:
    int& mUndone;
};

using vexil::test::Frame;

// A QWidget needs the application object first, and window is built before SetUp runs. Base
// classes are built before members, so the application has to come from a base.
class ViewControllerTest : private test::WithApplication, public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        window.resize(300, 200);
        window.show();
        reportTarget.InstallHandler(&recorder);
    }
    void TearDown() override
    {
        test::FlushDeferredDeletes();
        test::TestEnvironment::TearDown();
    }

    // Creates a view in the window reporting to the recorder.
    void Create(TestView& view, bool autoLayout = false)
    {
        // The layout test measures growth from this size of 200 by 100.
        view.CreateAtFrame(Frame(10, 10, 200, 100), &window, &reportTarget, 0, autoLayout, true, true);
    }

    QWidget window;
    QueuedEventTarget reportTarget;
    ViewControllerRecorder recorder;
};

TEST_F(ViewControllerTest, ClicksAreReportedAndTrackedUntilTaken)
{
    TestView view;
    Create(view);
    QTest::mouseClick(view.GetView(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
    ASSERT_EQ(recorder.Kinds(), std::vector<uint32_t>{kEventViewClick});
    // Wraps the recorded event in place, so it must not be used after the clear below.
    BCarbonEvent click(&recorder.events[0]);
    EXPECT_EQ(click.GetControlRefParam(kEventParamDirectObject), view.GetView());
    // The point is relative to the view, which sits at (10, 10): the click is reported as (5, 6),
    // not as (15, 16) in the window.
    EXPECT_EQ(click.GetHIPointParam(FourCharCode("mloc")).x, 5);
    EXPECT_EQ(click.GetHIPointParam(FourCharCode("mloc")).y, 6);
    EXPECT_EQ(click.GetLongParam(FourCharCode("ccnt")), 1);
    EXPECT_EQ(click.GetLongParam(FourCharCode("kmod")), 0x200);
    EXPECT_EQ(click.GetPartCodeParam(FourCharCode("cprt")), 0);

    // Nobody takes the click: the press is tracked, and released over its part it hits.
    recorder.events.clear();
    recorder.answer = kEventNotHandledErr;
    view.part = 3;
    QTest::mouseClick(view.GetView(), Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(recorder.Kinds(), (std::vector<uint32_t>{kEventViewClick, kEventViewTrack, kEventViewHit}));
    EXPECT_EQ(BCarbonEvent(&recorder.events.back()).GetPartCodeParam(FourCharCode("cprt")), 3);

    // The report's status is the click's result.
    recorder.answer = 42;
    // Called directly because a mouse click through Qt hands back no status. As 42 is neither 0
    // nor kEventNotHandledErr, it can only have come through from the recorder.
    BCarbonEvent direct(FourCharCode("cntl"), 13);
    EXPECT_EQ(view.Click(direct, HIPoint{1, 1}), 42);
}

TEST_F(ViewControllerTest, DispatchOfViewEvents)
{
    TestView view;
    Create(view);
    view.part = 5;
    // Creating the view in a visible window may already have noted activations; the check after
    // the loop wants those of the table alone.
    view.activeStates.clear();
    struct Case { OSType eventClass; uint32_t kind; bool quickDrawPoint; OSStatus expected; };
    const Case cases[] = {
        {FourCharCode("cntl"), 3, false, 0},                     // hit test: always handled
        {FourCharCode("cntl"), 3, true, 0},                      // the point given as a 16-bit point
        {FourCharCode("cntl"), 9, false, kEventNotHandledErr},   // activation is never handled
        {FourCharCode("cntl"), 10, false, kEventNotHandledErr},
        {FourCharCode("cntl"), 99, false, kEventNotHandledErr},
        {FourCharCode("mous"), 1, false, kEventNotHandledErr},
        {FourCharCode("CRVN"), FourCharCode("XyZ1"), false, kEventNotHandledErr},   // a kind nobody added
    };
    for (const Case& c : cases) {
        Event event(c.eventClass, c.kind);
        // A QuickDraw point puts the vertical first, so Point{4, 3} names the same spot as
        // HIPoint{3, 4}.
        if (c.quickDrawPoint)
            BCarbonEvent(&event).SetQDPointParam(FourCharCode("mloc"), Point{4, 3});
        else
            BCarbonEvent(&event).SetHIPointParam(FourCharCode("mloc"), HIPoint{3, 4});
        EXPECT_EQ(SendEventToEventTarget(event, *view.GetEventTarget()), c.expected) << c.kind;
        // The hit test answers by writing the part into the event it was sent, so it is read back
        // from the same object.
        if (c.kind == 3)
        {
            EXPECT_EQ(BCarbonEvent(&event).GetPartCodeParam(FourCharCode("cprt")), 5);
        }
    }
    // Kinds 9 and 10 both reached SetActiveState, in table order, although their status says not
    // handled.
    EXPECT_EQ(view.activeStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(view.viewKinds.empty());

    // Added kinds reach their operations; others still do not.
    view.AddViewEventKind(FourCharCode("XyZ1"));
    // View kinds are listened for on the view's own target and application kinds on the
    // application's, so the events below go to different places.
    view.AddApplicationEventKind(FourCharCode("AbC1"));
    Event own(FourCharCode("CRVN"), FourCharCode("XyZ1"));
    EXPECT_EQ(SendEventToEventTarget(own, *view.GetEventTarget()), 0);
    Event announced(FourCharCode("CRVN"), FourCharCode("AbC1"));
    EXPECT_EQ(SendEventToEventTarget(announced, GetApplicationEventTarget()), 0);
    Event other(FourCharCode("CRVN"), FourCharCode("AbC2"));
    EXPECT_EQ(SendEventToEventTarget(other, GetApplicationEventTarget()), kEventNotHandledErr);
    EXPECT_EQ(view.viewKinds, std::vector<uint32_t>{FourCharCode("XyZ1")});
    EXPECT_EQ(view.applicationKinds, std::vector<uint32_t>{FourCharCode("AbC1")});
}

TEST_F(ViewControllerTest, ChildLayoutFollowsTheIdRanges)
{
    // Growing from 200 by 100 to 230 by 120 gives deltas of 30 and 20. For 912000 the width
    // becomes 40 + 30 = 70 and the height 20 + 20 = 40; for 904999 the position becomes (10 + 30,
    // 10 + 20). Ids such as 902500 and 904999 show that a rule covers a range and not a single id.
    struct Case { int32_t id; QRect after; };
    // Each child starts at (10, 10, 40, 20); the parent grows by 30 wide and 20 tall.
    const Case cases[] = {
        {912000, QRect(10, 10, 70, 40)},   // both sizes
        {902500, QRect(40, 10, 40, 20)},   // right
        {903000, QRect(10, 30, 40, 20)},   // down
        {904999, QRect(40, 30, 40, 20)},   // both ways
        {914000, QRect(10, 30, 70, 20)},   // down and wider
        {915000, QRect(40, 10, 40, 40)},   // right and taller
        {1999, QRect(10, 10, 40, 20)},     // below the ranges
        {905000, QRect(10, 10, 40, 20)},   // a range without a rule
        {2000, QRect(10, 10, 40, 20)},     // a window rule without the child offset
    };
    for (bool autoLayout : {true, false}) {
        auto parent = std::make_shared<TestView>();
        Create(*parent, autoLayout);
        std::vector<std::shared_ptr<TestView>> children;
        for (const Case& c : cases) {
            auto child = std::make_shared<TestView>();
            BViewController::CreateAsChildOf(child, parent, parent->GetEventTarget(), c.id, false, true, true);
            child->SetFrame(Frame(10, 10, 40, 20));
            children.push_back(child);
        }
        parent->GetView()->resize(230, 120);
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i]->GetView()->geometry(), autoLayout ? cases[i].after : QRect(10, 10, 40, 20))
                << cases[i].id << " auto layout " << autoLayout;
        // The parent hears of its own resize once, with auto layout on or off; creating it and
        // placing the children do not count.
        EXPECT_EQ(parent->boundsChanges, 1);

        // Only the height changes: the 902000s stay.
        parent->GetView()->resize(230, 130);
        // Deltas are taken from the last size, not the first: the width stays 230, so the child
        // stays at 40. Measured from 200 again, it would go to 70.
        EXPECT_EQ(children[1]->GetView()->geometry(), autoLayout ? QRect(40, 10, 40, 20) : QRect(10, 10, 40, 20));
        EXPECT_EQ(parent->boundsChanges, 2);
        parent->DisposeView(true);
    }
}

TEST_F(ViewControllerTest, ChildrenAreRemovedOnlyByValidIndex)
{
    auto parent = std::make_shared<TestView>();
    Create(*parent);
    parent->RemoveAllChildren();
    auto first = std::make_shared<TestView>();
    auto second = std::make_shared<TestView>();
    BViewController::CreateAsChildOf(first, parent, parent->GetEventTarget(), 0, false, true, true);
    BViewController::CreateAsChildOf(second, parent, parent->GetEventTarget(), 0, false, true, true);
    // Taken now because GetView gives null after the removal. A QPointer turns null by itself once
    // the widget is deleted.
    const QPointer<QWidget> firstView = first->GetView();

    // With two children the valid indices are 0 and 1; the values just outside on either side are
    // ignored.
    for (int32_t index : {-1, 2})
        parent->RemoveChildAt(index);
    EXPECT_EQ(parent->GetChildren().size(), 2u);

    parent->RemoveChildAt(0);
    ASSERT_EQ(parent->GetChildren().size(), 1u);
    EXPECT_EQ(parent->GetChildren()[0], second);
    // The test still holds the controller, which lets go of its view at once; the widget itself
    // goes only with the deferred deletes flushed next.
    EXPECT_EQ(first->GetView(), nullptr);
    test::FlushDeferredDeletes();
    EXPECT_TRUE(firstView.isNull());

    parent->RemoveAllChildren();
    EXPECT_TRUE(parent->GetChildren().empty());

    EXPECT_THROW(BViewController::CreateAsChildOf(first, nullptr, nullptr, 0, false, true, true), BException);
}

TEST_F(ViewControllerTest, UndoFallsBackToTheViewsOwnStack)
{
    TestView view;
    Create(view);
    int undone = 0;
    view.AddAction(new CountingAction(undone), true);
    auto send = [&view](uint32_t kind) {
        Event event(kEventClassCommand, kind);
        HICommand command;
        command.commandID = FourCharCode("undo");
        BCarbonEvent(&event).SetHICommandParam(kEventParamDirectObject, command);
        return SendEventToEventTarget(event, *view.GetEventTarget());
    };
    // One action waits on the stack, so undo is reported as available although DoCommand declines
    // it.
    EXPECT_EQ(send(kEventCommandUpdateStatus), 0);

    view.takeUndo = true;
    // DoCommand is asked first: when it takes undo, its 7 comes back and the stack stays
    // untouched.
    EXPECT_EQ(send(kEventCommandProcess), 7);
    EXPECT_EQ(undone, 0);

    view.takeUndo = false;
    EXPECT_EQ(send(kEventCommandProcess), 0);
    EXPECT_EQ(undone, 1);
    // The single action has been undone, so the stack has nothing more to offer.
    EXPECT_EQ(send(kEventCommandUpdateStatus), kEventNotHandledErr);
}

TEST_F(ViewControllerTest, DestroyedControllerLeavesAnInertView)
{
    auto view = std::make_unique<TestView>();
    Create(*view);
    // Fetched before the reset, as the widget and its target outlive the controller that gives
    // access to them.
    QWidget* widget = view->GetView();
    EventTargetRef target = view->GetEventTarget();
    view.reset();

    EXPECT_EQ(widget->parentWidget(), &window);
    EXPECT_EQ(BViewController::GetFromView(widget), nullptr);
    Event hitTest(FourCharCode("cntl"), 3);
    BCarbonEvent(&hitTest).SetHIPointParam(FourCharCode("mloc"), HIPoint{1, 1});
    EXPECT_EQ(SendEventToEventTarget(hitTest, *target), kEventNotHandledErr);
    // A click and a repaint run the widget's own event handling, which must no longer reach for
    // the deleted controller.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
    widget->repaint();
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(ViewControllerTest, AttachedPlaceholderReportsToItsWindow)
{
    auto* placeholder = new QWidget(&window);
    placeholder->setGeometry(0, 0, 50, 50);
    SetControlId(placeholder, 1234);
    ViewControllerRecorder windowRecorder;
    GetWindowEventTarget(&window)->InstallHandler(&windowRecorder);

    TestView view;
    // No widget was given id 4321. The failed attempt leaves the controller usable, as the next
    // line attaches it.
    EXPECT_THROW(view.AttachToViewByID(4321, &window, false, true, true), BException);
    view.AttachToViewByID(1234, &window, false, true, true);
    EXPECT_EQ(BViewController::GetFromView(placeholder), &view);
    QTest::mouseClick(placeholder, Qt::LeftButton, {}, QPoint(5, 5));
    // No report target was passed, so the click goes to the window's. The answer 0 takes it, and
    // no tracking follows.
    EXPECT_EQ(windowRecorder.Kinds(), std::vector<uint32_t>{kEventViewClick});
    // windowRecorder ends with this body, while the window lives on in the fixture.
    GetWindowEventTarget(&window)->RemoveHandler(&windowRecorder);
}

} // namespace
} // namespace vexil::test

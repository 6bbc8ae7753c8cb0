/*
 * Checks the window and view wrappers on plain Qt widgets: placing and animating a window, moving
 * and disposing of controls by id, properties, event handlers, focus order, layout and clicks. The
 * tests own the widgets, and read results back partly through the wrapper and partly from the
 * widget itself, so the two must agree. Rect lists top, left, bottom and right while QWidget takes
 * x before y, so the same place appears with its numbers swapped.
 */
#include "ui/BWindow.h"

#include "foundation/EventTarget.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BAutoLayout.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BEventHandler.h"
#include "ui/BHIView.h"
#include "ui/BWindowPlacement.h"
#include "ui/WindowFrame.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>

#include <vector>

namespace vexil::test {
namespace {

// WithApplication comes first among the bases, so the application object exists before
// TestEnvironment is constructed and before a test makes a widget.
class WindowControlsTest : public test::WithApplication, public test::TestEnvironment
{
protected:
    // A control of window with an id at (x, y), 30 x 20.
    QWidget* AddControl(QWidget& window, int32_t id, int x, int y)
    {
        auto* control = new QWidget(&window);
        SetControlId(control, id);
        control->setGeometry(x, y, 30, 20);
        return control;
    }

    // Gives the ids in the order of the window's child list, so the tests check order as well as
    // membership. Child dialogs are passed over, since Qt lists them as children too.
    static std::vector<int32_t> Ids(const QWidget& window)
    {
        std::vector<int32_t> ids;
        for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                ids.push_back(GetControlId(child));
        return ids;
    }
};

TEST_F(WindowControlsTest, RepositionPlacesTheStructureInItsArea)
{
    QWidget parent;
    parent.setGeometry(100, 100, 400, 300);
    const Rect screen = BWindow(nullptr).GetAvailableScreenBounds();
    struct Case
    {
        uint32_t method;
        QWidget* parent;
        int16_t top, left;
    };
    // Expected corners for a 200 x 100 window. Centred on the parent, left is 100 + (400 - 200) /
    // 2 = 200 and top 100 + (300 - 100) / 2 = 200; a cascade adds 20 each way. The int16_t casts
    // are needed because the sums are int, which braces do not narrow.
    const Case cases[] = {
        {kWindowCenterOnParentWindow, &parent, 200, 200},
        {kWindowCascadeOnParentWindow, &parent, 120, 120},
        {kWindowAlertPositionOnParentWindow, &parent, 166, 200},   // a third of the free 200 above
        {kWindowCascadeOnMainScreen, nullptr, int16_t(screen.top + 20), int16_t(screen.left + 20)},
        {kWindowCenterOnParentWindow, nullptr, int16_t(screen.top + (RectHeight(screen) - 100) / 2),
         int16_t(screen.left + (RectWidth(screen) - 200) / 2)},   // no parent: the main screen
        {99, &parent, 7, 9},                                          // unknown: left where it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        QWidget window;
        window.setGeometry(9, 7, 200, 100);
        BWindow(&window).Reposition(c.parent, c.method);
        const Rect r = BWindow(&window).GetBounds(kWindowStructureRgn);
        EXPECT_TRUE(EqualRect(r, Rect{c.top, c.left, int16_t(c.top + 100), int16_t(c.left + 200)}))
            << r.top << " " << r.left << " " << r.bottom << " " << r.right;
    }
}

TEST_F(WindowControlsTest, TransitionKeepsTheWindowOnTheScreenOnlyWhenAsked)
{
    QWidget window;
    BWindow wrapper(&window);
    const Rect screen = wrapper.GetAvailableScreenBounds();
    // Sticks out 50 below the screen.
    const Rect low{int16_t(screen.bottom - 50), int16_t(screen.left + 10), int16_t(screen.bottom + 50),
                   int16_t(screen.left + 110)};
    wrapper.Transition(low, false);
    EXPECT_TRUE(EqualRect(wrapper.GetBounds(kWindowStructureRgn), low));
    // With the flag set, the same rectangle moves up by the 50 that stuck out, keeping its size
    // and left edge.
    wrapper.TransitionToBounds(low, true, 0.5);
    EXPECT_TRUE(EqualRect(wrapper.GetBounds(kWindowStructureRgn), OffsetRect(low, 0, -50)));
}

TEST(WindowTransitionFrames, EaseFromStartToTarget)
{
    const Rect start{100, 100, 200, 300};
    const Rect target{100, 50, 400, 300};
    struct Case
    {
        int frame;
        int frames;
        Rect expected;
    };
    // The share of the way is 3t^2 - 2t^3 with t = frame / frames. For 1 of 4 the left edge is 100
    // - 50 * 0.15625 = 92.19, kept as 92, and the bottom 200 + 200 * 0.15625 = 231.25, kept as
    // 231. A frame past the last gives the target, and so do zero frames, where t would divide by
    // zero.
    const Case cases[] = {
        {0, 6, start},
        {3, 6, Rect{100, 75, 300, 300}},   // half way: every edge half way
        {1, 4, Rect{100, 92, 231, 300}},   // eased: 3/16 - 2/64 = 0.15625 of the way
        {6, 6, target},
        {9, 6, target},
        {0, 0, target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const Rect r = TransitionFrameBounds(start, target, c.frame, c.frames);
        EXPECT_TRUE(EqualRect(r, c.expected)) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
    }
}

TEST_F(WindowControlsTest, TransitionOfAShownWindowPassesThroughIntermediateSizes)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    window.show();
    // The transition starts from the frame the window system has put around the window,
    // once it has placed and mapped it.
    ASSERT_TRUE(WaitUntilFramed({&window}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The sizes the transition gives the window. A window manager answers each a
    // little later, its answers arriving between the next steps (spontaneous events),
    // so those repeat sizes already passed.
    std::vector<QSize> sizes;
    // Declared after window and sizes, so it is destroyed before both: Qt takes a destroyed filter
    // off the object it watches, and the vector it writes to outlives it.
    test::RecordingFilter filter([&](QEvent* event) {
        if (event->type() == QEvent::Resize && !event->spontaneous())
            sizes.push_back(static_cast<QResizeEvent*>(event)->size());
    });
    window.installEventFilter(&filter);
    BWindow wrapper(&window);
    const Rect start = wrapper.GetBounds(kWindowStructureRgn);
    // The frame around the window keeps its thickness, so 100 more down and 200 more across take
    // the content from 200 x 100 to 400 x 200.
    const Rect target{start.top, start.left, int16_t(start.bottom + 100), int16_t(start.right + 200)};

    // Six frames of a 60 Hz timer.
    wrapper.TransitionToBounds(target, false, 0.1);

    EXPECT_TRUE(EqualRect(wrapper.GetBounds(kWindowStructureRgn), target));
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes.back(), QSize(400, 200));
    int between = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(sizes[i].width(), sizes[i - 1].width());
        }
        // Counts the widths strictly between start and end; a jump straight to the target would
        // give 0.
        between += sizes[i].width() > 200 && sizes[i].width() < 400 ? 1 : 0;
    }
    EXPECT_GE(between, 2);
    // Once the window system has answered every step, the window is where it ended.
    EXPECT_WAIT(EqualRect(wrapper.GetBounds(kWindowStructureRgn), target) && window.size() == QSize(400, 200));
}

TEST_F(WindowControlsTest, ControlsMoveBetweenWindowsByIdRange)
{
    QWidget source;
    QWidget target;
    AddControl(source, 10, 5, 5);
    AddControl(source, 11, 40, 5)->hide();
    AddControl(source, 20, 5, 40);
    AddControl(source, 12, 80, 5);
    BWindow wrapper(&target);

    // Both ends of the range are included: 10 and 11 go, 12 stays.
    wrapper.EmbedControlsInRange(10, 11, &source);
    EXPECT_EQ(Ids(target), (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(Ids(source), (std::vector<int32_t>{20, 12}));
    const QWidget* hidden = BHIView::FindByID(&target, 11).GetViewRef();
    // isHidden tells an explicit hide, while isVisible would be false for both controls, as the
    // target is never shown. Qt makes a widget invisible when its parent changes, so the move must
    // keep apart the control that was hidden before and the one that was not.
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(hidden->pos(), QPoint(40, 5));
    EXPECT_FALSE(BHIView::FindByID(&target, 10).GetViewRef()->isHidden());

    wrapper.MoveControlsInRange(11, 11, 5, -3);
    EXPECT_EQ(BHIView::FindByID(&target, 10).GetViewRef()->pos(), QPoint(5, 5));
    EXPECT_EQ(hidden->pos(), QPoint(45, 2));

    wrapper.AddSubviewsFrom(&source);
    EXPECT_EQ(Ids(target), (std::vector<int32_t>{10, 11, 20, 12}));
    EXPECT_TRUE(Ids(source).empty());

    // The range goes by id, not by place: 20 stands between 11 and 12 in the list and stays.
    // hidden pointed to control 11 and must not be used from here on.
    wrapper.DisposeControlsInRange(11, 12, true);
    EXPECT_EQ(Ids(target), (std::vector<int32_t>{10, 20}));

    // A sheet or dialog of the window is no control of it.
    QPointer<QDialog> dialog = new QDialog(&target);
    // A QPointer turns null when its object is deleted, so the check below can be made even if the
    // dialog is gone.
    wrapper.DisposeAllControls(false);
    EXPECT_TRUE(Ids(target).empty());
    EXPECT_FALSE(dialog.isNull());
}

TEST_F(WindowControlsTest, PropertiesDefaultButtonAndHandlers)
{
    QWidget window;
    BWindow wrapper(&window);
    const OSType tag = FourCharCode("Tst1");
    // 77 marks the buffer: asking for a missing property must leave it untouched.
    int32_t value = 77;
    EXPECT_EQ(wrapper.GetProperty(tag, sizeof(value), &value, nullptr), errControlPropertyNotFound);
    EXPECT_EQ(value, 77);
    const int32_t stored = -5;
    EXPECT_EQ(wrapper.SetProperty(tag, sizeof(stored), &stored), 0);
    uint32_t actual = 0;
    EXPECT_EQ(wrapper.GetProperty(tag, sizeof(value), &value, &actual), 0);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(actual, 4u);
    EXPECT_EQ(BWindow(nullptr).SetProperty(tag, sizeof(stored), &stored), -50);

    EXPECT_EQ(wrapper.GetDefaultButton(), nullptr);
    auto* ok = new QPushButton(&window);
    ok->setDefault(true);
    EXPECT_EQ(wrapper.GetDefaultButton(), ok);

    struct Counter : BEventHandler
    {
        OSStatus HandleEvent(Event&) override
        {
            ++count;
            return 0;
        }
        int count = 0;
    } counter;
    const OSType eventClass = FourCharCode("Tst2");
    EXPECT_EQ(wrapper.InstallEventHandlerForType(counter, eventClass, 3), 0);
    EXPECT_EQ(BCarbonEvent(eventClass, 3).SendToTarget(wrapper.GetEventTarget()), 0);
    // Same class but another kind: the handler was installed for kind 3, so the count stays at 1.
    BCarbonEvent(eventClass, 4).SendToTarget(wrapper.GetEventTarget());
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(BWindow(nullptr).InstallEventHandlerForType(counter, eventClass, 3), -50);
}

TEST_F(WindowControlsTest, ViewWindowFocusCentringAndClick)
{
    QWidget window;
    window.resize(300, 200);
    auto* a = new QPushButton(&window);
    auto* b = new QPushButton(&window);
    auto* c = new QPushButton(&window);
    EXPECT_EQ(BHIView(c).GetWindow().GetWindowRef(), &window);
    EXPECT_EQ(BHIView().GetWindow().GetWindowRef(), nullptr);

    // The buttons start in the order a, b, c; the two calls turn it into a, c, b.
    BHIView(a).SetNextFocus(c);
    EXPECT_EQ(a->nextInFocusChain(), c);
    BHIView(c).SetNextFocus(b);
    EXPECT_EQ(c->nextInFocusChain(), b);

    // b centred across on a, then following it; vertically centred on the window. Qt
    // delivers moves of a shown window only.
    window.show();
    a->setGeometry(10, 10, 100, 20);
    b->setGeometry(0, 0, 40, 20);
    // Across, b goes to 10 + 100 / 2 - 40 / 2 = 40 and keeps its own y of 0. The tie lasts: moving
    // a by 100 takes b to 140.
    BHIView(b).SetLayoutPosition(a, true);
    EXPECT_EQ(b->pos(), QPoint(40, 0));
    a->move(110, 10);
    EXPECT_EQ(b->pos(), QPoint(140, 0));
    // nullptr stands for the window: (200 - 20) / 2 = 90. The tie to a remains, so the last move
    // of a brings b back to 40 across and leaves the 90 alone.
    BHIView(b).SetVerticalLayoutPosition(nullptr, true);
    EXPECT_EQ(b->pos(), QPoint(140, 90));
    a->move(10, 10);
    EXPECT_EQ(b->pos(), QPoint(40, 90));

    int clicks = 0;
    QObject::connect(c, &QPushButton::clicked, [&clicks] { ++clicks; });
    c->setGeometry(10, 50, 60, 20);
    const QPoint global = c->mapToGlobal(QPoint(5, 5));
    BCarbonEvent event(FourCharCode("mous"), 1);
    event.SetHIPointParam(FourCharCode("mloc"), HIPoint{float(global.x()), float(global.y())});
    // The click installer for a bare widget forwards the press to the window, which passes it on.
    struct ClickCounter : BEventHandler
    {
        // Only counts the press: answering not handled lets it go on to the button, which still
        // has to click.
        OSStatus HandleEvent(Event&) override
        {
            ++count;
            return kEventNotHandledErr;
        }
        int count = 0;
    } forwarded;
    BWindow(&window).InstallEventHandlerForType(forwarded, FourCharCode("cntl"), 13);
    BControl::InstallClickHandlerOn(c);
    EXPECT_EQ(BHIView(c).Click(event.GetEventRef()), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(forwarded.count, 1);
    // No mouse location: the event's error, and no click.
    EXPECT_NE(BHIView(c).Click(BCarbonEvent(FourCharCode("mous"), 1).GetEventRef()), 0);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace vexil::test

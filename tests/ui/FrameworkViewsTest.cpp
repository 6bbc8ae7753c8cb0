/*
 * Drives the custom views with mouse input inside a shown window and checks where they lie, what
 * they draw and which events they send. The fixture shows a window of 300 by 200 and puts
 * recorders on its event target and on the application's; a test creates its views, plays the
 * input and reads back recorded events, geometry or grabbed pixels. Tracking and pop-up menus can
 * hold up the very press that starts them, so the input that follows is queued before the press. A
 * fixed text measurer keeps label widths independent of the installed fonts.
 */
#include "ui/BFocusRingView.h"
#include "tests/ui/RectTestSupport.h"
#include "ui/BImageButtonView.h"
#include "ui/BSplitterView.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"

#include "foundation/MenuModel.h"
#include "foundation/TextMeasurer.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <functional>
#include <vector>

namespace vexil::test {
namespace {

// Keeps every event of the kinds it watches and passes them on.
struct ViewsRecorder : EventHandler
{
    std::vector<uint32_t> kinds;
    // Copies, so a test can read them after the dispatch that delivered them is over.
    std::vector<Event> events;
    // Only the kind is compared, not the event's class. A recorded event is still answered as not
    // handled, so that watching does not change what other handlers see.
    OSStatus HandleEvent(Event& event) override
    {
        for (uint32_t kind : kinds)
            if (event.GetKind() == kind)
                events.push_back(event);
        return kEventNotHandledErr;
    }
};

// Answers the status of its window's commands as a window does, 'Dsbl' disabled,
// 'Enbl' enabled and any other none, and keeps every command it is sent.
struct StatusWindow : EventHandler
{
    std::vector<OSType> sent;
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() != kEventClassCommand)
            return kEventNotHandledErr;
        const HICommand command = BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject);
        if (event.GetKind() == kEventCommandProcess)
        {
            sent.push_back(command.commandID);
            return 0;
        }
        // A command event that is not Process is taken as a question about status. The answer is
        // written into the menu item the question names, so without a menu there is nowhere to put
        // it and the question stays unanswered.
        const bool answered = command.commandID == FourCharCode("Dsbl") || command.commandID == FourCharCode("Enbl");
        if (!answered || command.menu == nullptr)
            return kEventNotHandledErr;
        command.menu->SetItemEnabled(command.menuItemIndex, command.commandID == FourCharCode("Enbl"));
        return 0;
    }
};

using vexil::test::Frame;

HIRect RectParam(const Event& event, OSType name)
{
    HIRect r;
    const std::vector<uint8_t> bytes = event.GetBytes(name).value_or(std::vector<uint8_t>{});
    // A missing parameter arrives here as an empty vector, and nothing is copied unless the size
    // is exactly that of an HIRect.
    if (bytes.size() == sizeof(HIRect))
        std::memcpy(&r, bytes.data(), sizeof(HIRect));
    return r;
}

// Base classes are constructed before members, which matters for window: Qt allows no QWidget
// before the application object exists.
class FrameworkViewsTest : private test::WithApplication, public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        // Has to be in place before a test sets up its toolbar items, whose widths come from the
        // measured labels.
        SetTextMeasurer(&measurer);
        window.move(100, 100);
        window.resize(300, 200);
        window.show();
        // On a desktop the window manager frames the window after it is shown, which
        // moves its content (and every position the tests take) down and right.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Both recorders start with no kinds to watch, so they keep nothing until a test names the
        // ones it wants.
        GetWindowEventTarget(&window)->InstallHandler(&windowEvents);
        GetApplicationEventTarget().InstallHandler(&applicationEvents);
    }
    void TearDown() override
    {
        // The recorder and the measurer are members of the fixture, so the pointers handed out in
        // SetUp are taken back before the members are destroyed.
        GetApplicationEventTarget().RemoveHandler(&applicationEvents);
        SetTextMeasurer(nullptr);
        test::FlushDeferredDeletes();
        test::TestEnvironment::TearDown();
    }

    // Presses on view with script running inside the tracking the press starts.
    static void PressAndTrack(QWidget* view, QPoint at, const std::function<void()>& script)
    {
        // The timer is set before the press because a view that tracks in its own event loop does
        // not return from the press until tracking ends; the loop then fires the timer. For such a
        // view the script has to release the button, or the loop would go on waiting.
        QTimer::singleShot(0, view, script);
        QTest::mousePress(view, Qt::LeftButton, {}, at);
    }

    // Clicks view and answers where the pop-up menu it opens appears (closing it).
    static QPoint PopUpPositionOfClick(QWidget* view)
    {
        // Stays at (-1, -1) when no pop-up is found, a position no test here expects.
        QPoint where(-1, -1);
        QTimer::singleShot(0, view, [&where] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                where = popup->pos();
                // Closing the menu ends the loop it runs in, which lets the press below return.
                popup->close();
            }
        });
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(2, 2));
        return where;
    }

    // A header across the top of the window, 40 high.
    void MakeHeader()
    {
        // The starting frame is arbitrary: after Place the header lies at 0, 0 and spans the
        // window's 300, as the placement test checks.
        header.CreateInWindowAt(Frame(7, 9, 50, 20), &window, 0, false, true, true);
        header.Place(true, true, true, true);
        header.SetHeight(40);
    }

    FixedTextMeasurer measurer;
    QWidget window;
    ViewsRecorder windowEvents;
    ViewsRecorder applicationEvents;
    BToolbarHeaderView header;
};

TEST_F(FrameworkViewsTest, SplitterDragIsClampedAndReportsEachChange)
{
    BSplitterView splitter;
    splitter.CreateInWindowAt(Frame(150, 0, 6, 200), &window, 0, false, true, true);
    // In a window 300 wide the 50 kept before the far edge stops the splitter at 250, long before
    // the maximum of 400.
    splitter.SetPositions(true, 100, 400, 50, FourCharCode("SpMv"));
    windowEvents.kinds = {FourCharCode("SpMv")};
    // The press lands at x 153 of the window and distances count from there, not from the last
    // move: x 23 is -130, so 150 - 130 = 20, and x 293 is +140, so 290.
    PressAndTrack(splitter.GetView(), QPoint(3, 10), [this] {
        QTest::mouseMove(&window, QPoint(153, 14));   // no distance yet: nothing
        QTest::mouseMove(&window, QPoint(23, 10));    // to 20: held at the minimum
        QTest::mouseMove(&window, QPoint(23, 12));    // the same distance: nothing
        QTest::mouseMove(&window, QPoint(10, 10));    // swallowed by the minimum: moves 0
        QTest::mouseMove(&window, QPoint(293, 10));   // to 290: kept 50 before the edge
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(293, 10));
        QTest::mouseMove(&window, QPoint(200, 10));   // after the release: nothing
    });

    struct Expected { int32_t delta; float x; };
    // A report comes whenever the mouse's distance changes, even if the limits leave the splitter
    // where it was. Its delta is what the splitter really moved since the report before: 100 - 150
    // = -50, then 0, then 250 - 100 = 150.
    const Expected expected[] = {{-50, 100}, {0, 100}, {150, 250}};
    ASSERT_EQ(windowEvents.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Event& e = windowEvents.events[i];
        // The signed delta travels as an unsigned value and is cast back. The fallback 12345
        // matches no expected delta, so a missing parameter cannot pass for the move of 0.
        EXPECT_EQ(int32_t(e.GetUInt32(FourCharCode("Delt")).value_or(12345)), expected[i].delta) << i;
        const HIRect frame = RectParam(e, FourCharCode("NwRc"));
        EXPECT_EQ(frame.origin.x, expected[i].x) << i;
        EXPECT_EQ(frame.origin.y, 0) << i;
        EXPECT_EQ(frame.size.width, 6) << i;
    }
    // The splitter moves its own frame as it reports; the recorder only watches and moves nothing.
    EXPECT_EQ(splitter.GetFrame().origin.x, 250);
}

TEST_F(FrameworkViewsTest, ToolbarItemsArePlacedAndFollowTheRightEdge)
{
    MakeHeader();
    const HIRect h = header.GetFrame();
    EXPECT_EQ(h.origin.x, 0);
    EXPECT_EQ(h.origin.y, 0);
    EXPECT_EQ(h.size.width, 300);

    // In the toolbar font each unit measures 6.6 px: "Charts" and "Longer" 40, "Ab" 14;
    // "Go" in the mini font 11.
    BToolbarItemView right, nextTo, left;
    for (BToolbarItemView* item : {&right, &nextTo, &left})
        item->CreateInWindowAt(Frame(0, 0, 10, 10), &window, 0, false, true, true);
    right.SetUp(nullptr, BCFString("Charts"), FourCharCode("Chrt"), header, nullptr, -10, false, -6, 0, -7, 0, 4, 0, 40, false);
    // Its anchor, right, has to be set up first, since this item's place is worked out from it:
    // 241 - 15 - 49 = 177. Height -1 takes the natural height for two lines, 63.
    nextTo.SetUpNextTo(false, nullptr, BCFString("Ab\rLonger"), 0, header, right, true, -6, 0, -7, 0, 4, 0, -1,
                       false);
    // With the header's own view as anchor the item lies inside the header, at 0 + 5, and not
    // beside it at 300 + 5.
    left.SetUp(nullptr, BCFString("Go"), 0, header, header.GetView(), 5, true, -6, 0, -7, 0, 4, 0, 0, true);

    struct Case { const char* what; BToolbarItemView* item; QRect before; int xAfter; };
    const Case cases[] = {
        {"from the right edge: 2 x 4 + 41 wide, 10 in", &right, QRect(241, 0, 49, 40), 341},
        {"the wider second line, 15 left of its anchor", &nextTo, QRect(177, 0, 49, 63), 277},
        {"from the left edge, as high as the header", &left, QRect(5, 0, 40, 39), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item->GetView()->geometry(), c.before) << c.what;
    // The command code can also be read from the Qt widget, as a dynamic property.
    EXPECT_EQ(right.GetView()->property("commandID").toUInt(), FourCharCode("Chrt"));
    EXPECT_EQ(left.GetFontID(), kThemeMiniSystemFont);

    // The header has to widen with the window for its items to follow. The right item gains the
    // full 100, and its neighbour keeps its distance: 341 - 15 - 49 = 277. The left item stays at
    // 5.
    window.resize(400, 200);
    EXPECT_EQ(header.GetWidth(), 400);
    for (const Case& c : cases)
        EXPECT_EQ(c.item->GetView()->x(), c.xAfter) << c.what;
}

TEST_F(FrameworkViewsTest, ToolbarItemClickIsTrackedAndReported)
{
    MakeHeader();
    BToolbarItemView item;
    item.CreateInWindowAt(Frame(0, 0, 10, 10), &window, 0, false, true, true);
    item.SetUp(nullptr, BCFString("Charts"), 0, header, nullptr, 20, true, -6, 0, -7, 0, 4, 0, 40, false);
    item.SetReportTracking(true);
    windowEvents.kinds = {kEventViewHit};
    applicationEvents.kinds = {kEventToolbarItemTracking};

    struct Case { const char* what; QPoint release; std::vector<bool> reports; size_t hits; };
    // The item covers x 20 to 68 of the window. Press, leaving and coming back report true, false,
    // true in both rows. The last false comes from the release in the first row and from leaving
    // again in the second, where the release adds no further report and no hit.
    const Case cases[] = {
        {"released inside", QPoint(30, 10), {true, false, true, false}, 1},
        {"released outside", QPoint(200, 100), {true, false, true, false}, 0},
    };
    for (const Case& c : cases) {
        // The recorders go on collecting, so each case has to start from empty lists.
        windowEvents.events.clear();
        applicationEvents.events.clear();
        PressAndTrack(item.GetView(), QPoint(5, 5), [this, &c] {
            QTest::mouseMove(&window, QPoint(200, 100));   // leaves the item
            QTest::mouseMove(&window, QPoint(30, 10));     // comes back
            QTest::mouseMove(&window, c.release);
            QTest::mouseRelease(&window, Qt::LeftButton, {}, c.release);
        });
        std::vector<bool> reports;
        // BCarbonEvent is built from a pointer to a non-const Event, hence the cast; the event is
        // only read here.
        for (const Event& e : applicationEvents.events)
            reports.push_back(BCarbonEvent(const_cast<Event*>(&e)).GetBoolParam(kEventParamDirectObject));
        EXPECT_EQ(reports, c.reports) << c.what;
        ASSERT_EQ(windowEvents.events.size(), c.hits) << c.what;
        if (c.hits == 1)
        {
            EXPECT_EQ(BCarbonEvent(&windowEvents.events[0]).GetPartCodeParam(FourCharCode("cprt")), 1) << c.what;
        }
    }
}

TEST_F(FrameworkViewsTest, MenusPopUpNextToTheirViews)
{
    auto menu = std::make_shared<MenuModel>();
    menu->AppendItem(BCFString("Open"), FourCharCode("open"));

    MakeHeader();
    BToolbarItemView item;
    item.CreateInWindowAt(Frame(0, 0, 10, 10), &window, 0, false, true, true);
    item.SetUp(nullptr, BCFString("Charts"), 0, header, nullptr, 30, true, -6, 0, -7, 0, 4, 0, 40, false);
    item.SetMenu(menu);
    BImageButtonView button;
    button.CreateInWindowAt(Frame(20, 60, 20, 20), &window, 0, false, true, true);
    button.SetImages(QImage(), QImage(), QImage(), menu);

    // A pop-up is a window of its own and reports its position on the screen, so the views'
    // corners are mapped there too, wherever the window manager has put the window.
    const QPoint itemAt = item.GetView()->mapToGlobal(QPoint(0, 0));
    const QPoint buttonAt = button.GetView()->mapToGlobal(QPoint(0, 0));
    // The item's menu hangs 4 below it, 1 to the left; the button's 3 below it.
    EXPECT_EQ(PopUpPositionOfClick(item.GetView()), QPoint(itemAt.x() - 1, itemAt.y() + 40 + 4));
    EXPECT_EQ(PopUpPositionOfClick(button.GetView()), QPoint(buttonAt.x(), buttonAt.y() + 20 + 3));
    // Closing the menu has to clear this state, or the view would go on looking pressed.
    EXPECT_FALSE(item.IsMenuShowing());
    EXPECT_FALSE(button.IsMenuShowing());

    // Without a menu the button leaves the click to the standard tracking.
    button.SetMenu(nullptr);
    ControlPartCode part = 1;
    EXPECT_EQ(button.Track(BCarbonEvent(FourCharCode("cntl"), 51), HIPoint{2, 2}, &part), kEventNotHandledErr);
}

// A toolbar item or a picture button clicked sends its command only when the command's
// status does not say disabled, as its menu item would; a code nobody gives a status
// for is sent.
TEST_F(FrameworkViewsTest, ButtonsSendTheirCommandUnlessItsStatusSaysDisabled)
{
    MakeHeader();
    StatusWindow status;
    GetWindowEventTarget(&window)->InstallHandler(&status);
    BToolbarItemView item;
    item.CreateInWindowAt(Frame(0, 0, 10, 10), &window, 0, false, true, true);
    item.SetUp(nullptr, BCFString("Go"), 0, header, nullptr, 20, true, -6, 0, -7, 0, 4, 0, 40, false);
    BImageButtonView button;
    button.CreateInWindowAt(Frame(150, 100, 20, 20), &window, 0, false, true, true);

    struct Case { const char* what; BViewController* view; OSType command; bool sent; };
    const Case cases[] = {
        {"item, disabled", &item, FourCharCode("Dsbl"), false},
        {"item, enabled", &item, FourCharCode("Enbl"), true},
        {"item, no status", &item, FourCharCode("None"), true},
        {"button, disabled", &button, FourCharCode("Dsbl"), false},
        {"button, enabled", &button, FourCharCode("Enbl"), true},
        {"button, no status", &button, FourCharCode("None"), true},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so that the list compared below holds this click's commands
        // alone.
        status.sent.clear();
        c.view->SetCommandID(c.command);
        QWidget* view = c.view->GetView();
        // The item tracks the press in a loop of its own; the button as any view.
        if (c.view == &item)
        {
            // The press is given in the view's coordinates but the release goes to the window, so
            // the same spot is mapped into the window; unmapped, it could fall outside the item
            // and count as no click.
            const QPoint release = view->mapTo(&window, view->rect().center());
            PressAndTrack(view, view->rect().center(),
                          [this, release] { QTest::mouseRelease(&window, Qt::LeftButton, {}, release); });
        }
        else
        {
            QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
        }
        // Lets whatever the click has queued run before the commands are counted.
        QCoreApplication::processEvents();
        // Comparing the whole list also catches a command sent twice.
        EXPECT_EQ(status.sent, c.sent ? std::vector<OSType>{c.command} : std::vector<OSType>{}) << c.what;
    }
    // status is local while the window belongs to the fixture, so its handler is withdrawn before
    // it goes out of scope.
    GetWindowEventTarget(&window)->RemoveHandler(&status);
}

TEST_F(FrameworkViewsTest, HeaderDrawsDottedDividersOfItemsThatStillExist)
{
    MakeHeader();
    // Made on the heap so that the test can delete it while the header still holds its divider.
    auto* item = new BToolbarItemView;
    item->CreateInWindowAt(Frame(0, 0, 10, 10), &window, 0, false, true, true);
    item->SetUp(nullptr, BCFString("Charts"), 0, header, nullptr, 100, true, -6, 0, -7, 0, 4, 0, 40, false);
    // The item lies at x 100, so an offset of -9 before it puts the divider in column 91, clear of
    // the item's own drawing.
    header.AddDivider(BToolbarHeaderDividerRec{item->GetView(), -9, true});

    // Rows of column 91 drawn in the divider's grey, from 2 to the height - 4.
    auto greyRows = [this] {
        // Each call renders the header anew, so the same lambda shows the state before and after
        // the item is deleted.
        const QImage image = header.GetView()->grab().toImage();
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(91, y) == QColor(128, 128, 128))
                rows.push_back(y);
        return rows;
    };
    const std::vector<int> rows = greyRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 2);
    EXPECT_LE(rows.back(), 36);
    // A solid line from row 2 to 36 would give 35 rows.
    EXPECT_LT(rows.size(), 20u);   // dotted, not solid

    QWidget* itemView = item->GetView();
    // Deleting the controller leaves its widget alive, so the widget is deleted separately. The
    // header was given only a pointer to that widget and has to notice that it is gone when it
    // next draws.
    delete item;
    delete itemView;
    EXPECT_TRUE(greyRows().empty());
}

TEST_F(FrameworkViewsTest, FocusRingIsDrawnInsideItsInsetOnlyWhenFocused)
{
    BFocusRingView ring;
    ring.CreateInWindowAt(Frame(10, 10, 60, 30), &window, 0, false, true, true);
    // The unfocused picture is the baseline: only pixels that differ from it count as the ring,
    // whatever the view's background is.
    const QImage blank = ring.GetView()->grab().toImage();
    ring.SetFocused(true);
    const QImage focused = ring.GetView()->grab().toImage();
    ASSERT_EQ(blank.size(), focused.size());
    bool drawn = false;
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) {
            if (blank.pixel(x, y) == focused.pixel(x, y))
                continue;
            drawn = true;
            // In a view of 60 by 30 an inset of 3 leaves x 3 to 56 and y 3 to 26.
            EXPECT_TRUE(x >= 3 && y >= 3 && x < 57 && y < 27) << x << "," << y;
        }
    // Without this check a ring that draws nothing would pass, as the loop would find no pixel to
    // test.
    EXPECT_TRUE(drawn);
}

} // namespace
} // namespace vexil::test

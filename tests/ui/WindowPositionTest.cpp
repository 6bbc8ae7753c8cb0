/*
 * Checks how a window's saved position is written, read back, fitted to the screen and applied.
 * The plain functions are tested on rectangles alone, given as top, left, bottom, right. The
 * fixture tests then drive a BWindow over a real QWidget, where restoring, saving and reading the
 * bounds must agree. One byte table serves both the stream test and the check of what a window
 * saves.
 */
#include "foundation/WindowPosition.h"

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cstring>
#include <memory>

namespace vexil::test {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.bottom, expected.bottom);
    EXPECT_EQ(actual.right, expected.right);
}

const uint8_t kPosition[] = {
    0x00, 0x2C,   // top 44
    0x00, 0x0A,   // left 10
    0x01, 0xF4,   // bottom 500
    0x02, 0xBC,   // right 700
    0x01,         // zoomed
};

TEST(WindowPositionTest, NineByteFormRoundTrips)
{
    BVectorStream out;
    StreamOutWindowPosition(out, Rect{44, 10, 500, 700}, true);
    ASSERT_EQ(out.GetData().items.size(), sizeof kPosition);
    EXPECT_EQ(std::memcmp(out.GetData().items.data(), kPosition, sizeof kPosition), 0);

    BDataStream in;
    in.SetReadOnlyBuffer(kPosition, sizeof kPosition);
    Rect rect;
    bool zoomed = false;
    StreamInWindowPosition(in, rect, zoomed);
    ExpectRect(rect, Rect{44, 10, 500, 700});
    EXPECT_TRUE(zoomed);

    // A short position throws and leaves what the caller held.
    BDataStream shortIn;
    // All four edges are present and only the last byte, the zoomed flag, is missing. The reader
    // may therefore store nothing in the caller's variables until everything has been read.
    shortIn.SetReadOnlyBuffer(kPosition, sizeof kPosition - 1);
    Rect kept{1, 2, 3, 4};
    bool keptZoomed = false;
    EXPECT_THROW(StreamInWindowPosition(shortIn, kept, keptZoomed), BException);
    ExpectRect(kept, Rect{1, 2, 3, 4});
    EXPECT_FALSE(keptZoomed);
}

TEST(WindowPositionTest, ConstrainRectToArea)
{
    const Rect screen{22, 0, 800, 1200};
    // With whole set, a rectangle is moved inside, then cut: 0 to 900 moves to 22 to 922 and is
    // cut at 800. Without it, one partly on the screen is only cut, and one wholly outside is
    // moved back at its full size. The minimum is height, then width, and wins over the screen: 20
    // plus the 22 passed last makes 42, so top 790 gives bottom 832, past 800.
    struct Case { const char* what; Rect rect; bool whole; Point minimum; Rect out; };
    const Case cases[] = {
        {"whole: out at top and bottom, the top wins, then cut", {0, 100, 900, 500}, true, {0, 0}, {22, 100, 800, 500}},
        {"whole: out at left and right, the left wins, then cut", {100, -10, 200, 1300}, true, {0, 0}, {100, 0, 200, 1200}},
        {"whole: out at the bottom only", {700, 100, 900, 300}, true, {0, 0}, {600, 100, 800, 300}},
        {"partly on the screen stays, cut", {-50, -50, 300, 300}, false, {0, 0}, {22, 0, 300, 300}},
        {"wholly below comes back", {900, 100, 1000, 300}, false, {0, 0}, {700, 100, 800, 300}},
        {"wholly left comes back", {100, -500, 200, -100}, false, {0, 0}, {100, 0, 200, 400}},
        {"minimum height counts the frame", {790, 100, 795, 105}, true, {20, 30}, {790, 100, 832, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRect(ConstrainRectToArea(c.rect, c.rect, c.minimum, c.whole, screen, 22), c.out);
    }
}

TEST(WindowPositionTest, ConvertRectBetweenRegions)
{
    const Rect structure{22, 10, 500, 700};
    const Rect content{44, 10, 500, 700};
    const Rect r{50, 20, 100, 200};
    // The regions differ only in their top edge, 44 against 22, so only the top moves: 50 becomes
    // 28 and the rectangle grows from 50 to 72 high.
    ExpectRect(ConvertRectBetweenRegions(r, kWindowContentRgn, kWindowStructureRgn, content, structure),
               Rect{28, 20, 100, 200});
    // A region other than content or structure on either side, or the same region on both, leaves
    // the rectangle as it was, even though the two bounds passed differ.
    ExpectRect(ConvertRectBetweenRegions(r, kWindowTitleBarRgn, kWindowStructureRgn, structure, content), r);
    ExpectRect(ConvertRectBetweenRegions(r, kWindowContentRgn, 34, content, structure), r);
    ExpectRect(ConvertRectBetweenRegions(r, kWindowContentRgn, kWindowContentRgn, content, structure), r);
}

class WindowWrapperTest : public test::WithApplication, public ::testing::Test
{
protected:
    // Built after the base classes and destroyed before them, as members are; a QWidget needs the
    // application for its whole life.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

TEST_F(WindowWrapperTest, RestorePositionSkipsTheMarkerAndZooms)
{
    BWindow wrapper(window.get());
    wrapper.SetBounds(Rect{100, 100, 300, 400}, kWindowStructureRgn, false);

    wrapper.RestorePosition(kNoWindowPosition, false, Point{});
    ExpectRect(wrapper.GetBounds(kWindowStructureRgn), Rect{100, 100, 300, 400});
    EXPECT_FALSE(wrapper.IsZoomed());

    wrapper.RestorePosition(Rect{44, 10, 500, 700}, false, Point{});
    ExpectRect(wrapper.GetBounds(kWindowStructureRgn), Rect{44, 10, 500, 700});
    BVectorStream saved;
    wrapper.SavePosition(saved);
    EXPECT_EQ(saved.GetData().items.size(), 9u);
    // Only the eight edge bytes can match the table, whose last byte says zoomed; here that flag
    // is 0 and is checked by itself.
    EXPECT_EQ(std::memcmp(saved.GetData().items.data(), kPosition, 8), 0);
    EXPECT_EQ(saved.GetData().items[8], 0);

    // The marker carries no rectangle to apply, yet the zoomed flag given with it is still obeyed.
    wrapper.RestorePosition(kNoWindowPosition, true, Point{});
    EXPECT_TRUE(wrapper.IsZoomed());
}

// A saved outer rectangle set before the first show keeps its size and place once
// the window system adds the frame, so saving it again gives the same rectangle.
TEST_F(WindowWrapperTest, OuterBoundsSetBeforeShowingStayOuter)
{
    const Rect outer{100, 100, 434, 624};
    auto shown = std::make_unique<QWidget>();
    BWindow wrapper(shown.get());
    wrapper.SetBounds(outer, kWindowStructureRgn, false);
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
    ASSERT_TRUE(WaitForWindowManager(shown.get()));
    ExpectRect(wrapper.GetBounds(kWindowStructureRgn), outer);
    // The offscreen platform draws a frame, so the content is the smaller.
    const Rect content = wrapper.GetBounds(kWindowContentRgn);
    // With a frame of zero width, the sum below would hold without showing that the outer size
    // includes the frame.
    EXPECT_GT(wrapper.GetFrameExtraWidth(), 0);
    EXPECT_EQ(RectWidth(content) + wrapper.GetFrameExtraWidth(), RectWidth(outer));
    EXPECT_EQ(RectHeight(content) + wrapper.GetFrameExtraHeight(), RectHeight(outer));
    // Bounds set once shown are taken as they come, not replaced by the earlier ones.
    // On a desktop the window manager's late answer to the frame's own placement can
    // still be on its way: the window reads the new bounds once it has answered them.
    wrapper.SetBounds(Rect{50, 60, 250, 360}, kWindowStructureRgn, false);
    ASSERT_TRUE(WaitForWindowManager(shown.get()));
    ExpectRect(wrapper.GetBounds(kWindowStructureRgn), Rect{50, 60, 250, 360});
}

TEST_F(WindowWrapperTest, RecordedParentIsForgottenWithTheParent)
{
    BWindow wrapper(window.get());
    EXPECT_EQ(wrapper.GetParentWindow(), nullptr);
    auto parent = std::make_unique<QWidget>();
    wrapper.SetParentWindow(parent.get());
    // Read through a second wrapper: the parent is recorded with the window, not in the BWindow
    // that set it. Once the parent is destroyed, the record must read null, not a dangling
    // pointer.
    EXPECT_EQ(BWindow(window.get()).GetParentWindow(), parent.get());
    parent.reset();
    EXPECT_EQ(wrapper.GetParentWindow(), nullptr);
}

} // namespace
} // namespace vexil::test

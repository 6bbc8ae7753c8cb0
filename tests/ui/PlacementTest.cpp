#include "ui/BWindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexil::test {
namespace {

// A 1024 x 768 screen whose available area starts below a 22-pixel bar.
constexpr Rect kScreen{22, 0, 768, 1024};

bool Same(const Rect& a, const Rect& b) { return EqualRect(a, b); }

TEST(PlacementTest, SnapsToScreenEdgesWithinTheDistance)
{
    struct Case { int16_t left; int16_t expectedH; };
    const Case cases[] = {
        {11, -11},   // 11 pixels from the left edge: snaps
        {12, 0},     // 12 pixels: stays
        {-11, 11},   // partly off the left edge within the distance
    };
    for (const Case& c : cases) {
        const Rect r{100, c.left, 300, int16_t(c.left + 200)};
        const Point offset = SnapOffset(r, kScreen, kDefaultSnapDistance, {});
        EXPECT_EQ(offset.h, c.expectedH) << c.left;
        EXPECT_EQ(offset.v, 0) << c.left;
    }
}

TEST(PlacementTest, SnapsVerticallyAndBelowTheMenuBar)
{
    // Above the available top: pulled down to it.
    EXPECT_EQ(SnapOffset(Rect{5, 300, 205, 500}, kScreen, 12, {}).v, 17);
    // Bottom within 5 of the available bottom.
    EXPECT_EQ(SnapOffset(Rect{400, 300, 763, 500}, kScreen, 12, {}).v, 5);
}

TEST(PlacementTest, DocksBesideASidePanel)
{
    // A file browser docked at the left edge (group 100), 200 wide.
    const std::vector<SnapWindow> panel{{kSnapGroupSidePanel, Rect{22, 0, 768, 200}}};
    // Left edge 10 pixels right of the panel's right edge: lands 4 pixels right of it.
    const Point offset = SnapOffset(Rect{100, 210, 400, 610}, kScreen, 12, panel);
    EXPECT_EQ(offset.h, 200 + kSnapGap - 210);
    // 12 pixels away: no docking.
    EXPECT_EQ(SnapOffset(Rect{100, 212, 400, 612}, kScreen, 12, panel).h, 0);
}

TEST(PlacementTest, GetSnapSide)
{
    const Rect screen{0, 0, 800, 1000};
    struct Case { int16_t group; Rect other; int16_t side; };
    const Case cases[] = {
        {3, Rect{0, 0, 10, 10}, 3},                      // a fixed group is its own side
        {kSnapGroupSidePanel, Rect{0, 0, 800, 200}, 2},   // panel at the left: docks to its right
        {kSnapGroupSidePanel, Rect{0, 800, 800, 1000}, 4},// panel at the right: docks to its left
        {kSnapGroupGeometric, Rect{0, 0, 800, 200}, 2},   // tall panel at the left
        {kSnapGroupGeometric, Rect{0, 0, 100, 1000}, 1},  // wide bar at the top: below it
        {kSnapGroupGeometric, Rect{700, 0, 800, 1000}, 3},// wide bar at the bottom: above it
        {kSnapGroupGeometric, Rect{0, 800, 800, 1000}, 4},// tall panel at the right
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSnapSide(c.group, c.other, screen), c.side) << c.group << " " << c.other.left;
}

TEST(PlacementTest, PlaceClearDocksOnlyWhatItShould)
{
    PlacementInput in;
    in.screen = kScreen;
    in.screens = {kScreen};
    in.minimumStructureSize = Point{20, 20};
    in.others = {{kSnapGroupSidePanel, Rect{22, 0, 768, 200}}};
    const Rect start{22, 100, 322, 500};
    in.start = start;
    in.probe = Rect{22, 100, 44, 500};   // title bar half over the panel

    // No saved position (dock): moved beside the panel.
    in.dock = true;
    in.limit = true;
    const Rect docked = PlaceClearOfSnapWindows(in);
    EXPECT_TRUE(Same(docked, Rect{22, 204, 322, 604}));

    // Saved position: a title bar only partly over the panel stays.
    in.dock = false;
    in.limit = false;
    EXPECT_TRUE(Same(PlaceClearOfSnapWindows(in), start));

    // Saved position with the title bar wholly inside the panel: moved beside it.
    in.start = Rect{22, 20, 322, 420};
    in.probe = Rect{22, 20, 44, 180};
    EXPECT_TRUE(Same(PlaceClearOfSnapWindows(in), Rect{22, 204, 322, 604}));
}

TEST(PlacementTest, FreeScreenAndOverlaps)
{
    const std::vector<SnapWindow> panel{{kSnapGroupSidePanel, Rect{22, 0, 768, 200}}};
    EXPECT_TRUE(Same(GetFreeScreenRect(kScreen, panel, false), Rect{22, 200, 768, 1024}));
    EXPECT_TRUE(Same(GetFreeScreenRect(kScreen, panel, true), Rect{22, 204, 768, 1024}));
    // 2 pixels right of the panel: only the widened panel meets it.
    const Rect r{100, 202, 300, 400};
    EXPECT_FALSE(OverlapsSnapWindows(r, false, false, kScreen, panel));
    EXPECT_TRUE(OverlapsSnapWindows(r, false, true, kScreen, panel));
    EXPECT_FALSE(OverlapsSnapWindows(r, true, true, kScreen, panel));
    EXPECT_FALSE(OverlapsSnapWindows(r, false, true, kScreen, {}));
}

TEST(PlacementTest, ResizeSnapping)
{
    const Point minimum{20, 20}, maximum{16000, 16000};
    ResizeSnap snap;
    snap.on = true;
    snap.widthTolerance = 20000;
    // Snap width never set (-9999): the width never snaps, whatever the tolerance.
    EXPECT_TRUE(Same(SnapResizeBounds(Rect{100, 100, 400, 437}, snap, minimum, maximum, kScreen),
                     Rect{100, 100, 400, 437}));
    // With a list, the largest entry within the tolerance wins.
    snap.widths = {200, 300, 340};
    snap.widthTolerance = 10;
    EXPECT_TRUE(Same(SnapResizeBounds(Rect{100, 100, 400, 433}, snap, minimum, maximum, kScreen),
                     Rect{100, 100, 400, 440}));
    // Height snaps within its tolerance; the maximum then applies.
    snap.height = 250;
    snap.heightTolerance = 18;
    EXPECT_TRUE(Same(SnapResizeBounds(Rect{100, 100, 360, 433}, snap, minimum, Point{200, 16000}, kScreen),
                     Rect{100, 100, 300, 440}));
}

TEST(PlacementTest, ResizeKeepsWindowsOffPanelsAndAboveTheMinimum)
{
    ResizeInput in;
    in.available = kScreen;
    in.others = {{kSnapGroupSidePanel, Rect{22, 0, 768, 200}}};
    in.bounds = Rect{100, 150, 300, 500};
    EXPECT_TRUE(Same(ResizeBounds(in), Rect{100, 204, 300, 500}));
    in.commandKey = true;   // the command key leaves it over the panel
    EXPECT_TRUE(Same(ResizeBounds(in), Rect{100, 150, 300, 500}));
    in.commandKey = false;
    in.bounds = Rect{100, 300, 105, 310};
    EXPECT_TRUE(Same(ResizeBounds(in), Rect{100, 300, 120, 320}));
}

TEST(PlacementTest, ResizeStopsOnlyAtPanelsDockedAtTheScreensEdge)
{
    // A panel at the right edge, and another one beside it, as the inspector goes
    // beside the Database window on a short screen.
    const SnapWindow atEdge{kSnapGroupSidePanel, Rect{22, 804, 400, 1024}};
    const SnapWindow beside{kSnapGroupSidePanel, Rect{22, 580, 300, 800}};
    struct Case
    {
        std::vector<SnapWindow> panels;
        Rect asked;
        Rect expected;
    };
    const Case cases[] = {
        // Widened under the panel beside, up to the one at the edge.
        {{atEdge, beside}, Rect{100, 1, 600, 700}, Rect{100, 1, 600, 700}},
        {{atEdge, beside}, Rect{100, 1, 600, 900}, Rect{100, 1, 600, 800}},
        {{beside}, Rect{100, 1, 600, 900}, Rect{100, 1, 600, 900}},
        // A panel at the left edge keeps a window's left edge off it.
        {{{kSnapGroupSidePanel, Rect{22, 0, 400, 200}}}, Rect{100, 150, 600, 500}, Rect{100, 204, 600, 500}},
    };
    for (const Case& c : cases) {
        ResizeInput in;
        in.available = kScreen;
        in.others = c.panels;
        in.bounds = c.asked;
        const Rect got = ResizeBounds(in);
        EXPECT_TRUE(Same(got, c.expected)) << got.left << "," << got.right;
    }
}

TEST(PlacementTest, AWindowResizedOverAPanelKeepsTheEdgesThatLayOverIt)
{
    // The panel docked at the left edge leaves the area from 204 free.
    const SnapWindow left{kSnapGroupSidePanel, Rect{22, 0, 400, 200}};
    struct Case
    {
        Rect previous;
        Rect asked;
        Rect expected;
    };
    const Case cases[] = {
        // Widened by its corner: the left edge stays over the panel where it was.
        {Rect{80, 80, 400, 476}, Rect{80, 80, 450, 700}, Rect{80, 80, 450, 700}},
        // Its left edge dragged further onto the panel stops where it was.
        {Rect{80, 80, 400, 476}, Rect{80, 40, 400, 476}, Rect{80, 80, 400, 476}},
        // A window beside the panel grown onto it stops at the free area.
        {Rect{80, 300, 400, 700}, Rect{80, 150, 400, 700}, Rect{80, 204, 400, 700}},
    };
    for (const Case& c : cases) {
        ResizeInput in;
        in.available = kScreen;
        in.others = {left};
        in.previous = c.previous;
        in.bounds = c.asked;
        const Rect got = ResizeBounds(in);
        EXPECT_TRUE(Same(got, c.expected)) << got.left << "," << got.top << " " << got.right << "," << got.bottom;
    }
}

TEST(PlacementTest, AResizedWindowKeepsTheGapToAPanelBetweenTheFrames)
{
    // Panels docked at the left and right edges: frames keep clear of 204 to 820.
    const SnapWindow left{kSnapGroupSidePanel, Rect{22, 0, 400, 200}};
    const SnapWindow right{kSnapGroupSidePanel, Rect{22, 824, 400, 1024}};
    const FrameMargins none{};
    const FrameMargins thin{20, 1, 4, 1};
    const FrameMargins wide{28, 5, 5, 5};
    struct Case
    {
        const char* what;
        FrameMargins frame;
        Rect asked;
        Rect expected;
    };
    const Case cases[] = {
        {"no frame", none, Rect{100, 150, 300, 900}, Rect{100, 204, 300, 820}},
        {"1-px border", thin, Rect{100, 150, 300, 900}, Rect{100, 205, 300, 819}},
        {"border wider than the gap", wide, Rect{100, 150, 300, 900}, Rect{100, 209, 300, 815}},
        // Its bounds clear of the gap, its border not.
        {"bounds clear, no frame", none, Rect{100, 300, 300, 818}, Rect{100, 300, 300, 818}},
        {"bounds clear, border in the gap", wide, Rect{100, 300, 300, 818}, Rect{100, 300, 300, 815}},
        // An edge the screen sets holds the bounds, title bar or not.
        {"at the screen's top", wide, Rect{22, 150, 300, 700}, Rect{22, 209, 300, 700}},
    };
    for (const Case& c : cases) {
        ResizeInput in;
        in.available = kScreen;
        in.others = {left, right};
        in.frame = c.frame;
        in.bounds = c.asked;
        const Rect got = ResizeBounds(in);
        EXPECT_TRUE(Same(got, c.expected)) << c.what << ": " << got.left << "," << got.top << " " << got.right << ","
                                           << got.bottom;
    }
}

TEST(PlacementTest, AWindowWiderAtItsSmallestThanTheFreeAreaIsResizedOverThePanels)
{
    // The panel at the right edge leaves 800 pixels free beside it.
    ResizeInput in;
    in.available = kScreen;
    in.others = {{kSnapGroupSidePanel, Rect{22, 804, 400, 1024}}};
    in.bounds = Rect{100, 1, 600, 900};
    struct Case
    {
        int16_t minimumWidth;
        int16_t right;
    };
    for (const Case& c : {Case{617, 800}, Case{820, 900}}) {
        in.minimum = Point{100, c.minimumWidth};
        EXPECT_EQ(ResizeBounds(in).right, c.right) << c.minimumWidth;
    }
}

TEST(PlacementTest, ANewWindowGoesClearOfAFloatingPanelElseWhereItCoversTheLeast)
{
    // An 800 x 800 area, the inspector floating at its right edge below the top; Rects
    // are top, left, bottom, right.
    const Rect area{0, 0, 800, 800};
    const Rect inspector{100, 478, 440, 800};
    struct Case
    {
        const char* what;
        Rect frame;
        std::vector<Rect> docked;
        std::vector<Rect> open;
        Rect expected;
    };
    const Case cases[] = {
        {"clear of it, it stays", Rect{0, 0, 300, 400}, {}, {}, Rect{0, 0, 300, 400}},
        // Beside it is nearer than below it.
        {"beside it, a gap away", Rect{0, 200, 300, 600}, {}, {}, Rect{0, 74, 300, 474}},
        // 700 x 600 cannot be clear: at the left edge and as low as it goes the inspector
        // covers 222 x 240 of it.
        {"too large, least covered", Rect{0, 0, 600, 700}, {}, {}, Rect{200, 0, 800, 700}},
        // That corner is an open window's: 22 higher (222 x 262) covers less than 22 to
        // the right (244 x 240).
        {"least covered off an open corner", Rect{0, 0, 600, 700}, {}, {Rect{200, 0, 500, 300}}, Rect{178, 0, 778, 700}},
        // Beside the inspector lies the Database window: below it, clear of both.
        {"clear of a docked panel too", Rect{0, 324, 300, 724}, {Rect{0, 0, 500, 320}}, {}, Rect{444, 324, 744, 724}},
    };
    for (const Case& c : cases) {
        NewWindowPanels in;
        in.frame = c.frame;
        in.area = area;
        in.floating = {inspector};
        in.docked = c.docked;
        in.open = c.open;
        in.clearance = 22;
        const Rect got = PlaceClearOfFloatingPanels(in);
        EXPECT_TRUE(Same(got, c.expected)) << c.what << ": " << got.left << "," << got.top << " " << got.right << ","
                                           << got.bottom;
    }
}

TEST(PlacementTest, SnapWidthsShowWholeColumns)
{
    // Full width 336 (three columns 100, 120, 100 plus a 16-pixel scroll bar), margin 6.
    const std::vector<int16_t> widths = SnapWidthsForColumns(336, 6, {100, 120, 100});
    EXPECT_EQ(widths, (std::vector<int16_t>{110, 230, 330}));
}

} // namespace
} // namespace vexil::test

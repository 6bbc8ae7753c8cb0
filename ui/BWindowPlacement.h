#pragma once
// Window placement as pure geometry: snapping to screen edges and docked side
// panels, keeping clear of those panels, size limits and resize snapping. Every
// rectangle is global and int16 (top, left, bottom, right); sizes are Points
// (height v, width h). Nothing here touches the toolkit, so all of it is tested
// without a display; the window controller feeds it the open windows.

#include "foundation/BStream.h"
#include "foundation/MacTypes.h"
#include "foundation/WindowPosition.h"

#include <vector>

namespace vexil {

// Window regions: the whole window with its frame, its content, its title bar.
inline constexpr int16_t kWindowStructureRgn = 32;
inline constexpr int16_t kWindowContentRgn = 33;
inline constexpr int16_t kWindowTitleBarRgn = 0;

// Gap left between a window and the panel it docks against.
inline constexpr int16_t kSnapGap = 4;
// Snap distance of a new controller: an edge closer than this snaps.
inline constexpr int16_t kDefaultSnapDistance = 12;
// A resize snap width or height that is not set.
inline constexpr int16_t kNoSnapValue = -9999;
// Snap groups with a geometric docking side (99) and left/right docking only (100).
inline constexpr int16_t kSnapGroupGeometric = 99;
inline constexpr int16_t kSnapGroupSidePanel = 100;
// Sides of a panel at which the moving window lies.
inline constexpr int16_t kSnapSideBelow = 1;
inline constexpr int16_t kSnapSideRight = 2;
inline constexpr int16_t kSnapSideAbove = 3;
inline constexpr int16_t kSnapSideLeft = 4;

// The stored rectangle that stands for "no saved position".
inline constexpr Rect kNoPositionRect = kNoWindowPosition;
// Default size limits of every window.
inline constexpr Point kDefaultMinimumSize{20, 20};
inline constexpr Point kDefaultMaximumSize{16000, 16000};
// Limit rectangle used when placement is not limited to the screen.
inline constexpr Rect kUnlimitedRect{-16000, -16000, 16000, 16000};

// Another open window taking part in snapping: its snap group (non-zero) and its
// structure bounds.
struct SnapWindow
{
    int16_t group = 0;
    Rect bounds;
};

inline int16_t RectWidth(const Rect& r) { return int16_t(r.right - r.left); }
inline int16_t RectHeight(const Rect& r) { return int16_t(r.bottom - r.top); }
bool EqualRect(const Rect& a, const Rect& b);
// True for a rectangle without area (right <= left or bottom <= top).
bool EmptyRect(const Rect& r);
// The common part of a and b; all zeros when they do not meet.
Rect SectRect(const Rect& a, const Rect& b);
// True when a and b share some area.
bool RectsIntersect(const Rect& a, const Rect& b);
// True when inner lies wholly inside outer (an empty inner lies nowhere).
bool RectInside(const Rect& inner, const Rect& outer);
Rect OffsetRect(const Rect& r, int16_t dh, int16_t dv);
// The rectangle moved just enough to lie within area; with shrink, first made no
// larger than the area where it is larger, but never smaller than minimum (which may
// then leave it reaching past the area's right or bottom edge).
Rect FitRectToArea(const Rect& r, const Rect& area, const Point& minimum, bool shrink);

// The side of `other` at which `moving` docks: groups other than 99 and 100 are
// themselves the side; 99 follows the geometry, 100 answers only 2 or 4.
int16_t GetSnapSide(int16_t group, const Rect& other, const Rect& moving);

// The offset (v, h) that snaps a dragged window's structure rectangle to the edges of
// the available area and to the snapping windows; edges closer than distance snap,
// a later window overriding an earlier one on the same axis.
Point SnapOffset(const Rect& structure, const Rect& available, int16_t distance,
                 const std::vector<SnapWindow>& others);

// What placing a window clear of snapping windows needs to know.
struct PlacementInput
{
    Rect probe;                      // usually the title bar
    Rect start;                      // the structure rectangle to place
    bool dock = false;               // dock against any panel the probe meets
    bool limit = false;              // keep within the window's screen
    Rect screen;                     // available area of the window's screen
    std::vector<Rect> screens;       // available areas of every screen
    Point minimumStructureSize;      // height v, width h
    std::vector<SnapWindow> others;  // the other snapping windows, in list order
};
// The structure rectangle moved clear of (docked beside) the snapping windows and
// cut to the limit, never below the minimum structure size.
Rect PlaceClearOfSnapWindows(const PlacementInput& in);

// The screen area left free by the snapping windows; with gap, 4 pixels further away.
Rect GetFreeScreenRect(const Rect& screen, const std::vector<SnapWindow>& others, bool gap);

// What placing a new window clear of the side panels needs to know (structure
// rectangles throughout).
struct NewWindowPanels
{
    Rect frame;                    // where the other placement rules put it
    Rect area;                     // the available area of its screen
    std::vector<Rect> floating;    // panels kept above it, which hide what they cover
    std::vector<Rect> docked;      // panels it may lie over, kept clear of where it can be
    std::vector<Rect> open;        // the frames of the windows open beside it
    int16_t clearance = 0;         // how far its corner keeps from every open frame's corner
};
// A new window that a floating panel covers, moved as little as it takes to lie within
// the area clear of the floating panels (a gap from each where there is room for one);
// where no place within the area is clear, to the place they cover the least of it.
// Among such places, one whose corner keeps its clearance from the open frames' corners
// (and whose bottom left corner from theirs) comes first: it hides no open window's
// title; then the one least over the docked panels. A window no floating panel covers
// stays where it is.
Rect PlaceClearOfFloatingPanels(const NewWindowPanels& in);
// Whether r meets (exact: lies wholly inside) a snapping window, whose bounds are
// first widened by 4 pixels towards the free screen when widen is set.
bool OverlapsSnapWindows(const Rect& r, bool exact, bool widen, const Rect& screen,
                         const std::vector<SnapWindow>& others);

// Width and height clamped to the limits; the right and bottom edges move.
Rect ConstrainSize(const Rect& r, const Point& minimum, const Point& maximum);

// Resize snapping settings of a window.
struct ResizeSnap
{
    bool on = false;
    std::vector<int16_t> widths;   // ascending
    int16_t width = kNoSnapValue;
    int16_t widthTolerance = 0;
    int16_t height = kNoSnapValue;
    int16_t heightTolerance = 0;
};
// The resized rectangle snapped to the nearest snap width (largest first) and the
// snap height within their tolerances, then clamped to the limits and cut to the
// available area. Unchanged when snapping is off.
Rect SnapResizeBounds(const Rect& r, const ResizeSnap& snap, const Point& minimum, const Point& maximum,
                      const Rect& available);

// How far a window's frame reaches beyond its bounds on each side (the window
// manager's borders and title bar); all zero where the bounds are the frame.
struct FrameMargins
{
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// The whole resize rule: cut to the available area, resize snapping (unless the
// command key is held), kept off the snapping windows docked at the screen's edge
// for a window of group 0 (the gap to them lying between its frame and theirs),
// then never below the minimum size. An edge that already lay over a docked window
// before the resize (previous) stays where it was: the docking rule stops only an
// edge that moves further out.
struct ResizeInput
{
    Rect bounds;
    Rect previous;   // the bounds before this resize; empty where unknown
    FrameMargins frame;   // the window's frame around bounds and previous
    Rect available;
    bool commandKey = false;
    int16_t ownGroup = 0;
    ResizeSnap snap;
    Point minimum = kDefaultMinimumSize;
    Point maximum = kDefaultMaximumSize;
    std::vector<SnapWindow> others;
};
Rect ResizeBounds(const ResizeInput& in);

// Snap widths of a list: its full width minus margin, then that width less the
// last column, less the last two, ... down to the first column alone; ascending.
std::vector<int16_t> SnapWidthsForColumns(int16_t fullWidth, int16_t margin, const std::vector<int16_t>& columnWidths);

} // namespace vexil

// Placement of BWindowController: window regions, size limits, snapping, zoom and
// the saved position, applied to the Qt window on top of the pure geometry.

#include "ui/BWindowController.h"

#include "ui/BCarbonEvent.h"
#include "ui/BDialog.h"
#include "ui/BWindow.h"
#include "ui/DrawingGeometry.h"
#include "ui/EventCodes.h"
#include "ui/OnFirstShow.h"
#include "ui/QtMenuAdapter.h"
#include "ui/ScreenFit.h"
#include "ui/WindowFrame.h"

#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using vexil::kCommandKeyModifier;
// Offset of a window cascaded on another.
constexpr int16_t kPlacementCascadeOffset = 20;
// The name of a new window's placement clear of the floating panels, waiting for it
// to show.
constexpr const char* kPlaceAgainWhenShown = "placeClearOfFloatingPanelsWhenShown";

using vexil::ToRectTruncated;

std::vector<Rect> AllScreens()
{
    std::vector<Rect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.push_back(ToRectTruncated(screen->availableGeometry()));
    return screens;
}

// Moved (and, with shrink, made no larger than the area) to lie within the area.
Rect ConstrainPlacementRect(const Rect& in, const Rect& area, const Point& minimum, bool shrink)
{
    return vexil::FitRectToArea(in, area, minimum, shrink);
}

} // namespace

Rect BWindowController::GetWindowBounds(int16_t region) const
{
    return BWindow(mWindow).GetBounds(region);
}

void BWindowController::SetWindowBounds(const Rect& rect, int16_t region)
{
    BWindow(mWindow).SetBounds(rect, region, false);
}

Rect BWindowController::ConvertRect(const Rect& rect, int16_t from, int16_t to) const
{
    // Placement never converts into the title bar: a rectangle bound for it stays as it is.
    if (to != vexil::kWindowStructureRgn && to != vexil::kWindowContentRgn)
        return rect;
    return BWindow(mWindow).ConvertRectBetweenRegions(rect, from, to);
}

int16_t BWindowController::GetWindowHeight(int16_t region) const
{
    return BWindow(mWindow).GetHeight(region);
}

void BWindowController::SetTimedTextDuration(float seconds)
{
    // Converting a negative or NaN value to an unsigned integer is undefined.
    mTimedTextDuration = seconds > 0 ? uint64_t(double(seconds) * 1000000.0) : 0;
}

Rect BWindowController::GetAvailableScreenBounds() const
{
    return BWindow(mWindow).GetAvailableScreenBounds();
}

std::vector<vexil::SnapWindow> BWindowController::GetSnapWindows() const
{
    std::vector<vexil::SnapWindow> others;
    for (BWindowController* c : g_WindowControllers) {
        WindowRef w = c->GetWindowRef();
        if (c == this || c->mSnapGroup == 0 || w == nullptr || !(w->isVisible() || w->isMinimized()))
            continue;
        others.push_back(vexil::SnapWindow{c->mSnapGroup, c->GetWindowBounds(vexil::kWindowStructureRgn)});
    }
    return others;
}

// ---- Size limits

void BWindowController::InitSizeLimits()
{
    mMinimumSize = vexil::kDefaultMinimumSize;
    mMaximumSize = vexil::kDefaultMaximumSize;
    mIdealSize = GetMaximumSize();
}

Point BWindowController::SetSizeLimits(Point minimum, Point maximum)
{
    // The limits are the content's; the menu bar's row comes on top of them.
    const int top = vexil::GetContentTop(mWindow);
    const QSize content = mWindow != nullptr ? mWindow->size() : QSize(0, 0);
    auto resolve = [&](Point p) {
        if (p.v == -1)
            p.v = int16_t(std::max(0, content.height() - top));
        if (p.h == -1)
            p.h = int16_t(content.width());
        return p;
    };
    mMinimumSize = resolve(minimum);
    mMaximumSize = resolve(maximum);
    if (mWindow != nullptr) {
        mWindow->setMinimumSize(std::max<int>(0, mMinimumSize.h),
                                mMinimumSize.v > 0 ? mMinimumSize.v + top : 0);
        mWindow->setMaximumSize(std::min<int>(QWIDGETSIZE_MAX, mMaximumSize.h),
                                std::min<int>(QWIDGETSIZE_MAX, std::max<int>(0, mMaximumSize.v) + top));
    }
    mIdealSize = GetMaximumSize();
    return mIdealSize;
}

void BWindowController::SetMinimumWidth(int16_t value) { SetSizeLimits(Point{mMinimumSize.v, value}, mMaximumSize); }
void BWindowController::SetMinimumHeight(int16_t value) { SetSizeLimits(Point{value, mMinimumSize.h}, mMaximumSize); }
void BWindowController::SetMaximumWidth(int16_t value) { SetSizeLimits(mMinimumSize, Point{mMaximumSize.v, value}); }
void BWindowController::SetMaximumHeight(int16_t value) { SetSizeLimits(mMinimumSize, Point{value, mMaximumSize.h}); }

Rect BWindowController::ConstrainSize(const Rect& rect) const { return vexil::ConstrainSize(rect, mMinimumSize, mMaximumSize); }

void BWindowController::GetStructureSizeLimits(Point& minimum, Point& maximum)
{
    minimum = GetMinimumSize();
    maximum = GetMaximumSize();
    const Rect s = GetWindowBounds(vexil::kWindowStructureRgn);
    const Rect c = GetWindowBounds(vexil::kWindowContentRgn);
    const int16_t extraWidth = int16_t(vexil::RectWidth(s) - vexil::RectWidth(c));
    // The limits are the content's without the menu bar's row, which the window's
    // client area holds above them.
    const int16_t extraHeight = int16_t(vexil::RectHeight(s) - vexil::RectHeight(c) + vexil::GetContentTop(mWindow));
    for (Point* p : {&minimum, &maximum}) {
        if (p->h != 16000 && p->h != -1)
            p->h = int16_t(p->h + extraWidth);
        if (p->v != 16000 && p->v != -1)
            p->v = int16_t(p->v + extraHeight);
    }
}

// ---- Resize snapping

void BWindowController::SetResizeSnapWidths(const std::vector<int16_t>& sortedWidths, int16_t tolerance)
{
    mResizeSnap.widths = sortedWidths;
    mResizeSnap.widthTolerance = tolerance;
    mResizeSnap.on = true;
}

void BWindowController::SetResizeSnapPositions(const vexil::ResizeSnap& record, int16_t tolerance)
{
    mResizeSnap.widths = record.widths;
    mResizeSnap.width = record.width;
    mResizeSnap.height = record.height;
    mResizeSnap.widthTolerance = tolerance;
    mResizeSnap.heightTolerance = tolerance;
    mResizeSnap.on = true;
}

void BWindowController::SetResizeSnapWidth(int16_t width, int16_t tolerance)
{
    mResizeSnap.width = width;
    mResizeSnap.widthTolerance = tolerance;
    mResizeSnap.on = true;
}

void BWindowController::SetResizeSnapHeight(int16_t height, int16_t tolerance)
{
    mResizeSnap.height = height;
    mResizeSnap.heightTolerance = tolerance;
    mResizeSnap.on = true;
}

Rect BWindowController::SnapResizeBounds(const Rect& bounds)
{
    return vexil::SnapResizeBounds(bounds, mResizeSnap, mMinimumSize, mMaximumSize, GetAvailableScreenBounds());
}

// ---- Bounds-changing operations

OSStatus BWindowController::DoWindowDragging(uint32_t modifiers, const Rect&, Rect& current)
{
    if (mSnapDistance == 0 || (modifiers & kCommandKeyModifier))
        return vexil::kEventNotHandledErr;
    current = SnapBounds(current);
    return 0;
}

Rect BWindowController::SnapBounds(const Rect& newContentBounds)
{
    if (vexil::IsSheetWindow(mWindow))
        return newContentBounds;
    const Rect r = ConvertRect(newContentBounds, vexil::kWindowContentRgn, vexil::kWindowStructureRgn);
    const Rect area = GetAvailableScreenBounds();
    Point offset = SnapOffset(r, area, mSnapDistance, GetSnapWindows());
    // Docking beside a panel never pushes a frame that lay on the screen off its edge.
    const Rect moved = vexil::OffsetRect(r, offset.h, offset.v);
    if ((moved.left < area.left && r.left >= area.left) || (moved.right > area.right && r.right <= area.right))
        offset.h = 0;
    if ((moved.top < area.top && r.top >= area.top) || (moved.bottom > area.bottom && r.bottom <= area.bottom))
        offset.v = 0;
    return vexil::OffsetRect(newContentBounds, offset.h, offset.v);
}

OSStatus BWindowController::DoWindowResizing(uint32_t modifiers, const Rect& oldBounds, Rect& current)
{
    vexil::ResizeInput in;
    in.bounds = current;
    in.previous = oldBounds;
    const Rect frame = ConvertRect(current, vexil::kWindowContentRgn, vexil::kWindowStructureRgn);
    in.frame = vexil::FrameMargins{int16_t(current.top - frame.top), int16_t(current.left - frame.left),
                                   int16_t(frame.bottom - current.bottom), int16_t(frame.right - current.right)};
    in.available = GetAvailableScreenBounds();
    in.commandKey = (modifiers & kCommandKeyModifier) != 0;
    in.ownGroup = mSnapGroup;
    in.snap = mResizeSnap;
    in.minimum = mMinimumSize;
    in.maximum = mMaximumSize;
    in.others = GetSnapWindows();
    current = ResizeBounds(in);
    return 0;
}

OSStatus BWindowController::DoWindowZooming(const Rect&, Rect& current)
{
    if (mWindow != nullptr && mWindow->isMaximized()) {
        mIdealSize = GetMaximumSize();
        return vexil::kEventNotHandledErr;
    }
    const Rect s = ConvertRect(current, vexil::kWindowContentRgn, vexil::kWindowStructureRgn);
    const Rect placed = PlaceClearOfSnapWindows(s, s, true, true, false);
    current = ConvertRect(placed, vexil::kWindowStructureRgn, vexil::kWindowContentRgn);
    mIdealSize = Point{vexil::RectHeight(current), vexil::RectWidth(current)};
    return 0;
}

OSStatus BWindowController::DoWindowBoundsChanging(const Rect&, Rect&) { return vexil::kEventNotHandledErr; }

// ---- Placement

vexil::PlacementInput BWindowController::MakePlacementInput(const Rect& probe, const Rect& start, bool dock, bool limit)
{
    vexil::PlacementInput in;
    in.probe = probe;
    in.start = start;
    in.dock = dock;
    in.limit = limit;
    in.screen = GetAvailableScreenBounds();
    in.screens = AllScreens();
    Point maximum;
    GetStructureSizeLimits(in.minimumStructureSize, maximum);
    in.others = GetSnapWindows();
    return in;
}

Rect BWindowController::PlaceClearOfSnapWindows(const Rect& probe, const Rect& start, bool dock, bool limit,
                                                bool apply)
{
    const vexil::PlacementInput in = MakePlacementInput(probe, start, dock, limit);
    Rect s = vexil::PlaceClearOfSnapWindows(in);
    // Side panels that leave less room beside them than the window's smallest frame
    // would push it past the screen's edge: kept to the screen, the window keeps its
    // size and lies over the panels instead.
    // So does a free area beside them narrower than the window at its smallest: the
    // window lies on the whole available area instead.
    const bool cramped =
        vexil::RectWidth(vexil::GetFreeScreenRect(in.screen, in.others, true)) < in.minimumStructureSize.h;
    if (limit && (cramped || !vexil::RectInside(s, in.screen)) && !vexil::EmptyRect(in.screen))
        s = ConstrainPlacementRect(start, in.screen, in.minimumStructureSize, true);
    if (apply && !vexil::EqualRect(s, start))
        SetWindowBounds(s, vexil::kWindowStructureRgn);
    return s;
}

bool BWindowController::OverlapsSnapWindows(const Rect& rect, bool exact, bool widen)
{
    return vexil::OverlapsSnapWindows(rect, exact, widen, GetAvailableScreenBounds(), GetSnapWindows());
}

Rect BWindowController::GetFreeScreenRect(bool gap)
{
    return vexil::GetFreeScreenRect(GetAvailableScreenBounds(), GetSnapWindows(), gap);
}

Rect BWindowController::ConstrainToFreeScreenRect(const Rect& rect, bool gap)
{
    return vexil::SectRect(rect, GetFreeScreenRect(gap));
}

Rect BWindowController::ConstrainWindowRect(const Rect& rect, int16_t regionIn, int16_t regionOut, bool dock,
                                            bool limit)
{
    Rect s = ConvertRect(rect, regionIn, vexil::kWindowStructureRgn);
    if (limit)
        s = ConstrainPlacementRect(s, GetAvailableScreenBounds(), GetMinimumSize(), dock);
    const Rect placed =
        PlaceClearOfSnapWindows(ConvertRect(s, vexil::kWindowStructureRgn, regionOut), s, dock, limit, false);
    return ConvertRect(placed, vexil::kWindowStructureRgn, regionIn);
}

void BWindowController::SetWindowRect(const Rect& rect, int16_t regionIn, int16_t regionOut, bool dock, bool limit)
{
    SetWindowBounds(ConstrainWindowRect(rect, regionIn, regionOut, dock, limit), regionIn);
}

void BWindowController::SetWindowSize(int16_t width, int16_t height, int16_t regionIn, int16_t regionOut, bool dock,
                                      bool limit)
{
    const Rect now = GetWindowBounds(regionIn);
    const Rect sized{now.top, now.left, int16_t(now.top + height), int16_t(now.left + width)};
    if (regionIn != vexil::kWindowContentRgn || mWindow == nullptr) {
        SetWindowRect(sized, regionIn, regionOut, dock, limit);
        return;
    }
    // A content size stays the content's also while a saved frame still waits for the
    // window manager (a sheet opening larger than it last closed would otherwise lose
    // a title bar's height off its bottom).
    const Rect placed = ConstrainWindowRect(sized, regionIn, regionOut, dock, limit);
    vexil::PlaceContent(mWindow, QRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top));
}

namespace {

struct OpenFrame
{
    Rect frame;
    int16_t step;   // its title bar's height, at least the cascade offset
};

// The frames of the windows open beside the one placed, whose titles it must not hide.
std::vector<OpenFrame> OpenFramesBeside(const BWindowController& placed)
{
    std::vector<OpenFrame> open;
    for (BWindowController* c : g_WindowControllers) {
        const WindowRef w = c->GetWindowRef();
        if (c != &placed && w != nullptr && w->isVisible() && !vexil::IsSheetWindow(w) &&
            dynamic_cast<BDialog*>(c) == nullptr) {
            const Rect frame = c->GetWindowBounds(vexil::kWindowStructureRgn);
            const Rect content = c->GetWindowBounds(vexil::kWindowContentRgn);
            open.push_back(
                OpenFrame{frame, std::max<int16_t>(kPlacementCascadeOffset, int16_t(content.top - frame.top))});
        }
    }
    return open;
}

// A new window whose frame corner lies within a title bar's height (at least the
// cascade offset) of an open window's would hide that window's title, as windows that
// open together do where nothing else places them: it goes that far right of and below
// the front one of the open windows instead, and on from there while that spot is
// taken, kept within area (starting again at its top-left when it would run off).
// Where every spot on that way is taken (a tall window under tall title bars), each
// run off the bottom starts again at the area's top as far right as it got instead.
// Dialogs are placed by their owners.
void CascadeClearOfOpenWindows(BWindowController& placed, const Rect& area)
{
    if (dynamic_cast<BDialog*>(&placed) != nullptr)
        return;
    const std::vector<OpenFrame> open = OpenFramesBeside(placed);
    const auto taken = [&open](const Rect& r) {
        return std::any_of(open.begin(), open.end(), [&r](const OpenFrame& o) {
            return std::abs(o.frame.left - r.left) < o.step && std::abs(o.frame.top - r.top) < o.step;
        });
    };
    const Rect start = placed.GetWindowBounds(vexil::kWindowStructureRgn);
    if (open.empty() || !taken(start))
        return;
    const OpenFrame& front = open.back();
    const auto cascade = [&](Rect s, bool newColumns) {
        for (size_t step = 0; step <= open.size(); ++step) {
            const Rect& from = step == 0 ? front.frame : s;
            s = vexil::OffsetRect(s, int16_t(from.left + front.step - s.left), int16_t(from.top + front.step - s.top));
            if (newColumns && s.bottom > area.bottom && s.right <= area.right)
                s = vexil::OffsetRect(s, 0, int16_t(area.top - s.top));
            else if (s.right > area.right || s.bottom > area.bottom)
                s = vexil::OffsetRect(s, int16_t(area.left - s.left), int16_t(area.top - s.top));
            if (!taken(s))
                break;
        }
        return s;
    };
    Rect s = cascade(start, false);
    if (taken(s))
        if (const Rect columns = cascade(start, true); !taken(columns))
            s = columns;
    placed.SetWindowBounds(ConstrainPlacementRect(s, area, placed.GetMinimumSize(), true), vexil::kWindowStructureRgn);
}

} // namespace

void BWindowController::RestorePosition(const Rect& rect, bool zoomed, Point)
{
    if (mWindow == nullptr)
        return;
    const bool saved = !vexil::EqualRect(rect, vexil::kNoPositionRect);
    if (saved) {
        // Whatever was saved (another screen layout, a hand-edited preference), the
        // frame opens within one screen's available area, title bar and all: on the
        // screen it overlaps most, else the main one.
        Rect area = GetAvailableScreenBounds();
        int64_t most = 0;
        for (const Rect& screen : AllScreens()) {
            const int64_t w = std::min(rect.right, screen.right) - std::max(rect.left, screen.left);
            const int64_t h = std::min(rect.bottom, screen.bottom) - std::max(rect.top, screen.top);
            if (w > 0 && h > 0 && w * h > most) {
                most = w * h;
                area = screen;
            }
        }
        // A sheet's saved frame comes back as that frame exactly once the window
        // manager has framed it, whatever size the sheet has until then, so that it
        // keeps its size however often it opens.
        // A frame saved at a smaller font can be too small for the texts the window
        // holds now, and the window grows from its saved corner: it moves back as far
        // as the grown frame must to stay within the area, so that its title bar and
        // close box stay in reach. The saved size itself is kept.
        const QSize least = mWindow->minimumSize().grownBy(vexil::ExpectedFrameMargins(mWindow));
        Rect wanted = rect;
        wanted.right = std::max<int16_t>(wanted.right, int16_t(wanted.left + least.width()));
        wanted.bottom = std::max<int16_t>(wanted.bottom, int16_t(wanted.top + least.height()));
        const Rect grown = ConstrainPlacementRect(wanted, area, GetMinimumSize(), true);
        const Rect s = ConstrainPlacementRect(
            vexil::OffsetRect(rect, int16_t(grown.left - wanted.left), int16_t(grown.top - wanted.top)), area,
            GetMinimumSize(), true);
        if (mWindow->parentWidget() != nullptr)
            vexil::PlaceFrame(mWindow, QRect(s.left, s.top, s.right - s.left, s.bottom - s.top));
        else
            SetWindowBounds(s, vexil::kWindowStructureRgn);
    }
    if (!BWindow(mWindow).IsOnAnyScreen(vexil::kWindowTitleBarRgn)) {
        const Rect s = ConstrainPlacementRect(GetWindowBounds(vexil::kWindowStructureRgn), GetAvailableScreenBounds(),
                                           GetMinimumSize(), true);
        SetWindowBounds(s, vexil::kWindowStructureRgn);
    }
    // A new window that the free area beside the docked panels cannot hold at the width
    // it opens with lies over the panels instead, whole on the available area.
    const Rect frame = GetWindowBounds(vexil::kWindowStructureRgn);
    if (saved || vexil::RectWidth(GetFreeScreenRect(true)) >= vexil::RectWidth(frame))
        PlaceClearOfSnapWindows(GetWindowBounds(vexil::kWindowTitleBarRgn), frame, !saved, !saved, true);
    else if (const Rect area = GetAvailableScreenBounds(); !vexil::RectInside(frame, area))
        SetWindowBounds(ConstrainPlacementRect(frame, area, GetMinimumSize(), true), vexil::kWindowStructureRgn);
    // A window takes its last size only as it first shows (its layout, its texts): a
    // new one keeps clear of the floating panels at that size; one given a saved frame
    // since (a document's own, a kind's default) keeps that frame.
    delete mWindow->findChild<QObject*>(kPlaceAgainWhenShown, Qt::FindDirectChildrenOnly);
    if (!saved) {
        PlaceClearOfOpenCorners();
        auto* again = new vexil::OnFirstShow(*mWindow, [this, window = mWindow] {
            if (std::find(g_WindowControllers.begin(), g_WindowControllers.end(), this) != g_WindowControllers.end() &&
                mWindow == window)
                PlaceClearOfFloatingPanels();
        });
        again->setObjectName(kPlaceAgainWhenShown);
    }
    // A frame still waiting for the window manager is placed first, so that
    // un-maximising returns to it. A document restoring its own state wins over the
    // state its kind's last window closed with.
    vexil::SetMaximised(mWindow, zoomed);
}

void BWindowController::PlaceAtScreenTopLeft()
{
    const Rect s = GetWindowBounds(vexil::kWindowStructureRgn);
    SetWindowRect(vexil::OffsetRect(s, int16_t(-s.left), int16_t(-s.top)), vexil::kWindowStructureRgn,
                  vexil::kWindowStructureRgn, true, true);
}

void BWindowController::CascadeOnLastOfKinds(const OSType* kinds, int32_t count)
{
    const auto windows = GetWindowControllersOfKinds(kinds, count);
    if (windows.size() < 2)
        return;
    const Rect parent = windows[windows.size() - 2]->GetWindowBounds(vexil::kWindowStructureRgn);
    const Rect s = GetWindowBounds(vexil::kWindowStructureRgn);
    SetWindowBounds(vexil::OffsetRect(s, int16_t(parent.left + kPlacementCascadeOffset - s.left),
                               int16_t(parent.top + kPlacementCascadeOffset - s.top)),
                    vexil::kWindowStructureRgn);
    // A cascade that would run past the screen's edge ends at it.
    vexil::KeepWholeOnScreen(mWindow);
}

void BWindowController::CascadeFrom(BWindowController& front)
{
    const Rect from = front.GetWindowBounds(vexil::kWindowStructureRgn);
    const Rect s = GetWindowBounds(vexil::kWindowStructureRgn);
    const Rect moved = vexil::OffsetRect(s, int16_t(from.left + kPlacementCascadeOffset - s.left),
                                         int16_t(from.top + kPlacementCascadeOffset - s.top));
    // The frame around the content keeps its size while the content gives way.
    Point minimum, maximum;
    GetStructureSizeLimits(minimum, maximum);
    const Rect area = GetAvailableScreenBounds();
    Rect fitted = moved;
    fitted.right = std::min(moved.right, std::max<int16_t>(area.right, int16_t(moved.left + minimum.h)));
    fitted.bottom = std::min(moved.bottom, std::max<int16_t>(area.bottom, int16_t(moved.top + minimum.v)));
    SetWindowBounds(ConstrainPlacementRect(fitted, area, minimum, false), vexil::kWindowStructureRgn);
}

void BWindowController::StaggerDocumentWindow(const OSType* kinds, int32_t count)
{
    PlaceAtScreenTopLeft();
    const auto windows = GetWindowControllersOfKinds(kinds, count);
    for (size_t step = 0; step + 1 < windows.size(); ++step) {
        const Rect s = GetWindowBounds(vexil::kWindowStructureRgn);
        const auto on = std::find_if(windows.begin(), windows.end(), [&](BWindowController* c) {
            const Rect o = c->GetWindowBounds(vexil::kWindowStructureRgn);
            return c != this && o.top == s.top && o.left == s.left;
        });
        if (on == windows.end())
            break;
        const Rect o = (*on)->GetWindowBounds(vexil::kWindowStructureRgn);
        SetWindowBounds(vexil::OffsetRect(s, int16_t(o.left + kPlacementCascadeOffset - s.left),
                                          int16_t(o.top + kPlacementCascadeOffset - s.top)),
                        vexil::kWindowStructureRgn);
    }
    // Clear of the corners of open windows of other kinds too (the import report a new
    // user starts with, where no window manager places windows).
    PlaceClearOfOpenCorners();
}

void BWindowController::PlaceClearOfOpenCorners()
{
    CascadeClearOfOpenWindows(*this, GetAvailableScreenBounds());
    PlaceClearOfFloatingPanels();
}

void BWindowController::PlaceClearOfFloatingPanels()
{
    // A panel is placed by its own rules, a dialog or a sheet by its owner.
    if (mWindow == nullptr || mSnapGroup != 0 || mWindow->windowType() == Qt::Tool || vexil::IsSheetWindow(mWindow) ||
        mWindow->isModal() || dynamic_cast<BDialog*>(this) != nullptr)
        return;
    // The panels take a snap group only while the user asks windows to respect them.
    // A floating one (a tool window: the chart inspector) stays above the new window
    // and hides what it covers; the Database window is covered by it instead.
    vexil::NewWindowPanels in;
    for (BWindowController* c : g_WindowControllers) {
        const WindowRef w = c->GetWindowRef();
        if (c == this || c->mSnapGroup == 0 || w == nullptr || !w->isVisible() || w->isMinimized())
            continue;
        (w->windowType() == Qt::Tool ? in.floating : in.docked).push_back(c->GetWindowBounds(vexil::kWindowStructureRgn));
    }
    if (in.floating.empty())
        return;
    in.frame = GetWindowBounds(vexil::kWindowStructureRgn);
    in.area = GetAvailableScreenBounds();
    in.clearance = kPlacementCascadeOffset;
    for (const OpenFrame& o : OpenFramesBeside(*this)) {
        in.open.push_back(o.frame);
        in.clearance = std::max(in.clearance, o.step);
    }
    const Rect placed = vexil::PlaceClearOfFloatingPanels(in);
    // A window never placed would be placed by the window manager, under the panel
    // as likely as not: it is given the place found.
    if (!vexil::EqualRect(placed, in.frame) || !mWindow->testAttribute(Qt::WA_Moved))
        SetWindowBounds(placed, vexil::kWindowStructureRgn);
}

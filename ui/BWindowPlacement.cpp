#include "ui/BWindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace vexil {

namespace {

bool Within(int32_t a, int32_t b, int16_t distance) { return std::abs(a - b) < distance; }

// The part of r outside o (o meeting r) has area on some screen.
bool OutsidePartOnScreen(const Rect& r, const Rect& o, const std::vector<Rect>& screens)
{
    for (const Rect& screen : screens) {
        const Rect onScreen = SectRect(r, screen);
        if (!EmptyRect(onScreen) && !RectInside(onScreen, o))
            return true;
    }
    return false;
}

// Cuts s to the limit and keeps it no smaller than the minimum structure size.
void CutToLimit(Rect& s, const Rect& limit, const Point& minimum)
{
    s = SectRect(s, limit);
    if (RectHeight(s) < minimum.v)
        s.bottom = int16_t(s.top + minimum.v);
    if (RectWidth(s) < minimum.h)
        s.right = int16_t(s.left + minimum.h);
}

// Moves s beside the panel o (on the side facing the free screen) and narrows the limit.
void DockAgainst(Rect& s, Rect& limit, const SnapWindow& o, const Rect& screen)
{
    switch (GetSnapSide(o.group, o.bounds, screen)) {
    case kSnapSideBelow:
        s = OffsetRect(s, 0, int16_t(o.bounds.bottom + kSnapGap - s.top));
        limit.top = s.top;
        break;
    case kSnapSideRight:
        s = OffsetRect(s, int16_t(o.bounds.right + kSnapGap - s.left), 0);
        limit.left = s.left;
        break;
    case kSnapSideAbove:
        s = OffsetRect(s, 0, int16_t(o.bounds.top - kSnapGap - s.bottom));
        limit.bottom = s.bottom;
        break;
    case kSnapSideLeft:
        s = OffsetRect(s, int16_t(o.bounds.left - kSnapGap - s.right), 0);
        limit.right = s.right;
        break;
    default:
        break;
    }
}

} // namespace

bool EqualRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool EmptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect SectRect(const Rect& a, const Rect& b)
{
    const Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
    return EmptyRect(r) ? Rect{} : r;
}

bool RectsIntersect(const Rect& a, const Rect& b) { return !EmptyRect(SectRect(a, b)); }

bool RectInside(const Rect& inner, const Rect& outer)
{
    return !EmptyRect(inner) && inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}

Rect OffsetRect(const Rect& r, int16_t dh, int16_t dv)
{
    return Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

Rect FitRectToArea(const Rect& in, const Rect& area, const Point& minimum, bool shrink)
{
    Rect r = in;
    if (shrink) {
        if (RectWidth(r) > RectWidth(area))
            r.right = int16_t(r.left + std::max(RectWidth(area), minimum.h));
        if (RectHeight(r) > RectHeight(area))
            r.bottom = int16_t(r.top + std::max(RectHeight(area), minimum.v));
    }
    int16_t dh = 0, dv = 0;
    if (r.right > area.right)
        dh = int16_t(area.right - r.right);
    if (r.left + dh < area.left)
        dh = int16_t(area.left - r.left);
    if (r.bottom > area.bottom)
        dv = int16_t(area.bottom - r.bottom);
    if (r.top + dv < area.top)
        dv = int16_t(area.top - r.top);
    return OffsetRect(r, dh, dv);
}

int16_t GetSnapSide(int16_t group, const Rect& other, const Rect& moving)
{
    if (group != kSnapGroupGeometric && group != kSnapGroupSidePanel)
        return group;
    const int32_t up = other.top - moving.top;
    const int32_t down = moving.bottom - other.bottom;
    const int32_t left = other.left - moving.left;
    const int32_t right = moving.right - other.right;
    const int32_t k = RectHeight(other) - RectWidth(other);
    const bool geometric = group == kSnapGroupGeometric;
    if (up <= down) {
        if (left <= right)
            return (!geometric || k + up >= left) ? kSnapSideRight : kSnapSideBelow;
        return (!geometric || k + up >= right) ? kSnapSideLeft : kSnapSideBelow;
    }
    if (left <= right)
        return (!geometric || k + down >= left) ? kSnapSideRight : kSnapSideAbove;
    return (!geometric || k + down >= right) ? kSnapSideLeft : kSnapSideAbove;
}

Point SnapOffset(const Rect& r, const Rect& a, int16_t d, const std::vector<SnapWindow>& others)
{
    int32_t v = 0;
    if (Within(r.bottom, a.bottom, d))
        v = a.bottom - r.bottom;
    if (a.top > 0 && r.top < a.top)
        v = a.top - r.top;
    if (Within(r.top, a.top, d))
        v = a.top - r.top;

    int32_t h = Within(r.right, a.right, d) ? a.right - r.right : 0;
    if (Within(r.left, a.left, d))
        h = a.left - r.left;

    for (const SnapWindow& o : others) {
        switch (GetSnapSide(o.group, o.bounds, a)) {
        case kSnapSideBelow:
            if (Within(r.top, o.bounds.bottom, d))
                v = o.bounds.bottom + kSnapGap - r.top;
            break;
        case kSnapSideRight:
            if (Within(r.left, o.bounds.right, d))
                h = o.bounds.right + kSnapGap - r.left;
            break;
        case kSnapSideAbove:
            if (Within(r.bottom, o.bounds.top, d))
                v = o.bounds.top - kSnapGap - r.bottom;
            break;
        case kSnapSideLeft:
            if (Within(r.right, o.bounds.left, d))
                h = o.bounds.left - kSnapGap - r.right;
            break;
        default:
            break;
        }
    }
    return Point{int16_t(v), int16_t(h)};
}

Rect PlaceClearOfSnapWindows(const PlacementInput& in)
{
    Rect s = in.start;
    Rect limit = in.limit ? in.screen : kUnlimitedRect;
    Rect probe = in.probe;
    // The cut also applies for the windows that take no part in snapping, this one
    // included; it is idempotent until a dock narrows the limit.
    CutToLimit(s, limit, in.minimumStructureSize);
    for (const SnapWindow& o : in.others) {
        bool dock = false;
        if (RectsIntersect(probe, o.bounds)) {
            if (!RectInside(probe, o.bounds) && !OutsidePartOnScreen(probe, o.bounds, in.screens))
                probe = SectRect(probe, o.bounds);
            dock = in.dock;
        }
        if (!in.dock && RectInside(probe, o.bounds))
            dock = true;
        if (dock)
            DockAgainst(s, limit, o, in.screen);
        CutToLimit(s, limit, in.minimumStructureSize);
    }
    return s;
}

Rect GetFreeScreenRect(const Rect& screen, const std::vector<SnapWindow>& others, bool gap)
{
    Rect free = screen;
    const int16_t g = gap ? kSnapGap : 0;
    for (const SnapWindow& o : others) {
        switch (GetSnapSide(o.group, o.bounds, screen)) {
        case kSnapSideBelow:
            if (free.top < o.bounds.bottom)
                free.top = int16_t(o.bounds.bottom + g);
            break;
        case kSnapSideRight:
            if (free.left < o.bounds.right)
                free.left = int16_t(o.bounds.right + g);
            break;
        case kSnapSideAbove:
            if (o.bounds.top < free.bottom)
                free.bottom = int16_t(o.bounds.top - g);
            break;
        case kSnapSideLeft:
            if (o.bounds.left < free.right)
                free.right = int16_t(o.bounds.left - g);
            break;
        default:
            break;
        }
    }
    return free;
}

Rect PlaceClearOfFloatingPanels(const NewWindowPanels& in)
{
    const auto covered = [](const Rect& r, const std::vector<Rect>& panels, int16_t grow) {
        int64_t sum = 0;
        for (const Rect& p : panels) {
            const Rect both = SectRect(r, Rect{int16_t(p.top - grow), int16_t(p.left - grow), int16_t(p.bottom + grow),
                                                int16_t(p.right + grow)});
            sum += int64_t(RectWidth(both)) * RectHeight(both);
        }
        return sum;
    };
    if (covered(in.frame, in.floating, 0) == 0)
        return in.frame;
    const int32_t w = RectWidth(in.frame);
    const int32_t h = RectHeight(in.frame);
    // The area covered changes its slope only where an edge of the window meets an
    // edge of a panel or of the area, so its least lies at one of those places; a step
    // off an open frame's corner keeps the window's corner clear of it.
    std::vector<int32_t> lefts{in.frame.left, in.area.left, in.area.right - w};
    std::vector<int32_t> tops{in.frame.top, in.area.top, in.area.bottom - h};
    for (const std::vector<Rect>* panels : {&in.floating, &in.docked})
        for (const Rect& p : *panels) {
            lefts.insert(lefts.end(), {p.left - w, p.left, p.right - w, p.right, p.left - kSnapGap - w, p.right + kSnapGap});
            tops.insert(tops.end(), {p.top - h, p.top, p.bottom - h, p.bottom, p.top - kSnapGap - h, p.bottom + kSnapGap});
        }
    for (const Rect& o : in.open) {
        lefts.insert(lefts.end(), {o.left - in.clearance, o.left + in.clearance});
        tops.insert(tops.end(), {o.top - in.clearance, o.top + in.clearance, o.bottom - in.clearance - h});
    }
    // A corner near an open frame's hides its title. So does one whose bottom edge
    // is near an open frame's: where the two stand on the area's foot, a frame that
    // grows as the window manager frames it is moved up onto the other's corner.
    const auto clash = [&in](const Rect& r) {
        return std::any_of(in.open.begin(), in.open.end(), [&r, &in](const Rect& o) {
            return std::abs(o.left - r.left) < in.clearance &&
                   (std::abs(o.top - r.top) < in.clearance || std::abs(o.bottom - r.bottom) < in.clearance);
        });
    };
    // Compared in this order: a clash with an open corner, the area the floating panels
    // cover, the same with their gap, the area over docked panels, the distance moved.
    using Score = std::tuple<bool, int64_t, int64_t, int64_t, int32_t>;
    const auto score = [&](const Rect& r) {
        return Score{clash(r), covered(r, in.floating, 0), covered(r, in.floating, kSnapGap), covered(r, in.docked, 0),
                     std::abs(r.left - in.frame.left) + std::abs(r.top - in.frame.top)};
    };
    const auto within = [](int32_t start, int32_t low, int32_t high) { return std::max(low, std::min(start, high)); };
    Rect best = in.frame;
    Score bestScore = score(in.frame);
    for (const int32_t left : lefts)
        for (const int32_t top : tops) {
            const int32_t l = within(left, in.area.left, std::max<int32_t>(in.area.left, in.area.right - w));
            const int32_t t = within(top, in.area.top, std::max<int32_t>(in.area.top, in.area.bottom - h));
            const Rect r = OffsetRect(in.frame, int16_t(l - in.frame.left), int16_t(t - in.frame.top));
            if (const Score s = score(r); s < bestScore) {
                best = r;
                bestScore = s;
            }
        }
    return best;
}

bool OverlapsSnapWindows(const Rect& r, bool exact, bool widen, const Rect& screen,
                         const std::vector<SnapWindow>& others)
{
    for (const SnapWindow& o : others) {
        Rect b = o.bounds;
        if (widen) {
            switch (GetSnapSide(o.group, o.bounds, screen)) {
            case kSnapSideBelow: b.bottom = int16_t(b.bottom + kSnapGap); break;
            case kSnapSideRight: b.right = int16_t(b.right + kSnapGap); break;
            case kSnapSideAbove: b.top = int16_t(b.top - kSnapGap); break;
            case kSnapSideLeft: b.left = int16_t(b.left - kSnapGap); break;
            default: break;
            }
        }
        if (exact ? RectInside(r, b) : RectsIntersect(r, b))
            return true;
    }
    return false;
}

Rect ConstrainSize(const Rect& in, const Point& minimum, const Point& maximum)
{
    Rect r = in;
    if (RectWidth(r) > maximum.h)
        r.right = int16_t(r.left + maximum.h);
    else if (RectWidth(r) < minimum.h)
        r.right = int16_t(r.left + minimum.h);
    if (RectHeight(r) > maximum.v)
        r.bottom = int16_t(r.top + maximum.v);
    else if (RectHeight(r) < minimum.v)
        r.bottom = int16_t(r.top + minimum.v);
    return r;
}

Rect SnapResizeBounds(const Rect& in, const ResizeSnap& snap, const Point& minimum, const Point& maximum,
                      const Rect& available)
{
    if (!snap.on)
        return in;
    Rect r = in;
    const int32_t w = RectWidth(r);
    // An unset snap width or height (-9999) never snaps, whatever the tolerance.
    if (snap.widths.empty()) {
        if (snap.width != kNoSnapValue && std::abs(w - snap.width) < snap.widthTolerance)
            r.right = int16_t(r.left + snap.width);
    } else {
        for (auto it = snap.widths.rbegin(); it != snap.widths.rend(); ++it) {
            if (std::abs(w - *it) < snap.widthTolerance) {
                r.right = int16_t(r.left + *it);
                break;
            }
        }
    }
    if (snap.height != kNoSnapValue && std::abs(RectHeight(r) - snap.height) < snap.heightTolerance)
        r.bottom = int16_t(r.top + snap.height);
    return SectRect(ConstrainSize(r, minimum, maximum), available);
}

Rect ResizeBounds(const ResizeInput& in)
{
    // An area the bounds do not meet (side panels that leave no free screen between
    // them, a window beyond the screen) cuts nothing: an empty cut would throw the
    // window to the screen's corner at its smallest size.
    const auto cut = [](const Rect& r, const Rect& area) {
        const Rect inside = SectRect(r, area);
        return EmptyRect(inside) ? r : inside;
    };
    Rect r = cut(in.bounds, in.available);
    if (in.snap.on && !in.commandKey)
        r = SnapResizeBounds(r, in.snap, in.minimum, in.maximum, in.available);
    // Only the panels docked at the screen's edge keep a resized window off them. A
    // panel placed elsewhere (the inspector beside the Database window on a short
    // screen) would cut the free screen in the middle and leave the windows beside
    // it no room to widen: they may go under it, as under any floating panel.
    std::vector<SnapWindow> docked;
    for (const SnapWindow& o : in.others) {
        const Rect& b = o.bounds;
        bool atEdge = false;
        switch (GetSnapSide(o.group, b, in.available)) {
        case kSnapSideBelow: atEdge = b.top <= in.available.top + kDefaultSnapDistance; break;
        case kSnapSideRight: atEdge = b.left <= in.available.left + kDefaultSnapDistance; break;
        case kSnapSideAbove: atEdge = b.bottom >= in.available.bottom - kDefaultSnapDistance; break;
        case kSnapSideLeft: atEdge = b.right >= in.available.right - kDefaultSnapDistance; break;
        default: break;
        }
        if (atEdge)
            docked.push_back(o);
    }
    // The gap to a panel lies between the window's frame and the panel's, as a drag
    // leaves it: kept from the bounds alone, a window manager's border wider than the
    // gap would lie over the panel. An edge of the free area that the screen sets
    // still holds the bounds, as the cut to the available area does.
    const FrameMargins& m = in.frame;
    Rect free = GetFreeScreenRect(in.available, docked, true);
    if (free.top != in.available.top)
        free.top = int16_t(free.top + m.top);
    if (free.left != in.available.left)
        free.left = int16_t(free.left + m.left);
    if (free.bottom != in.available.bottom)
        free.bottom = int16_t(free.bottom - m.bottom);
    if (free.right != in.available.right)
        free.right = int16_t(free.right - m.right);
    const Rect framed{int16_t(r.top - m.top), int16_t(r.left - m.left), int16_t(r.bottom + m.bottom),
                      int16_t(r.right + m.right)};
    // A free area narrower than the window's smallest width cannot hold it: the window
    // is resized within the whole available area instead, over the panels.
    if (in.ownGroup == 0 && !in.commandKey && RectWidth(free) >= in.minimum.h &&
        OverlapsSnapWindows(framed, false, true, in.available, docked)) {
        // A window the user placed over a panel keeps its edges there: were they cut
        // to the free area, the window would store a frame other than the one on the
        // screen. Only how far an edge moves out is limited.
        Rect allowed = free;
        if (!EmptyRect(in.previous)) {
            allowed.top = std::min(free.top, in.previous.top);
            allowed.left = std::min(free.left, in.previous.left);
            allowed.bottom = std::max(free.bottom, in.previous.bottom);
            allowed.right = std::max(free.right, in.previous.right);
        }
        r = cut(r, allowed);
    }
    if (RectHeight(r) < in.minimum.v)
        r.bottom = int16_t(r.top + in.minimum.v);
    if (RectWidth(r) < in.minimum.h)
        r.right = int16_t(r.left + in.minimum.h);
    return r;
}

std::vector<int16_t> SnapWidthsForColumns(int16_t fullWidth, int16_t margin, const std::vector<int16_t>& columnWidths)
{
    std::vector<int16_t> widths;
    int32_t running = fullWidth - margin;
    widths.push_back(int16_t(running));
    for (size_t i = columnWidths.size(); i-- > 1;) {
        running -= columnWidths[i];
        widths.push_back(int16_t(running));
    }
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}

} // namespace vexil

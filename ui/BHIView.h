#pragma once
// A wrapper of one view widget, made on the stack and copied freely; it never owns
// the view. Every control is also a view: AsControl and BControl::GetSuperview
// convert between the two. Rectangles are in the superview's coordinates (frame) or
// the view's own (bounds). Main thread only.

#include "foundation/BStream.h"
#include "ui/QtPlatformTypes.h"

#include <QSize>

#include <cstdint>
#include <memory>

class BControl;
class BWindow;

namespace vexil {
class Event;
}

// Side bindings of SetLayout.
constexpr int16_t kLayoutBindNone = 0;
constexpr int16_t kLayoutBindMin = 1;
constexpr int16_t kLayoutBindMax = 2;
// Position kind of a layout record: centred on the other view.
constexpr int16_t kLayoutPositionNone = 0;
constexpr int16_t kLayoutPositionCentre = 1;

// How a view follows other views: each side bound (kLayoutBind...) to the minimum or
// maximum side of toView (nullptr: the superview) at offset pixels from it, and the
// centre on each axis kept on toView's centre moved by offset.
struct HILayoutInfo
{
    struct Binding
    {
        HIViewRef toView = nullptr;
        int16_t kind = kLayoutBindNone;
        float offset = 0;
    };
    struct Position
    {
        HIViewRef toView = nullptr;
        int16_t kind = kLayoutPositionNone;
        float offset = 0;
    };
    Binding left, right, top, bottom;
    Position horizontal, vertical;
};

class BHIView
{
public:
    explicit BHIView(HIViewRef view = nullptr) : mView(view) {}
    virtual ~BHIView() = default;
    BHIView(const BHIView&) = default;
    BHIView& operator=(const BHIView&) = default;

    HIViewRef GetViewRef() const { return mView; }
    ControlRef GetControlRef() const { return mView; }
    void SetViewRef(HIViewRef view) { mView = view; }

    // ---- The view tree (a null view answers null views)
    BHIView GetSuperview() const;
    BHIView GetFirstSubview() const;
    BHIView GetLastSubview() const;
    BHIView GetNextView() const;
    BHIView GetPreviousView() const;
    // The child (deep: the deepest descendant) under point, in this view's coordinates.
    BHIView GetSubviewHit(HIPoint point, bool deep) const;
    void AddToSuperview(HIViewRef parent);
    void RemoveFromSuperview();
    void AddSubview(HIViewRef child);
    void RemoveSubview(HIViewRef child);
    void PlaceAbove(HIViewRef other);
    void PlaceBelow(HIViewRef other);
    void BringToFront();
    void SendToBack();

    // ---- Geometry
    // Origin 0,0 and the view's size; all zero for a null view.
    HIRect GetBounds() const;
    HIRect GetBoundsHIRect() const { return GetBounds(); }
    // Position in the superview and size.
    HIRect GetFrame() const;
    HIRect GetFrameHIRect() const { return GetFrame(); }
    float GetWidth() const { return GetBounds().size.width; }
    float GetHeight() const { return GetBounds().size.height; }
    HISize GetMinimumSize() const;
    HISize GetMaximumSize() const;
    void SetFrame(const HIRect& frame);
    // The frame with a new width (height), origin and the other side kept.
    void SetWidth(float width);
    void SetHeight(float height);
    void PlaceInSuperviewAt(float x, float y);
    void MoveBy(float dx, float dy);

    // ---- Coordinates (the window root is the top-level widget)
    HIPoint ConvertFromGlobal(HIPoint point) const;
    HIPoint ConvertToGlobal(HIPoint point) const;
    // The same for a whole-pixel point (h = x, v = y).
    HIPoint ConvertPointFromGlobal(Point point) const { return ConvertFromGlobal(HIPoint{float(point.h), float(point.v)}); }
    HIPoint ConvertPointToGlobal(Point point) const { return ConvertToGlobal(HIPoint{float(point.h), float(point.v)}); }
    // Scrolls a scrolling view so that (x, y) of its content shows at its top left
    // (cut to the scroll range); nothing for a view that does not scroll.
    void SetBoundsOrigin(float x, float y);
    HIPoint ConvertedToWindowRoot(HIPoint point) const;
    HIPoint ConvertedFromWindowRoot(HIPoint point) const;
    void ConvertToWindowRoot(HIPoint& point) const { point = ConvertedToWindowRoot(point); }
    void ConvertFromWindowRoot(HIPoint& point) const { point = ConvertedFromWindowRoot(point); }
    // Results truncated back to 16 bits.
    void ConvertQDPointFromGlobal(Point& point) const;
    void ConvertQDPointToGlobal(Point& point) const;

    // ---- Visibility and drawing
    // Whether the view would be shown were its window shown (hidden ancestors count).
    bool IsVisible() const;
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void Render();
    // Marks this view, then that many superviews above it, stopping quietly at the top.
    void SetNeedsDisplay(int16_t levels);
    bool IsDrawingEnabled() const;
    void SetDrawingEnabled(bool enabled);

    // ---- Focus
    bool SubtreeContainsFocus() const;
    void AdvanceFocus(uint32_t modifiers);
    // Tabbing into this view reaches subview first (subview follows this view in the focus chain).
    void SetFirstSubViewFocus(HIViewRef subview);
    // Tabbing on from this view reaches next.
    void SetNextFocus(HIViewRef next);

    // ---- Clicks
    // Presses and releases the left button on this view at the event's global mouse
    // location ('mloc', an HIPoint); 0, -50 without a view, the event's error without a location.
    OSStatus Click(vexil::Event* event);
    // The part of the view under point (view coordinates): 0 outside the view; a view
    // with a controller answers its hit test; a scroll bar its arrow (20, 21), page
    // (22, 23) or thumb (129); other controls by kind: button 10, check box or radio
    // button 11, pop-up 2, text field 5, slider 129, any other view 1.
    ControlPartCode GetPartHit(HIPoint point) const;

    // The separator lines of BControl::CreateSeparator around this view.
    void CreateSeparator(bool top, bool left, bool right, bool bottom, int16_t dTop, int16_t dLeft, int16_t dRight,
                         int16_t dBottom);

    // ---- Not virtual
    // The view with control id under root; throws BException errUnknownControl.
    static BHIView FindByID(HIViewRef root, int32_t id);
    static BHIView FindByIDInWindow(int32_t id, WindowRef window) { return FindByID(window, id); }
    // A control wrapper of the same widget.
    BControl AsControl() const;
    // The top-level window holding the view; a wrapper of nullptr without a view.
    BWindow GetWindow() const;
    // Binds the four sides (kLayoutBind...) to the sides of the given views (nullptr:
    // the superview); applied whenever the bound views move or resize.
    void SetLayout(int16_t leftKind, int16_t rightKind, int16_t topKind, int16_t bottomKind, HIViewRef leftView,
                   HIViewRef rightView, HIViewRef topView, HIViewRef bottomView);
    // Keeps the view's horizontal (vertical) centre on the centre of view (nullptr: the
    // superview) whenever that moves or resizes; apply centres it at once too.
    void SetLayoutPosition(HIViewRef view, bool apply);
    void SetVerticalLayoutPosition(HIViewRef view, bool apply);
    // The view's bindings as SetLayoutInfo last left them (all none when never set).
    HILayoutInfo GetLayoutInfo() const;
    // Replaces the view's bindings; apply places the view by them at once, otherwise
    // they take effect when a bound view next moves or resizes.
    void SetLayoutInfo(const HILayoutInfo& info, bool apply);

private:
    HIViewRef mView;
};

// While it lives, a view the window held as it began that binds a side to the window's
// own edges keeps its distance from the edge of the size the form laid it out for, not
// from the size the window took since (a saved size, taken while hidden, which reaches
// its views only as it shows). At its end those views are placed for the window's size.
class BFormLayoutScope
{
public:
    BFormLayoutScope(WindowRef window, QSize formSize);
    ~BFormLayoutScope();
    BFormLayoutScope(const BFormLayoutScope&) = delete;
    BFormLayoutScope& operator=(const BFormLayoutScope&) = delete;

    struct State;

private:
    std::unique_ptr<State> mState;
};

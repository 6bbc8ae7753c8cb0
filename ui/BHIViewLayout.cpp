// The layout bindings of BHIView: a view's sides or centre kept at fixed distances
// from other views (or its superview) as those move and resize.

#include "ui/BHIView.h"

#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

// Lets bindings made while a window already has another size than its form was laid out for be
// measured against the form's size; the views are then moved once, when the scope ends. Scopes
// nest through outer, so they must end in the reverse order of their creation.
struct BFormLayoutScope::State
{
    QPointer<QWidget> window;
    QSize formSize;
    // The window's views as the scope began: those the form laid out.
    QSet<const QWidget*> formViews;
    // The form's views bound to the window's edges at the form's size.
    std::vector<QPointer<QWidget>> bound;
    State* outer = nullptr;
};

namespace {

BFormLayoutScope::State* gFormScope = nullptr;

// The size the form laid the view out in its parent for, where that is not the
// parent's size now.
std::optional<QSize> FormSizeAround(const QWidget* view, const QWidget* parent)
{
    // Just the window's direct children that stood there when the scope began qualify; a view
    // added later is measured against the window's present size.
    if (gFormScope == nullptr || parent != gFormScope->window || !gFormScope->formViews.contains(view))
        return std::nullopt;
    return gFormScope->formSize;
}

// The three names must stay distinct: the binding classes declare no Q_OBJECT, so to findChild
// they all have QObject's type and the name alone tells them apart.
constexpr char kBindingName[] = "vexil.SideBinding";
constexpr char kHorizontalCentreName[] = "vexil.CentreBinding.h";
constexpr char kVerticalCentreName[] = "vexil.CentreBinding.v";

// The sides of a view, in its parent's coordinates.
struct Sides
{
    int left = 0;
    // One past the last pixel, as bottom is, so right - left is the width; QRect::right() would
    // give one less.
    int right = 0;
    int top = 0;
    int bottom = 0;
};

Sides SidesIn(const QWidget* reference, const QWidget* parent)
{
    if (reference == parent)
        return Sides{0, parent->width(), 0, parent->height()};
    // Going through global coordinates lets the reference stand outside the parent's own children.
    // With the reference at global x 150 and the parent at 100, left becomes 50.
    const QPoint topLeft = parent->mapFromGlobal(reference->mapToGlobal(QPoint(0, 0)));
    return Sides{topLeft.x(), topLeft.x() + reference->width(), topLeft.y(), topLeft.y() + reference->height()};
}

// A child of the view it places that places it again whenever a watched view moves or resizes.
class FollowingBinding : public QObject
{
public:
    using QObject::QObject;
    virtual void Apply() = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends these events once the geometry has changed, so Apply already reads the new one.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            Apply();
        return false;
    }
};

// Keeps the bound sides of a view at fixed distances from the sides of other views
// (or of its parent) as those move and resize. A child of the view it binds.
class SideBinding : public FollowingBinding
{
public:
    struct Side
    {
        int16_t kind = kLayoutBindNone;
        QPointer<QWidget> reference;   // the parent when null
        // Own side minus reference side: a right edge 20 inside the reference's right edge has
        // -20.
        int offset = 0;
    };

    // Parented to the view, the binding dies with it, so mView stays valid for its whole life; Qt
    // drops its event filters at the same time.
    explicit SideBinding(QWidget* view) : FollowingBinding(view), mView(view) { setObjectName(QLatin1String(kBindingName)); }

    // left, right, top, bottom; records the present distances, or the given offsets.
    void Bind(const std::array<int16_t, 4>& kinds, const std::array<QWidget*, 4>& views,
              const std::optional<std::array<int, 4>>& offsets = std::nullopt)
    {
        QWidget* parent = mView->parentWidget();
        if (parent == nullptr)
            return;
        const Sides own = SidesIn(mView, parent);
        const std::array<int, 4> ownSide = {own.left, own.right, own.top, own.bottom};
        const std::optional<QSize> formSize = offsets.has_value() ? std::nullopt : FormSizeAround(mView, parent);
        bool boundAtFormSize = false;
        for (size_t i = 0; i < 4; ++i) {
            Side& side = mSides[i];
            side.kind = kinds[i];
            side.reference = views[i] != nullptr ? views[i] : parent;
            if (side.kind != kLayoutBindNone) {
                side.reference->installEventFilter(this);
                if (offsets.has_value())
                    side.offset = (*offsets)[i];
                else if (formSize.has_value() && side.reference == parent) {
                    // The window's edge as the form knew it. In a form 400 wide, a right edge at
                    // 380 bound to the maximum gets 380 - 400 = -20; in a window now 500 wide
                    // Apply puts it at 480.
                    const int edge = side.kind == kLayoutBindMin ? 0 : i < 2 ? formSize->width() : formSize->height();
                    side.offset = ownSide[i] - edge;
                    boundAtFormSize = true;
                } else
                    side.offset = ownSide[i] - ReferenceSide(i);
            }
        }
        // The view still stands where the form put it, so the scope has to apply the binding when
        // it ends. Sides measured at the present size need no move.
        if (boundAtFormSize)
            gFormScope->bound.emplace_back(mView);
    }

    // The binding of side i (left, right, top, bottom); the superview reads as nullptr.
    HILayoutInfo::Binding Get(size_t i) const
    {
        const Side& side = mSides[i];
        if (side.kind == kLayoutBindNone)
            return HILayoutInfo::Binding{};
        QWidget* reference = side.reference.data();
        return HILayoutInfo::Binding{reference == mView->parentWidget() ? nullptr : reference, side.kind,
                                     float(side.offset)};
    }

    void Apply() override
    {
        if (mView->parentWidget() == nullptr)
            return;
        const QRect g = mView->geometry();
        std::array<int, 4> side = {g.left(), g.left() + g.width(), g.top(), g.top() + g.height()};
        for (size_t axis = 0; axis < 4; axis += 2) {
            const int extent = side[axis + 1] - side[axis];
            // A reference that has been deleted leaves its side unbound, and the other sides go on
            // working.
            const bool minBound = mSides[axis].kind != kLayoutBindNone && mSides[axis].reference;
            const bool maxBound = mSides[axis + 1].kind != kLayoutBindNone && mSides[axis + 1].reference;
            if (minBound)
                side[axis] = ReferenceSide(axis) + mSides[axis].offset;
            if (maxBound)
                side[axis + 1] = ReferenceSide(axis + 1) + mSides[axis + 1].offset;
            // One bound side moves the view with its extent kept: 100 wide with the right side now
            // at 480, it gets left 380. With both sides bound the extent changes, with neither the
            // axis stays as it is.
            if (minBound && !maxBound)
                side[axis + 1] = side[axis] + extent;
            if (maxBound && !minBound)
                side[axis] = side[axis + 1] - extent;
        }
        mView->setGeometry(side[0], side[2], std::max(0, side[1] - side[0]), std::max(0, side[3] - side[2]));
    }


private:
    // The reference must be alive here: Bind has just set it and Apply tests it first. A kind
    // other than kLayoutBindMin counts as the right or bottom side.
    int ReferenceSide(size_t i) const
    {
        const Sides r = SidesIn(mSides[i].reference, mView->parentWidget());
        const bool horizontal = i < 2;
        if (mSides[i].kind == kLayoutBindMin)
            return horizontal ? r.left : r.top;
        return horizontal ? r.right : r.bottom;
    }

    QWidget* mView;
    std::array<Side, 4> mSides;
};

// Keeps a view's centre on one axis at the centre of another view (or of its parent).
// A child of the view it places.
class CentreBinding : public FollowingBinding
{
public:
    // A null reference means the parent, and is settled here once, so BindCentre makes sure
    // beforehand that the view has one.
    CentreBinding(QWidget* view, QWidget* reference, bool horizontal, int offset)
        : FollowingBinding(view), mView(view), mReference(reference != nullptr ? reference : view->parentWidget()),
          mHorizontal(horizontal), mOffset(offset)
    {
        setObjectName(QLatin1String(horizontal ? kHorizontalCentreName : kVerticalCentreName));
        if (mReference)
            mReference->installEventFilter(this);
    }

    void Apply() override
    {
        QWidget* parent = mView->parentWidget();
        if (parent == nullptr || !mReference)
            return;
        const Sides r = SidesIn(mReference, parent);
        const QRect g = mView->geometry();
        // Only the position changes, on one axis. For a reference from 100 to 300, a view 50 wide
        // goes to (400 - 50) / 2 = 175, plus the offset.
        if (mHorizontal)
            mView->move((r.left + r.right - g.width()) / 2 + mOffset, g.top());
        else
            mView->move(g.left(), (r.top + r.bottom - g.height()) / 2 + mOffset);
    }

    HILayoutInfo::Position Get() const
    {
        QWidget* reference = mReference.data();
        return HILayoutInfo::Position{reference == mView->parentWidget() ? nullptr : reference,
                                      kLayoutPositionCentre, float(mOffset)};
    }


private:
    QWidget* mView;
    QPointer<QWidget> mReference;
    bool mHorizontal;
    int mOffset;
};

// Looks at direct children alone, since the views inside this one carry bindings under the same
// names.
CentreBinding* FindCentre(const QWidget* view, bool horizontal)
{
    const char* name = horizontal ? kHorizontalCentreName : kVerticalCentreName;
    return view->findChild<CentreBinding*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void BindCentre(QWidget* view, QWidget* reference, bool horizontal, bool apply, int offset = 0)
{
    if (view == nullptr || view->parentWidget() == nullptr)
        return;
    // The old binding goes first, so that an axis has one at most and FindCentre can't meet a
    // stale one; deleting null does nothing.
    delete FindCentre(view, horizontal);
    auto* binding = new CentreBinding(view, reference, horizontal, offset);
    if (apply)
        binding->Apply();
}

SideBinding* FindSides(const QWidget* view)
{
    return view->findChild<SideBinding*>(QLatin1String(kBindingName), Qt::FindDirectChildrenOnly);
}

} // namespace

void BHIView::SetLayout(int16_t leftKind, int16_t rightKind, int16_t topKind, int16_t bottomKind,
                        HIViewRef leftView, HIViewRef rightView, HIViewRef topView, HIViewRef bottomView)
{
    if (mView == nullptr)
        return;
    delete FindSides(mView);
    auto* binding = new SideBinding(mView);
    // Bind measures the distances as they are, so the view doesn't move here; it follows from the
    // next move or resize of a reference.
    binding->Bind({leftKind, rightKind, topKind, bottomKind}, {leftView, rightView, topView, bottomView});
}

void BHIView::SetLayoutPosition(HIViewRef view, bool apply)
{
    BindCentre(mView, view, true, apply);
}

void BHIView::SetVerticalLayoutPosition(HIViewRef view, bool apply)
{
    BindCentre(mView, view, false, apply);
}

HILayoutInfo BHIView::GetLayoutInfo() const
{
    HILayoutInfo info;
    if (mView == nullptr)
        return info;
    if (const SideBinding* sides = FindSides(mView)) {
        info.left = sides->Get(0);
        info.right = sides->Get(1);
        info.top = sides->Get(2);
        info.bottom = sides->Get(3);
    }
    if (const CentreBinding* centre = FindCentre(mView, true))
        info.horizontal = centre->Get();
    if (const CentreBinding* centre = FindCentre(mView, false))
        info.vertical = centre->Get();
    return info;
}

void BHIView::SetLayoutInfo(const HILayoutInfo& info, bool apply)
{
    // Checked before the deletes, so a view without a parent keeps the bindings it has.
    if (mView == nullptr || mView->parentWidget() == nullptr)
        return;
    delete FindSides(mView);
    delete FindCentre(mView, true);
    delete FindCentre(mView, false);
    // Left, right, top, bottom: the order Bind and ReferenceSide count on, with the horizontal
    // sides below index 2.
    const std::array<const HILayoutInfo::Binding*, 4> sides = {&info.left, &info.right, &info.top, &info.bottom};
    std::array<int16_t, 4> kinds{};
    std::array<QWidget*, 4> views{};
    std::array<int, 4> offsets{};
    bool anySide = false;
    for (size_t i = 0; i < 4; ++i) {
        // An unknown kind binds nothing rather than guessing a side.
        const bool known = sides[i]->kind == kLayoutBindMin || sides[i]->kind == kLayoutBindMax;
        kinds[i] = known ? sides[i]->kind : kLayoutBindNone;
        views[i] = sides[i]->toView;
        offsets[i] = int(std::lround(sides[i]->offset));
        anySide = anySide || known;
    }
    if (anySide) {
        auto* binding = new SideBinding(mView);
        binding->Bind(kinds, views, offsets);
        if (apply)
            binding->Apply();
    }
    // Centred after the sides are applied, because centring needs the width or height they have
    // set; on an axis bound both ways the centre wins here.
    if (info.horizontal.kind == kLayoutPositionCentre)
        BindCentre(mView, info.horizontal.toView, true, apply, int(std::lround(info.horizontal.offset)));
    if (info.vertical.kind == kLayoutPositionCentre)
        BindCentre(mView, info.vertical.toView, false, apply, int(std::lround(info.vertical.offset)));
}


BFormLayoutScope::BFormLayoutScope(WindowRef window, QSize formSize) : mState(std::make_unique<State>())
{
    mState->window = window;
    mState->formSize = formSize;
    if (window != nullptr)
        for (const QWidget* view : window->findChildren<QWidget*>())
            mState->formViews.insert(view);
    mState->outer = gFormScope;
    gFormScope = mState.get();
}

BFormLayoutScope::~BFormLayoutScope()
{
    gFormScope = mState->outer;
    // A view may be gone by now, or its binding replaced or removed, so both are looked up afresh.
    for (const QPointer<QWidget>& view : mState->bound)
        if (view != nullptr)
            if (SideBinding* sides = FindSides(view))
                sides->Apply();
}

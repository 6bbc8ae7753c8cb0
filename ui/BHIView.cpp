#include "ui/BHIView.h"

#include "foundation/BException.h"
#include "ui/BAutoLayout.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr char kBindingName[] = "vexil.SideBinding";
constexpr char kHorizontalCentreName[] = "vexil.CentreBinding.h";
constexpr char kVerticalCentreName[] = "vexil.CentreBinding.v";
constexpr OSType kEventParamMouseLocation = FourCharCode("mloc");
constexpr OSStatus kParamErr = -50;

// The sides of a view, in its parent's coordinates.
struct Sides
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

Sides SidesIn(const QWidget* reference, const QWidget* parent)
{
    if (reference == parent)
        return Sides{0, parent->width(), 0, parent->height()};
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
        int offset = 0;
    };

    explicit SideBinding(QWidget* view) : FollowingBinding(view), mView(view) { setObjectName(QLatin1String(kBindingName)); }

    // left, right, top, bottom; records the present distances.
    void Bind(const std::array<int16_t, 4>& kinds, const std::array<QWidget*, 4>& views)
    {
        QWidget* parent = mView->parentWidget();
        if (parent == nullptr)
            return;
        const Sides own = SidesIn(mView, parent);
        const std::array<int, 4> ownSide = {own.left, own.right, own.top, own.bottom};
        for (size_t i = 0; i < 4; ++i) {
            Side& side = mSides[i];
            side.kind = kinds[i];
            side.reference = views[i] != nullptr ? views[i] : parent;
            if (side.kind != kLayoutBindNone) {
                side.reference->installEventFilter(this);
                side.offset = ownSide[i] - ReferenceSide(i);
            }
        }
    }


private:
    int ReferenceSide(size_t i) const
    {
        const Sides r = SidesIn(mSides[i].reference, mView->parentWidget());
        const bool horizontal = i < 2;
        if (mSides[i].kind == kLayoutBindMin)
            return horizontal ? r.left : r.top;
        return horizontal ? r.right : r.bottom;
    }

    void Apply() override
    {
        if (mView->parentWidget() == nullptr)
            return;
        const QRect g = mView->geometry();
        std::array<int, 4> side = {g.left(), g.left() + g.width(), g.top(), g.top() + g.height()};
        for (size_t axis = 0; axis < 4; axis += 2) {
            const int extent = side[axis + 1] - side[axis];
            const bool minBound = mSides[axis].kind != kLayoutBindNone && mSides[axis].reference;
            const bool maxBound = mSides[axis + 1].kind != kLayoutBindNone && mSides[axis + 1].reference;
            if (minBound)
                side[axis] = ReferenceSide(axis) + mSides[axis].offset;
            if (maxBound)
                side[axis + 1] = ReferenceSide(axis + 1) + mSides[axis + 1].offset;
            if (minBound && !maxBound)
                side[axis + 1] = side[axis] + extent;
            if (maxBound && !minBound)
                side[axis] = side[axis + 1] - extent;
        }
        mView->setGeometry(side[0], side[2], std::max(0, side[1] - side[0]), std::max(0, side[3] - side[2]));
    }

    QWidget* mView;
    std::array<Side, 4> mSides;
};

// Keeps a view's centre on one axis at the centre of another view (or of its parent).
// A child of the view it places.
class CentreBinding : public FollowingBinding
{
public:
    CentreBinding(QWidget* view, QWidget* reference, bool horizontal)
        : FollowingBinding(view), mView(view), mReference(reference != nullptr ? reference : view->parentWidget()),
          mHorizontal(horizontal)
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
        if (mHorizontal)
            mView->move((r.left + r.right - g.width()) / 2, g.top());
        else
            mView->move(g.left(), (r.top + r.bottom - g.height()) / 2);
    }


private:
    QWidget* mView;
    QPointer<QWidget> mReference;
    bool mHorizontal;
};

void BindCentre(QWidget* view, QWidget* reference, bool horizontal, bool apply)
{
    if (view == nullptr || view->parentWidget() == nullptr)
        return;
    const char* name = horizontal ? kHorizontalCentreName : kVerticalCentreName;
    delete view->findChild<CentreBinding*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    auto* binding = new CentreBinding(view, reference, horizontal);
    if (apply)
        binding->Apply();
}

BHIView Sibling(QWidget* view, int step)
{
    if (view == nullptr || view->parentWidget() == nullptr)
        return BHIView();
    const auto siblings = view->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const qsizetype index = siblings.indexOf(view) + step;
    return index >= 0 && index < siblings.size() ? BHIView(siblings[index]) : BHIView();
}

BHIView ChildAt(QWidget* view, bool last)
{
    if (view == nullptr)
        return BHIView();
    const auto children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty())
        return BHIView();
    return BHIView(last ? children.back() : children.front());
}

QPoint ToQPoint(HIPoint point)
{
    return QPoint(int(std::floor(point.x)), int(std::floor(point.y)));
}

HIPoint ToHIPoint(QPoint point)
{
    return HIPoint{float(point.x()), float(point.y())};
}

} // namespace

BHIView BHIView::GetSuperview() const
{
    return BHIView(mView == nullptr || mView->isWindow() ? nullptr : mView->parentWidget());
}

BHIView BHIView::GetFirstSubview() const
{
    return ChildAt(mView, false);
}

BHIView BHIView::GetLastSubview() const
{
    return ChildAt(mView, true);
}

BHIView BHIView::GetNextView() const
{
    return Sibling(mView, 1);
}

BHIView BHIView::GetPreviousView() const
{
    return Sibling(mView, -1);
}

BHIView BHIView::GetSubviewHit(HIPoint point, bool deep) const
{
    if (mView == nullptr)
        return BHIView();
    QWidget* hit = mView->childAt(ToQPoint(point));
    if (!deep)
        while (hit != nullptr && hit->parentWidget() != mView)
            hit = hit->parentWidget();
    return BHIView(hit);
}

void BHIView::AddToSuperview(HIViewRef parent)
{
    BHIView(parent).AddSubview(mView);
}

void BHIView::RemoveFromSuperview()
{
    if (mView != nullptr && !mView->isWindow())
        mView->setParent(nullptr);
}

void BHIView::AddSubview(HIViewRef child)
{
    if (mView == nullptr || child == nullptr)
        return;
    const bool hidden = child->isHidden();
    child->setParent(mView);
    child->setVisible(!hidden);
}

void BHIView::RemoveSubview(HIViewRef child)
{
    BHIView(child).RemoveFromSuperview();
}

void BHIView::PlaceAbove(HIViewRef other)
{
    if (mView != nullptr && other != nullptr)
        other->stackUnder(mView);
}

void BHIView::PlaceBelow(HIViewRef other)
{
    if (mView != nullptr && other != nullptr)
        mView->stackUnder(other);
}

void BHIView::BringToFront()
{
    if (mView != nullptr)
        mView->raise();
}

void BHIView::SendToBack()
{
    if (mView != nullptr)
        mView->lower();
}

HIRect BHIView::GetBounds() const
{
    if (mView == nullptr)
        return HIRect{};
    return HIRect{HIPoint{}, HISize{float(mView->width()), float(mView->height())}};
}

HIRect BHIView::GetFrame() const
{
    if (mView == nullptr)
        return HIRect{};
    const QRect g = mView->geometry();
    return HIRect{HIPoint{float(g.x()), float(g.y())}, HISize{float(g.width()), float(g.height())}};
}

HISize BHIView::GetMinimumSize() const
{
    return mView == nullptr ? HISize{} : HISize{float(mView->minimumWidth()), float(mView->minimumHeight())};
}

HISize BHIView::GetMaximumSize() const
{
    return mView == nullptr ? HISize{} : HISize{float(mView->maximumWidth()), float(mView->maximumHeight())};
}

void BHIView::SetFrame(const HIRect& frame)
{
    if (mView != nullptr)
        mView->setGeometry(int(std::lround(frame.origin.x)), int(std::lround(frame.origin.y)),
                           int(std::lround(frame.size.width)), int(std::lround(frame.size.height)));
}

void BHIView::SetWidth(float width)
{
    HIRect frame = GetFrame();
    frame.size.width = width;
    SetFrame(frame);
}

void BHIView::SetHeight(float height)
{
    HIRect frame = GetFrame();
    frame.size.height = height;
    SetFrame(frame);
}

void BHIView::PlaceInSuperviewAt(float x, float y)
{
    if (mView != nullptr)
        mView->move(int(std::lround(x)), int(std::lround(y)));
}

void BHIView::MoveBy(float dx, float dy)
{
    if (mView != nullptr)
        mView->move(mView->pos() + QPoint(int(std::lround(dx)), int(std::lround(dy))));
}

HIPoint BHIView::ConvertFromGlobal(HIPoint point) const
{
    return mView == nullptr ? point : ToHIPoint(mView->mapFromGlobal(ToQPoint(point)));
}

HIPoint BHIView::ConvertToGlobal(HIPoint point) const
{
    return mView == nullptr ? point : ToHIPoint(mView->mapToGlobal(ToQPoint(point)));
}

HIPoint BHIView::ConvertedToWindowRoot(HIPoint point) const
{
    if (mView == nullptr)
        return point;
    const QWidget* root = mView->window();
    return ToHIPoint(root->mapFromGlobal(mView->mapToGlobal(ToQPoint(point))));
}

HIPoint BHIView::ConvertedFromWindowRoot(HIPoint point) const
{
    if (mView == nullptr)
        return point;
    const QWidget* root = mView->window();
    return ToHIPoint(mView->mapFromGlobal(root->mapToGlobal(ToQPoint(point))));
}

void BHIView::ConvertQDPointFromGlobal(Point& point) const
{
    const HIPoint p = ConvertFromGlobal(HIPoint{float(point.h), float(point.v)});
    point = Point{int16_t(p.y), int16_t(p.x)};
}

void BHIView::ConvertQDPointToGlobal(Point& point) const
{
    const HIPoint p = ConvertToGlobal(HIPoint{float(point.h), float(point.v)});
    point = Point{int16_t(p.y), int16_t(p.x)};
}

bool BHIView::IsVisible() const
{
    if (mView == nullptr)
        return false;
    return mView->isWindow() ? mView->isVisible() : mView->isVisibleTo(mView->window());
}

void BHIView::SetVisible(bool visible)
{
    if (mView != nullptr)
        mView->setVisible(visible);
}

void BHIView::Render()
{
    if (mView != nullptr)
        mView->repaint();
}

void BHIView::SetNeedsDisplay(int16_t levels)
{
    QWidget* view = mView;
    for (int16_t i = 0; view != nullptr && i <= levels; ++i) {
        view->update();
        view = view->isWindow() ? nullptr : view->parentWidget();
    }
}

bool BHIView::IsDrawingEnabled() const
{
    return mView != nullptr && mView->updatesEnabled();
}

void BHIView::SetDrawingEnabled(bool enabled)
{
    if (mView != nullptr)
        mView->setUpdatesEnabled(enabled);
}

bool BHIView::SubtreeContainsFocus() const
{
    if (mView == nullptr)
        return false;
    const QWidget* focused = mView->window()->focusWidget();
    return focused != nullptr && (focused == mView || mView->isAncestorOf(focused));
}

void BHIView::AdvanceFocus(uint32_t modifiers)
{
    constexpr uint32_t kShiftKey = 0x200;
    if (mView == nullptr)
        return;
    QWidget* focused = mView->window()->focusWidget();
    QWidget* from = focused != nullptr && mView->isAncestorOf(focused) ? focused : mView;
    QWidget* next = (modifiers & kShiftKey) != 0 ? from->previousInFocusChain() : from->nextInFocusChain();
    while (next != nullptr && next != from && !(next->focusPolicy() & Qt::TabFocus && mView->isAncestorOf(next)))
        next = (modifiers & kShiftKey) != 0 ? next->previousInFocusChain() : next->nextInFocusChain();
    if (next != nullptr && next != from)
        next->setFocus(Qt::TabFocusReason);
}

void BHIView::SetFirstSubViewFocus(HIViewRef subview)
{
    if (mView != nullptr && subview != nullptr && mView->isAncestorOf(subview))
        QWidget::setTabOrder(mView, subview);
}

void BHIView::SetNextFocus(HIViewRef next)
{
    if (mView != nullptr && next != nullptr && next != mView && next->window() == mView->window())
        QWidget::setTabOrder(mView, next);
}

OSStatus BHIView::Click(vexil::Event* event)
{
    if (mView == nullptr || event == nullptr)
        return kParamErr;
    try {
        const HIPoint global = BCarbonEvent(event).GetHIPointParam(kEventParamMouseLocation);
        const QPointF globalPos(global.x, global.y);
        const QPointF local = mView->mapFromGlobal(globalPos);
        QMouseEvent press(QEvent::MouseButtonPress, local, globalPos, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(mView, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, globalPos, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(mView, &release);
        return 0;
    } catch (const BException& e) {
        return e.GetCode();
    }
}

void BHIView::CreateSeparator(bool top, bool left, bool right, bool bottom, int16_t dTop, int16_t dLeft,
                              int16_t dRight, int16_t dBottom)
{
    BControl control = AsControl();
    control.CreateSeparator(top, left, right, bottom, dTop, dLeft, dRight, dBottom);
}

BHIView BHIView::FindByID(HIViewRef root, int32_t id)
{
    if (root != nullptr)
        for (QWidget* child : root->findChildren<QWidget*>())
            if (vexil::GetControlId(child) == id)
                return BHIView(child);
    BException::Throw(errUnknownControl);
}

BControl BHIView::AsControl() const
{
    return BControl(mView);
}

BWindow BHIView::GetWindow() const
{
    return BWindow(mView != nullptr ? mView->window() : nullptr);
}

void BHIView::SetLayout(int16_t leftKind, int16_t rightKind, int16_t topKind, int16_t bottomKind,
                        HIViewRef leftView, HIViewRef rightView, HIViewRef topView, HIViewRef bottomView)
{
    if (mView == nullptr)
        return;
    delete mView->findChild<SideBinding*>(QLatin1String(kBindingName), Qt::FindDirectChildrenOnly);
    auto* binding = new SideBinding(mView);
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

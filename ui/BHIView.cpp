/*
 * Carries out view operations (tree, stacking, geometry, coordinates, focus, clicks, hit tests)
 * directly on a Qt widget, so nothing is cached and each answer reflects the widget's state at
 * that moment. Tree, geometry and focus calls on a null widget do nothing or answer an empty
 * value, whereas FindByID throws when it finds nothing. Float points are floored to whole pixels
 * on their way into Qt, while frames and moves are rounded. Click and the controller branch of
 * GetPartHit work through events sent synchronously, so the handlers have run by the time they
 * return.
 */
#include "ui/BHIView.h"

#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "ui/BAutoLayout.h"
#include "ui/BCarbonEvent.h"
#include "ui/BControl.h"
#include "ui/BWindow.h"

#include "ui/BViewWidget.h"
#include "ui/EventCodes.h"
#include "ui/QtEventTarget.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

using vexil::kEventParamMouseLocation;
using vexil::kParamErr;
constexpr OSType kEventClassControlHit = FourCharCode("cntl");
using vexil::kControlHitTest;
constexpr OSType kEventParamPartCode = FourCharCode("cprt");

// Part codes that GetPartHit answers.
constexpr ControlPartCode kAnyViewPart = 1;
constexpr ControlPartCode kMenuPart = 2;
constexpr ControlPartCode kEditTextPart = 5;
constexpr ControlPartCode kButtonPart = 10;
constexpr ControlPartCode kCheckBoxPart = 11;
constexpr ControlPartCode kUpButtonPart = 20;
constexpr ControlPartCode kDownButtonPart = 21;
constexpr ControlPartCode kPageUpPart = 22;
constexpr ControlPartCode kPageDownPart = 23;
constexpr ControlPartCode kIndicatorPart = 129;

// Fills a style option from the bar's current values and lets the bar's own style decide which
// part lies under point, so the answer follows the geometry of that style. The point is in the
// bar's coordinates.
ControlPartCode ScrollBarPart(QScrollBar& bar, const QPoint& point)
{
    QStyleOptionSlider option;
    // initFrom copies only what any widget has, such as rectangle, palette and state; range, value
    // and orientation must be added by hand or the thumb would be looked for in the wrong place.
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    switch (bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, &bar)) {
    case QStyle::SC_ScrollBarSubLine:
        return kUpButtonPart;
    case QStyle::SC_ScrollBarAddLine:
        return kDownButtonPart;
    case QStyle::SC_ScrollBarSubPage:
        return kPageUpPart;
    case QStyle::SC_ScrollBarAddPage:
        return kPageDownPart;
    case QStyle::SC_ScrollBarSlider:
        return kIndicatorPart;
    // No sub-control, or one not listed above such as the groove, counts as no part.
    default:
        return 0;
    }
}

// Steps through the parent's child list, which Qt keeps in stacking order from back to front, so
// raising or lowering a view changes its neighbours. Stepping back from the first child gives
// index 0 - 1 = -1 and so a null view; there is no wrapping.
BHIView Sibling(QWidget* view, int step)
{
    if (view == nullptr || view->parentWidget() == nullptr)
        return BHIView();
    const auto siblings = view->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const qsizetype index = siblings.indexOf(view) + step;
    return index >= 0 && index < siblings.size() ? BHIView(siblings[index]) : BHIView();
}

// The front of the list is the rearmost child and the back is the topmost one.
BHIView ChildAt(QWidget* view, bool last)
{
    if (view == nullptr)
        return BHIView();
    const auto children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty())
        return BHIView();
    return BHIView(last ? children.back() : children.front());
}

// Floors instead of casting, because a cast cuts towards zero: x = -0.5 would become 0 and land
// inside a view it lies just left of, whereas floor gives -1.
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
    // A window may still have a parent widget, for instance a dialog with its owner; the view tree
    // ends at the window, so that parent is not answered.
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
    // childAt answers the deepest visible descendant. For a shallow hit the loop climbs from there
    // to the direct child of this view; it ends because the hit is always a descendant, or null
    // from the start.
    QWidget* hit = mView->childAt(ToQPoint(point));
    if (!deep)
        while (hit != nullptr && hit->parentWidget() != mView)
            hit = hit->parentWidget();
    return BHIView(hit);
}

// With a null parent AddSubview returns at once, so the view stays where it is and is not
// detached.
void BHIView::AddToSuperview(HIViewRef parent)
{
    BHIView(parent).AddSubview(mView);
}

void BHIView::RemoveFromSuperview()
{
    // Without a parent the widget becomes a hidden top-level one that no other widget deletes, so
    // the caller has to add it elsewhere or delete it.
    if (mView != nullptr && !mView->isWindow())
        mView->setParent(nullptr);
}

void BHIView::AddSubview(HIViewRef child)
{
    if (mView == nullptr || child == nullptr)
        return;
    // Must be read before setParent, which leaves the view invisible even if it was showing; the
    // old state is then put back.
    const bool hidden = child->isHidden();
    child->setParent(mView);
    child->setVisible(!hidden);
}

void BHIView::RemoveSubview(HIViewRef child)
{
    BHIView(child).RemoveFromSuperview();
}

// It is other that moves, to directly beneath this view, which keeps its own place. Qt ignores the
// call unless both have the same parent.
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

// A view without a limit answers Qt's QWIDGETSIZE_MAX, 16777215 on each axis, which is 2^24 - 1
// and so still exact in a float.
HISize BHIView::GetMaximumSize() const
{
    return mView == nullptr ? HISize{} : HISize{float(mView->maximumWidth()), float(mView->maximumHeight())};
}

void BHIView::SetFrame(const HIRect& frame)
{
    // Origin and size are rounded separately, halves away from zero: x 0.5 with width 10.5 gives 1
    // and 11, a right edge at 12 rather than 11. Qt also keeps the size within the view's minimum
    // and maximum.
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

void BHIView::SetBoundsOrigin(float x, float y)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(mView);
    if (area == nullptr)
        return;
    area->horizontalScrollBar()->setValue(int(std::lround(x)));
    area->verticalScrollBar()->setValue(int(std::lround(y)));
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
    // Point takes v before h, hence y first. The values are whole already, so the cast loses no
    // fraction, but they must lie within -32768 to 32767.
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
    // Asking relative to the window leaves out whether the window itself is shown; a window has no
    // such ancestor and answers its own state.
    return mView->isWindow() ? mView->isVisible() : mView->isVisibleTo(mView->window());
}

void BHIView::SetVisible(bool visible)
{
    if (mView != nullptr)
        mView->setVisible(visible);
}

void BHIView::Render()
{
    // Paints before returning, unlike update in SetNeedsDisplay, which leaves the painting to the
    // event loop and merges repeated requests.
    if (mView != nullptr)
        mView->repaint();
}

void BHIView::SetNeedsDisplay(int16_t levels)
{
    QWidget* view = mView;
    // Levels 0 marks this view alone, 2 also its parent and grandparent; a negative number marks
    // nothing.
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
    // This is the widget that holds or would get the focus in this window, so the answer does not
    // depend on the window being active.
    const QWidget* focused = mView->window()->focusWidget();
    return focused != nullptr && (focused == mView || mView->isAncestorOf(focused));
}

// Moves the focus to the next tab stop inside this view, starting from the focused descendant or,
// if there is none, from the view itself.
void BHIView::AdvanceFocus(uint32_t modifiers)
{
    constexpr uint32_t kShiftKey = 0x200;
    if (mView == nullptr)
        return;
    QWidget* focused = mView->window()->focusWidget();
    QWidget* from = focused != nullptr && mView->isAncestorOf(focused) ? focused : mView;
    QWidget* next = (modifiers & kShiftKey) != 0 ? from->previousInFocusChain() : from->nextInFocusChain();
    // The focus chain is a ring through the whole window, so widgets outside this view are stepped
    // over and the search wraps: from the last tab stop inside it comes round to the first.
    // Arriving back at the start means there is no other stop, and the focus stays.
    while (next != nullptr && next != from && !(next->focusPolicy() & Qt::TabFocus && mView->isAncestorOf(next)))
        next = (modifiers & kShiftKey) != 0 ? next->previousInFocusChain() : next->nextInFocusChain();
    if (next != nullptr && next != from)
        next->setFocus(Qt::TabFocusReason);
}

void BHIView::SetFirstSubViewFocus(HIViewRef subview)
{
    // Being an ancestor also implies the same window, which setTabOrder requires.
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
        // The buttons argument is the state after the event, so a release of the only pressed
        // button reports none held.
        QMouseEvent release(QEvent::MouseButtonRelease, local, globalPos, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(mView, &release);
        // Means the events were delivered, not that the view acted on them; the results of
        // sendEvent are not looked at.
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

// Searches all descendants but not root itself, and the first match wins if an id occurs twice. A
// null root ends in the same exception; there is no return after Throw, so it must not come back.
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

ControlPartCode BHIView::GetPartHit(HIPoint point) const
{
    if (mView == nullptr)
        return 0;
    const QPoint local = ToQPoint(point);
    // The right and bottom edges are outside: in a view 100 wide x = 99.9 floors to 99 and hits,
    // while x = 100 misses.
    if (!mView->rect().contains(local))
        return 0;
    // A view of a view controller answers the hit test it is sent.
    if (dynamic_cast<BViewWidget*>(mView) != nullptr) {
        try {
            BCarbonEvent test(kEventClassControlHit, kControlHitTest);
            // The location goes out in view coordinates here, whereas Click reads the same
            // parameter as a global one.
            test.SetHIPointParam(kEventParamMouseLocation, point);
            if (test.SendToTarget(vexil::QtEventTarget::ForWindow(mView)) == 0)
                return test.GetPartCodeParam(kEventParamPartCode);
        } catch (const BException&) {
        }
        // A handler that returns an error status, or a BException on the way, counts as no part
        // hit; the checks by kind below are not tried.
        return 0;
    }
    if (auto* bar = qobject_cast<QScrollBar*>(mView))
        return ScrollBarPart(*bar, local);
    switch (BControl::GetKindOf(mView)) {
    case kControlKindPushButton:
    case kControlKindBevelButton:
        return kButtonPart;
    case kControlKindCheckBox:
    case kControlKindRadioButton:
        return kCheckBoxPart;
    case kControlKindPopupButton:
        return kMenuPart;
    case kControlKindEditText:
    case kControlKindEditUnicodeText:
        return kEditTextPart;
    // The whole slider counts as its thumb, without asking the style as is done for a scroll bar.
    case kControlKindSlider:
        return kIndicatorPart;
    default:
        return kAnyViewPart;
    }
}

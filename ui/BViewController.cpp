/*
 * Ties a controller to a widget and supplies the default behaviour of its overridable operations.
 * The widget carries the controller's address in a property, which GetFromView reads back. The
 * creating calls bind a new or existing widget, install the handlers and end in FinishCreation;
 * DisposeView and the destructor undo the binding. The accessors do nothing or give an empty
 * answer without a view. Unhandled operations answer kEventNotHandledErr, while clicks, tracking
 * and hits are sent on to the report target.
 */
#include "ui/BViewController.h"

#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "ui/BAutoLayout.h"
#include "ui/BViewWidget.h"
#include "ui/QtEventTarget.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {

using vexil::kEventNotHandledErr;

using vexil::kParamErr;

// The widget property that carries the controller's address.
constexpr const char* kControllerProperty = "OPtr";

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int RoundToPixel(float v)
{
    return int(std::lround(v));
}

} // namespace

// Hands the events of a widget the controller adopted (one it did not make) to it.
class BViewController::WidgetFilter : public QObject
{
public:
    explicit WidgetFilter(BViewController& owner) : mOwner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Another controller may have bound the widget since; its events are then no longer this
        // owner's, and false lets them go on to the widget.
        if (widget == nullptr || BViewController::GetFromView(widget) != &mOwner)
            return false;
        return mOwner.HandleWidgetEvent(widget, event);
    }

private:
    BViewController& mOwner;
};

BViewController::BViewController() = default;

BViewController::~BViewController()
{
    // The view stays in its window; unbinding it stops its events from reaching a
    // controller that no longer exists.
    InstallHandlers(false);
    UnbindView();
    // Drops only this controller's share of the children. Their views are not disposed of here;
    // RemoveAllChildren does that.
    mChildren.clear();
}

void BViewController::ReceiveMessage(MessageT, int32_t, void*) {}

// ---- Creating and attaching

void BViewController::BindView(HIViewRef view)
{
    // The view must not be null. A view still bound to another controller changes hands here,
    // because its property is overwritten.
    mView = view;
    mLaidOutGeometry = view->geometry();
    view->setProperty(kControllerProperty, QVariant::fromValue<void*>(this));
    // The test is by type, so a BViewWidget made by another controller and attached here gets no
    // filter either.
    if (dynamic_cast<BViewWidget*>(view) == nullptr) {
        mFilter = std::make_unique<WidgetFilter>(*this);
        view->installEventFilter(mFilter.get());
    }
}

void BViewController::UnbindView()
{
    if (mView != nullptr) {
        // The property is cleared only while it still names this controller; otherwise a newer
        // owner would be cut off from its view.
        if (GetFromView(mView) == this)
            mView->setProperty(kControllerProperty, QVariant());
        if (mFilter != nullptr)
            mView->removeEventFilter(mFilter.get());
    }
    mFilter.reset();
    mView = nullptr;
}

// The property holds a bare address, valid only because each controller unbinds its view before it
// goes away.
BViewController* BViewController::GetFromView(const QObject* view)
{
    if (view == nullptr)
        return nullptr;
    const QVariant value = view->property(kControllerProperty);
    return value.isValid() ? static_cast<BViewController*>(value.value<void*>()) : nullptr;
}

void BViewController::CreateView()
{
    // The previous view is let go, not deleted: it stays in its window without a controller.
    if (mView != nullptr) {
        InstallHandlers(false);
        UnbindView();
    }
    // The new widget has no parent yet; CreateAtFrame gives it one, and without one it would show
    // as a window of its own.
    BindView(new BViewWidget());
}

// The report target, the active state and the layout flag are set first so that SetUpView and
// FinishSetUp can rely on them. Visibility comes last, so the view is not shown here half set up.
void BViewController::FinishCreation(EventTargetRef reportTarget, bool autoLayout, bool visible, bool active)
{
    SetReportTarget(reportTarget);
    SetActive(active);
    mAutoLayout = autoLayout;
    SetUpView();
    FinishSetUp();
    SetVisible(visible);
}

// Searches all descendants of the window, and the first match wins if an id occurs twice. A null
// window or an unknown id throws errUnknownControl.
void BViewController::AttachToViewByID(int32_t controlId, WindowRef window, bool autoLayout, bool visible,
                                       bool active)
{
    HIViewRef found = nullptr;
    if (window != nullptr)
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (vexil::GetControlId(widget) == controlId) {
                found = widget;
                break;
            }
    if (found == nullptr)
        BException::Throw(errUnknownControl);
    AttachToView(found, autoLayout, visible, active);
}

void BViewController::AttachToView(HIViewRef view, bool autoLayout, bool visible, bool active)
{
    // Checked before the current view is released, so a failed call leaves the old attachment
    // intact.
    BException::ThrowIfNull(view, kParamErr);
    if (mView != nullptr) {
        InstallHandlers(false);
        UnbindView();
    }
    BindView(view);
    InstallHandlers(true);
    // Reports go to the window the view is in at this moment. The view keeps its parent and frame.
    FinishCreation(vexil::GetWindowEventTarget(view->window()), autoLayout, visible, active);
}

void BViewController::CreateInWindowAt(const HIRect& frame, WindowRef window, int32_t controlId, bool autoLayout,
                                       bool visible, bool active)
{
    CreateAtFrame(frame, window, vexil::GetWindowEventTarget(window), controlId, autoLayout, visible, active);
}

void BViewController::CreateAtFrame(const HIRect& frame, HIViewRef parent, EventTargetRef reportTarget,
                                    int32_t controlId, bool autoLayout, bool visible, bool active)
{
    CreateView();
    InstallHandlers(true);
    // Must come before SetFrame: Qt moves a widget to (0, 0) when it gets a new parent, which
    // would undo the position.
    if (parent != nullptr)
        mView->setParent(parent);
    SetFrame(frame);
    // BindView recorded the geometry from before the frame was set, so it is recorded again.
    mLaidOutGeometry = mView->geometry();
    if (controlId != 0)
        vexil::SetControlId(mView, controlId);
    FinishCreation(reportTarget, autoLayout, visible, active);
}

// The window's size is read once, here: a window of 800 x 600 gives a view of 800 x 600. A null
// window leaves the size at the frame's default.
void BViewController::CreateFillingWindow(WindowRef window, int32_t controlId, bool autoLayout, bool visible,
                                          bool active)
{
    HIRect frame;
    if (window != nullptr)
        frame.size = HISize{float(window->width()), float(window->height())};
    CreateAtFrame(frame, window, vexil::GetWindowEventTarget(window), controlId, autoLayout, visible, active);
}

void BViewController::CreateAsChildOf(const std::shared_ptr<BViewController>& self,
                                      const std::shared_ptr<BViewController>& parent, EventTargetRef reportTarget,
                                      int32_t controlId, bool autoLayout, bool visible, bool active)
{
    // The children list never holds null, and a child without a parent view would
    // become a window of its own.
    if (self == nullptr || parent == nullptr || parent->mView == nullptr)
        BException::Throw(kNoParentViewErr);
    // The parent's bounds are used, not its frame, because a child's position is relative to its
    // parent: a parent at (20, 30) sized 200 x 100 gives a child at (0, 0) of the same size.
    self->CreateAtFrame(parent->GetBounds(), parent->mView, reportTarget, controlId, autoLayout, visible, active);
    // Added only after creation, so a child whose creation throws does not enter the list.
    parent->mChildren.push_back(self);
}

// The children are removed even if this controller has no view itself. Disposing twice does no
// harm, since the second call finds no view.
void BViewController::DisposeView(bool withChildren)
{
    if (withChildren)
        RemoveAllChildren();
    if (mView == nullptr)
        return;
    InstallHandlers(false);
    // Kept in a local because UnbindView clears mView.
    QWidget* view = mView;
    UnbindView();
    // The view may be in the middle of handling one of its own events.
    view->hide();
    view->deleteLater();
}

// ---- The view

HIViewRef BViewController::GetView() const
{
    return mView;
}

EventTargetRef BViewController::GetEventTarget() const
{
    return mView != nullptr ? vexil::QtEventTarget::ForWindow(mView) : nullptr;
}

HIViewRef BViewController::GetSuperview() const
{
    return mView != nullptr ? mView->parentWidget() : nullptr;
}

HIRect BViewController::GetBounds() const
{
    HIRect bounds;
    if (mView != nullptr)
        bounds.size = HISize{float(mView->width()), float(mView->height())};
    return bounds;
}

// In the superview's coordinates, unlike GetBounds, which starts at the default origin.
HIRect BViewController::GetFrame() const
{
    if (mView == nullptr)
        return HIRect{};
    const QRect g = mView->geometry();
    return HIRect{HIPoint{float(g.x()), float(g.y())}, HISize{float(g.width()), float(g.height())}};
}

// Position and size are rounded separately. An x of 10.4 with a width of 20.4 becomes 10 and 20,
// so the right edge lands on 30 although 30.8 would round to 31.
void BViewController::SetFrame(const HIRect& frame)
{
    if (mView != nullptr)
        mView->setGeometry(RoundToPixel(frame.origin.x), RoundToPixel(frame.origin.y), RoundToPixel(frame.size.width),
                           RoundToPixel(frame.size.height));
}

void BViewController::SetWidth(float width)
{
    if (mView != nullptr)
        mView->resize(RoundToPixel(width), mView->height());
}

void BViewController::SetHeight(float height)
{
    if (mView != nullptr)
        mView->resize(mView->width(), RoundToPixel(height));
}

void BViewController::PlaceAt(float x, float y)
{
    if (mView != nullptr)
        mView->move(RoundToPixel(x), RoundToPixel(y));
}

void BViewController::SetVisible(bool visible)
{
    if (mView != nullptr)
        mView->setVisible(visible);
}

void BViewController::BringToFront()
{
    if (mView != nullptr)
        mView->raise();
}

void BViewController::SendToBack()
{
    if (mView != nullptr)
        mView->lower();
}

// Stored on the widget, not in the controller: without a view the command is dropped, and a newly
// created view starts without one.
void BViewController::SetCommandID(OSType command)
{
    if (mView != nullptr)
        mView->setProperty("commandID", QVariant::fromValue<uint32_t>(command));
}

// Qt also reports a widget as disabled when one of its parents is, so this can be false after
// SetActive(true).
bool BViewController::IsActive() const
{
    return mView != nullptr && mView->isEnabled();
}

// Tells whether the view itself is hidden; a shown view in a window that is not on screen still
// counts as visible.
bool BViewController::IsVisible() const
{
    return mView != nullptr && !mView->isHidden();
}

void BViewController::SetActive(bool active)
{
    if (mView != nullptr)
        mView->setEnabled(active);
}

void BViewController::MoveByH(int16_t distance)
{
    if (mView != nullptr)
        mView->move(mView->x() + distance, mView->y());
}

ControlPartCode BViewController::GetHilitedPart() const
{
    // The stored part survives while the view is inactive and shows again once it is active.
    return IsActive() ? mHilitedPart : ControlPartCode(0);
}

void BViewController::SetNeedsDisplay()
{
    // Only schedules a paint; several calls before the next one are merged.
    if (mView != nullptr)
        mView->update();
}

bool BViewController::GetConstantFlag(int32_t) const
{
    return false;
}

int32_t BViewController::GetConstantCount(int32_t) const
{
    return 2;
}

// ---- Children

void BViewController::RemoveChildAt(int32_t index)
{
    if (index < 0 || index >= int32_t(mChildren.size()))
        return;
    // This copy keeps the child alive until its view is disposed of and the list is consistent
    // again, even if the list held the last reference.
    const std::shared_ptr<BViewController> child = mChildren[size_t(index)];
    child->DisposeView(true);
    mChildren.erase(mChildren.begin() + index);
}

void BViewController::RemoveAllChildren()
{
    // Works from the end and reads the size again each round, so no index goes stale as the list
    // shrinks.
    while (!mChildren.empty())
        RemoveChildAt(int32_t(mChildren.size()) - 1);
}

// ---- Virtual operations: the base behaviour

ControlPartCode BViewController::HitTest(HIPoint)
{
    return 0;
}

OSStatus BViewController::DoCommand(BCarbonEvent, const HICommand&) { return kEventNotHandledErr; }
OSStatus BViewController::DoCommandStatus(BCarbonEvent, const HICommand&) { return kEventNotHandledErr; }
OSStatus BViewController::DoViewClick(BCarbonEvent, HIViewRef, HIPoint, uint32_t, uint32_t, ControlPartCode)
{
    return kEventNotHandledErr;
}
OSStatus BViewController::DoViewTrack(BCarbonEvent, HIViewRef, HIPoint, uint32_t, ControlPartCode*)
{
    return kEventNotHandledErr;
}
OSStatus BViewController::DoViewHit(BCarbonEvent, HIViewRef, uint32_t, ControlPartCode) { return kEventNotHandledErr; }
OSStatus BViewController::DoViewContextualMenu(BCarbonEvent, HIViewRef, HIPoint, ControlPartCode)
{
    return kEventNotHandledErr;
}
OSStatus BViewController::MouseWheelMoved(int32_t, int32_t, uint32_t, HIPoint) { return kEventNotHandledErr; }

// Painting passes through Draw, DrawRegion and DrawContent, each handing on fewer arguments. A
// subclass overrides the level whose arguments it needs; one that overrides DrawRegion gets no
// DrawContent unless it calls it.
void BViewController::Draw(CGContextRef context, int32_t, RgnHandle region)
{
    DrawRegion(context, region);
}

void BViewController::DrawRegion(CGContextRef context, RgnHandle)
{
    DrawContent(context);
}

void BViewController::DrawContent(CGContextRef context)
{
    // With a kind set, the painting is left to the window, which gets the context in an event;
    // kind 0 paints nothing.
    if (mDrawEventKind == 0 || mView == nullptr)
        return;
    BCarbonEvent event(kEventClassCRVN, mDrawEventKind);
    event.SetCGContextParam(FourCharCode("cntx"), context);
    event.SendToWindow(mView->window());
}

OSStatus BViewController::HiliteChanged(BCarbonEvent, ControlPartCode part)
{
    // May precede the assignment because the paint is only scheduled and reads mHilitedPart later.
    SetNeedsDisplay();
    mHilitedPart = part;
    return 0;
}

void BViewController::SetActiveState(bool)
{
    if (mRedrawOnActivation)
        SetNeedsDisplay();
}

OSStatus BViewController::GetPartRegion(ControlPartCode, RgnHandle) { return kEventNotHandledErr; }
OSStatus BViewController::BoundsChanged(const Rect&, const Rect&) { return kEventNotHandledErr; }

// The part comes from the virtual HitTest, so a subclass that overrides only HitTest already gets
// the right part into its reports. The result is the report target's answer.
OSStatus BViewController::Click(BCarbonEvent event, HIPoint point)
{
    BCarbonEvent report(kEventClassCRVN, kEventViewClick);
    report.SetControlRefParam(kEventParamDirectObject, mView);
    report.SetHIPointParam(FourCharCode("mloc"), point);
    report.SetLongParam(FourCharCode("ccnt"), event.GetLongParamOrZero(FourCharCode("ccnt")));
    report.SetLongParam(FourCharCode("kmod"), event.GetLongParamOrZero(FourCharCode("kmod")));
    report.SetPartCodeParam(FourCharCode("cprt"), HitTest(point));
    return SendToReportTarget(report);
}

// Like Click, but the report carries only the view, the point and the part.
OSStatus BViewController::ContextualMenuClick(BCarbonEvent, HIPoint point)
{
    BCarbonEvent report(kEventClassCRVN, kEventViewContextualMenu);
    report.SetControlRefParam(kEventParamDirectObject, mView);
    report.SetHIPointParam(FourCharCode("mloc"), point);
    report.SetPartCodeParam(FourCharCode("cprt"), HitTest(point));
    return SendToReportTarget(report);
}

OSStatus BViewController::Track(BCarbonEvent event, HIPoint point, ControlPartCode* part)
{
    BCarbonEvent report(kEventClassCRVN, kEventViewTrack);
    report.SetControlRefParam(kEventParamDirectObject, mView);
    report.SetHIPointParam(FourCharCode("mloc"), point);
    report.SetLongParam(FourCharCode("kmod"), event.GetLongParamOrZero(FourCharCode("kmod")));
    // The pointer itself is sent, so the receiver writes the part straight into the caller's
    // variable. It must do so during the send, as the variable may be gone later.
    report.SetPtrParam(FourCharCode("cprt"), part);
    return SendToReportTarget(report);
}

// Overrides can call this first and act on the answer: BToolbarItemView sends its command only if
// the result is not 0.
OSStatus BViewController::Hit(BCarbonEvent event, ControlPartCode part)
{
    BCarbonEvent report(kEventClassCRVN, kEventViewHit);
    report.SetControlRefParam(kEventParamDirectObject, mView);
    report.SetLongParam(FourCharCode("kmod"), event.GetLongParamOrZero(FourCharCode("kmod")));
    report.SetPartCodeParam(FourCharCode("cprt"), part);
    return SendToReportTarget(report);
}

OSStatus BViewController::GetSizeConstraints(HISize&, HISize&) { return kEventNotHandledErr; }
OSStatus BViewController::SetCursor(BCarbonEvent, Point, uint32_t) { return kEventNotHandledErr; }
OSStatus BViewController::DoViewEvent(BCarbonEvent, uint32_t) { return kEventNotHandledErr; }
OSStatus BViewController::DoWindowEvent(BCarbonEvent, uint32_t) { return kEventNotHandledErr; }
OSStatus BViewController::DoApplicationEvent(BCarbonEvent, uint32_t) { return kEventNotHandledErr; }

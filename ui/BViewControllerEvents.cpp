// Event handling of BViewController: its handlers, the dispatch of view events to
// the virtual operations, commands, and the adapter that turns the view widget's Qt
// events into view events.

#include "ui/BViewController.h"

#include "ui/BAutoLayout.h"
#include "ui/BrowserEditCommands.h"
#include "ui/DrawingGeometry.h"
#include "ui/EventCodes.h"
#include "ui/QtEventTarget.h"
#include "ui/WindowEventBridge.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <QWidget>

#include <cstdio>

namespace {

using vexil::kEventNotHandledErr;

using vexil::kEventClassControl;
// A control kind is served only when it appears both in kViewEventTypes, which decides what the
// handler is installed for, and as a case in HandleControlEvent. A new kind needs both entries.
constexpr uint32_t kControlHit = 1;
using vexil::kControlHitTest;
constexpr uint32_t kControlDraw = 4;
constexpr uint32_t kControlActivate = 9;
constexpr uint32_t kControlDeactivate = 10;
constexpr uint32_t kControlSetCursor = 11;
constexpr uint32_t kControlContextualMenuClick = 12;
constexpr uint32_t kControlClick = 13;
constexpr uint32_t kControlTrack = 51;
constexpr uint32_t kControlGetPartRegion = 101;
constexpr uint32_t kControlGetSizeConstraints = 105;
constexpr uint32_t kControlBoundsChanged = 154;
constexpr uint32_t kControlHiliteChanged = 160;
// Shares the value 11 with kControlSetCursor. Only the event class tells the two apart, so
// HandleEvent has to switch on the class before it looks at the kind.
constexpr uint32_t kMouseScroll = 11;
using vexil::kCommandUndo;
using vexil::kCommandRedo;

// The types the view-event handler hears, in the order of its table.
constexpr EventTypeSpec kViewEventTypes[] = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassCommand, kEventCommandUpdateStatus},
    {kEventClassMouse, kMouseScroll},
    {kEventClassControl, kControlDraw},
    {kEventClassControl, kControlHitTest},
    {kEventClassControl, kControlHiliteChanged},
    {kEventClassControl, kControlActivate},
    {kEventClassControl, kControlDeactivate},
    {kEventClassControl, kControlGetPartRegion},
    {kEventClassControl, kControlBoundsChanged},
    {kEventClassControl, kControlClick},
    {kEventClassControl, kControlHit},
    {kEventClassControl, kControlTrack},
    {kEventClassControl, kControlContextualMenuClick},
    {kEventClassControl, kControlGetSizeConstraints},
    {kEventClassControl, kControlSetCursor},
    {kEventClassCRVN, kEventViewClick},
    {kEventClassCRVN, kEventViewTrack},
    {kEventClassCRVN, kEventViewContextualMenu},
    {kEventClassCRVN, kEventViewHit},
};

// A point parameter given either as a 16-bit point or as a float point.
HIPoint ReadPoint(const BCarbonEvent& event, OSType name)
{
    // The size of the stored parameter selects the format, so senders may use either:
    // HandleMousePress stores a float point, the context menu case a 16-bit one.
    if (event.GetParamSize(name) == sizeof(Point)) {
        const Point p = event.GetQDPointParam(name);
        return HIPoint{float(p.h), float(p.v)};
    }
    return event.GetHIPointParam(name);
}

// Fractions are dropped toward zero, so (12.9, 7.5) becomes h 12, v 7. The vertical coordinate
// comes first in Point, the reverse of HIPoint, and both values must fit in 16 bits.
Point ToQDPoint(const HIPoint& p)
{
    return Point{int16_t(p.y), int16_t(p.x)};
}

using vexil::ToRectTruncated;

using vexil::ToHIPoint;

} // namespace

// Asking for an installation without a view ends in the removal branch too, so no handler stays
// registered for a controller that has nothing bound.
void BViewController::InstallHandlers(bool install)
{
    if (!install || mView == nullptr) {
        mViewEventHandler.Remove();
        mViewTargetHandler.Remove();
        mWindowTargetHandler.Remove();
        mApplicationTargetHandler.Remove();
        return;
    }
    // GetEventTarget answers nullptr without a view; the test of mView above is what allows this
    // dereference.
    vexil::EventTarget& own = *GetEventTarget();
    mViewEventHandler.Set(this, &BViewController::HandleEvent);
    mViewEventHandler.Install(own, int32_t(std::size(kViewEventTypes)), kViewEventTypes);
    mViewTargetHandler.Set(this, &BViewController::HandleViewTargetEvent);
    // Registered with kind 0 to begin with. The kinds a subclass wants are added to this handler
    // later by AddViewEventKind, which is why installation has to come first.
    mViewTargetHandler.InstallOne(own, kEventClassCRVN, 0);
    // A view that is in no window yet gets no window-target handler.
    mWindowTargetHandler.Remove();
    // QWidget::window() answers the widget itself when it has no parent. Without this test a
    // parentless view would be treated as its own window and the handler would go on the wrong
    // target.
    if (mView->parentWidget() != nullptr) {
        mWindowTargetHandler.Set(this, &BViewController::HandleWindowTargetEvent);
        mWindowTargetHandler.InstallOne(*vexil::GetWindowEventTarget(mView->window()), kEventClassCRVN, 0);
    }
    mApplicationTargetHandler.Set(this, &BViewController::HandleApplicationTargetEvent);
    mApplicationTargetHandler.InstallOne(vexil::GetApplicationEventTarget(), kEventClassCRVN, 0);
}

// The change travels as an event through the view's target, so HandleControlEvent passes it to
// HiliteChanged, which an override can replace. The part is stored directly only when the event
// comes back unhandled, which includes having no view; that path does not repaint.
void BViewController::Hilite(ControlPartCode part)
{
    vexil::Event event(kEventClassControl, kControlHiliteChanged);
    BCarbonEvent(&event).SetPartCodeParam(FourCharCode("cnpc"), part);
    if (SendViewEvent(event) == kEventNotHandledErr)
        mHilitedPart = part;
}

// ---- Events

void BViewController::SetReportTarget(EventTargetRef target)
{
    // The plain pointer is what gets used; the QPointer beside it only tells whether a Qt target
    // still exists. The flag is needed because the QPointer is null both for a target that was
    // never a Qt object and for one already destroyed.
    mReportTarget = target;
    auto* qtTarget = dynamic_cast<vexil::QtEventTarget*>(target);
    mReportTargetObject = qtTarget;
    mReportTargetIsQt = qtTarget != nullptr;
}

// Only Qt targets are checked for having been destroyed. Any other target is returned as stored,
// so it must outlive its use by this controller.
EventTargetRef BViewController::GetReportTarget() const
{
    // A window's target ends with its window.
    if (mReportTargetIsQt && mReportTargetObject.isNull())
        return nullptr;
    return mReportTarget;
}

OSStatus BViewController::SendToReportTarget(BCarbonEvent event)
{
    return event.SendToTarget(GetReportTarget());
}

OSStatus BViewController::SendViewEvent(vexil::Event& event)
{
    // Without a view the event counts as not handled, so callers continue with their default path
    // instead of having to treat this as an error.
    EventTargetRef target = GetEventTarget();
    if (target == nullptr)
        return kEventNotHandledErr;
    return vexil::SendEventToEventTarget(event, *target);
}

void BViewController::AddViewEventKind(uint32_t kind)
{
    mViewTargetHandler.AddEventType(kEventClassCRVN, kind);
}

void BViewController::AddApplicationEventKind(uint32_t kind)
{
    mApplicationTargetHandler.AddEventType(kEventClassCRVN, kind);
}

OSStatus BViewController::HandleViewTargetEvent(vexil::Event& event)
{
    return DoViewEvent(BCarbonEvent(&event), event.GetKind());
}

OSStatus BViewController::HandleWindowTargetEvent(vexil::Event& event)
{
    return DoWindowEvent(BCarbonEvent(&event), event.GetKind());
}

OSStatus BViewController::HandleApplicationTargetEvent(vexil::Event& event)
{
    return DoApplicationEvent(BCarbonEvent(&event), event.GetKind());
}

OSStatus BViewController::HandleEvent(vexil::Event& e)
{
    // The wrapper holds a pointer to the event, so parameters set through it in the handlers below
    // land in the sender's own event. Hit testing, tracking and size constraints return their
    // results this way.
    BCarbonEvent event(&e);
    const uint32_t kind = e.GetKind();
    switch (e.GetClass()) {
    case kEventClassCommand:
        return ProcessCommand(event);
    case kEventClassMouse:
        if (kind != kMouseScroll)
            return kEventNotHandledErr;
        // The vertical delta is passed first. HandleWidgetEvent fills the same four parameters,
        // with the point already in window coordinates.
        return MouseWheelMoved(event.GetLongParam(FourCharCode("saxy")), event.GetLongParam(FourCharCode("saxx")),
                               event.GetUInt32Param(FourCharCode("kmod")), event.GetHIPointParam(FourCharCode("wmou")));
    case kEventClassControl:
        return HandleControlEvent(event, kind);
    case kEventClassCRVN:
        return HandleFrameworkEvent(event, kind);
    default:
        return kEventNotHandledErr;
    }
}

OSStatus BViewController::HandleControlEvent(BCarbonEvent event, uint32_t kind)
{
    switch (kind) {
    case kControlHit:
        return Hit(event, event.GetPartCodeParam(FourCharCode("cprt")));
    case kControlHitTest:
        // The answer is the parameter, not the status: a point over no part still returns 0, with
        // part 0 stored in the event.
        event.SetPartCodeParam(FourCharCode("cprt"), HitTest(ReadPoint(event, FourCharCode("mloc"))));
        return 0;
    case kControlDraw:
        // For a paint event both parameters point to locals of HandleWidgetEvent. They are valid
        // only during this send, so Draw must not keep them.
        Draw(event.GetCGContextParam(FourCharCode("cntx")), 0, event.GetRegionParam(FourCharCode("rgnh")));
        return 0;
    case kControlActivate:
    case kControlDeactivate:
        // Never handled, so the toolkit's own activation runs too.
        SetActiveState(kind == kControlActivate);
        return kEventNotHandledErr;
    case kControlSetCursor: {
        // The point arrives in window coordinates.
        const HIPoint windowPoint = ReadPoint(event, FourCharCode("mloc"));
        // Mapped back to view coordinates, since SetCursor expects them. If there is no view, the
        // point stays in window coordinates.
        QPoint local(int(windowPoint.x), int(windowPoint.y));
        if (mView != nullptr)
            local = mView->mapFrom(mView->window(), local);
        return SetCursor(event, Point{int16_t(local.y()), int16_t(local.x())}, event.GetUInt32Param(FourCharCode("kmod")));
    }
    case kControlContextualMenuClick:
        return ContextualMenuClick(event, ReadPoint(event, FourCharCode("mloc")));
    case kControlClick:
        return Click(event, ReadPoint(event, FourCharCode("mloc")));
    case kControlTrack: {
        const HIPoint point = ReadPoint(event, FourCharCode("mloc"));
        // The part under the pointer is only the starting value; Track may replace it. The final
        // part is written back on status 0 alone, and HandleMousePress reads it to decide whether
        // a hit follows.
        ControlPartCode part = HitTest(point);
        const OSStatus status = Track(event, point, &part);
        if (status == 0)
            event.SetPartCodeParam(FourCharCode("cprt"), part);
        return status;
    }
    case kControlGetPartRegion:
        return GetPartRegion(event.GetPartCodeParam(FourCharCode("cprt")), event.GetRegionParam(FourCharCode("crgn")));
    case kControlGetSizeConstraints: {
        HISize minimum;
        HISize maximum;
        // The sizes are copied into the event only when the operation answers 0, so values it did
        // not vouch for never reach the sender.
        const OSStatus status = GetSizeConstraints(minimum, maximum);
        if (status == 0) {
            event.SetHISizeParam(FourCharCode("mnsz"), minimum);
            event.SetHISizeParam(FourCharCode("mxsz"), maximum);
        }
        return status;
    }
    case kControlBoundsChanged: {
        const Rect previous = event.GetQDRectParam(FourCharCode("orct"));
        const Rect current = event.GetQDRectParam(FourCharCode("crct"));
        if (mAutoLayout) {
            // Only the change in size counts, because the position cancels out: from left 10,
            // right 110 to left 20, right 150 the width goes from 100 to 130 and dW is 30. The
            // children are laid out before BoundsChanged runs, so an override finds them in their
            // new places.
            const int16_t dW = int16_t((current.right - current.left) - (previous.right - previous.left));
            const int16_t dH = int16_t((current.bottom - current.top) - (previous.bottom - previous.top));
            vexil::ApplyAutoLayout(mView, dW, dH, vexil::kChildViewIdOffset);
        }
        return BoundsChanged(previous, current);
    }
    case kControlHiliteChanged:
        return HiliteChanged(event, event.GetPartCodeParam(FourCharCode("cnpc")));
    default:
        return kEventNotHandledErr;
    }
}

OSStatus BViewController::HandleFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    // The direct object is the view that reported the event, not the view of this controller.
    const OSType direct = kEventParamDirectObject;
    switch (kind) {
    case kEventViewClick:
        return DoViewClick(event, event.GetControlRefParam(direct), event.GetHIPointParam(FourCharCode("mloc")),
                           event.GetUInt32Param(FourCharCode("ccnt")), event.GetUInt32Param(FourCharCode("kmod")),
                           event.GetPartCodeParam(FourCharCode("cprt")));
    case kEventViewContextualMenu:
        return DoViewContextualMenu(event, event.GetControlRefParam(direct), event.GetHIPointParam(FourCharCode("mloc")),
                                    event.GetPartCodeParam(FourCharCode("cprt")));
    case kEventViewHit:
        return DoViewHit(event, event.GetControlRefParam(direct), event.GetUInt32Param(FourCharCode("kmod")),
                         event.GetPartCodeParam(FourCharCode("cprt")));
    case kEventViewTrack:
        // Here the part parameter holds a pointer, while the other three kinds carry the part by
        // value. DoViewTrack can therefore write its result straight into the sender's variable.
        return DoViewTrack(event, event.GetControlRefParam(direct), event.GetHIPointParam(FourCharCode("mloc")),
                           event.GetUInt32Param(FourCharCode("kmod")), static_cast<ControlPartCode*>(event.GetPtrParam(FourCharCode("cprt"))));
    default:
        return kEventNotHandledErr;
    }
}

// The subclass always gets the first chance. Only eventNotHandledErr leads on to the undo stack;
// any other status, errors included, is returned as it is, so an override can take over undo and
// redo entirely.
OSStatus BViewController::ProcessCommand(BCarbonEvent event)
{
    const HICommand command = event.GetHICommandParam(kEventParamDirectObject);
    const uint32_t kind = event.GetKind();
    if (kind == kEventCommandUpdateStatus) {
        const OSStatus status = DoCommandStatus(event, command);
        if (status != kEventNotHandledErr)
            return status;
        if (command.commandID == kCommandRedo)
            return UpdateRedoMenuItem(command);
        if (command.commandID == kCommandUndo)
            return UpdateUndoMenuItem(command);
        return kEventNotHandledErr;
    }
    if (kind == kEventCommandProcess) {
        const OSStatus status = DoCommand(event, command);
        if (status != kEventNotHandledErr)
            return status;
        if (command.commandID == kCommandRedo)
            return DoRedoCommand(command);
        if (command.commandID == kCommandUndo)
            return DoUndoCommand(command);
        return kEventNotHandledErr;
    }
    return kEventNotHandledErr;
}

// ---- Qt events of the view

bool BViewController::HandleWidgetEvent(QWidget* view, QEvent* event)
{
    // Nothing may unwind through Qt's event dispatching.
    try {
        switch (event->type()) {
        case QEvent::Paint: {
            // The painter lives until the end of this case, so everything drawn during the send is
            // finished before Qt's paint event returns. Answering true keeps the widget's own
            // painting from running afterwards.
            QPainter painter(view);
            QRegion region = static_cast<QPaintEvent*>(event)->region();
            vexil::Event draw(kEventClassControl, kControlDraw);
            BCarbonEvent(&draw).SetCGContextParam(FourCharCode("cntx"), &painter);
            BCarbonEvent(&draw).SetPtrParam(FourCharCode("rgnh"), &region);
            SendViewEvent(draw);
            return true;
        }
        case QEvent::MouseButtonPress:
        // Qt delivers the second press of a double click as this event instead of a press, so it
        // goes through the same path with a click count of 2. The count never goes higher.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            HandleMousePress(view, event, event->type() == QEvent::MouseButtonDblClick ? 2 : 1);
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            HandleMouseRelease(event);
            return true;
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            // Moves with a button held are left to Qt; only free movement asks for a cursor.
            if (move->buttons() != Qt::NoButton)
                return false;
            vexil::Event cursor(kEventClassControl, kControlSetCursor);
            BCarbonEvent wrapper(&cursor);
            // Sent in window coordinates because the set-cursor case in HandleControlEvent maps
            // the point back to the view.
            wrapper.SetQDPointParam(FourCharCode("mloc"), ToQDPoint(ToHIPoint(view->mapTo(view->window(), move->position()))));
            wrapper.SetLongParam(FourCharCode("kmod"), int32_t(vexil::ToModifiers(move->modifiers())));
            return SendViewEvent(cursor) == 0;
        }
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            vexil::Event click(kEventClassControl, kControlContextualMenuClick);
            // Unlike the cursor point, this one stays in view coordinates and is passed on
            // unmapped.
            BCarbonEvent(&click).SetQDPointParam(FourCharCode("mloc"), Point{int16_t(menu->pos().y()), int16_t(menu->pos().x())});
            return SendViewEvent(click) == 0;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // Pixel deltas where the device gives them, else ten pixels a notch.
            QPoint delta = wheel->pixelDelta();
            // A usual wheel notch reports an angle of 120, and 120 / 12 gives the ten pixels. The
            // division rounds to whole pixels, so an angle of 5 yields no movement.
            if (delta.isNull())
                delta = wheel->angleDelta() / 12;
            vexil::Event scroll(kEventClassMouse, kMouseScroll);
            BCarbonEvent wrapper(&scroll);
            wrapper.SetLongParam(FourCharCode("saxy"), delta.y());
            wrapper.SetLongParam(FourCharCode("saxx"), delta.x());
            wrapper.SetLongParam(FourCharCode("kmod"), int32_t(vexil::ToModifiers(wheel->modifiers())));
            wrapper.SetHIPointParam(FourCharCode("wmou"), ToHIPoint(view->mapTo(view->window(), wheel->position())));
            return SendViewEvent(scroll) == 0;
        }
        case QEvent::Resize:
            HandleResize(view);
            // Answering false lets the widget process its own resize as well.
            return false;
        case QEvent::EnabledChange:
        case QEvent::ActivationChange: {
            // A change of the enabled state is judged by that state alone, while a window change
            // also requires the window to be the active one. A disabled view is deactivated in
            // both cases.
            const bool active = view->isEnabled() && (event->type() == QEvent::EnabledChange || view->isActiveWindow());
            vexil::Event activation(kEventClassControl, active ? kControlActivate : kControlDeactivate);
            SendViewEvent(activation);
            return false;
        }
        default:
            return false;
        }
    } catch (...) {
        std::printf("Exception caught in BViewController\n");
        std::fflush(stdout);
        return true;
    }
}

void BViewController::HandleResize(QWidget* view)
{
    // Qt withholds the size changes of hidden views and then reports no old size, so
    // the children are laid out from the frame they were last laid out for.
    const QRect previous = mLaidOutGeometry;
    const QRect current = view->geometry();
    // Stored before the event is sent, so a further resize caused by BoundsChanged is measured
    // from this frame and its difference is not counted twice.
    mLaidOutGeometry = current;
    // Compares sizes only: a frame that moved from (0, 0) to (10, 0) at 100 by 50 is recorded, but
    // nothing is sent.
    if (previous.size() == current.size())
        return;
    vexil::Event bounds(kEventClassControl, kControlBoundsChanged);
    BCarbonEvent(&bounds).SetQDRectParam(FourCharCode("orct"), ToRectTruncated(previous));
    BCarbonEvent(&bounds).SetQDRectParam(FourCharCode("crct"), ToRectTruncated(current));
    SendViewEvent(bounds);
}

// A press goes through up to three events: a click, then a track if the click was not handled,
// then a hit if tracking ended on a part. When tracking is refused too, the decision is left to
// HandleMouseRelease.
void BViewController::HandleMousePress(QWidget* view, QEvent* event, uint32_t clickCount)
{
    auto* press = static_cast<QMouseEvent*>(event);
    const HIPoint point = ToHIPoint(press->position());
    const int32_t modifiers = int32_t(vexil::ToModifiers(press->modifiers()));
    // Assumed taken from the start, so that each early return below leaves the release with
    // nothing to do. Only a refused track clears it again.
    mPressTaken = true;
    mDefaultTrackPart = 0;

    vexil::Event click(kEventClassControl, kControlClick);
    BCarbonEvent(&click).SetHIPointParam(FourCharCode("mloc"), point);
    BCarbonEvent(&click).SetLongParam(FourCharCode("ccnt"), int32_t(clickCount));
    BCarbonEvent(&click).SetLongParam(FourCharCode("kmod"), modifiers);
    // Any status other than eventNotHandledErr ends the press here, an error just as much as
    // success.
    if (SendViewEvent(click) != kEventNotHandledErr)
        return;

    // Not taken as a click: the press is tracked. A tracking loop may run inside the
    // send, during which the view or this controller may go away.
    const QPointer<QWidget> guard(view);
    vexil::Event track(kEventClassControl, kControlTrack);
    BCarbonEvent(&track).SetHIPointParam(FourCharCode("mloc"), point);
    BCarbonEvent(&track).SetLongParam(FourCharCode("kmod"), modifiers);
    const OSStatus status = SendViewEvent(track);
    // This check must come before any member is used. It reads only the local guard and a static
    // function, and compares this merely as an address, so it works even when the controller was
    // deleted during tracking.
    if (guard.isNull() || GetFromView(guard) != this)
        return;
    // Nobody tracked the press, so the part under it is remembered and the release is compared
    // with it.
    if (status != 0) {
        mPressTaken = false;
        mDefaultTrackPart = HitTest(point);
        return;
    }
    // Part 0 means tracking ended over no part, and no hit is sent.
    const ControlPartCode part = ControlPartCode(BCarbonEvent(&track).GetLongParamOrZero(FourCharCode("cprt")));
    if (part == 0)
        return;
    // Tracking has already finished inside the press, so the hit goes out now, with the modifiers
    // held at the press.
    vexil::Event hit(kEventClassControl, kControlHit);
    BCarbonEvent(&hit).SetPartCodeParam(FourCharCode("cprt"), part);
    BCarbonEvent(&hit).SetLongParam(FourCharCode("kmod"), modifiers);
    SendViewEvent(hit);
}

void BViewController::HandleMouseRelease(QEvent* event)
{
    // Both values are copied and cleared before anything is sent, so this press cannot influence a
    // later release, even one that arrives while the hit is being handled.
    const bool taken = mPressTaken;
    const ControlPartCode pressed = mDefaultTrackPart;
    mPressTaken = false;
    mDefaultTrackPart = 0;
    if (taken || pressed == 0)
        return;
    // The standard tracking: a hit when the button goes up over the part it went down on.
    auto* release = static_cast<QMouseEvent*>(event);
    // With part 3 pressed, a release over part 3 sends a hit for 3; a release over part 5 or over
    // no part sends nothing.
    if (HitTest(ToHIPoint(release->position())) != pressed)
        return;
    vexil::Event hit(kEventClassControl, kControlHit);
    BCarbonEvent(&hit).SetPartCodeParam(FourCharCode("cprt"), pressed);
    // These are the modifiers at the release, whereas a hit sent from HandleMousePress carries
    // those of the press.
    BCarbonEvent(&hit).SetLongParam(FourCharCode("kmod"), int32_t(vexil::ToModifiers(release->modifiers())));
    SendViewEvent(hit);
}

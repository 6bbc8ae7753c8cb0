// The handlers that BControl installs once per control widget: user changes of the
// watched value become 'CHAE', a push button's click the control hit, focus changes
// 'CnFC', mouse presses the control click.

#include "ui/BControl.h"

#include "foundation/FolderWalk.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEventHandler.h"
#include "ui/EventCodes.h"
#include "ui/QtEventTarget.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QFocusEvent>
#include <QMetaObject>
#include <QObject>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

namespace {

constexpr uint32_t kControlHitAndEdited = FourCharCode("CHAE");
constexpr uint32_t kControlFocusChanged = FourCharCode("CnFC");
using vexil::kEventClassControl;
using vexil::kEventControlHit;
using vexil::kEventControlClick;
constexpr OSType kPartCodeParam = FourCharCode("cprt");
constexpr ControlPartCode kControlButtonPart = 10;
constexpr OSType kFocusToGained = FourCharCode("FtoG");
constexpr char kHandlersName[] = "vexil.ControlHandlers";
using vexil::kParamErr;

// Lives as a child of its control (so it goes with it) and marks which handlers are
// installed; it filters the control's focus and mouse-press events.
class ControlHandlers : public QObject
{
public:
    explicit ControlHandlers(QWidget* control) : QObject(control), mControl(control)
    {
        setObjectName(QLatin1String(kHandlersName));
        control->installEventFilter(this);
    }

    bool hit = false;
    bool focus = false;
    bool click = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mControl;
};

ControlHandlers& HandlersOf(QWidget* control)
{
    auto* handlers = control->findChild<ControlHandlers*>(QLatin1String(kHandlersName), Qt::FindDirectChildrenOnly);
    return handlers != nullptr ? *handlers : *new ControlHandlers(control);
}

EventTargetRef OwnerTarget(ControlRef control)
{
    return vexil::GetWindowEventTarget(control->window());
}

void SendFocusChange(ControlRef control, bool gained)
{
    EventTargetRef target = OwnerTarget(control);
    BCarbonEvent event(kEventClassCRVN, kControlFocusChanged);
    event.SetControlRefParam(kEventParamDirectObject, control);
    event.SetBoolParam(kFocusToGained, gained);
    event.SetTargetParam(kEventParamPostTarget, target);
    event.SendToTarget(target);
}

// Answers whether the window consumed the click.
bool SendClick(ControlRef control)
{
    try {
        BCarbonEvent event(kEventClassControl, kEventControlClick);
        event.SetControlRefParam(kEventParamDirectObject, control);
        return event.SendToTarget(OwnerTarget(control)) == 0;
    } catch (...) {
        return false;
    }
}

bool ControlHandlers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mControl)
        return false;
    if (focus && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Window activation and pop-up menus move Qt's focus without the user
        // changing the focused control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            try {
                SendFocusChange(mControl, event->type() == QEvent::FocusIn);
            } catch (...) {
            }
        }
        return false;
    }
    if (click && event->type() == QEvent::MouseButtonPress)
        return SendClick(mControl);
    return false;
}

// One user hit on control: reports a change of its watched value.
void HandleHit(ControlRef control)
{
    try {
        std::unique_ptr<BControl> wrapper(BControl::NewWrapperForKind(control));
        if (!wrapper)
            return;
        if (ControlRef super = wrapper->GetSuperControl()) {
            BControl superControl(super);
            // A radio button of a group leaves the report to the group.
            if (wrapper->GetKind() == kControlKindRadioButton && superControl.GetKind() == kControlKindRadioGroup) {
                HandleHit(super);
                return;
            }
        }
        const int32_t value = wrapper->GetTrackedValue();
        if (value != kControlNoValue && value != wrapper->GetPreviousValue()) {
            wrapper->SetPreviousValue(value);
            BControl::SendHitAndEdited(control);
        }
    } catch (...) {
    }
}

// A push button has no watched value: each click is a hit in itself.
void SendButtonHit(ControlRef control)
{
    try {
        EventTargetRef target = OwnerTarget(control);
        if (target == nullptr)
            return;
        BCarbonEvent event(kEventClassControl, kEventControlHit);
        event.SetControlRefParam(kEventParamDirectObject, control);
        event.SetPartCodeParam(kPartCodeParam, kControlButtonPart);
        event.SendToTarget(target);
    } catch (...) {
    }
}

// Connects the user-only change signals of the widget to the hit handling. Slider
// and tab signals come before the new value is applied, so they are queued.
void ConnectHitSignals(ControlRef control, QObject* context)
{
    auto hit = [control] { HandleHit(control); };
    if (BControl::GetKindOf(control) == kControlKindRadioGroup) {
        // A radio group is a plain widget: its buttons' clicks are its hits.
        for (QAbstractButton* button : control->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            QObject::connect(button, &QAbstractButton::clicked, context, hit);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, context, hit);
        // Queued, so a window that closes on the hit does not delete the button while
        // it is still signalling; a button gone by then (and its context with it) is
        // never reached.
        QObject::connect(
            button, &QAbstractButton::clicked, context,
            [control, button] {
                if (!button->isCheckable())
                    SendButtonHit(control);
            },
            Qt::QueuedConnection);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        QObject::connect(slider, &QAbstractSlider::actionTriggered, context, hit, Qt::QueuedConnection);
        QObject::connect(slider, &QAbstractSlider::sliderReleased, context, hit);
    } else if (auto* popup = qobject_cast<QComboBox*>(control)) {
        QObject::connect(popup, &QComboBox::activated, context, hit);
    } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
        QObject::connect(tabs, &QTabBar::tabBarClicked, context, hit, Qt::QueuedConnection);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        QObject::connect(tabs, &QTabWidget::tabBarClicked, context, hit, Qt::QueuedConnection);
    }
}

} // namespace

OSStatus BControl::InstallHitHandler()
{
    if (mControl == nullptr)
        return kParamErr;
    ControlHandlers& handlers = HandlersOf(mControl);
    if (handlers.hit)
        return eventHandlerAlreadyInstalledErr;
    handlers.hit = true;
    ConnectHitSignals(mControl, &handlers);
    // The class of the control's kind knows the watched value; this wrapper may
    // still be under construction.
    std::unique_ptr<BControl> wrapper(NewWrapperForKind(mControl));
    SetPreviousValue(wrapper ? wrapper->GetTrackedValue() : GetTrackedValue());
    return 0;
}

void BControl::InstallFocusHandler()
{
    if (mControl != nullptr)
        HandlersOf(mControl).focus = true;
}

void BControl::InstallClickHandler()
{
    InstallClickHandlerOn(mControl);
}

void BControl::InstallClickHandlerOn(ControlRef control)
{
    if (control != nullptr)
        HandlersOf(control).click = true;
}

void BControl::SendHitAndEdited(ControlRef control)
{
    if (control == nullptr || OwnerTarget(control) == nullptr)
        return;
    // Delivered from the main queue, and only while the control lives: one that a
    // tab change or a rebuild deleted in between reports nothing (its window would
    // otherwise be handed a dangling control).
    QMetaObject::invokeMethod(
        control,
        [control] {
            EventTargetRef target = OwnerTarget(control);
            if (target == nullptr)
                return;
            BCarbonEvent event(kEventClassCRVN, kControlHitAndEdited);
            event.SetControlRefParam(kEventParamDirectObject, control);
            event.SendToTarget(target);
        },
        Qt::QueuedConnection);
}

OSStatus BControl::InstallEventHandler(BEventHandler& handler, int32_t count, const EventTypeSpec* types)
{
    return handler.InstallOn(GetEventTarget(), count, types);
}

OSStatus BControl::InstallEventHandlerFor(BEventHandler& handler, OSType eventClass, uint32_t eventKind)
{
    const EventTypeSpec type{eventClass, eventKind};
    return InstallEventHandler(handler, 1, &type);
}

EventTargetRef BControl::GetEventTarget() const
{
    // A child target of the widget: it ends with the widget, as a window's does.
    return vexil::QtEventTarget::ForWindow(mControl);
}

ClickActivationResult BControl::GetClickActivation(Point point, uint32_t) const
{
    if (mControl == nullptr || !mControl->isEnabled() || !mControl->isVisible())
        return kActivateAndIgnoreClick;
    const Rect bounds = GetRect();
    const bool inside =
        point.h >= bounds.left && point.h < bounds.right && point.v >= bounds.top && point.v < bounds.bottom;
    return inside ? kActivateAndHandleClick : kActivateAndIgnoreClick;
}

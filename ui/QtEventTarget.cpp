/*
 * Carries the program's events through Qt's event system. A send wraps a borrowed event and a post
 * an owned one; both arrive in event(), which runs the target's handlers through Send and leaves
 * their status in the wrapper, where a sender reads it. Posts from other threads and the
 * destructor take turns on a mutex held in a shared block. While an observer is set, running
 * commands are listed in the process context, so that a command passed on by its own handler is
 * told once, by the outermost delivery.
 */
#include "ui/QtEventTarget.h"

#include "foundation/ProcessContext.h"
#include "ui/BCarbonEvent.h"
#include "ui/EventCodes.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace vexil {

QEvent::Type QtVexilEvent::EventType()
{
    // Qt hands out a new number on each call, so the static keeps one for the whole run.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QtVexilEvent::QtVexilEvent(Event& event) : QEvent(EventType()), mEvent(&event), mStatus(kEventNotHandledErr) {}

// mOwned is declared before mEvent and so is filled first, which lets mEvent point to the owned
// event.
QtVexilEvent::QtVexilEvent(Event&& event)
    : QEvent(EventType()), mOwned(std::make_unique<Event>(std::move(event))), mEvent(mOwned.get()),
      mStatus(kEventNotHandledErr)
{
}

QtEventTarget::QtEventTarget(QObject* parent) : QObject(parent), mShared(std::make_shared<Shared>())
{
    mShared->receiver = this;
}

QtEventTarget::~QtEventTarget()
{
    // From here on a post from another thread finds no receiver; Qt drops the posts
    // already queued for this object when the QObject part ends.
    std::lock_guard<std::mutex> lock(mShared->mutex);
    mShared->receiver = nullptr;
}

void QtEventTarget::Post(Event event)
{
    // This copy keeps the mutex alive until the lock, declared after it, is released.
    const std::shared_ptr<Shared> shared = mShared;
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->receiver != nullptr)
        QCoreApplication::postEvent(shared->receiver, new QtVexilEvent(std::move(event)));
}

OSStatus QtEventTarget::SendThroughQt(Event& event)
{
    QtVexilEvent qtEvent(event);
    QCoreApplication::sendEvent(this, &qtEvent);
    return qtEvent.GetStatus();
}

namespace {

struct CommandDeliveries
{
    CommandDeliveryObserver observer;
    // The commands whose delivery is running, outermost first.
    std::vector<OSType> running;
};

CommandDeliveries& CommandDeliveriesOf() { return ProcessContext::Current().Get<CommandDeliveries>(); }

} // namespace

void SetCommandDeliveryObserver(CommandDeliveryObserver observer)
{
    CommandDeliveriesOf().observer = std::move(observer);
}

void NoteCommandDelivered(OSType command, OSStatus status, const EventTarget& target)
{
    const CommandDeliveries& deliveries = CommandDeliveriesOf();
    // While event() is delivering the same command, that delivery reports it; telling it here as
    // well would count it twice.
    if (deliveries.observer != nullptr &&
        std::find(deliveries.running.begin(), deliveries.running.end(), command) == deliveries.running.end())
        deliveries.observer(command, status, target);
}

bool QtEventTarget::event(QEvent* event)
{
    if (event->type() != QtVexilEvent::EventType())
        return QObject::event(event);
    auto* vexilEvent = static_cast<QtVexilEvent*>(event);
    Event& carried = vexilEvent->GetEvent();
    CommandDeliveries& deliveries = CommandDeliveriesOf();
    const bool isCommand = carried.GetClass() == kEventClassCommand && carried.GetKind() == kEventCommandProcess;
    const bool isHit = carried.GetClass() == kEventClassControl && carried.GetKind() == kEventControlHit;
    if (deliveries.observer == nullptr || (!isCommand && !isHit))
    {
        vexilEvent->SetStatus(Send(carried));
        return true;
    }
    const OSType command = isCommand ? BCarbonEvent(&carried).GetHICommandParam(kEventParamDirectObject).commandID : 0;
    // Looked up before the push, or the command would find itself. If a handler for command A
    // sends A again, the list already holds A and the inner delivery stays silent; a hit always
    // counts as outermost.
    const bool outermost =
        !isCommand || std::find(deliveries.running.begin(), deliveries.running.end(), command) == deliveries.running.end();
    deliveries.running.push_back(command);
    const OSStatus status = Send(carried);
    // The observer may have been removed, or the list grown, while the handlers ran.
    CommandDeliveries& after = CommandDeliveriesOf();
    after.running.pop_back();
    vexilEvent->SetStatus(status);
    if (outermost && after.observer != nullptr)
        after.observer(command, status, *this);
    return true;
}

QtEventTarget* QtEventTarget::ForWindow(WindowRef window)
{
    if (window == nullptr)
        return nullptr;
    // Only direct children count, so the target of a widget nested in this window is not taken for
    // the window's own.
    if (auto* target = window->findChild<QtEventTarget*>(QString(), Qt::FindDirectChildrenOnly))
        return target;
    return new QtEventTarget(window);
}

namespace {

// The application's target, kept by the process context.
struct ApplicationTargetSlot
{
    std::unique_ptr<QtEventTarget> target = std::make_unique<QtEventTarget>();
};

} // namespace

QtEventTarget& GetApplicationEventTarget()
{
    return *ProcessContext::Current().Get<ApplicationTargetSlot>().target;
}

EventTargetRef GetWindowEventTarget(WindowRef window)
{
    return QtEventTarget::ForWindow(window);
}

OSStatus SendEventToEventTarget(Event& event, EventTarget& target)
{
    if (auto* qtTarget = dynamic_cast<QtEventTarget*>(&target))
        return qtTarget->SendThroughQt(event);
    return target.Send(event);
}

} // namespace vexil

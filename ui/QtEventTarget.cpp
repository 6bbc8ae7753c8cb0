#include "ui/QtEventTarget.h"

#include "foundation/ProcessContext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace vexil {

QEvent::Type QtVexilEvent::EventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QtVexilEvent::QtVexilEvent(Event& event) : QEvent(EventType()), mEvent(&event), mStatus(kEventNotHandledErr) {}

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

bool QtEventTarget::event(QEvent* event)
{
    if (event->type() != QtVexilEvent::EventType())
        return QObject::event(event);
    auto* vexilEvent = static_cast<QtVexilEvent*>(event);
    vexilEvent->SetStatus(Send(vexilEvent->GetEvent()));
    return true;
}

QtEventTarget* QtEventTarget::ForWindow(WindowRef window)
{
    if (window == nullptr)
        return nullptr;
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

#pragma once
// Event targets on Qt's event queue: a send goes through QCoreApplication::sendEvent
// and answers the receiver's status; a post is a posted QEvent that is dropped when
// the target is destroyed first.

#include "foundation/EventTarget.h"
#include "ui/QtPlatformTypes.h"

#include <QEvent>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace vexil {

// The QEvent that carries one of the system's events.
class QtVexilEvent : public QEvent
{
public:
    // The registered event type (registered on first use).
    static QEvent::Type EventType();

    // A send: event is borrowed for the duration of the send.
    explicit QtVexilEvent(Event& event);
    // A post: the QEvent owns its copy.
    explicit QtVexilEvent(Event&& event);

    Event& GetEvent() { return *mEvent; }
    // kEventNotHandledErr until a target has handled the event.
    OSStatus GetStatus() const { return mStatus; }
    void SetStatus(OSStatus status) { mStatus = status; }

private:
    std::unique_ptr<Event> mOwned;
    Event* mEvent;
    OSStatus mStatus;
};

// A target that lives on the main thread as a QObject; as a child of a window it is
// destroyed with the window, and its pending posts with it.
class QtEventTarget : public QObject, public EventTarget
{
    Q_OBJECT
public:
    explicit QtEventTarget(QObject* parent = nullptr);
    ~QtEventTarget() override;

    // Thread-safe; dropped once the target is destroyed.
    void Post(Event event) override;
    // Sends through QCoreApplication::sendEvent; answers the handlers' status.
    OSStatus SendThroughQt(Event& event);

    // The target of a window (a child QtEventTarget made on first use); nullptr for nullptr.
    static QtEventTarget* ForWindow(WindowRef window);

protected:
    bool event(QEvent* event) override;

private:
    struct Shared
    {
        std::mutex mutex;
        QObject* receiver = nullptr;   // nullptr once the target is being destroyed
    };
    std::shared_ptr<Shared> mShared;
};

// The application's event target (made on first use, on the main thread, and kept by
// the current process context).
QtEventTarget& GetApplicationEventTarget();
// The window's event target; nullptr for nullptr.
EventTargetRef GetWindowEventTarget(WindowRef window);
// Sends event to target (through Qt for a QtEventTarget); answers the status.
OSStatus SendEventToEventTarget(Event& event, EventTarget& target);

// Told each delivery of a command (or of a control's hit, command 0) to a target,
// sent or posted, with the status its handlers answered; a command delivered again
// while its first delivery runs (a handler passing it on) is part of that delivery
// and is not told. Lets a test see that a control delivers its command once and that
// a handler takes it. Main thread only; nullptr tells no one.
using CommandDeliveryObserver = std::function<void(OSType command, OSStatus status, const EventTarget& target)>;
void SetCommandDeliveryObserver(CommandDeliveryObserver observer);
// Tells the observer of a command taken outside the targets (the focused text's own
// Edit commands), as delivered to target.
void NoteCommandDelivered(OSType command, OSStatus status, const EventTarget& target);

} // namespace vexil

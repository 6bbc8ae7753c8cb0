#pragma once
// The system's own events (class 'CRVN' with a kind and typed parameters) and the
// targets they are sent or posted to. The window framework adapts targets to the
// toolkit's event queue; tests use a QueuedEventTarget and pump it.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace vexil {

// A handler's answer when the event should go on to the next handler.
constexpr OSStatus kEventNotHandledErr = -9874;
// The class of the system's own events.
constexpr OSType kEventClassVexil = FourCharCode("CRVN");

// One event: class, kind and parameters keyed by four-character names. Setting a
// name again replaces its value; a getter answers nothing for an absent name or a
// value of another type.
class Event
{
public:
    Event(OSType eventClass, uint32_t kind) : mClass(eventClass), mKind(kind) {}

    OSType GetClass() const { return mClass; }
    uint32_t GetKind() const { return mKind; }

    void SetInt32(OSType name, int32_t value) { mParams[name] = value; }
    void SetUInt32(OSType name, uint32_t value) { mParams[name] = value; }
    void SetDouble(OSType name, double value) { mParams[name] = value; }
    void SetString(OSType name, const BCFString& value) { mParams[name] = value; }
    // A pointer is valid only while the event is being sent; never post one to an
    // object the receiver cannot be sure is still alive.
    void SetPointer(OSType name, void* value) { mParams[name] = value; }
    void SetBytes(OSType name, std::vector<uint8_t> value) { mParams[name] = std::move(value); }

    std::optional<int32_t> GetInt32(OSType name) const;
    std::optional<uint32_t> GetUInt32(OSType name) const;
    std::optional<double> GetDouble(OSType name) const;
    std::optional<BCFString> GetString(OSType name) const;
    // nullptr when absent.
    void* GetPointer(OSType name) const;
    std::optional<std::vector<uint8_t>> GetBytes(OSType name) const;
    bool HasParameter(OSType name) const { return mParams.count(name) != 0; }

private:
    using Value = std::variant<int32_t, uint32_t, double, BCFString, void*, std::vector<uint8_t>>;

    OSType mClass;
    uint32_t mKind;
    std::map<OSType, Value> mParams;
};

// Something that handles events arriving at a target.
class EventHandler
{
public:
    virtual ~EventHandler();
    // 0 when handled, kEventNotHandledErr to pass the event on, or an error status.
    virtual OSStatus HandleEvent(Event& event) = 0;
};

class EventTarget
{
public:
    EventTarget();
    // Pending posts are dropped with the target.
    virtual ~EventTarget();
    EventTarget(const EventTarget&) = delete;
    EventTarget& operator=(const EventTarget&) = delete;

    // Handlers are not owned; installing one twice keeps one entry. Main thread only.
    void InstallHandler(EventHandler* handler);
    // May be called from within a send; the handler is then not asked again.
    void RemoveHandler(EventHandler* handler);

    // Synchronous, main thread: asks the handlers, most recently installed first, until
    // one answers something other than kEventNotHandledErr, and answers that (or
    // kEventNotHandledErr). The target may be destroyed by a handler during the send.
    OSStatus Send(Event& event);
    // Any thread: queues the event; it is sent later on the main thread, unless the
    // target is destroyed first.
    virtual void Post(Event event) = 0;

protected:
    // Shared with work in progress: false once the target is destroyed.
    std::shared_ptr<bool> AliveToken() const { return mAlive; }

private:
    std::vector<EventHandler*> mHandlers;
    std::shared_ptr<bool> mAlive;   // false once destroyed; a send in progress holds it
};

// A target whose posts wait in a queue until the test (or loop) pumps it.
class QueuedEventTarget : public EventTarget
{
public:
    void Post(Event event) override;
    // Sends the events queued when it was called, oldest first (posts made meanwhile wait
    // for the next pump); answers how many were sent. Main thread only.
    int32_t Pump();
    // Number of queued events; any thread.
    int32_t GetPendingCount() const;

private:
    mutable std::mutex mMutex;
    std::deque<Event> mQueue;
};

} // namespace vexil

/*
 * Stores typed event parameters and delivers events to handlers, newest first. Post puts an event
 * in a locked queue from any thread, and Pump takes the whole queue and passes each event to Send,
 * which asks the handlers in turn until one answers. The handler list has no lock and belongs to
 * the main thread. A shared flag, cleared by the target's destructor, tells a running Send or Pump
 * that the target is gone.
 */
#include "foundation/EventTarget.h"

#include <algorithm>

namespace vexil {

namespace {

// Types must match exactly, with no conversion: a value set as uint32_t is not found as int32_t.
// The result is a copy, so it outlives the event.
template <class T, class Variant>
std::optional<T> Find(const std::map<OSType, Variant>& params, OSType name)
{
    const auto found = params.find(name);
    if (found == params.end())
        return std::nullopt;
    if (const T* value = std::get_if<T>(&found->second))
        return *value;
    return std::nullopt;
}

} // namespace

std::optional<int32_t> Event::GetInt32(OSType name) const
{
    return Find<int32_t>(mParams, name);
}

std::optional<uint32_t> Event::GetUInt32(OSType name) const
{
    return Find<uint32_t>(mParams, name);
}

std::optional<double> Event::GetDouble(OSType name) const
{
    return Find<double>(mParams, name);
}

std::optional<BCFString> Event::GetString(OSType name) const
{
    return Find<BCFString>(mParams, name);
}

void* Event::GetPointer(OSType name) const
{
    // A stored null and an absent name look the same here; HasParameter tells them apart.
    return Find<void*>(mParams, name).value_or(nullptr);
}

std::optional<std::vector<uint8_t>> Event::GetBytes(OSType name) const
{
    return Find<std::vector<uint8_t>>(mParams, name);
}

EventHandler::~EventHandler() = default;

EventTarget::EventTarget() : mAlive(std::make_shared<bool>(true)) {}

EventTarget::~EventTarget()
{
    *mAlive = false;
}

void EventTarget::InstallHandler(EventHandler* handler)
{
    if (handler == nullptr || std::find(mHandlers.begin(), mHandlers.end(), handler) != mHandlers.end())
        return;
    mHandlers.push_back(handler);
}

void EventTarget::RemoveHandler(EventHandler* handler)
{
    mHandlers.erase(std::remove(mHandlers.begin(), mHandlers.end(), handler), mHandlers.end());
}

OSStatus EventTarget::Send(Event& event)
{
    // Handlers may remove handlers, or destroy the target, while they run.
    const std::shared_ptr<bool> alive = mAlive;
    // Looping over a copy keeps the iterators valid when a handler changes the list; a handler
    // installed during the send waits for the next one.
    const std::vector<EventHandler*> snapshot = mHandlers;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
    {
        // Must come before the list is touched, since mHandlers no longer exists once the target
        // is destroyed.
        if (!*alive)
            break;
        if (std::find(mHandlers.begin(), mHandlers.end(), *it) == mHandlers.end())
            continue;
        const OSStatus status = (*it)->HandleEvent(event);
        if (status != kEventNotHandledErr)
            return status;
    }
    return kEventNotHandledErr;
}

void QueuedEventTarget::Post(Event event)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mQueue.push_back(std::move(event));
}

int32_t QueuedEventTarget::Pump()
{
    std::deque<Event> batch;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The swap empties the queue under the lock, and the handlers run after its release, so
        // they can call Post without deadlock.
        batch.swap(mQueue);
    }
    // A handler may destroy the target; the rest of the batch is then dropped with it.
    const std::shared_ptr<bool> alive = AliveToken();
    int32_t sent = 0;
    for (Event& event : batch)
    {
        if (!*alive)
            break;
        Send(event);
        ++sent;
    }
    return sent;
}

int32_t QueuedEventTarget::GetPendingCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return int32_t(mQueue.size());
}

} // namespace vexil

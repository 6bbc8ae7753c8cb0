#pragma once
// The place where the current process context keeps one process-wide object of
// the quote database: made on first use, ended on request (or with the context).

#include "foundation/BriefLock.h"
#include "foundation/ProcessContext.h"

#include <memory>
#include <mutex>

namespace vexil {

template <class T>
class ProcessSlot
{
public:
    // The context's object, made by make() (a std::unique_ptr<T>) when there is
    // none; make runs under the slot's lock, and an exception leaves the slot empty.
    template <class Make>
    static T& GetOrMake(Make make)
    {
        Slot& slot = ProcessContext::Current().Get<Slot>();
        const std::unique_lock lock = LockBriefly(slot.mutex);
        if (!slot.object)
            slot.object = make();
        return *slot.object;
    }

    // The object, or nullptr when none was made (or there is no context).
    static T* Find()
    {
        if (!ProcessContext::Exists())
            return nullptr;
        Slot& slot = ProcessContext::Current().Get<Slot>();
        std::lock_guard lock(slot.mutex);
        return slot.object.get();
    }

    // Takes the object out of the slot (nullptr when none); the caller ends it.
    static std::unique_ptr<T> Take()
    {
        if (!ProcessContext::Exists())
            return nullptr;
        Slot& slot = ProcessContext::Current().Get<Slot>();
        std::lock_guard lock(slot.mutex);
        return std::move(slot.object);
    }

private:
    struct Slot
    {
        std::mutex mutex;
        std::unique_ptr<T> object;
    };
};

} // namespace vexil

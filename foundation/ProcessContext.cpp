#include "foundation/ProcessContext.h"

#include "foundation/AllocatorTuning.h"
#include "foundation/BriefLock.h"
#include "foundation/UserFolders.h"

#include <atomic>
#include <stdexcept>

namespace vexil {

namespace {

std::atomic<ProcessContext*> gCurrent{nullptr};

} // namespace

ProcessContext::ProcessContext()
    : mConfigHome(UserConfigHome()),
      mDataHome(UserDataHome()),
      mPrefs(std::make_unique<PrefsStore>(mConfigHome / kPreferencesFileName))
{
    KeepFreedMemoryForReuse();
    mPrevious = gCurrent.exchange(this);
}

ProcessContext::~ProcessContext()
{
    // Later objects may use earlier ones (and the store) while they end.
    std::vector<std::shared_ptr<void>> order;
    {
        std::lock_guard lock(mSlotsMutex);
        mSlots.clear();
        order.swap(mCreationOrder);
    }
    while (!order.empty())
        order.pop_back();
    mPrefs.reset();
    ProcessContext* self = this;
    gCurrent.compare_exchange_strong(self, mPrevious);
}

ProcessContext& ProcessContext::Current()
{
    ProcessContext* current = gCurrent.load();
    if (!current)
        throw std::logic_error("no process context exists");
    return *current;
}

bool ProcessContext::Exists() { return gCurrent.load() != nullptr; }

void* ProcessContext::Find(std::type_index type) const
{
    // Workers of a scan reach the read cache and the VadovuRuroze through here
    // for every file.
    const std::unique_lock lock = LockBriefly(mSlotsMutex);
    auto it = mSlots.find(type);
    return it == mSlots.end() ? nullptr : it->second.get();
}

void* ProcessContext::Adopt(std::type_index type, std::shared_ptr<void> object)
{
    std::shared_ptr<void> loser;
    std::lock_guard lock(mSlotsMutex);
    auto [it, inserted] = mSlots.emplace(type, object);
    if (inserted)
        mCreationOrder.push_back(std::move(object));
    else
        loser = std::move(object); // another thread made one first; ours ends after the lock
    return it->second.get();
}

} // namespace vexil

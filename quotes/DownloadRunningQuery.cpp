/*
 * Keeps one download query per process context behind a mutex and asks it on demand.
 */
#include "quotes/DownloadRunningQuery.h"

#include "foundation/ProcessContext.h"

#include <mutex>

namespace vexil {

namespace {
struct QuerySlot
{
    std::mutex mutex;
    DownloadRunningQuery query;
};
} // namespace

void RegisterDownloadRunningQuery(DownloadRunningQuery query)
{
    QuerySlot& slot = ProcessContext::Current().Get<QuerySlot>();
    std::lock_guard lock(slot.mutex);
    slot.query = std::move(query);
}

bool IsDownloadRunning()
{
    if (!ProcessContext::Exists())
        return false;
    QuerySlot& slot = ProcessContext::Current().Get<QuerySlot>();
    // The query is copied under the lock but called after its release, so a slow query, or one
    // that registers another, cannot block on this mutex.
    DownloadRunningQuery query;
    {
        std::lock_guard lock(slot.mutex);
        query = slot.query;
    }
    return query ? query() : false;
}

} // namespace vexil

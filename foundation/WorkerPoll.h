#pragma once
// What a pool worker hands the calculations it runs as their task to poll: the
// pool's stop, raised as a quit so that no item's own error handling keeps it.
// One per worker; the object never runs a thread of its own.

#include "foundation/BMPTask.h"
#include "foundation/WorkerPool.h"

namespace vexil {

class WorkerPoll : public BMPTask
{
public:
    explicit WorkerPoll(const WorkerPool& pool) : mPool(pool) {}
    // Throws BException 9112 once the pool is stopping; else kMPTimeoutErr.
    int32_t CheckForCommand() override;
    int32_t Run() override { return 0; }
    void RequestQuit() override {}

private:
    const WorkerPool& mPool;
};

} // namespace vexil

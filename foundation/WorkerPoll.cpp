/*
 * Turns the pool's stop into an exception at a calculation's next poll.
 */
#include "foundation/WorkerPoll.h"

#include "foundation/BException.h"
#include "foundation/MPDuration.h"

namespace vexil {

int32_t WorkerPoll::CheckForCommand()
{
    if (mPool.IsStopping())
        BException::Throw(kTaskQuitSignal);
    return kMPTimeoutErr;
}

} // namespace vexil

/*
 * Threads hand over messages through one deque under one mutex; the other two ways of taking a
 * message are Wait with a fixed duration. An atomic count follows the deque's size, so an empty
 * queue can be recognised without the lock.
 */
#include "foundation/BMPQueue.h"

#include "foundation/MPDuration.h"

BMPQueue::BMPQueue() = default;

BMPQueue::~BMPQueue() = default;

void BMPQueue::Notify(intptr_t w1, intptr_t w2, intptr_t w3)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mMessages.push_back({w1, w2, w3});
        // Counted under the lock, so a reader cannot take the message and subtract it before it
        // was added.
        mPending.fetch_add(1, std::memory_order_release);
    }
    mArrived.notify_one();
}

OSStatus BMPQueue::Wait(intptr_t* w1, intptr_t* w2, intptr_t* w3, int32_t duration)
{
    // Long scans poll once per item: an empty queue must not cost a lock.
    if (duration == vexil::kDurationImmediate && mPending.load(std::memory_order_acquire) == 0)
        return vexil::kMPTimeoutErr;
    std::unique_lock<std::mutex> lock(mMutex);
    if (!vexil::WaitForDuration(mArrived, lock, duration, [this] { return !mMessages.empty(); }))
        return vexil::kMPTimeoutErr;
    // Copied out first, because the pop destroys the element.
    const Message m = mMessages.front();
    mMessages.pop_front();
    mPending.fetch_sub(1, std::memory_order_release);
    if (w1)
        *w1 = m.w1;
    if (w2)
        *w2 = m.w2;
    if (w3)
        *w3 = m.w3;
    return 0;
}

OSStatus BMPQueue::Poll(intptr_t* w1, intptr_t* w2, intptr_t* w3)
{
    return Wait(w1, w2, w3, vexil::kDurationImmediate);
}

OSStatus BMPQueue::WaitBriefly(intptr_t* w1, intptr_t* w2, intptr_t* w3)
{
    return Wait(w1, w2, w3, 1);
}

#pragma once
// A FIFO of three-word messages between threads: any number of writers, one
// reader. The first word is a message code, the other two a payload or zero.

#include "foundation/MacTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

class BMPQueue
{
public:
    // An empty queue.
    BMPQueue();
    // Messages still queued are discarded.
    ~BMPQueue();
    BMPQueue(const BMPQueue&) = delete;
    BMPQueue& operator=(const BMPQueue&) = delete;

    // Appends a message; never blocks. Throws only when memory runs out.
    void Notify(intptr_t w1, intptr_t w2 = 0, intptr_t w3 = 0);
    // Takes the oldest message, waiting at most the duration (see MPDuration.h);
    // 0, or kMPTimeoutErr when nothing came. A null out-pointer drops that word.
    OSStatus Wait(intptr_t* w1, intptr_t* w2, intptr_t* w3, int32_t duration);
    // Wait with duration 0; costs one atomic load when the queue is empty.
    OSStatus Poll(intptr_t* w1, intptr_t* w2 = nullptr, intptr_t* w3 = nullptr);
    // Wait with duration 1 millisecond.
    OSStatus WaitBriefly(intptr_t* w1, intptr_t* w2 = nullptr, intptr_t* w3 = nullptr);

    // Messages queued now (a snapshot; others may post at any moment).
    int32_t GetPendingCount() const { return mPending.load(std::memory_order_acquire); }

private:
    struct Message
    {
        intptr_t w1, w2, w3;
    };

    std::mutex mMutex;
    std::condition_variable mArrived;
    std::deque<Message> mMessages;
    std::atomic<int32_t> mPending{0};
};

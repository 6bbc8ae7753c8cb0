#pragma once
// The receiving side of a broadcast: attached to any number of broadcasters, it
// gets their messages while its listening flag is on. Main thread only.

#include "foundation/MacTypes.h"
#include "foundation/TArray.h"

class BBroadcaster;

// A message: a four-character code.
using MessageT = uint32_t;

class BListener
{
public:
    // Empty broadcaster list, listening on.
    BListener();
    // Detaches from every broadcaster it is attached to.
    virtual ~BListener();
    BListener(const BListener&) = delete;
    BListener& operator=(const BListener&) = delete;

    // One message of a broadcaster; size is the number of bytes parameter points to
    // (0 with a null parameter). Exceptions reach the sender.
    virtual void ReceiveMessage(MessageT message, int32_t size, void* parameter) = 0;

    // Appends to the broadcaster list (BBroadcaster::AddListener calls it).
    void AddBroadcaster(BBroadcaster* broadcaster);
    // Removes from the broadcaster list (BBroadcaster::RemoveListener calls it).
    void RemoveBroadcaster(BBroadcaster* broadcaster);
    // Whether it is attached to broadcaster.
    bool HasBroadcaster(const BBroadcaster* broadcaster) const;
    // Number of broadcasters it is attached to.
    int32_t GetBroadcasterCount() const { return mBroadcasters.GetCount(); }

    // While off, no broadcaster's message reaches it (not even 'DIED').
    void StartListening() { mListening = true; }
    void StopListening() { mListening = false; }
    bool IsListening() const { return mListening; }

private:
    TArray<BBroadcaster*> mBroadcasters;
    bool mListening = true;
};

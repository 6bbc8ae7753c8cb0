#pragma once
// The sending side of a broadcast: sends a message to every attached listener.
// Both sides keep lists of each other, so either may be destroyed first.
// Main thread only.

#include "foundation/BListener.h"

class BBroadcaster
{
public:
    // Sent by a broadcaster being destroyed: size 4, parameter = the broadcaster.
    static constexpr MessageT kDiedMessage = FourCharCode("DIED");

    // Empty listener list, sending on.
    BBroadcaster();
    // Sends kDiedMessage, then detaches from every listener.
    virtual ~BBroadcaster();
    BBroadcaster(const BBroadcaster&) = delete;
    BBroadcaster& operator=(const BBroadcaster&) = delete;

    // Attaches the listener on both sides; a listener already attached changes nothing.
    void AddListener(BListener* listener);
    // Detaches the listener on both sides; nothing when it is not attached.
    void RemoveListener(BListener* listener);
    // While sending is on: ReceiveMessage of every listening listener, in the order
    // they were added. Listeners may detach (or be added) during the send.
    void SendMessage(MessageT message, int32_t size, void* parameter);
    // Whether listener is attached.
    bool HasListener(const BListener* listener) const;
    // Number of attached listeners.
    int32_t GetListenerCount() const { return mListeners.GetCount(); }

    // While off, SendMessage sends nothing (not even 'DIED').
    void StartBroadcasting() { mSending = true; }
    void StopBroadcasting() { mSending = false; }
    bool IsBroadcasting() const { return mSending; }

private:
    TArray<BListener*> mListeners;
    bool mSending = true;
};

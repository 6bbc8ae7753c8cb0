/*
 * Passes messages to a list of listeners and keeps the link two-sided: attaching, detaching and
 * destruction also tell the listener, so that it holds no pointer to a dead broadcaster.
 */
#include "foundation/BBroadcaster.h"

#include "foundation/LArrayCursor.h"

BBroadcaster::BBroadcaster() = default;

BBroadcaster::~BBroadcaster()
{
    // Subclass parts are already destroyed here, so a listener may use the parameter only as a
    // plain BBroadcaster. With sending stopped the message is dropped, but the loop below still
    // detaches everyone.
    SendMessage(kDiedMessage, 4, this);
    LArrayCursor cursor(mListeners);
    BListener* listener = nullptr;
    while (cursor.Next(&listener))
        listener->RemoveBroadcaster(this);
}

void BBroadcaster::AddListener(BListener* listener)
{
    if (listener == nullptr || mListeners.ContainsItem(listener))
        return;
    mListeners.AppendItem(listener);
    listener->AddBroadcaster(this);
}

void BBroadcaster::RemoveListener(BListener* listener)
{
    if (listener == nullptr)
        return;
    mListeners.RemoveItem(listener);
    listener->RemoveBroadcaster(this);
}

void BBroadcaster::SendMessage(MessageT message, int32_t size, void* parameter)
{
    if (!mSending)
        return;
    // A cursor, so listeners may detach themselves (or others) while being told.
    LArrayCursor cursor(mListeners);
    BListener* listener = nullptr;
    while (cursor.Next(&listener))
        if (listener->IsListening())
            listener->ReceiveMessage(message, size, parameter);
}

bool BBroadcaster::HasListener(const BListener* listener) const
{
    return mListeners.ContainsItem(const_cast<BListener*>(listener));
}

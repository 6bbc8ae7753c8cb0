/*
 * Keeps the listener's half of a two-way link: adding and removing here edit only this list, while
 * destruction asks each listed broadcaster to let go, so that none keeps a pointer to a dead
 * listener.
 */
#include "foundation/BListener.h"

#include "foundation/BBroadcaster.h"
#include "foundation/LArrayCursor.h"

BListener::BListener() = default;

BListener::~BListener()
{
    // RemoveListener takes each broadcaster out of this list; the cursor follows.
    LArrayCursor cursor(mBroadcasters);
    BBroadcaster* broadcaster = nullptr;
    while (cursor.Next(&broadcaster))
        broadcaster->RemoveListener(this);
}

void BListener::AddBroadcaster(BBroadcaster* broadcaster)
{
    mBroadcasters.AppendItem(broadcaster);
}

void BListener::RemoveBroadcaster(BBroadcaster* broadcaster)
{
    mBroadcasters.RemoveItem(broadcaster);
}

bool BListener::HasBroadcaster(const BBroadcaster* broadcaster) const
{
    return mBroadcasters.ContainsItem(const_cast<BBroadcaster*>(broadcaster));
}

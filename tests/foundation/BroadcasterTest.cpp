/*
 * Checks that broadcasters and listeners keep their links to each other consistent while either
 * side is muted, removed or destroyed. Recorders are attached to a broadcaster, a message is sent,
 * and the tests compare what arrived with the counts on both sides. A dying broadcaster sends a
 * last message to its listeners, while a dying listener takes itself off each broadcaster it was
 * attached to.
 */
#include "foundation/BBroadcaster.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr MessageT kPing = FourCharCode("Ping");

// Records every message; can run a step when it receives one.
class Recorder : public BListener
{
public:
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override
    {
        // The message is stored before the step runs, because the step may destroy this recorder.
        // No member may be touched after it.
        received.push_back({message, size, parameter});
        if (onReceive)
            onReceive();
    }

    struct Message
    {
        MessageT message;
        int32_t size;
        void* parameter;
    };
    std::vector<Message> received;
    std::function<void()> onReceive;
};

TEST(Broadcaster, AddingTwiceGivesOneEntryOnEachSide)
{
    BBroadcaster broadcaster;
    Recorder listener;
    broadcaster.AddListener(&listener);
    broadcaster.AddListener(&listener);
    EXPECT_EQ(broadcaster.GetListenerCount(), 1);
    EXPECT_EQ(listener.GetBroadcasterCount(), 1);
    broadcaster.SendMessage(kPing, 0, nullptr);
    EXPECT_EQ(listener.received.size(), 1u);
}

TEST(Broadcaster, MutedListenersAndSilentBroadcastersSendNothing)
{
    Recorder muted;
    Recorder other;
    muted.StopListening();
    {
        // The inner scope destroys the broadcaster while both listeners are still alive. The other
        // listener ends with two messages: the first ping and the one sent at death. The ping sent
        // while broadcasting was stopped is lost, not queued.
        BBroadcaster broadcaster;
        broadcaster.AddListener(&muted);
        broadcaster.AddListener(&other);
        broadcaster.SendMessage(kPing, 0, nullptr);
        broadcaster.StopBroadcasting();
        broadcaster.SendMessage(kPing, 0, nullptr);
        broadcaster.StartBroadcasting();
    }
    EXPECT_TRUE(muted.received.empty());
    ASSERT_EQ(other.received.size(), 2u);
    EXPECT_EQ(other.received[1].message, BBroadcaster::kDiedMessage);
    EXPECT_EQ(muted.GetBroadcasterCount(), 0);
}

TEST(Broadcaster, DestroyingTheBroadcasterFirst)
{
    Recorder a, b;
    auto broadcaster = std::make_unique<BBroadcaster>();
    broadcaster->AddListener(&a);
    broadcaster->AddListener(&b);
    // The address is saved before the reset because it is needed for comparison afterwards. It
    // must not be dereferenced then.
    void* const address = broadcaster.get();
    broadcaster.reset();
    for (Recorder* r : {&a, &b})
    {
        ASSERT_EQ(r->received.size(), 1u);
        EXPECT_EQ(r->received[0].message, BBroadcaster::kDiedMessage);
        EXPECT_EQ(r->received[0].size, 4);
        EXPECT_EQ(r->received[0].parameter, address);
        EXPECT_EQ(r->GetBroadcasterCount(), 0);
    }
}

TEST(Broadcaster, DestroyingTheListenerFirst)
{
    BBroadcaster first, second;
    Recorder stays;
    auto leaves = std::make_unique<Recorder>();
    for (BBroadcaster* b : {&first, &second})
    {
        b->AddListener(leaves.get());
        b->AddListener(&stays);
    }
    // Destroying the listener has to clear its entry in both broadcasters, or the next send would
    // call a dead object.
    leaves.reset();
    EXPECT_EQ(first.GetListenerCount(), 1);
    EXPECT_EQ(second.GetListenerCount(), 1);
    first.SendMessage(kPing, 0, nullptr);
    EXPECT_EQ(stays.received.size(), 1u);
}

TEST(Broadcaster, ListenersMayLeaveWhileBeingTold)
{
    BBroadcaster broadcaster;
    Recorder a, c;
    auto b = std::make_unique<Recorder>();
    broadcaster.AddListener(&a);
    broadcaster.AddListener(b.get());
    broadcaster.AddListener(&c);
    // One listener removes itself and the next destroys itself during the same send. The third
    // must still be told exactly once, and the count drops from 3 to 1.
    a.onReceive = [&] { broadcaster.RemoveListener(&a); };
    b->onReceive = [&] { b.reset(); };
    broadcaster.SendMessage(kPing, 0, nullptr);
    EXPECT_EQ(a.received.size(), 1u);
    EXPECT_EQ(c.received.size(), 1u);
    EXPECT_EQ(broadcaster.GetListenerCount(), 1);
    EXPECT_TRUE(broadcaster.HasListener(&c));
}

} // namespace

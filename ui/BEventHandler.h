#pragma once
// One handler installed on an event target for a list of event types; it forwards
// each event of those types to HandleEvent and keeps exceptions from escaping.
// Owners bind it to a member with TEventHandler<Owner, BEventHandler>.

#include "foundation/EventTarget.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// The event a handler receives; valid for the duration of the call.
using EventRef = vexil::Event*;

// An event type: class and kind.
struct EventTypeSpec
{
    OSType eventClass = 0;
    uint32_t eventKind = 0;
};

class BEventHandler : public vexil::EventHandler
{
public:
    // Not installed.
    BEventHandler();
    // Removes the handler when installed.
    ~BEventHandler() override;
    BEventHandler(const BEventHandler&) = delete;
    BEventHandler& operator=(const BEventHandler&) = delete;

    // Removes any earlier installation, then installs on target for count types. A plain
    // target must outlive the installation; a window's target (QtEventTarget) may end first.
    void Install(vexil::EventTarget& target, int32_t count, const EventTypeSpec* types);
    // Install on target; -50 (nothing installed) for a null target.
    OSStatus InstallOn(vexil::EventTarget* target, int32_t count, const EventTypeSpec* types);
    // Install with one type.
    void InstallOne(vexil::EventTarget& target, OSType eventClass, uint32_t eventKind);
    // Adds one type to the installed handler; nothing when not installed.
    void AddEventType(OSType eventClass, uint32_t eventKind);
    // Uninstalls; nothing when not installed.
    void Remove();
    bool IsInstalled() const { return mTarget != nullptr; }
    // The target installed on, nullptr when not installed.
    vexil::EventTarget* GetTarget() const { return mTarget; }
    // Whether an installed type matches the event's class and kind.
    bool Accepts(const vexil::Event& event) const;

    // The guard every installed handler runs through: HandleEvent's answer, or, when it
    // throws, the line "Exception caught in BEventHandler <code>" (a BException) or
    // "Exception caught in BEventHandler" (anything else) on standard output and 0.
    static OSStatus CallGuarded(vexil::EventHandler& handler, vexil::Event& event);

private:
    class Entry;

    vexil::EventTarget* mTarget = nullptr;
    std::unique_ptr<Entry> mEntry;
    std::vector<EventTypeSpec> mTypes;
};

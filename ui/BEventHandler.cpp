/*
 * Connects one handler to one event target through a private Entry, which is what the target
 * really holds. An event reaches Entry::HandleEvent, is checked by Accepts against the installed
 * types, and only then goes through CallGuarded to the owner's HandleEvent. Target, entry and type
 * list are set together by Install and dropped together by Remove.
 */
#include "ui/BEventHandler.h"

#include "foundation/BException.h"
#include "ui/QtEventTarget.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>

// What is installed on the target: it lets only the handler's types through, and
// through the guard.
class BEventHandler::Entry : public vexil::EventHandler
{
public:
    Entry(BEventHandler& owner, vexil::EventTarget& target)
        : mOwner(owner), mQtTarget(dynamic_cast<vexil::QtEventTarget*>(&target))
    {
    }

    // A window's target dies with its window, which may close before the handler ends.
    bool TargetIsGone() const { return mQtTarget.isNull() && mWasQtTarget; }

    OSStatus HandleEvent(vexil::Event& event) override
    {
        if (!mOwner.Accepts(event))
            return vexil::kEventNotHandledErr;
        return CallGuarded(mOwner, event);
    }

private:
    BEventHandler& mOwner;
    QPointer<vexil::QtEventTarget> mQtTarget;
    // Initialized after mQtTarget, which it reads, so the order of these members matters. It tells
    // a Qt target that has died (pointer now null) from a plain target, whose pointer was null
    // from the start.
    bool mWasQtTarget = !mQtTarget.isNull();
};

BEventHandler::BEventHandler() = default;

BEventHandler::~BEventHandler()
{
    Remove();
}

void BEventHandler::Install(vexil::EventTarget& target, int32_t count, const EventTypeSpec* types)
{
    Remove();
    // The types are copied, so the caller's array may be a local, as in InstallOne. A negative
    // count gives an empty list, which accepts nothing.
    mTypes.assign(types, types + std::max<int32_t>(count, 0));
    mEntry = std::make_unique<Entry>(*this, target);
    mTarget = &target;
    target.InstallHandler(mEntry.get());
}

OSStatus BEventHandler::InstallOn(vexil::EventTarget* target, int32_t count, const EventTypeSpec* types)
{
    constexpr OSStatus kParamErr = -50;
    // Returns before Install, so an earlier installation stays in force.
    if (target == nullptr)
        return kParamErr;
    Install(*target, count, types);
    return 0;
}

void BEventHandler::InstallOne(vexil::EventTarget& target, OSType eventClass, uint32_t eventKind)
{
    const EventTypeSpec type{eventClass, eventKind};
    Install(target, 1, &type);
}

void BEventHandler::AddEventType(OSType eventClass, uint32_t eventKind)
{
    // The list belongs to an installation: Install would replace whatever was added before it. A
    // type added twice does no more than one.
    if (mTarget != nullptr)
        mTypes.push_back({eventClass, eventKind});
}

void BEventHandler::Remove()
{
    // The entry must leave the target before it is destroyed below. If a Qt target has died,
    // mTarget dangles and must not be called.
    if (mTarget != nullptr && !mEntry->TargetIsGone())
        mTarget->RemoveHandler(mEntry.get());
    mTarget = nullptr;
    mEntry.reset();
    mTypes.clear();
}

bool BEventHandler::Accepts(const vexil::Event& event) const
{
    return std::any_of(mTypes.begin(), mTypes.end(), [&event](const EventTypeSpec& type) {
        return type.eventClass == event.GetClass() && type.eventKind == event.GetKind();
    });
}

OSStatus BEventHandler::CallGuarded(vexil::EventHandler& handler, vexil::Event& event)
{
    // Nothing a handler throws may reach the event loop.
    try
    {
        return handler.HandleEvent(event);
    }
    catch (const BException& exception)
    {
        std::printf("Exception caught in BEventHandler %d\n", int(exception.GetCode()));
    }
    catch (...)
    {
        std::printf("Exception caught in BEventHandler\n");
    }
    std::fflush(stdout);
    // After an exception the event counts as handled, since 0 is returned and not
    // kEventNotHandledErr.
    return 0;
}

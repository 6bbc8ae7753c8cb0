/*
 * Runs callbacks after a delay, once or repeatedly, on single-shot QTimers kept in a map by id.
 * Each timeout reaches Fire with only the id, so a removed timer is simply not found. A timer
 * without an interval stays in the map after firing until RemoveTimer is called, and
 * SetNextFireTime can start it again.
 */
#include "ui/QtMainLoop.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vexil {

namespace {

int ToMilliseconds(EventTimerInterval seconds)
{
    // Written as a negation so that NaN gives 0 too, like zero and negative delays.
    if (!(seconds > 0))
        return 0;
    // Rounds up so that a short delay does not become none: 0.0004 s gives 1 ms.
    return int(std::min(std::ceil(seconds * 1000.0), double(INT32_MAX)));
}

} // namespace

struct QtMainLoop::Timer
{
    std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();
    EventTimerInterval interval = 0;
    std::function<void()> fire;
};

QtMainLoop::QtMainLoop() = default;

QtMainLoop::~QtMainLoop() = default;

MainLoop::TimerId QtMainLoop::InstallTimer(EventTimerInterval firstDelay, EventTimerInterval interval,
                                           std::function<void()> fire)
{
    const TimerId id = mNextId++;
    auto timer = std::make_shared<Timer>();
    timer->interval = interval;
    timer->fire = std::move(fire);
    // Every firing re-arms by hand, so that the first delay and the interval can differ.
    timer->timer->setSingleShot(true);
    timer->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer->timer.get(), &QTimer::timeout, [this, id] { Fire(id); });
    timer->timer->start(ToMilliseconds(firstDelay));
    mTimers[id] = std::move(timer);
    return id;
}

void QtMainLoop::RemoveTimer(TimerId id)
{
    const auto found = mTimers.find(id);
    if (found == mTimers.end())
        return;
    found->second->timer->stop();
    // The QTimer may be emitting right now (a fire that removes its own timer).
    found->second->timer.release()->deleteLater();
    mTimers.erase(found);
}

void QtMainLoop::SetNextFireTime(TimerId id, EventTimerInterval delay)
{
    const auto found = mTimers.find(id);
    if (found != mTimers.end())
        found->second->timer->start(ToMilliseconds(delay));
}

void QtMainLoop::Fire(TimerId id)
{
    const auto found = mTimers.find(id);
    if (found == mTimers.end())
        return;
    // This copy keeps the function alive if it removes its own timer.
    const std::shared_ptr<Timer> timer = found->second;
    // Re-armed before the call, so that the function can still change the next fire time or remove
    // the timer.
    if (timer->interval > 0)
        timer->timer->start(ToMilliseconds(timer->interval));
    try
    {
        timer->fire();
    }
    catch (...)
    {
    }
}

} // namespace vexil

/*
 * Filters a window's events and runs the stored function at its first Show event, then detaches
 * and deletes itself.
 */
#include "ui/OnFirstShow.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace vexil {

OnFirstShow::OnFirstShow(QWidget& window, std::function<void()> call) : QObject(&window), mCall(std::move(call))
{
    window.installEventFilter(this);
}

bool OnFirstShow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Show && mCall) {
        watched->removeEventFilter(this);
        // mCall is emptied before the function runs, so a Show event raised inside it cannot run
        // it again.
        std::exchange(mCall, nullptr)();
        deleteLater();
    }
    return false;
}

} // namespace vexil

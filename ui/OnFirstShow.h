#pragma once
// A one-shot call as a window is about to show for the first time (its Show event,
// before the window system maps it), so that what is done there reaches the window
// system with the window's first map. Main thread only.

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

namespace vexil {

// Calls a function once, as the window is about to show for the first time. The
// object belongs to the window; several on one window are called in the reverse order
// of their making (the window's event filters' order).
class OnFirstShow : public QObject
{
public:
    OnFirstShow(QWidget& window, std::function<void()> call);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> mCall;
};

} // namespace vexil

// The animated resize of BWindow: the window slides to its new bounds frame by frame
// while a local loop runs the timers and paints, so callers see the final bounds when
// the call returns, as with an immediate change.

#include "ui/BWindow.h"

#include "ui/BWindowPlacement.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {

constexpr int kFramesPerSecond = 60;
// Names the newest transition of a window: an older one still running gives way.
const char* const kTransitionProperty = "vexil.transition";

int16_t Between(int16_t from, int16_t to, double t)
{
    return int16_t(std::lround(from + (to - from) * t));
}

} // namespace

Rect vexil::TransitionFrameBounds(const Rect& start, const Rect& target, int frame, int frames)
{
    if (frames <= 0 || frame >= frames)
        return target;
    if (frame <= 0)
        return start;
    const double x = double(frame) / frames;
    // Slow at both ends, so the move neither jumps off nor stops short.
    const double t = x * x * (3 - 2 * x);
    return Rect{Between(start.top, target.top, t), Between(start.left, target.left, t),
                Between(start.bottom, target.bottom, t), Between(start.right, target.right, t)};
}

void BWindow::TransitionToBounds(const Rect& rect, bool constrain, double duration)
{
    if (mWindow == nullptr)
        return;
    const Rect target = constrain ? ConstrainRect(rect, rect, Point{0, 0}, true) : rect;
    const Rect start = GetBounds(vexil::kWindowStructureRgn);
    const int frames = std::isfinite(duration) && duration > 0 ? int(std::lround(duration * kFramesPerSecond)) : 0;
    static int sLastTransition = 0;
    const int transition = ++sLastTransition;
    mWindow->setProperty(kTransitionProperty, transition);
    if (frames < 2 || !mWindow->isVisible() || vexil::EqualRect(start, target)) {
        SetBounds(target, vexil::kWindowStructureRgn, false);
        return;
    }

    QPointer<QWidget> window(mWindow);
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000 / kFramesPerSecond);
    int frame = 0;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (window == nullptr || window->property(kTransitionProperty).toInt() != transition) {
            loop.quit();
            return;
        }
        ++frame;
        if (frame >= frames) {
            loop.quit();
            return;
        }
        BWindow(window).SetBounds(vexil::TransitionFrameBounds(start, target, frame, frames),
                                  vexil::kWindowStructureRgn, false);
    });
    timer.start();
    // Clicks and keys wait: they would act on a window still moving.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The last step is taken once the loop has ended: the window system's answers to
    // the earlier steps, handled in the loop's last turn, would otherwise set the
    // window back to a size it has passed, and the caller would read that one.
    if (window != nullptr && window->property(kTransitionProperty).toInt() == transition)
        SetBounds(target, vexil::kWindowStructureRgn, false);
}

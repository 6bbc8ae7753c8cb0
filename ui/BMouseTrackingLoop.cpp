#include "ui/BMouseTrackingLoop.h"

#include "ui/DrawingGeometry.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <optional>
#include <utility>

namespace {

using vexil::ToHIPoint;

QPointF ToQPointF(const HIPoint& p)
{
    return QPointF(p.x, p.y);
}

// The mouse input an event carries; none for other events.
std::optional<BMouseTrackingLoop::Input> MouseInput(QEvent* event)
{
    using Kind = BMouseTrackingLoop::Input::Kind;
    Kind kind;
    switch (event->type()) {
    case QEvent::MouseMove:
        kind = Kind::Move;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        kind = Kind::Press;
        break;
    case QEvent::MouseButtonRelease:
        kind = Kind::Release;
        break;
    default:
        return std::nullopt;
    }
    return BMouseTrackingLoop::Input{kind, ToHIPoint(static_cast<QMouseEvent*>(event)->globalPosition())};
}

} // namespace

// Sees every event of the application while a tracking runs and takes the mouse
// and the cancel key. Mouse input already waiting when the tracking has ended is
// held back: passed on, it would reach the view still grabbing the mouse, whatever
// lies under it, and a stage that follows would wait for a release already gone.
class BMouseTrackingLoop::Filter : public QObject
{
public:
    explicit Filter(BMouseTrackingLoop& loop) : mLoop(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const std::optional<Input> input = MouseInput(event);
        if (mLoop.mEnded) {
            if (!input)
                return false;
            mLoop.mLeftOver.push_back(*input);
            return true;
        }
        if (input) {
            Guarded([&] { mLoop.Feed(*input); });
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                mLoop.End(true);
            return true;
        }
        return false;
    }

private:
    // Nothing may unwind through Qt's event loop: a failure ends the tracking and is
    // passed on once the loop has returned.
    template <class F>
    void Guarded(F step)
    {
        try {
            step();
        } catch (...) {
            mLoop.mFailure = std::current_exception();
            mLoop.End(true);
        }
    }

    BMouseTrackingLoop& mLoop;
};

BMouseTrackingLoop::BMouseTrackingLoop() = default;
BMouseTrackingLoop::~BMouseTrackingLoop() = default;

bool BMouseTrackingLoop::Track(QWidget* view, HIPoint start, bool callStepAtStart, bool endOnMouseDown)
{
    mCompleted = true;
    mView = view;
    mStartPoint = start;
    if (view != nullptr) {
        mStartGlobalPoint = ToHIPoint(view->mapToGlobal(ToQPointF(start)));
        mStartRootPoint = ToHIPoint(view->mapTo(view->window(), ToQPointF(start)));
    } else {
        mStartGlobalPoint = start;
        mStartRootPoint = start;
    }
    mCurrentPoint = mStartPoint;
    mCurrentRootPoint = mStartRootPoint;
    mCurrentGlobalPoint = mStartGlobalPoint;
    mDelta = HIPoint{};
    mPreviousDelta = HIPoint{};
    mEndOnMouseDown = endOnMouseDown;
    mEnded = false;
    mCancelled = false;
    mFailure = nullptr;
    mLeftOver.clear();
    const std::vector<Input> pending = std::exchange(mPending, {});

    if (callStepAtStart)
        TrackStep(true);
    for (const Input& input : pending) {
        if (mEnded)
            mLeftOver.push_back(input);
        else
            Feed(input);
    }

    if (view == nullptr) {
        mCancelled = true;
    } else if (!mEnded) {
        Filter filter(*this);
        QEventLoop loop;
        mLoop = &loop;
        // A view that goes away ends the tracking as cancelled.
        const QMetaObject::Connection gone =
            QObject::connect(view, &QObject::destroyed, &loop, [this] { End(true); });
        qApp->installEventFilter(&filter);
        if (view->isVisible())
            view->grabMouse();
        loop.exec();
        qApp->removeEventFilter(&filter);
        QObject::disconnect(gone);
        if (mView != nullptr && QWidget::mouseGrabber() == mView)
            mView->releaseMouse();
        mLoop = nullptr;
        if (mFailure)
            std::rethrow_exception(mFailure);
    }

    TrackEnd();
    if (mCancelled) {
        mCompleted = false;
        if (mView != nullptr)
            mView->window()->setCursor(Qt::ArrowCursor);
    }
    return mCompleted;
}

void BMouseTrackingLoop::Step(const HIPoint& global)
{
    mCurrentGlobalPoint = global;
    if (mView != nullptr) {
        const QPointF local = mView->mapFromGlobal(ToQPointF(global));
        mCurrentPoint = ToHIPoint(local);
        mCurrentRootPoint = ToHIPoint(mView->mapTo(mView->window(), local));
    }
    mDelta = HIPoint{global.x - mStartGlobalPoint.x, global.y - mStartGlobalPoint.y};
    TrackStep(false);
    mPreviousDelta = mDelta;
}

void BMouseTrackingLoop::Feed(const Input& input)
{
    if (input.kind == Input::Kind::Move) {
        Step(input.global);
        return;
    }
    if (input.kind == Input::Kind::Press && !mEndOnMouseDown)
        return;
    // The button ends the tracking where it went up or down. When the way there ends
    // the tracking first (a stage that ends once the mouse drags), the button is the
    // next stage's.
    if (input.global.x != mCurrentGlobalPoint.x || input.global.y != mCurrentGlobalPoint.y) {
        Step(input.global);
        if (mEnded) {
            mLeftOver.push_back(input);
            return;
        }
    }
    End(false);
}

std::vector<BMouseTrackingLoop::Input> BMouseTrackingLoop::TakeLeftOverInput()
{
    return std::exchange(mLeftOver, {});
}

void BMouseTrackingLoop::EndTracking()
{
    End(false);
}

void BMouseTrackingLoop::End(bool cancelled)
{
    if (mEnded)
        return;
    mEnded = true;
    mCancelled = cancelled;
    if (mLoop != nullptr)
        mLoop->quit();
}

#include "ui/BMouseTrackingLoop.h"

#include "ui/DrawingGeometry.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

using vexil::ToHIPoint;

QPointF ToQPointF(const HIPoint& p)
{
    return QPointF(p.x, p.y);
}

} // namespace

// Sees every event of the application while a tracking runs and takes the mouse
// and the cancel key.
class BMouseTrackingLoop::Filter : public QObject
{
public:
    explicit Filter(BMouseTrackingLoop& loop) : mLoop(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (mLoop.mEnded)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            Guarded([&] { mLoop.Step(ToHIPoint(static_cast<QMouseEvent*>(event)->globalPosition())); });
            return true;
        case QEvent::MouseButtonRelease:
            mLoop.End(false);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (mLoop.mEndOnMouseDown)
                mLoop.End(false);
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                mLoop.End(true);
            return true;
        default:
            return false;
        }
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

    if (callStepAtStart)
        TrackStep(true);

    if (view == nullptr) {
        mCancelled = true;
    } else {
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

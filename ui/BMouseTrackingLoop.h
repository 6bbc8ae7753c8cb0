#pragma once
// The base of every mouse tracking of a view: follows the mouse from a click until the
// button goes up (or, for two-click placements, down again), keeping the start,
// current and delta positions in view, window and global coordinates, and calls
// TrackStep for every move and TrackEnd once at the end. Main thread only.

#include "ui/QtPlatformTypes.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <vector>

class QEventLoop;

class BMouseTrackingLoop
{
public:
    BMouseTrackingLoop();
    virtual ~BMouseTrackingLoop();
    BMouseTrackingLoop(const BMouseTrackingLoop&) = delete;
    BMouseTrackingLoop& operator=(const BMouseTrackingLoop&) = delete;

    // Grabs the mouse for view and runs a nested event loop until the button goes up
    // (with endOnMouseDown, until it goes down again; Escape cancels). start is in view
    // coordinates. With callStepAtStart, TrackStep(true) runs first with delta (0, 0).
    // True when the tracking ended normally, false when cancelled (the window's cursor
    // then becomes the arrow) or when the view went away. What TrackStep throws ends the
    // tracking without TrackEnd and passes on from here.
    bool Track(QWidget* view, HIPoint start, bool callStepAtStart, bool endOnMouseDown);

    // One piece of mouse input, at a point in global coordinates.
    struct Input
    {
        enum class Kind { Move, Press, Release } kind;
        HIPoint global;
    };
    // Input that was already waiting when the tracking ended (a quick hand queues the
    // moves and the release of a whole drag at once): it is held back from the view,
    // not passed on, oldest first. Taking it empties it.
    std::vector<Input> TakeLeftOverInput();
    // Input the next Track takes first, after the step at the start and before any new
    // one, as if it came then: what the stage before in the same gesture left over, so
    // that nothing is lost between two stages. Whatever comes after the end is left
    // over again.
    void SetPendingInput(std::vector<Input> input) { mPending = std::move(input); }

    // One step: first only for the call at the start.
    virtual void TrackStep(bool first) = 0;
    // Once, when the tracking ends (cancelled or not); nothing in the base.
    virtual void TrackEnd() {}

    QWidget* GetView() const { return mView; }
    HIPoint GetStartPoint() const { return mStartPoint; }
    HIPoint GetStartRootPoint() const { return mStartRootPoint; }
    HIPoint GetStartGlobalPoint() const { return mStartGlobalPoint; }
    HIPoint GetCurrentGlobalPoint() const { return mCurrentGlobalPoint; }
    HIPoint GetCurrentRootPoint() const { return mCurrentRootPoint; }
    HIPoint GetCurrentPoint() const { return mCurrentPoint; }
    // The delta of the step before the current one.
    HIPoint GetPreviousDelta() const { return mPreviousDelta; }
    // Current global point minus start global point.
    HIPoint GetDelta() const { return mDelta; }
    bool IsCompleted() const { return mCompleted; }

protected:
    // Ends the tracking now, as completed, as if the button had come up here.
    void EndTracking();

    QPointer<QWidget> mView;
    HIPoint mStartPoint;          // view coordinates
    HIPoint mStartRootPoint;      // window coordinates
    HIPoint mStartGlobalPoint;    // screen coordinates
    HIPoint mCurrentGlobalPoint;
    HIPoint mCurrentRootPoint;
    HIPoint mCurrentPoint;
    HIPoint mPreviousDelta;
    HIPoint mDelta;
    bool mCompleted = true;

private:
    class Filter;
    friend class Filter;

    void Step(const HIPoint& global);
    // What a piece of input does to the tracking while it runs.
    void Feed(const Input& input);
    void End(bool cancelled);

    QEventLoop* mLoop = nullptr;
    bool mEndOnMouseDown = false;
    bool mEnded = false;
    bool mCancelled = false;
    std::exception_ptr mFailure;
    std::vector<Input> mPending;
    std::vector<Input> mLeftOver;
};

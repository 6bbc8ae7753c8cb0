#pragma once
// The cursor of a chart tracking: one application override cursor at most, changed
// as the gesture goes on and hidden or shown over it, so that whatever path the
// tracking takes it leaves the cursor stack as it found it.

#include <QCursor>

// The cursor that says a dropped item will disappear: a small drawn puff of smoke.
QCursor ChartPoofCursor();

class ChartTrackingCursor
{
public:
    ChartTrackingCursor() = default;
    ~ChartTrackingCursor() { Release(); }
    ChartTrackingCursor(const ChartTrackingCursor&) = delete;
    ChartTrackingCursor& operator=(const ChartTrackingCursor&) = delete;

    // The shape shown while not hidden.
    void Set(const QCursor& cursor);
    void Set(Qt::CursorShape shape) { Set(QCursor(shape)); }
    void SetHidden(bool hidden);
    bool IsHidden() const { return mHidden; }
    // Gives the override back; nothing when none was taken.
    void Release();

private:
    void Apply();

    QCursor mShape{Qt::ArrowCursor};
    bool mShapeSet = false;   // without a shape, showing means giving the override back
    bool mHidden = false;
    bool mPushed = false;
};

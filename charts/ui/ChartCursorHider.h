#pragma once
// Hides the mouse cursor for a tracking and shows it again, each at most once, so the
// application's override cursors stay balanced whatever path the tracking takes.

#include <QApplication>
#include <QCursor>

class ChartCursorHider
{
public:
    ChartCursorHider() = default;
    ~ChartCursorHider() { Show(); }
    ChartCursorHider(const ChartCursorHider&) = delete;
    ChartCursorHider& operator=(const ChartCursorHider&) = delete;

    void Hide()
    {
        if (!mHidden)
            QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        mHidden = true;
    }
    void Show()
    {
        if (mHidden)
            QApplication::restoreOverrideCursor();
        mHidden = false;
    }
    void SetHidden(bool hidden) { hidden ? Hide() : Show(); }
    bool IsHidden() const { return mHidden; }

private:
    bool mHidden = false;
};

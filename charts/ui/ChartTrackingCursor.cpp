/*
 * Holds the cursor wanted by a tracking as a shape and two flags, and turns them into one entry on
 * Qt's override cursor stack. Set and SetHidden record the wish and call Apply, which pushes an
 * entry the first time and changes that same entry afterwards; Release pops it and clears the
 * flags.
 */
#include "charts/ui/ChartTrackingCursor.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

QCursor ChartPoofCursor()
{
    // Overlapping grey puffs with a dark outline read on light and dark charts alike.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(235, 235, 235));
    for (const QRectF& puff : {QRectF(2, 9, 10, 10), QRectF(7, 4, 11, 11), QRectF(12, 9, 10, 10), QRectF(6, 11, 12, 9)})
        painter.drawEllipse(puff);
    painter.end();
    // The painter has ended by now, so the pixmap is free to be copied; the hot spot 12, 12 is the
    // middle of the 24 by 24 picture.
    return QCursor(pixmap, 12, 12);
}

void ChartTrackingCursor::Set(const QCursor& cursor)
{
    mShape = cursor;
    mShapeSet = true;
    Apply();
}

void ChartTrackingCursor::SetHidden(bool hidden)
{
    if (hidden == mHidden)
        return;
    mHidden = hidden;
    Apply();
}

void ChartTrackingCursor::Release()
{
    if (mPushed)
        QApplication::restoreOverrideCursor();
    mPushed = false;
    mHidden = false;
    mShapeSet = false;
}

void ChartTrackingCursor::Apply()
{
    // Showing again with no shape set, after a SetHidden(true) and SetHidden(false) pair, gives
    // the application its own cursor back.
    if (!mHidden && !mShapeSet) {
        Release();
        return;
    }
    const QCursor cursor = mHidden ? QCursor(Qt::BlankCursor) : mShape;
    if (mPushed)
        QApplication::changeOverrideCursor(cursor);
    else
        QApplication::setOverrideCursor(cursor);
    mPushed = true;
}

/*
 * Draws a two-part stepper and turns mouse and key input into control hits for the window's event
 * target. A left press records the part, starts the timer and sends one hit; each timeout sends
 * another while the pointer is on that part, and release stops the timer and clears the state. The
 * mouse handlers, the repeat and the painting share mPressed and mOverPressed, so a half is drawn
 * dark under the same condition that lets hits repeat. The arrow keys send a hit without touching
 * that state.
 */
#include "ui/LittleArrowsView.h"

#include "ui/BCarbonEvent.h"
#include "ui/BScrollbar.h"
#include "ui/EventCodes.h"
#include "ui/QtEventTarget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTimer>

#include <algorithm>

namespace vexil {

namespace {

using vexil::kEventClassControl;
using vexil::kEventControlHit;
constexpr OSType kPartCodeParam = FourCharCode("cprt");
// A held part steps once, waits, then steps steadily (the usual key-repeat feel).
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 60;

} // namespace

LittleArrowsView::LittleArrowsView(QWidget* parent) : QWidget(parent), mRepeat(new QTimer(this))
{
    // Focus comes by Tab and not by clicking, so a click on the arrows leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(mRepeat, &QTimer::timeout, this, [this] { Repeat(); });
}

QSize LittleArrowsView::sizeHint() const { return QSize(13, 23); }

int16_t LittleArrowsView::PartAt(const QPoint& point) const
{
    if (!rect().contains(point))
        return 0;
    // At the hinted height of 23 the division gives 11: rows 0 to 10 are the upper part, 11 to 22
    // the lower.
    return point.y() < height() / 2 ? kControlUpButtonPart : kControlDownButtonPart;
}

void LittleArrowsView::SendHit(int16_t part)
{
    // The callers are Qt event handlers and a timer slot, and Qt does not support exceptions
    // passing through its event dispatch, so none may leave here.
    try
    {
        BCarbonEvent event(kEventClassControl, kEventControlHit);
        event.SetControlRefParam(kEventParamDirectObject, this);
        event.SetPartCodeParam(kPartCodeParam, part);
        event.SendToTarget(GetWindowEventTarget(window()));
    }
    catch (...)
    {
        // A window that refuses the hit leaves the arrows as they are.
    }
}

void LittleArrowsView::Repeat()
{
    // The timer was started with the longer first delay; from the first timeout on it runs at the
    // short one. It keeps running while the pointer is off the part, so hits resume when the
    // pointer comes back.
    mRepeat->setInterval(kRepeatMs);
    if (mPressed != 0 && mOverPressed)
        SendHit(mPressed);
}

void LittleArrowsView::mousePressEvent(QMouseEvent* event)
{
    const int16_t part = event->button() == Qt::LeftButton && isEnabled() ? PartAt(event->position().toPoint()) : 0;
    if (part == 0)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    // The press is recorded before the hit goes out, so GetPressedPart already answers the part
    // while the window handles the first hit.
    mPressed = part;
    mOverPressed = true;
    update();
    mRepeat->start(kFirstRepeatMs);
    SendHit(part);
}

void LittleArrowsView::mouseMoveEvent(QMouseEvent* event)
{
    if (mPressed == 0)
        return;
    // Sliding onto the other part does not switch to it: the part first pressed stays the one that
    // counts until release.
    const bool over = PartAt(event->position().toPoint()) == mPressed;
    if (over != mOverPressed)
    {
        mOverPressed = over;
        update();
    }
}

void LittleArrowsView::mouseReleaseEvent(QMouseEvent*)
{
    mRepeat->stop();
    mPressed = 0;
    mOverPressed = false;
    update();
}

void LittleArrowsView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        SendHit(kControlUpButtonPart);
    else if (event->key() == Qt::Key_Down)
        SendHit(kControlDownButtonPart);
    else
        QWidget::keyPressEvent(event);
}

void LittleArrowsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side centres the one-pixel outline on whole pixels, which keeps it
    // sharp and inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal middle = frame.center().y();
    const QPalette& colours = palette();
    p.setPen(QPen(colours.color(QPalette::Mid), 1.0));
    p.setBrush(colours.color(QPalette::Button));
    p.drawRoundedRect(frame, 3, 3);
    if (mPressed != 0 && mOverPressed)
    {
        // The dark half is the rounded frame cut by a rectangle, so its outer corners stay round
        // and its inner edge straight.
        QPainterPath half;
        half.addRoundedRect(frame, 3, 3);
        QPainterPath clip;
        clip.addRect(mPressed == kControlUpButtonPart ? QRectF(frame.left(), frame.top(), frame.width(), middle)
                                                      : QRectF(frame.left(), middle, frame.width(), frame.bottom() - middle));
        p.fillPath(half.intersected(clip), colours.color(QPalette::Dark));
    }
    p.drawLine(QPointF(frame.left(), middle), QPointF(frame.right(), middle));
    p.setPen(Qt::NoPen);
    p.setBrush(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const qreal cx = frame.center().x();
    // At a width of 13 the frame is 12 wide, so w is min(4.5, 4.0) = 4 and each triangle is 8 wide
    // and 4 high; a narrower control shrinks them.
    const qreal w = std::min(frame.width() / 2 - 1.5, 4.0);
    const qreal upY = (frame.top() + middle) / 2;
    const qreal downY = (middle + frame.bottom()) / 2;
    p.drawPolygon(QPolygonF({QPointF(cx - w, upY + w / 2), QPointF(cx + w, upY + w / 2), QPointF(cx, upY - w / 2)}));
    p.drawPolygon(
        QPolygonF({QPointF(cx - w, downY - w / 2), QPointF(cx + w, downY - w / 2), QPointF(cx, downY + w / 2)}));
}

} // namespace vexil

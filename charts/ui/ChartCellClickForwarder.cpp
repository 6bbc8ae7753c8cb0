/*
 * Sits as an event filter on a widget tree and turns a mouse press or double-click into a control
 * click sent to the window's event target. Watch installs the filter down a whole subtree, and
 * eventFilter calls it again for widgets that join later, so the coverage follows the tree.
 * SendClick runs inside the filter, so the window hears of the press before the pressed widget
 * does.
 */
#include "charts/ui/ChartCellClickForwarder.h"

#include "ui/BCarbonEvent.h"
#include "ui/EventCodes.h"
#include "ui/QtEventTarget.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

using vexil::kEventClassControl;
using vexil::kEventControlClick;

} // namespace

ChartCellClickForwarder::ChartCellClickForwarder(QWidget* area) : QObject(area)
{
    Watch(area);
}

void ChartCellClickForwarder::Watch(QWidget* widget)
{
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        Watch(child);
}

bool ChartCellClickForwarder::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type())
    {
    case QEvent::ChildAdded:
        // The new child may already have children of its own, which Watch reaches by recursing.
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child != nullptr && child->isWidgetType())
            Watch(static_cast<QWidget*>(child));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        SendClick(widget, event);
        break;
    default:
        break;
    }
    return false;
}

void ChartCellClickForwarder::SendClick(QWidget* widget, QEvent* event)
{
    auto* press = static_cast<QMouseEvent*>(event);
    // Address and time must both match, since a later event can reuse the address of one already
    // gone; the stored pointer is only compared, never dereferenced.
    if (event == mLastPress && press->timestamp() == mLastPressTime)
        return;
    mLastPress = event;
    mLastPressTime = press->timestamp();
    // Nothing may unwind through Qt's event dispatching.
    try
    {
        const QPointF point = widget->mapTo(widget->window(), press->position());
        BCarbonEvent click(kEventClassControl, kEventControlClick);
        click.SetControlRefParam(kEventParamDirectObject, widget);
        click.SetHIPointParam(FourCharCode("mloc"), HIPoint{float(point.x()), float(point.y())});
        click.SendToTarget(vexil::GetWindowEventTarget(widget->window()));
    }
    catch (...)
    {
    }
}

/*
 * Routes widget events to a controller looked up afresh each time, never stored here.
 */
#include "ui/BViewWidget.h"

#include "ui/BViewController.h"

BViewWidget::BViewWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

bool BViewWidget::event(QEvent* event)
{
    if (BViewController* controller = BViewController::GetFromView(this))
        if (controller->HandleWidgetEvent(this, event))
            return true;
    // Also reached when no controller is found.
    return QWidget::event(event);
}

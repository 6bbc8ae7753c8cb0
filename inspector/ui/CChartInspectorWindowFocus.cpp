// The inspector hands the user focus back to the front document window once a click
// or a commit key is done with, so that the chart's own keys (arrows, delete, undo)
// act again without a click into the chart.

#include "inspector/ui/CChartInspectorWindow.h"

#include "ui/BWindow.h"

#include <QApplication>
#include <QWidget>

namespace {

// The front visible document window other than the floating panels; nullptr when none.
QWidget* FrontDocumentWindow()
{
    QWidget* front = nullptr;
    int frontIndex = -1;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() != Qt::Window)
            continue;
        const int index = BWindow(window).GetIndexInClass(kDocumentWindowClass, true);
        if (index >= 0 && (front == nullptr || index < frontIndex)) {
            front = window;
            frontIndex = index;
        }
    }
    return front;
}

} // namespace

void CChartInspectorWindow::ReturnUserFocus()
{
    // The chart shown here is the front chart; another document window only when the
    // chart is gone or hidden.
    QWidget* target = chartView != nullptr && chartView->window()->isVisible() ? chartView->window()
                                                                                : FrontDocumentWindow();
    if (target != nullptr && target != GetWindowRef())
        target->activateWindow();
}

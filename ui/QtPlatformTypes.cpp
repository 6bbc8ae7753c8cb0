#include "ui/QtPlatformTypes.h"

#include "ui/ScreenFit.h"

#include <QWidget>

namespace vexil {

bool IsSheetWindow(WindowRef window)
{
    return window != nullptr && window->isWindow() && window->parentWidget() != nullptr &&
           window->windowModality() == Qt::WindowModal;
}

WindowRef GetSheetWindowParent(WindowRef window)
{
    return IsSheetWindow(window) ? window->parentWidget()->window() : nullptr;
}

WindowClass GetWindowClass(WindowRef window)
{
    if (window == nullptr)
        return 0;
    return IsSheetWindow(window) ? kSheetWindowClass : kDocumentWindowClass;
}

void SetSheetParent(WindowRef window, WindowRef parent)
{
    if (window == nullptr)
        return;
    // Reparenting drops the window flags, so the window's own kind is kept.
    const Qt::WindowFlags flags = window->windowFlags();
    window->setParent(parent, flags | Qt::Window);
    window->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::NonModal);
    // A sheet opens on the window it belongs to, wherever it was before.
    if (parent != nullptr)
        PlaceWhenShown(window);
}

} // namespace vexil

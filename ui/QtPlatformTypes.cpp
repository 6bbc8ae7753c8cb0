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
    // Reparenting drops the window flags, so the window's own hints are kept. A sheet
    // is a dialog of its parent: the window system then marks it transient for the
    // parent, and the window manager keeps it above the parent whatever is clicked.
    const Qt::WindowFlags flags = window->windowFlags();
    window->setParent(parent, parent != nullptr ? (flags & ~Qt::WindowType_Mask) | Qt::Dialog : flags | Qt::Window);
    window->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::NonModal);
    // A sheet opens on the window it belongs to, wherever it was before.
    if (parent != nullptr)
        PlaceWhenShown(window);
}

} // namespace vexil

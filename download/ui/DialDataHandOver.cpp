#include "download/ui/DialDataHandOver.h"

#include "ui/BWindowController.h"
#include "ui/ScreenFit.h"
#include "ui/WindowHandOver.h"

#include <QWidget>

namespace vexil {

bool MorphDialDataWindow(BWindowController* from, BWindowController& to, QSize contentSize)
{
    if (from == nullptr || from->GetWindowRef() == nullptr)
        return false;
    QWidget* window = from->GetWindowRef();
    const QRect before = window->geometry();
    if (!HandOverWindow(from, to, contentSize))
        return false;
    const QRect after = window->geometry();
    // Halved toward zero, so a width change by an odd count leans the same way each time.
    const int left = before.left() + (before.width() - after.width()) / 2;
    // Kept whole on the screen's available area, a report taller than it shrunk to it.
    const QRect frame = ExpectedFrame(window);
    PlaceWholeOnScreen(window, frame.translated(left - after.left(), 0));
    return true;
}

} // namespace vexil

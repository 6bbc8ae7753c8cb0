#include "download/ui/DialDataHandOver.h"

#include "ui/BWindowController.h"
#include "ui/WindowHandOver.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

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
    QPoint frameTopLeft(left + (window->pos().x() - after.left()), window->pos().y());
    // Kept on the screen's free area where it fits.
    if (const QScreen* screen = window->screen())
    {
        const QRect free = screen->availableGeometry();
        const QSize frame = window->frameGeometry().size();
        frameTopLeft.setX(std::max(free.left(), std::min(frameTopLeft.x(), free.right() + 1 - frame.width())));
        frameTopLeft.setY(std::max(free.top(), std::min(frameTopLeft.y(), free.bottom() + 1 - frame.height())));
    }
    window->move(frameTopLeft);
    return true;
}

} // namespace vexil

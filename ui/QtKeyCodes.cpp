/*
 * Translates Qt's key numbers into the framework's character codes with one switch, and keeps no
 * state.
 */
#include "ui/QtKeyCodes.h"

#include <QKeyEvent>

namespace vexil {

UniChar KeyCharCode(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Home: return 1;
    case Qt::Key_End: return 4;
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Backtab; both give 9, so the code alone does not tell the direction.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_PageUp: return 11;
    case Qt::Key_PageDown: return 12;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Left: return 28;
    case Qt::Key_Right: return 29;
    case Qt::Key_Up: return 30;
    case Qt::Key_Down: return 31;
    case Qt::Key_Delete: return 127;
    case Qt::Key_Enter: return 3;
    case Qt::Key_Return: return 13;
    default: return 0;
    }
}

} // namespace vexil

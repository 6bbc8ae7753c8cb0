#pragma once
// A list takes the letters typed on it for its own search and keeps the arrow keys
// from its window. Where a window acts on the keys typed on its list, the window
// sees them first. Main thread only.

class QWidget;

namespace vexil {

// What becomes of a character key the window leaves alone.
enum class UnhandledListKey
{
    kToList,    // the list searches by it as usual
    kDropped,   // the window types them itself (its own type-select): the list never sees them
};

// Offers every key that types a character, and the left and right arrows, typed on
// list to its window's text input first; keys the window handles go no further.
void SendListKeysToWindowFirst(QWidget* list, UnhandledListKey unhandled);

} // namespace vexil

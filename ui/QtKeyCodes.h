#pragma once
// The character codes the framework's key classes give keys that type no text
// (arrows, Home/End, page keys), from Qt's key events.

#include "foundation/MacTypes.h"

class QKeyEvent;

namespace vexil {

// The key's character code (arrows 28-31, Home 1, End 4, Backspace 8, Tab 9, page keys
// 11/12, Escape 27, Delete 127, Enter 3, Return 13); 0 for keys that type text.
UniChar KeyCharCode(const QKeyEvent& key);

} // namespace vexil

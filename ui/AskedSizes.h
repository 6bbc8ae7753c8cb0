#pragma once
// The sizes, or the places, a program asked of the window system for one window, and
// the window system's reports of them. A window manager answers each request in turn,
// a while after it is made: a window resized (or moved) twice before the first answer
// is back reads the first size (or place) again for a moment before it settles at the
// last one.

#include <QPoint>
#include <QSize>

#include <vector>

namespace vexil {

template <class Value>
class AskedValues
{
public:
    explicit AskedValues(Value present);

    // The program has set the window to that value.
    void Ask(Value value);
    // The window system reports the window at that value. Answers whether it is a late
    // answer to a value asked before the last one asked; any other value (the last one
    // asked, or one the window manager or the user chose) is the window's own from now
    // on, and answers to asks before it are past.
    bool Report(Value value);

private:
    // Oldest first: answers not yet seen, and the last value asked.
    std::vector<Value> mAsked;
};

// The window's content sizes.
using AskedSizes = AskedValues<QSize>;
// The window's content places: their top-left corners on the screen.
using AskedPlaces = AskedValues<QPoint>;

extern template class AskedValues<QSize>;
extern template class AskedValues<QPoint>;

} // namespace vexil

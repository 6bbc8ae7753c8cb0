#pragma once
// Framework views that Tab stops on, as it stops on a push button: while such a view
// has the keys it shows a focus frame, and Space, Return and Enter press it. Main
// thread only.

#include "ui/StCGContext.h"

#include <functional>

class QWidget;

namespace vexil {

// Makes view take the keys with Tab; press runs for Space, Return and Enter without
// modifiers and answers whether it took the key (a key it leaves goes on to the
// window). The view repaints as it gains and loses the keys. Once per view.
void TakeKeysWithTab(QWidget& view, std::function<bool()> press);

// A frame just inside view's bounds, in the highlight colour, while it has the keys;
// nothing otherwise. For the view's own drawing.
void DrawKeyFocusFrame(CGContextRef context, const QWidget& view);

} // namespace vexil

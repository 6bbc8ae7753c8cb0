#pragma once
// Automatic layout of a window's controls by control id, when the window is
// resized: the id range says whether a control moves right or down, grows wider
// or taller. Ids live in the dynamic property "controlId" of each widget.

#include "ui/QtPlatformTypes.h"

#include <cstdint>

namespace vexil {

// Added to the ids of child views of a view controller with automatic layout.
inline constexpr int32_t kChildViewIdOffset = 900000;

// What a control does when its window changes size by (dw, dh), in pixels.
struct AutoLayoutMove
{
    int16_t dx = 0;        // moves right
    int16_t dy = 0;        // moves down
    int16_t dWidth = 0;    // grows wider
    int16_t dHeight = 0;   // grows taller
};

// The rule of an id (after subtracting idOffset): 2000s right, 3000s down, 4000s
// both, 10000s wider, 11000s taller, 12000s both, 14000s down and wider, 15000s
// right and taller; every other id stays.
AutoLayoutMove AutoLayoutRule(int32_t controlId, int16_t dw, int16_t dh, int32_t idOffset = 0);

// The control id of a widget, 0 when it has none.
int32_t GetControlId(const QWidget* widget);
void SetControlId(QWidget* widget, int32_t controlId);

// Applies the rules to the direct child widgets of root, in index order; widgets
// inside them move with their parent.
void ApplyAutoLayout(QWidget* root, int16_t dw, int16_t dh, int32_t idOffset = 0);

} // namespace vexil

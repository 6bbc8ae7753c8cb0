#pragma once
// What the chart view asks of any item view under the mouse (plot, line-study or
// text-item view) without knowing which of them it is.

#include "ui/QtPlatformTypes.h"

#include <cstdint>

class BViewController;
class QWidget;

namespace vexil {

// The selection kind the view stands for (indicator, line study, text item); else 0.
int32_t ItemKindOfView(BViewController* view);
// The id of the item it shows; 0 for another view.
int32_t TagOfView(BViewController* view);
// Its hit part at a point of its own; 0 for another view.
int16_t HitPartOfView(BViewController* view, HIPoint point);
// A point of one widget in another's coordinates (unchanged when either is missing).
HIPoint ConvertViewPoint(HIPoint point, const QWidget* from, const QWidget* to);

} // namespace vexil

#pragma once
// The menus a chart offers on its items: the snap menu of a trend line, and the
// contextual menus of the date axis, the heading, a pane, a plot, a line study or
// text item, and a value axis. Their commands are the chart view's and the chart
// window's own.

#include "foundation/MacTypes.h"

#include <cstdint>
#include <memory>

namespace vexil {

class MenuModel;

// High ('STLH'), Low ('STLL'), Close ('STLC').
void BuildTrendLineSnapMenu(MenuModel& menu);

// The contextual menu of a selected item kind (1 chart body, 10 date axis, 100 value
// axis, 1000 pane, 10000 indicator, 100000 line study, 1000000 text item); its
// name in the "Chart" interface file, or nullptr for other kinds.
const char* GetChartContextualMenuName(int32_t kind);
// A new menu of that name, or null for a name that is none of the six.
std::shared_ptr<MenuModel> MakeChartContextualMenu(const char* name);

} // namespace vexil

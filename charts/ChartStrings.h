#pragma once
// The string table of the chart model's own texts: menu items, action and item
// names, default captions.

namespace vexil {
inline constexpr const char* kChartsTable = "Charts";
} // namespace vexil

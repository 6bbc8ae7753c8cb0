#pragma once
// The string table the chart window's texts are looked up in.

namespace vexil {

inline constexpr const char* kChartsTable = "Charts";

} // namespace vexil

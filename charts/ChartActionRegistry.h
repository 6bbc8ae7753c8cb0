#pragma once
// The chart undo actions by their four-character codes, so that a chart's saved undo
// history can be read back. The chart window fills the registry with its actions
// (tests with recording ones); registration is an explicit call, one per code.

#include <cstdint>
#include <functional>
#include <memory>

class BAction;

namespace vexil {

// An empty action of one kind, ready to read its own stream.
using ChartActionFactory = std::function<std::unique_ptr<BAction>()>;

// Enters the factory of code into the current process context, replacing an earlier one.
void RegisterChartAction(int32_t code, ChartActionFactory factory);
// An empty action of that code; null when none is registered.
std::unique_ptr<BAction> CreateChartActionByCode(int32_t code);

} // namespace vexil

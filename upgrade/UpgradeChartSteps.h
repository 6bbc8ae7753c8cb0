#pragma once
// The category steps that bring the old chart files into the current data tree:
// a saved chart becomes a chart window document of one chart, a template a chart
// template, and a suite a chart window document whose grid layout resembles the
// old windows' arrangement. Each lands under its old name in the old sub-folder
// path below "Charts" or "Templates".

#include <cstdint>
#include <filesystem>

class CUpgradeThread;

namespace vexil {
// An old suite without charts.
inline constexpr int32_t kClassicEmptySuite = 98763;
// The navigator value of a converted window whose contents fill its cells, and of
// one that has more contents than cells.
inline constexpr int32_t kUpgradedNavigatorAllShown = -4886;
inline constexpr int32_t kUpgradedNavigatorMore = 114;
} // namespace vexil

// Category callbacks, one old file each: 0 to go on, 9294 / 9295 to stop. A
// document is written only whole, after every conversion succeeded.
int32_t UpgradeSavedChart(const std::filesystem::path& file, CUpgradeThread& task);
int32_t UpgradeChartTemplate(const std::filesystem::path& file, CUpgradeThread& task);
int32_t UpgradeChartSuite(const std::filesystem::path& file, CUpgradeThread& task);

#pragma once
// The category steps that bring the old formula documents into the current data
// tree: custom indicators, database scans (written as custom indicators into
// "Criteria") and trading systems, each under its old name in the old sub-folder
// path, and the gathering of the current custom indicators' names the scans check.

#include <cstdint>
#include <filesystem>

class CUpgradeThread;

namespace vexil {
// Appended to a converted scan's name when a custom indicator has that name.
inline constexpr const char* kClassicScanSuffix = " Criteria";
} // namespace vexil

// Category callbacks, one old file each: 0 to go on, 9294 / 9295 to stop. A
// document is written only whole, after its conversion succeeded.
int32_t UpgradeCustomIndicator(const std::filesystem::path& file, CUpgradeThread& task);
int32_t UpgradeDatabaseScan(const std::filesystem::path& file, CUpgradeThread& task);
int32_t UpgradeTradingSystem(const std::filesystem::path& file, CUpgradeThread& task);
// Every custom indicator file of the current tree's "Custom Indicators" folder
// into the task's names; failures leave a file out.
void CollectCustomIndicatorNames(CUpgradeThread& task);
